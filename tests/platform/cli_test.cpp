/*
 * Runs the built program as a separate process and judges it by its exit code, its printed lines
 * and the files it writes. The tests go through run(), which waits for the program to end. The
 * codes tell outcomes apart: 0 for a finished run, 2 for a bad argument and 1 for a scene that
 * cannot be loaded.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace {

struct ProcessRun {
  // The program's exit code, or -1 if it could not be started or did not exit normally, for
  // example when a signal ended it.
  int code;
  std::vector<std::string> lines;  // stdout and stderr
};

ProcessRun run(const std::string& args) {
  // The shell splits the arguments at spaces. Standard error is merged into the pipe, so counting
  // lines covers both streams.
  const std::string cmd = std::string(BAH_APP_PATH) + " " + args + " 2>&1";
  ProcessRun r{-1, {}};
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  // fgets takes at most 4095 characters at a time, so a longer line would arrive as several
  // entries.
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
    // Text the error line must contain. For --headless alone that is --seconds, the switch it
    // lacks.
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
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    const ProcessRun r = run(c.args);
    EXPECT_EQ(r.code, 2);
    // Asserted rather than expected, because the next line reads lines[0] and needs it to exist.
    ASSERT_EQ(r.lines.size(), 1u);
    EXPECT_NE(r.lines[0].find(c.names), std::string::npos) << r.lines[0];
  }
}

TEST(CommandLine, HelpListsTheSwitches) {
  const ProcessRun r = run("--help");
  EXPECT_EQ(r.code, 0);
  std::string all;
  for (auto& l : r.lines) all += l + "\n";
  for (const char* sw : {"--headless", "--scene", "--seconds", "--fps", "--seed", "--log-json", "--trace", "--settings"})
    EXPECT_NE(all.find(sw), std::string::npos) << sw;
}

TEST(CommandLine, AFixtureSceneRunsHeadlessWritingBothJsonLinesFiles) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / "bah_cli_test";
  fs::create_directories(dir);
  const std::string log = (dir / "log.jsonl").string(), trace = (dir / "trace.jsonl").string();
  // Half a second at 30 frames a second is a run of 15 frames.
  const ProcessRun r = run("--headless " + kFixture + " --seconds 0.5 --fps 30 --seed 3 --log-json " + log + " --trace " + trace);
  EXPECT_EQ(r.code, 0);
  std::ifstream in(trace);
  std::string line;
  // Only the first trace line is parsed; it must be the loading of scene 0 and carry the keys
  // checked below.
  ASSERT_TRUE(std::getline(in, line));
  auto first = nlohmann::json::parse(line);
  EXPECT_EQ(first["event"], "load_scene");
  EXPECT_EQ(first["index"], 0);
  for (const char* key : {"frame", "t", "scene"}) EXPECT_TRUE(first.contains(key)) << key;
  EXPECT_TRUE(fs::exists(log));
  fs::remove_all(dir);
}

TEST(CommandLine, ABrokenSceneStopsWithOneErrorLineAndNonZeroCode) {
  namespace fs = std::filesystem;
  const fs::path root = fs::temp_directory_path() / "bah_cli_broken";
  fs::create_directories(root / "scenes");
  // The temporary streams close at the end of their statements, so both files are complete before
  // the program starts.
  std::ofstream(root / "scenes" / "build.json") << R"({"scenes": ["s.json"]})";
  // The picture named here is never created, and the error has to name the scene file, the object
  // and the field.
  std::ofstream(root / "scenes" / "s.json") << R"({"objects": [{"name": "x", "sprite": {"picture": "gone.svg"}}]})";
  const ProcessRun r = run("--headless --seconds 1 --assets " + root.string());
  EXPECT_EQ(r.code, 1);
  ASSERT_EQ(r.lines.size(), 1u);
  EXPECT_NE(r.lines[0].find("scenes/s.json: object \"x\": sprite.picture"), std::string::npos) << r.lines[0];
  fs::remove_all(root);
}

}  // namespace

namespace {

// None of these rows gives --seconds, so the end must come from the autoplay or the monkey run. A
// run that never ended would keep run() waiting on the pipe.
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
