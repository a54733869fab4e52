#include "app/options.hpp"

#include <sys/stat.h>

#include <CLI/CLI.hpp>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <sstream>

#include "app/option_table.hpp"

#ifndef BAH_VERSION
#define BAH_VERSION "0"
#endif
#ifndef BAH_RELEASE_DATE
#define BAH_RELEASE_DATE ""
#endif

namespace bah {

namespace {

// Text as roff reads it: a backslash or a hyphen taken literally, no request at a line's start.
std::string roff(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\\') out += "\\e";
    else if (c == '-') out += "\\-";
    else out += c;
  }
  if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out.insert(0, "\\&");
  return out;
}

// The manual page, from the table --help is made from.
std::string manPage() {
  std::ostringstream m;
  m << R"(.TH BUILD\-A\-HOUSE 6 ")" << BAH_RELEASE_DATE << R"(" "build\-a\-house )" << BAH_VERSION << "\" \"Games\"\n"
    << ".SH NAME\nbuild\\-a\\-house \\- a house\\-building game for small children\n"
    << ".SH SYNOPSIS\n.B build\\-a\\-house\n[\\fIOPTIONS\\fR]\n"
    << ".SH DESCRIPTION\n"
    << "A child clears the site with a digging machine, cuts boards with a saw machine, drives the truck,\n"
    << "lays pieces on their outlines, puts up walls and a roof, drives nails with a hammer, lays a lawn\n"
    << "and a wall and spray\\-paints the walls. A bobbing arrow shows where each piece goes.\n"
    << ".PP\nIn a window F11 or Alt+Enter switches full screen and M mutes; the window's size, place and\n"
    << "full screen are kept for the next start unless given on the command line.\n"
    << ".SH OPTIONS\n";
  for (const OptionEntry& entry : optionTable()) {
    if (!(entry.hosts & kCommandLine) || entry.hidden) continue;
    std::string names = R"(\fB\-\-)" + roff(entry.name) + "\\fR";
    if (*entry.letter) names.insert(0, R"(\fB\-)" + std::string(entry.letter) + R"(\fR, )");
    m << ".TP\n" << names;
    if (const std::string type = optionTypeName(entry); !type.empty()) m << " \\fI" << roff(type) << "\\fR";
    m << "\n" << roff(entry.help) << "\n";
  }
  m << ".SH FILES\n"
    << ".TP\n\\fI$XDG_DATA_HOME/BuildAHouse/build\\-a\\-house/settings.json\\fR (else under "
       "\\fI~/.local/share\\fR)\n"
    << "Settings: the sound switch and the window's size, place and full screen (\\fB\\-\\-settings\\fR "
       "names another file).\n"
    << ".TP\n\\fI$XDG_CACHE_HOME/build\\-a\\-house/pictures\\fR (else \\fI~/.cache/build\\-a\\-house/pictures\\fR)\n"
    << "Rasterised pictures kept for a faster next start; safe to delete.\n"
    << ".TP\n\\fI/usr/share/games/build\\-a\\-house/assets\\fR\n"
    << "Scenes, pictures and sounds (\\fB\\-\\-assets\\fR names another folder).\n"
    << ".SH EXIT STATUS\n0 when the run ended as asked, 1 on an error, 2 on a bad argument.\n";
  return m.str();
}

// Both name one file, by the same name or another way to it (a link, /dev/stdout and /proc/self/fd/1).
bool sameFile(const std::string& a, const std::string& b) {
  if (a.empty() || b.empty()) return false;
  namespace fs = std::filesystem;
  std::error_code ea, eb;
  const fs::path ca = fs::weakly_canonical(a, ea), cb = fs::weakly_canonical(b, eb);
  if (!ea && !eb && ca == "/dev/null" && cb == ca) return false;  // nothing is kept there to tear
  if (!ea && !eb && ca == cb) return true;
  // std::filesystem::equivalent refuses pipes and devices: the file itself, by its inode.
  struct stat sa {
  }, sb{};
  return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino && !S_ISCHR(sa.st_mode);
}

}  // namespace

std::optional<int> parseOptions(int argc, char** argv, Options& o) {
  CLI::App app{"Build a House: a children's house-building game", "build-a-house"};
  PageOptions page;  // what only the page takes; unused here
  OptionTarget target{o, page};
  bool man = false;
  for (const OptionEntry& entry : optionTable()) {
    if (!(entry.hosts & kCommandLine)) continue;
    const std::string name = (*entry.letter ? "-" + std::string(entry.letter) + "," : "") + "--" + entry.name;
    CLI::Option* opt = nullptr;
    switch (entry.kind) {
      case OptionKind::help: opt = app.set_help_flag(name, entry.help); break;
      case OptionKind::version:
        opt = app.set_version_flag(name, std::string("build-a-house ") + BAH_VERSION, entry.help);
        break;
      case OptionKind::manPage: opt = app.add_flag(name, man, entry.help); break;
      case OptionKind::flag:
        opt = app.add_flag_function(
            name,
            [&target, &entry](std::int64_t n) {
              OptionValue v;
              v.on = n > 0;
              entry.store(target, v);
            },
            entry.help);
        break;
      default:
        opt = app.add_option_function<std::string>(
                     name,
                     [&target, &entry](const std::string& text) {
                       OptionValue v;
                       if (readOption(entry, text, v).empty()) entry.store(target, v);
                     },
                     entry.help)
                  ->type_name(optionTypeName(entry))
                  ->check(CLI::Validator(
                      [&entry](const std::string& text) {
                        OptionValue v;
                        return readOption(entry, text, v);
                      },
                      ""));
    }
    if (entry.hidden) opt->group("");
  }
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    std::cout << app.help();
    return 0;
  } catch (const CLI::CallForVersion& e) {
    std::cout << e.what() << "\n";
    return 0;
  } catch (const CLI::ParseError& e) {
    std::string what = e.what();
    for (char& c : what)
      if (c == '\n') c = ' ';
    std::fprintf(stderr, "build-a-house: %s (see --help)\n", what.c_str());
    return 2;
  }
  if (man) {
    std::cout << manPage();
    return 0;
  }
  if (sameFile(o.logJson, o.trace)) {
    std::fprintf(stderr, "build-a-house: --log-json and --trace name the same file (%s); their lines would tear\n",
                 o.trace.c_str());
    return 2;
  }
  return std::nullopt;
}

}  // namespace bah
