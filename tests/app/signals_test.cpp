// The game as a process: a signal ends it after its frame with its files
// whole, and a full device is an exit code of 1 with one line, never a
// success with files missing.
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Exit {
  int code = -1;                   // exit status; -1 when it did not exit by itself in time
  std::vector<std::string> lines;  // stdout and stderr
};

// The game with `args`, its output to a pipe; `fileLimit` bytes (0: none)
// as the largest file it may write, as a full disk.
class Game {
 public:
  Game(const std::vector<std::string>& args, const std::vector<std::string>& env, rlim_t fileLimit = 0) {
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(fds[1], 1);
      dup2(fds[1], 2);
      close(fds[0]);
      close(fds[1]);
      if (fileLimit) {
        const rlimit lim{fileLimit, fileLimit};
        setrlimit(RLIMIT_FSIZE, &lim);
        ::signal(SIGXFSZ, SIG_IGN);  // a write past it fails with EFBIG, as on a full disk
      }
      for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
      std::vector<char*> argv{const_cast<char*>(BAH_APP_PATH)};
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execv(BAH_APP_PATH, argv.data());
      _exit(127);
    }
    close(fds[1]);
    out_ = fds[0];
  }
  ~Game() {
    if (pid_ > 0 && !reaped_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) close(out_);
  }
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  void send(int sig) const { kill(pid_, sig); }

  // Its output to the end and its exit status, within `seconds`.
  Exit wait(double seconds) {
    Exit r;
    std::string text;
    const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0) return r;
      pollfd p{out_, POLLIN, 0};
      if (poll(&p, 1, static_cast<int>(left)) <= 0) continue;
      char buf[4096];
      const ssize_t n = read(out_, buf, sizeof buf);
      if (n <= 0) break;
      text.append(buf, static_cast<std::size_t>(n));
    }
    int status = 0;
    waitpid(pid_, &status, 0);
    reaped_ = true;
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
    for (std::size_t at = 0; at < text.size();) {
      const std::size_t nl = text.find('\n', at);
      r.lines.push_back(text.substr(at, nl - at));
      at = nl == std::string::npos ? text.size() : nl + 1;
    }
    return r;
  }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  bool reaped_ = false;
};

