#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/game_setup.hpp"
#include "app/option_table.hpp"
#include "app/options.hpp"
#include "app/web/query.hpp"
#include "common/harness.hpp"

namespace bah {
namespace {

// Every field, so that two ways to the same value can be compared whole.
std::string describe(const Options& o) {
  std::ostringstream s;
  s << o.headless << ' ' << o.scene << ' ' << (o.seconds ? *o.seconds : -1) << ' ' << o.fps << ' ' << o.seed << ' '
    << o.logJson << '|' << o.trace << '|' << o.settings << '|' << o.assets << '|' << o.screenshots << ' '
    << o.screenshotEvery << ' ' << o.width << ' ' << o.height << ' ' << o.fullscreen << ' ' << o.windowGiven << ' '
    << o.adsNetwork << ' ' << o.adsFail << ' ' << o.adsLatency << ' ' << o.autoplay << ' ' << o.autoplayEnd << ' '
    << o.autoplaySloppy << ' ' << o.autoplayLimit << ' ' << (o.monkey ? std::to_string(*o.monkey) : "-") << ' '
    << o.monkeyEvents << ' ' << o.monkeyStay << ' ' << o.redrawAll;
  return s.str();
}

struct CommandLineRun {
  std::optional<int> code;
  Options o;
  std::string out, err;
};

CommandLineRun commandLine(std::vector<std::string> args) {
  args.insert(args.begin(), "build-a-house");
  std::vector<char*> argv;
  argv.reserve(args.size());
  for (std::string& a : args) argv.push_back(a.data());
  CommandLineRun r;
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  r.code = parseOptions(static_cast<int>(argv.size()), argv.data(), r.o);
  r.out = testing::internal::GetCapturedStdout();
  r.err = testing::internal::GetCapturedStderr();
  return r;
}

// The command line's one line for a value its option refuses.
std::string commandLineSays(const std::string& name, const std::string& why) {
  return "build-a-house: " + name + ": " + why + " (see --help)\n";
}

// A value as an address carries it: %XX for all but letters, digits and commas.
std::string escaped(const std::string& v) {
  std::string out;
  for (const char c : v) {
    if (std::isalnum(static_cast<unsigned char>(c)) || c == ',' || c == '.') {
      out += c;
    } else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", static_cast<unsigned char>(c));
      out += hex;
    }
  }
  return out;
}

// Values each kind takes, and values it must refuse, from the entry's own range.
struct Samples {
  std::vector<std::string> good, bad;
};

Samples samplesOf(const OptionEntry& s) {
  const auto n = [](double v) { return std::to_string(static_cast<long long>(v)); };
  switch (s.kind) {
    case OptionKind::flag: return {{"1", "0", "true", "off"}, {"maybe", "2"}};
    case OptionKind::whole:
      return {{n(s.lo), n(s.hi)}, {n(s.lo - 1), n(s.hi + 1), "x", "1.5", "+" + n(s.lo), " " + n(s.lo), ""}};
    case OptionKind::seed:
      return {{"0", "7", "18446744073709551615"}, {"-1", "18446744073709551616", "+7", "0x10", "seven"}};
    case OptionKind::seconds: {
      Samples out{{n(s.hi), "0.25", "1e1"}, {"nan", "inf", "-nan", "1e400", "0x1", "+1", "2s", "", n(s.hi) + "1"}};
      (s.loIncluded ? out.good : out.bad).push_back(n(s.lo));
      return out;
    }
    case OptionKind::choice: {
      Samples out{{}, {"sometimes", ""}};
      for (const char* c : s.choices) out.good.emplace_back(c);
      out.bad.push_back(std::string(s.choices[0]) + "x");
      return out;
    }
    case OptionKind::choiceOrWhole: {
      Samples out{{n(s.lo), n(s.hi)}, {n(s.lo - 1), "2x", "99999999999", "sometimes", ""}};
      for (const char* c : s.choices) out.good.emplace_back(c);
      return out;
    }
    case OptionKind::text: return {{"some/file.json"}, {}};
    case OptionKind::folder: return {{BAH_FIXTURES_DIR}, {}};  // CLI11's own words, below
    case OptionKind::four: return {{"0,0,0,0", "50,0,0,21", n(s.hi) + ",1,2,3"}, {"5,6", "1,2,3,4,5", "-1,0,0,0"}};
    default: return {};
  }
}

// Every entry the table gives a host is taken by that host's parser with the
// same result, and a value its rule refuses is refused by both with the same words.
TEST(OptionTable, BothParsersTakeWhatTheTableSaysAndRefuseInTheSameWords) {
  for (const OptionEntry& entry : optionTable()) {
    const std::string name = std::string("--") + entry.name;
    SCOPED_TRACE(*entry.name ? name : std::string("?") + entry.key);
    const Samples samples = samplesOf(entry);
    if (entry.kind == OptionKind::help || entry.kind == OptionKind::version || entry.kind == OptionKind::manPage) {
      EXPECT_EQ(commandLine({name}).code, 0);
      continue;
    }
    for (const std::string& v : samples.good) {
      SCOPED_TRACE("good: " + v);
      Options byPage;
      PageOptions page;
      std::string error;
      if (entry.hosts & kPage) {
        // The page's own ones that need another key with them get it.
        std::string query = std::string(entry.key) + "=" + escaped(v);
        if (entry.kind == OptionKind::whole && std::string(entry.key) == "w") query += "&h=240";
        if (entry.kind == OptionKind::whole && std::string(entry.key) == "h") query += "&w=320";
        if (std::string(entry.key) == "fast") query += "&fps=60";
        EXPECT_TRUE(optionsFromQuery(query, byPage, page, error)) << error;
        EXPECT_TRUE(page.ignored.empty());
      }
      if (!(entry.hosts & kCommandLine)) continue;
      // A flag is given or not on the command line; its value is the page's.
      const CommandLineRun cli = commandLine(entry.kind == OptionKind::flag ? std::vector<std::string>{name}
                                                                            : std::vector<std::string>{name, v});
      EXPECT_FALSE(cli.code) << cli.err;
      EXPECT_EQ(cli.err, "");
      if (entry.kind == OptionKind::flag && v != "1") continue;
      if (entry.hosts & kPage) {
        // The page's w and h came with their partner; the command line's alone.
        Options alone = byPage;
        if (std::string(entry.key) == "w") alone.height = Options{}.height;
        if (std::string(entry.key) == "h") alone.width = Options{}.width;
        EXPECT_EQ(describe(cli.o), describe(alone));
      }
      if (v != entry.defaultText) {
        EXPECT_NE(describe(cli.o), describe(Options{})) << "the value went nowhere";
      }
    }
    for (const std::string& v : samples.bad) {
      SCOPED_TRACE("bad: \"" + v + "\"");
      OptionValue ignored;
      const std::string why = readOption(entry, v, ignored);
      ASSERT_NE(why, "");
      EXPECT_EQ(why, (v.size() > 24 ? v.substr(0, 20) + "..." : v) + ": expected " + entry.expected);
      if (entry.hosts & kPage) {
        Options o;
        PageOptions page;
        std::string error;
        EXPECT_FALSE(optionsFromQuery(std::string(entry.key) + "=" + escaped(v), o, page, error));
        EXPECT_EQ(error, "address: " + std::string(entry.key) + "=" + why);
      }
      if ((entry.hosts & kCommandLine) && entry.kind != OptionKind::flag && !v.empty()) {
        // --name=value: a value such as -nan is not taken for a switch.
        const CommandLineRun cli = commandLine({(name + '=').append(v)});
        EXPECT_EQ(cli.code, 2);
        EXPECT_EQ(cli.err, commandLineSays(name, why));
      }
    }
  }
}

// Options{} and the table agree on every default.
TEST(OptionTable, TheDefaultsAreOptionsOwn) {
  for (const OptionEntry& entry : optionTable()) {
    if (!entry.store || !*entry.defaultText) continue;
    SCOPED_TRACE(*entry.name ? entry.name : entry.key);
    OptionValue v;
    ASSERT_EQ(readOption(entry, entry.defaultText, v), "");
    Options o;
    PageOptions page;
    OptionTarget target{o, page};
    entry.store(target, v);
    o.windowGiven = false;  // what giving it says, not a value
    EXPECT_EQ(describe(o), describe(Options{}));
  }
}

// Roff as the manual page writes a name or its words.
std::string roffed(const std::string& s) {
  std::string out;
  for (char c : s) out += c == '-' ? std::string("\\-") : std::string(1, c);
  return out;
}

TEST(OptionTable, HelpAndTheManualPageListEveryCommandLineOptionOnce) {
  const CommandLineRun help = commandLine({"--help"}), page = commandLine({"--man-page"});
  ASSERT_EQ(help.code, 0);
  ASSERT_EQ(page.code, 0);
  // The options' section: FILES names some of them again.
  const std::size_t from = page.out.find(".SH OPTIONS"), to = page.out.find(".SH FILES");
  ASSERT_LT(from, to);
  const std::string man = page.out.substr(from, to - from);
  std::set<std::string> names, keys;
  for (const OptionEntry& entry : optionTable()) {
    SCOPED_TRACE(*entry.name ? entry.name : entry.key);
    EXPECT_TRUE(*entry.name || *entry.key);
    EXPECT_TRUE(!*entry.name || names.insert(entry.name).second) << "a name twice";
    EXPECT_TRUE(!*entry.key || keys.insert(entry.key).second) << "a key twice";
    EXPECT_EQ(!*entry.name, !(entry.hosts & kCommandLine));
    EXPECT_EQ(!*entry.key, !(entry.hosts & kPage));
    if (!*entry.name) continue;
    const std::string letter = *entry.letter ? "-" + std::string(entry.letter) : "";
    const std::string inHelp = (letter.empty() ? "" : letter + ",") + "--" + entry.name;
    const std::string inMan =
        (letter.empty() ? "" : R"(\fB)" + roffed(letter) + R"(\fR, )") + R"(\fB\-\-)" + roffed(entry.name) + R"(\fR)";
    const std::size_t at =
        help.out.find(inHelp + " ") != std::string::npos ? help.out.find(inHelp + " ") : help.out.find(inHelp + "\n");
    if (entry.hidden) {
      EXPECT_EQ(at, std::string::npos);
      EXPECT_EQ(man.find(inMan), std::string::npos);
      continue;
    }
    ASSERT_NE(at, std::string::npos);
    EXPECT_NE(help.out.find(entry.help, at), std::string::npos);
    const std::size_t manAt = man.find(inMan);
    ASSERT_NE(manAt, std::string::npos);
    EXPECT_EQ(man.find(inMan, manAt + 1), std::string::npos) << "listed twice";
    EXPECT_NE(man.find(roffed(entry.help), manAt), std::string::npos);
    if (const std::string type = optionTypeName(entry); !type.empty()) {
      EXPECT_NE(help.out.find(type, at), std::string::npos) << type;
      EXPECT_NE(man.find(roffed(type), manAt), std::string::npos) << type;
    }
  }
}

// docs/web.md's address table names the keys the page takes, no more and no fewer.
TEST(OptionTable, TheAddressKeysAreTheOnesTheWebDocumentNames) {
  std::ifstream in(std::string(BAH_ASSETS_DIR) + "/../docs/web.md");
  ASSERT_TRUE(in.good());
  std::set<std::string> documented, taken;
  std::string line;
  bool inTable = false;
  while (std::getline(in, line)) {
    if (line.rfind("| key | value | as |", 0) == 0) inTable = true;
    else if (inTable && line.rfind("| `", 0) != 0 && line.rfind("|---", 0) != 0) inTable = false;
    if (!inTable || line.rfind("| `", 0) != 0) continue;
    const std::string cell = line.substr(2, line.find(" |", 2) - 2);  // "`w`, `h`"
    for (std::size_t at = cell.find('`'); at != std::string::npos; at = cell.find('`', cell.find('`', at + 1) + 1))
      documented.insert(cell.substr(at + 1, cell.find('`', at + 1) - at - 1));
  }
  for (const OptionEntry& entry : optionTable())
    if (entry.hosts & kPage) taken.insert(entry.key);
  EXPECT_EQ(documented, taken);
}

// What holds between keys, and the address's own syntax.
TEST(PageAddress, KeysTogetherEscapesAndForeignKeys) {
  struct Case {
    const char* query;
    const char* error;  // "" when it is taken
  } cases[] = {
      {"", ""},
      {"?", ""},
      {"?autoplay=1&scene=3&seed=7&ads=offline&end=stay", ""},
      {"?w=1280", "address: w and h go together"},
      {"?h=720", "address: w and h go together"},
      {"?fast=1", "address: fast=1 needs fps (a fixed frame time)"},
      {"?fast=0", ""},
      {"?fast=1&fps=60", ""},
      {"?scene=%4", "address: broken %-escape in \"scene=%4\""},
      {"?scene=%zz", "address: broken %-escape in \"scene=%zz\""},
      {"?end=st%61y&&utm_source=x&seconds=5", ""},
      {"?ads=off+line", "address: ads=off line: expected online, offline or flaky"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query);
    Options o;
    PageOptions page;
    std::string error;
    EXPECT_EQ(optionsFromQuery(c.query, o, page, error), !*c.error);
    EXPECT_EQ(error, c.error);
  }
  Options o;
  PageOptions page;
  std::string error;
  ASSERT_TRUE(optionsFromQuery("?end=st%61y&&utm_source=x&seconds=5&w=640&h=480&fps=30&trace", o, page, error));
  EXPECT_EQ(o.autoplayEnd, "stay");
  EXPECT_EQ(page.ignored, (std::vector<std::string>{"utm_source", "seconds"}));  // the command line's only
  EXPECT_EQ(o.seconds, std::nullopt);
  EXPECT_EQ(std::make_pair(o.width, o.height), std::make_pair(640, 480));
  EXPECT_EQ(std::make_pair(page.canvasWidth, page.canvasHeight), std::make_pair(640, 480));
  EXPECT_TRUE(page.fixedStep);
  EXPECT_TRUE(page.trace);
  EXPECT_EQ(o.fps, 30);
}

// Options filled in by code, not parsed, meet the same rule at set-up, in the command line's words.
TEST(OptionTable, SetUpRefusesAdsSettingsInTheCommandLinesWords) {
  struct Case {
    const char* network;
    const char* fail;
    double latency;
    const char* line;
  } cases[] = {
      {"sometimes", "never", 0.5, "--ads-network: sometimes: expected online, offline or flaky"},
      {"online", "0", 0.5, "--ads-fail: 0: expected never, always or a whole number from 1"},
      {"online", "3x", 0.5, "--ads-fail: 3x: expected never, always or a whole number from 1"},
      {"online", "never", -1, "--ads-latency: -1: expected seconds from 0 to 60"},
      {"online", "never", 61, "--ads-latency: 61: expected seconds from 0 to 60"},
      {"online", "never", std::nan(""), "--ads-latency: nan: expected seconds from 0 to 60"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    test::Harness h(BAH_FIXTURES_DIR "/ads", false);
    Options o;
    o.adsNetwork = c.network;
    o.adsFail = c.fail;
    o.adsLatency = c.latency;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(setupEngine(h.engine(), o, ""));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(h.errors(), std::vector<std::string>{c.line});
    // The command line words it the same.
    if (c.latency == 0.5) {
      const std::string name = std::string(c.network) != "online" ? "--ads-network" : "--ads-fail";
      const CommandLineRun cli = commandLine({name, std::string(c.network) != "online" ? c.network : c.fail});
      EXPECT_EQ(cli.err, "build-a-house: " + std::string(c.line) + " (see --help)\n");
    }
  }
}

}  // namespace
}  // namespace bah
