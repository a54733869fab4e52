#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace {

struct ProcessRun {
  int code;
  std::vector<std::string> lines;  // stdout and stderr
};

// `env`: variables for this run only, "NAME=value ...".
ProcessRun run(const std::string& args, const std::string& env = "") {
  const std::string cmd = (env.empty() ? "" : "env " + env + " ") + BAH_APP_PATH + " " + args + " 2>&1";
  ProcessRun r{-1, {}};
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  while (fgets(buf, sizeof buf, p)) {
    std::string s(buf);
    if (!s.empty() && s.back() == '\n') s.pop_back();
    r.lines.push_back(s);
  }
  const int status = pclose(p);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

const std::string kFixture = std::string("--assets ") + BAH_FIXTURES_DIR + "/engine";

TEST(CommandLine, ABadArgumentGetsOneLineAndExitCode2) {
  struct Case {
    const char* args;
    const char* names;
  } cases[] = {
      {"--bogus", "--bogus"},
      {"--fps 0", "--fps"},
      {"--fps many", "--fps"},
      {"--scene -1", "--scene"},
      {"--seconds -3", "--seconds"},
      {"--assets /no/such/folder", "--assets"},
      {"--ads-fail sometimes", "--ads-fail"},
      {"--headless", "--seconds"},
      // Each of these would run: the check must stop them at the command line.
      {"--headless --autoplay --seconds nan", "--seconds"},
      {"--headless --autoplay --seconds -nan", "--seconds"},
      {"--headless --autoplay --seconds inf", "--seconds"},
      {"--headless --autoplay --seconds 0", "--seconds"},
      {"--headless --autoplay --seconds 1e300", "--seconds"},
      {"--headless --autoplay --seconds 1e16", "--seconds"},
      {"--headless --autoplay --seconds 1e400", "--seconds"},
      {"--headless --autoplay --seconds 2s", "--seconds"},
      {"--headless --autoplay --screenshot-every 1e400", "--screenshot-every"},
      {"--headless --autoplay --screenshot-every nan", "--screenshot-every"},
      {"--headless --autoplay --ads-fail 2x", "--ads-fail"},
      {"--headless --autoplay --ads-fail 0", "--ads-fail"},
      {"--headless --autoplay --ads-fail 99999999999", "--ads-fail"},
      {"--headless --autoplay --ads-latency nan", "--ads-latency"},
      {"--headless --autoplay --autoplay-limit nan", "--autoplay-limit"},
      // One rule for a seed, as the page's address has: no sign, no wrap past 2^64 - 1.
      {"--headless --autoplay --seed -1", "--seed: -1: expected a whole number from 0 to 18446744073709551615"},
      {"--headless --autoplay --seed 18446744073709551616", "--seed"},
      {"--headless --autoplay --seed 99999999999999999999999", "--seed"},
      {"--headless --autoplay --seed +7", "--seed"},
      {"--headless --autoplay --seed 0x10", "--seed"},
      {"--headless --autoplay --monkey -1", "--monkey"},
      // Two writers on one file would tear each other's lines.
      {"--headless --autoplay --log-json /tmp/bah_cli_same.json --trace /tmp/bah_cli_same.json",
       "--log-json and --trace name the same file"},
      {"--headless --autoplay --log-json /dev/stdout --trace /proc/self/fd/1",
       "--log-json and --trace name the same file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    const ProcessRun r = run(kFixture + " " + c.args);
    EXPECT_EQ(r.code, 2);
    ASSERT_EQ(r.lines.size(), 1u);
    EXPECT_NE(r.lines[0].find(c.names), std::string::npos) << r.lines[0];
    EXPECT_LT(r.lines[0].size(), 120u) << r.lines[0];
  }
}

TEST(CommandLine, TheLargestSpansStillRun) {
  for (const char* args : {"--seconds 9e15 --scene 10 --autoplay", "--seconds 0.1 --screenshot-every 9e15",
                           "--seconds 0.1 --ads-fail 3"}) {
    SCOPED_TRACE(args);
    const ProcessRun r =
        run(std::string("--headless --assets ") + BAH_ASSETS_DIR + " " + args + " --autoplay-end stay");
    EXPECT_EQ(r.code, 0);
  }
}

TEST(CommandLine, TheLargestSeedStillRuns) {
  std::string args = "--headless --seconds 0.1 --seed ";
  args += "18446744073709551615 ";
  args += kFixture;
  EXPECT_EQ(run(args).code, 0);
}

TEST(CommandLine, HelpListsTheSwitches) {
  const ProcessRun r = run("--help");
  EXPECT_EQ(r.code, 0);
  std::string all;
  for (auto& l : r.lines) all += l + "\n";
  for (const char* sw :
       {"--headless", "--scene", "--seconds", "--fps", "--seed", "--log-json", "--trace", "--settings"})
    EXPECT_NE(all.find(sw), std::string::npos) << sw;
}

TEST(CommandLine, VersionAndTheManualPageStopBeforeAnyRun) {
  for (const char* v : {"--version", "-V"}) {
    const ProcessRun r = run(v);
    EXPECT_EQ(r.code, 0) << v;
    ASSERT_EQ(r.lines.size(), 1u) << v;
    EXPECT_EQ(r.lines[0].rfind("build-a-house ", 0), 0u) << r.lines[0];
  }
  // The page is made from the option table: every switch --help names is
  // there (in roff, a hyphen is "\-"), and the hidden one is not.
  const ProcessRun man = run("--man-page");
  EXPECT_EQ(man.code, 0);
  std::string page;
  for (auto& l : man.lines) page += l + "\n";
  EXPECT_EQ(page.rfind(".TH BUILD", 0), 0u) << page.substr(0, 80);
  for (const char* sw : {"headless", "version", "scene", R"(monkey\-events)", R"(autoplay\-limit)", "settings"})
    EXPECT_NE(page.find(std::string(R"(\fB\-\-)") + sw + R"(\fR)"), std::string::npos) << sw;
  EXPECT_EQ(page.find(R"(man\-page)"), std::string::npos);
}

TEST(CommandLine, AFixtureSceneRunsHeadlessWritingBothJsonLinesFiles) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / "bah_cli_test";
  fs::create_directories(dir);
  const std::string log = (dir / "log.jsonl").string(), trace = (dir / "trace.jsonl").string();
  const ProcessRun r =
      run("--headless " + kFixture + " --seconds 0.5 --fps 30 --seed 3 --log-json " + log + " --trace " + trace);
  EXPECT_EQ(r.code, 0);
  std::ifstream in(trace);
  std::string line;
  ASSERT_TRUE(std::getline(in, line));
  auto first = nlohmann::json::parse(line);
  EXPECT_EQ(first["event"], "load_scene");
  EXPECT_EQ(first["index"], 0);
  for (const char* key : {"frame", "t", "scene"}) EXPECT_TRUE(first.contains(key)) << key;
  EXPECT_TRUE(fs::exists(log));
  fs::remove_all(dir);
}

// A broken scene, and a table of words missing or broken: one line, exit 1.
TEST(CommandLine, ABrokenSceneStopsWithOneErrorLineAndNonZeroCode) {
  namespace fs = std::filesystem;
  struct Case {
    const char* name;
    const char* scene;
    const char* words;  // texts/en.json; nullptr: none
    const char* says;
  } cases[] = {
      {"missing picture", R"({"objects": [{"name": "x", "sprite": {"picture": "gone.svg"}}]})", "{}",
       "scenes/s.json: object \"x\": sprite.picture"},
      {"no table of words", R"({"objects": []})", nullptr, "texts/en.json: cannot open the file"},
      {"a broken table of words", R"({"objects": []})", R"({"hi": )", "texts/en.json: not valid JSON"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path root = fs::temp_directory_path() / "bah_cli_broken";
    fs::remove_all(root);
    fs::create_directories(root / "scenes");
    fs::create_directories(root / "texts");
    std::ofstream(root / "scenes" / "build.json") << R"({"scenes": ["s.json"]})";
    std::ofstream(root / "scenes" / "s.json") << c.scene;
    if (c.words) std::ofstream(root / "texts" / "en.json") << c.words;
    const ProcessRun r = run("--headless --seconds 1 --assets " + root.string());
    EXPECT_EQ(r.code, 1);
    ASSERT_EQ(r.lines.size(), 1u);
    EXPECT_NE(r.lines[0].find(c.says), std::string::npos) << r.lines[0];
    fs::remove_all(root);
  }
}

}  // namespace

namespace {

TEST(CommandLine, AutoplayAndMonkeyRunsEndByThemselves) {
  struct Case {
    const char* args;
    const char* says;
  } cases[] = {
      {"--headless --scene 9 --autoplay --autoplay-end stay", "game time:"},
      {"--headless --scene 10 --autoplay --autoplay-end replay", "game time:"},
      {"--headless --scene 7 --monkey 5 --monkey-events 600 --autoplay-end stay", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    const ProcessRun r = run(std::string("--assets ") + BAH_ASSETS_DIR + " " + c.args);
    EXPECT_EQ(r.code, 0);
    std::string all;
    for (auto& l : r.lines) all += l + "\n";
    EXPECT_NE(all.find(c.says), std::string::npos) << all;
  }
}

}  // namespace

namespace {

namespace fs = std::filesystem;

std::string joined(const ProcessRun& r) {
  std::string all;
  for (auto& l : r.lines) all += l + "\n";
  return all;
}

// A throwaway assets folder: the engine fixture's files and its own particles.json.
struct BrokenPresets {
  fs::path root;
  explicit BrokenPresets(const std::string& presets) {
    std::string tmpl = (fs::temp_directory_path() / "bah_cli_presets_XXXXXX").string();
    if (mkdtemp(tmpl.data())) root = tmpl;
    fs::copy(std::string(BAH_FIXTURES_DIR) + "/engine", root,
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    std::ofstream(root / "particles.json", std::ios::trunc) << presets;
  }
  ~BrokenPresets() {
    std::error_code ec;
    fs::remove_all(root, ec);
  }
};

TEST(CommandLine, ABrokenParticlePresetStopsEveryBackEndWithOneLine) {
  const BrokenPresets a(R"({"puff": {"burst": true, "count": 5, "life": 0.5, "colors": [[1, 1, 1], null]}})");
  const std::string want =
      (a.root / "particles.json").string() + ": preset \"puff\": colors[1]: expected 3 or 4 numbers";
  // The window runs on SDL's dummy driver, named so it counts as asked for.
  for (const char* how : {"--headless --seconds 1", "--seconds 1"}) {
    SCOPED_TRACE(how);
    if (!BAH_HAVE_SDL && std::string(how).find("--headless") == std::string::npos) continue;
    const ProcessRun r = run(std::string(how) + " --assets " + a.root.string(),
                             "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null");
    EXPECT_EQ(r.code, 1) << joined(r);
    ASSERT_EQ(r.lines.size(), 1u) << joined(r);
    EXPECT_NE(r.lines[0].find(want), std::string::npos) << r.lines[0];
  }
}

// A HOME where no settings folder can be made (read-only, or a file in the
// way as here, which holds for root too): the game plays, and says once
// that the sound choice is not kept.
TEST(CommandLine, NoFolderForTheSettingsIsOneLine) {
  if (!BAH_HAVE_SDL) GTEST_SKIP() << "the settings folder is the window's";
  namespace fs = std::filesystem;
  const fs::path blocker = fs::temp_directory_path() / ("bah_cli_home_" + std::to_string(getpid()));
  std::ofstream(blocker) << "a file where HOME's folders would be";
  const ProcessRun r = run("--assets " + std::string(BAH_ASSETS_DIR) + " --seconds 0.3",
                           "-u XDG_DATA_HOME SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null "
                           "XDG_CACHE_HOME=" +
                               blocker.string() + "_cache HOME=" + blocker.string() + "/home");
  fs::remove(blocker);
  fs::remove_all(blocker.string() + "_cache");
  EXPECT_EQ(r.code, 0) << joined(r);
  int lines = 0;
  for (const std::string& l : r.lines)
    lines += l.find("error: settings: no folder to keep them in") == 0 &&
             l.find(blocker.string() + "/home") != std::string::npos &&
             l.find("the sound choice is not kept") != std::string::npos;
  EXPECT_EQ(lines, 1) << joined(r);
}

// Built without SDL, the window and the screenshots are refused plainly.
TEST(CommandLine, WithoutTheSdlBackEndAWindowIsRefusedWithOneLine) {
  if (BAH_HAVE_SDL) GTEST_SKIP() << "built with the SDL back end";
  const std::string assets = std::string(" --assets ") + BAH_ASSETS_DIR;
  for (const char* how : {"--seconds 1", "--headless --seconds 0.5 --screenshots /tmp/bah_cli_no_sdl"}) {
    SCOPED_TRACE(how);
    const ProcessRun r = run(how + assets);
    EXPECT_NE(r.code, 0);
    ASSERT_EQ(r.lines.size(), 1u) << joined(r);
    EXPECT_NE(r.lines[0].find("built without the SDL back end"), std::string::npos) << r.lines[0];
  }
}

TEST(CommandLine, ScreenshotsThatCannotBeWrittenFailTheRunWithOneLine) {
  if (!BAH_HAVE_SDL) GTEST_SKIP() << "built without the SDL back end, which draws screenshots";
  const std::string kScene1 = std::string("--headless --assets ") + BAH_ASSETS_DIR + " --scene 1";
  std::string tmpl = (fs::temp_directory_path() / "bah_cli_shots_XXXXXX").string();
  ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
  const fs::path dir = tmpl;
  std::ofstream(dir / "a_file") << "not a folder";
  fs::create_directories(dir / "taken" / "000-scene01-last.png");  // the run's only picture
  struct Case {
    const char* name;
    fs::path shots;
    const char* says;
  } cases[] = {
      {"a_file_in_the_way", dir / "a_file", "cannot make the folder"},
      {"under_a_file", dir / "a_file" / "sub", "cannot make the folder"},
      {"the_picture_cannot_be_written", dir / "taken", "cannot write"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ProcessRun r = run(kScene1 + " --seconds 0.5 --screenshots " + c.shots.string());
    EXPECT_NE(r.code, 0);
    ASSERT_EQ(r.lines.size(), 1u) << joined(r);
    EXPECT_NE(r.lines[0].find("screenshots: " + c.shots.string()), std::string::npos) << r.lines[0];
    EXPECT_NE(r.lines[0].find(c.says), std::string::npos) << r.lines[0];
  }
  const ProcessRun good = run(kScene1 + " --seconds 0.5 --screenshots " + (dir / "good").string());
  EXPECT_EQ(good.code, 0) << joined(good);
  EXPECT_TRUE(good.lines.empty()) << joined(good);
  EXPECT_TRUE(fs::is_regular_file(dir / "good" / "000-scene01-last.png"));
  fs::remove_all(dir);
}

// Four hours at 4 frames a second is 57,600 frames: more events than that
// once ran into a hidden cap and were called a failure. Kept in the finale,
// the autoplay after it has only the home button to find.
TEST(CommandLine, AMonkeyRunsItsEventsToTheEndAndALimitSaysSo) {
  const ProcessRun r = run(std::string("--headless --assets ") + BAH_ASSETS_DIR +
                           " --scene 11 --monkey 3 --monkey-events 57800 --monkey-stay --fps 4");
  EXPECT_EQ(r.code, 0) << joined(r);
  EXPECT_NE(joined(r).find("monkey: 57800 events"), std::string::npos) << joined(r);

  // The fixture has nothing to play: the limit, not the patience of 60 s, ends it.
  const ProcessRun limited = run("--headless " + kFixture + " --autoplay --autoplay-limit 5");
  EXPECT_EQ(limited.code, 1);
  ASSERT_EQ(limited.lines.size(), 1u) << joined(limited);
  EXPECT_NE(limited.lines[0].find("autoplay: stopped at --autoplay-limit 5 s"), std::string::npos) << limited.lines[0];
}

// The menu and the finale are left at the first lucky tap; staying, the
// monkey brings its scene back and spends nearly all its events there.
TEST(CommandLine, AStayingMonkeySpendsItsEventsInItsScene) {
  for (const int scene : {0, 11}) {
    SCOPED_TRACE(scene);
    const ProcessRun r =
        run(std::string("--headless --assets ") + BAH_ASSETS_DIR + " --scene " + std::to_string(scene) +
            " --monkey 1 --monkey-events 20000 --monkey-stay --autoplay-end stay");
    EXPECT_EQ(r.code, 0) << joined(r);
    const std::string all = joined(r);
    const std::string mine = "scene " + std::to_string(scene) + ": ";
    const auto at = all.find(mine);
    ASSERT_NE(at, std::string::npos) << all;
    const long inScene = std::stol(all.substr(at + mine.size()));
    EXPECT_GE(inScene, 16000) << all;
    const auto back = all.find("brought back ");
    ASSERT_NE(back, std::string::npos) << all;
    EXPECT_GE(std::stol(all.substr(back + 13)), 1) << all;  // it did leave, and came back
  }
}

}  // namespace