struct TempDir {
  fs::path dir;
  TempDir() {
    std::string tmpl = (fs::temp_directory_path() / "bah_process_XXXXXX").string();
    if (mkdtemp(tmpl.data())) dir = tmpl;
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

std::vector<std::string> linesOf(const fs::path& p) {
  std::vector<std::string> out;
  std::ifstream in(p);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

// Every line one JSON object, the file ending with a newline: nothing torn.
void expectWholeJsonLines(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), {});
  ASSERT_FALSE(text.empty()) << p;
  EXPECT_EQ(text.back(), '\n') << p << ": the last line is cut";
  for (const std::string& l : linesOf(p)) EXPECT_TRUE(nlohmann::json::accept(l)) << p << ": " << l;
}

bool waitFor(const std::function<bool()>& ready, double seconds) {
  const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
  while (!ready()) {
    if (Clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

const std::vector<std::string> kQuiet = {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=/dev/null"};

TEST(Signals, EachStopSignalEndsTheRunWithItsFilesWholeAndSettingsSaved) {
  struct Host {
    const char* name;
    std::vector<std::string> args;
    std::vector<std::string> env;
  };
  std::vector<Host> hosts = {
      // This monkey's first tap lands on the menu's sound switch: the settings file is written at once.
      {"headless", {"--headless", "--monkey", "9", "--monkey-events", "100000000"}, kQuiet},
  };
  if (BAH_HAVE_SDL) hosts.push_back({"window", {}, {"SDL_VIDEODRIVER=dummy", kQuiet[0], kQuiet[1]}});
  const struct {
    int sig;
    const char* name;
  } signals[] = {{SIGTERM, "SIGTERM"}, {SIGINT, "SIGINT"}, {SIGHUP, "SIGHUP"}, {SIGQUIT, "SIGQUIT"}};
  for (const Host& host : hosts) {
    for (const auto& s : signals) {
      SCOPED_TRACE(std::string(host.name) + " " + s.name);
      TempDir t;
      const fs::path log = t.dir / "log.json", trace = t.dir / "trace.json", settings = t.dir / "settings.json";
      std::vector<std::string> args = host.args;
      for (const std::string a :
           {"--seed", "7", "--log-json", log.c_str(), "--trace", trace.c_str(), "--settings", settings.c_str()})
        args.push_back(a);
      std::vector<std::string> env = host.env;
      env.push_back("XDG_CACHE_HOME=" + (t.dir / "cache").string());
      Game game(args, env);
      const bool headless = std::string(host.name) == "headless";
      // Started and playing: the first scene is in the trace (and, headless, a setting was saved).
      ASSERT_TRUE(waitFor([&] { return linesOf(trace).size() > 2 && (!headless || fs::exists(settings)); }, 20))
          << "the game did not start";
      game.send(s.sig);
      const Exit e = game.wait(10);
      ASSERT_NE(e.code, -1) << "the game did not end";
      EXPECT_EQ(e.code, 128 + s.sig);
      ASSERT_FALSE(e.lines.empty());
      EXPECT_EQ(e.lines.back(), std::string("build-a-house: stopped by ") + s.name);
      expectWholeJsonLines(log);
      expectWholeJsonLines(trace);
      const auto logLines = linesOf(log);
      ASSERT_FALSE(logLines.empty());
      EXPECT_EQ(nlohmann::json::parse(logLines.back()).value("text", ""), std::string("run: stopped by ") + s.name);
      if (headless) {
        // Written whole as it changed: the sound switch the monkey pressed.
        const auto kept = nlohmann::json::parse(std::ifstream(settings), nullptr, false);
        EXPECT_TRUE(kept.is_object() && kept.contains("Sound")) << kept.dump();
      }
    }
  }
}

TEST(Writers, AFullDeviceIsExitCode1WithOneLineNamingTheFile) {
  TempDir t;
  const std::string shots = (t.dir / "shots").string();
  struct Case {
    const char* name;
    std::vector<std::string> args;
    rlim_t fileLimit;
    std::string says;
  } cases[] = {
      {"trace to /dev/full",
       {"--trace", "/dev/full"},
       0,
       "build-a-house: /dev/full: cannot write (No space left on device)"},
      {"log to /dev/full",
       {"--log-json", "/dev/full"},
       0,
       "build-a-house: /dev/full: cannot write (No space left on device)"},
      {"trace past the disk's room",
       {"--trace", (t.dir / "trace.json").string()},
       4096,
       "build-a-house: " + (t.dir / "trace.json").string() + ": cannot write (File too large)"},
      {"log past the disk's room",
       {"--log-json", (t.dir / "log.json").string()},
       2048,
       "build-a-house: " + (t.dir / "log.json").string() + ": cannot write (File too large)"},
  };
  std::vector<Case> all(std::begin(cases), std::end(cases));
  if (BAH_HAVE_SDL)
    all.push_back({"screenshots past the disk's room",
                   {"--screenshots", shots},
                   20000,
                   "error: screenshots: " + shots + "/001-scene01-end.png: cannot write (File too large)"});
  for (const Case& c : all) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args = {"--headless", "--autoplay", "--seed", "7", "--autoplay-end", "stay"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    Game game(args, kQuiet, c.fileLimit);
    const Exit e = game.wait(60);
    EXPECT_EQ(e.code, 1);
    int said = 0;
    for (const std::string& l : e.lines) said += l.find("cannot write") != std::string::npos;
    EXPECT_EQ(said, 1) << ::testing::PrintToString(e.lines);
    EXPECT_NE(std::find(e.lines.begin(), e.lines.end(), c.says), e.lines.end()) << ::testing::PrintToString(e.lines);
  }
  // The screenshots that were written are whole pictures; the one that was not is not there.
  if (BAH_HAVE_SDL) {
    for (const auto& f : fs::directory_iterator(shots)) EXPECT_GT(fs::file_size(f), 1000u) << f.path();
    EXPECT_FALSE(fs::exists(shots + "/001-scene01-end.png"));
  }
}

}  // namespace
