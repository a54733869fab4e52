#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/log.hpp"
#include "engine/settings.hpp"

namespace bah::test {
namespace {

namespace fs = std::filesystem;

struct TempDir {
  fs::path dir;
  TempDir() {
    std::string tmpl = (fs::temp_directory_path() / "bah_settings_XXXXXX").string();
    // mkdtemp writes the chosen name over the six X characters, so it needs the writable buffer of
    // a string. On failure dir stays empty.
    if (mkdtemp(tmpl.data())) dir = tmpl;
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

struct Opened {
  bool done;  // open returned within the time allowed
  bool corrupt = false;
  std::vector<std::string> errors;
  bool wrote = false;
};

// Opens `path` on another thread, so a path that blocks fails the test
// instead of hanging it; a FIFO's reader is let go by opening its other end.
Opened openWithin(const std::string& path, bool fifo) {
  // The async policy is needed: a deferred task would start only at get or wait, and wait_for
  // would not report it ready.
  auto run = std::async(std::launch::async, [path] {
    Clock clock;
    Log log(clock);
    log.keepLines(true);
    log.echoErrors = false;
    Settings s;
    s.open(path, &log);
    Opened r{true, s.corrupt(), {}, false};
    // Collected before setInt, so the list holds only what open logged.
    for (auto& l : log.lines())
      if (l.error) r.errors.push_back(l.text);
    log.clearLines();
    r.wrote = s.setInt("ConsentSet", 1);
    return r;
  });
  if (run.wait_for(std::chrono::seconds(5)) == std::future_status::ready) return run.get();
  if (fifo) {
    // O_NONBLOCK keeps this thread from hanging in its turn: with no reader on the FIFO the open
    // fails at once.
    const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0) ::close(fd);
  }
  run.wait();
  return Opened{false, false, {}, false};
}

TEST(Settings, APathThatIsNoSettingsFileSaysWhatItIsAndIsLeftAlone) {
  TempDir t;
  ASSERT_FALSE(t.dir.empty());
  const fs::path folder = t.dir / "folder";
  fs::create_directories(folder / "inside");
  const fs::path fifo = t.dir / "fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const fs::path link = t.dir / "link";
  fs::create_directory_symlink(folder, link);
  const fs::path big = t.dir / "big.json";
  {
    std::ofstream out(big, std::ios::binary);
    // Valid JSON padded with blanks, so size is the only thing wrong: 17 bytes of text make the
    // file kMaxBytes + 17.
    out << R"({"ConsentSet": 1})" << std::string(Settings::kMaxBytes, ' ');
  }
  const fs::path huge = t.dir / "huge.json";
  std::ofstream(huge, std::ios::binary) << "{}";
  fs::resize_file(huge, std::uintmax_t{8} << 30);  // sparse: no disk used

  struct Case {
    const char* name;
    fs::path path;
    const char* says;
    // Compared with fs::status, which follows links, so the symlink is expected to report a
    // directory.
    fs::file_type stays;
  } cases[] = {
      {"directory", folder, "is a directory", fs::file_type::directory},
      {"symlink_to_directory", link, "is a directory", fs::file_type::directory},
      {"fifo", fifo, "is not a regular file", fs::file_type::fifo},
      {"character_device", "/dev/null", "is not a regular file", fs::file_type::character},
      {"a_byte_too_many", big, "is larger than 1024 KB", fs::file_type::regular},
      {"eight_gigabytes", huge, "is larger than 1024 KB", fs::file_type::regular},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Taken for regular files alone, since file_size gives no portable result for the other kinds.
    const std::uintmax_t size = c.stays == fs::file_type::regular ? fs::file_size(c.path) : 0;
    const Opened r = openWithin(c.path.string(), c.stays == fs::file_type::fifo);
    ASSERT_TRUE(r.done) << "open did not return";
    EXPECT_TRUE(r.corrupt);
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_NE(r.errors[0].find(c.path.string() + ": " + c.says), std::string::npos) << r.errors[0];
    EXPECT_FALSE(r.wrote);
    EXPECT_EQ(fs::status(c.path).type(), c.stays);
    if (c.stays == fs::file_type::regular) {
      EXPECT_EQ(fs::file_size(c.path), size);
    }
  }
  EXPECT_TRUE(fs::exists(folder / "inside"));
}

TEST(Settings, AFileOfTheLargestSizeStillReads) {
  TempDir t;
  ASSERT_FALSE(t.dir.empty());
  const fs::path file = t.dir / "settings.json";
  const std::string head = R"({"ConsentSet": 1})";
  // The padding brings the file to exactly kMaxBytes, so the limit itself is shown to be allowed.
  std::ofstream(file, std::ios::binary) << head << std::string(Settings::kMaxBytes - head.size(), ' ');
  ASSERT_EQ(fs::file_size(file), static_cast<std::uintmax_t>(Settings::kMaxBytes));
  Clock clock;
  Log log(clock);
  log.keepLines(true);
  log.echoErrors = false;
  Settings s;
  s.open(file.string(), &log);
  EXPECT_FALSE(s.corrupt());
  EXPECT_EQ(s.getInt("ConsentSet"), 1);
  EXPECT_TRUE(log.lines().empty());
}

// A stale temporary of the wrong kind must neither block a write nor survive it.
TEST(Settings, AWriteGoesThroughWhateverIsLeftAtTheTemporaryName) {
  TempDir t;
  ASSERT_FALSE(t.dir.empty());
  const fs::path file = t.dir / "settings.json";
  const fs::path tmp = t.dir / "settings.json.tmp";
  ASSERT_EQ(mkfifo(tmp.c_str(), 0600), 0);
  auto run = std::async(std::launch::async, [&] {
    Clock clock;
    Log log(clock);
    log.echoErrors = false;
    Settings s;
    s.open(file.string(), &log);
    return s.setInt("ConsentSet", 1);
  });
  if (run.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
    // Opening the read end frees a blocked writer. It stays open until the thread has ended, since
    // writing to a FIFO without a reader raises SIGPIPE.
    const int fd = ::open(tmp.c_str(), O_RDONLY | O_NONBLOCK);
    run.wait();
    if (fd >= 0) ::close(fd);
    FAIL() << "the write blocked on a FIFO";
  }
  EXPECT_TRUE(run.get());
  EXPECT_FALSE(fs::exists(tmp));
  Clock clock;
  Log log(clock);
  // A second object has to get the value from the disk, so this shows the write reached the file.
  Settings again;
  again.open(file.string(), &log);
  EXPECT_EQ(again.getInt("ConsentSet"), 1);
}

// Two copies of the game saving at once: each takes a temp file of its own,
// so no write is lost to the other's clean-up and a reader never finds the
// file empty or torn.
TEST(Settings, TwoCopiesSavingAtOnceLoseNoWriteAndNeverShowAnEmptyFile) {
  TempDir t;
  ASSERT_FALSE(t.dir.empty());
  const std::string file = (t.dir / "settings.json").string();
  constexpr int kWrites = 200;
  std::atomic<bool> writing{true};
  auto writer = [&](const char* key) {
    Clock clock;
    Log log(clock);
    log.keepLines(true);
    log.echoErrors = false;
    Settings s;
    s.open(file, &log);
    int failed = 0;
    for (int i = 1; i <= kWrites; ++i) failed += s.setInt(key, i) ? 0 : 1;
    return failed + static_cast<int>(log.lines().size());
  };
  auto reader = std::async(std::launch::async, [&] {
    int bad = 0, reads = 0;
    while (writing.load() || reads == 0) {
      std::ifstream in(file, std::ios::binary);
      if (!in) continue;  // not there before the first rename
      const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      ++reads;
      if (!nlohmann::json::accept(text)) ++bad;
    }
    return bad;
  });
  auto a = std::async(std::launch::async, writer, "A");
  auto b = std::async(std::launch::async, writer, "B");
  EXPECT_EQ(a.get(), 0) << "copy A failed a write or logged a line";
  EXPECT_EQ(b.get(), 0) << "copy B failed a write or logged a line";
  writing = false;
  EXPECT_EQ(reader.get(), 0) << "a reader saw the file empty or torn";
  // Each copy's last write is whole in the file that one of them renamed last.
  Clock clock;
  Log log(clock);
  Settings s;
  s.open(file, &log);
  EXPECT_FALSE(s.corrupt());
  EXPECT_TRUE(s.getInt("A") == kWrites || s.getInt("B") == kWrites);
  std::size_t left = 0;
  for (const auto& e : fs::directory_iterator(t.dir)) left += e.path().filename() != "settings.json";
  EXPECT_EQ(left, 0u) << "a temp file was left behind";
}

// A folder the game cannot write in (a file is in its way; as a read-only
// HOME, but also for root): one line naming the file and the cause, however
// often the grown-up presses the sound button.
TEST(Settings, AnUnwritableFolderSaysSoOnceWithTheCause) {
  TempDir t;
  ASSERT_FALSE(t.dir.empty());
  const fs::path blocker = t.dir / "prefs";
  std::ofstream(blocker) << "x";
  const std::string file = (blocker / "settings.json").string();
  Clock clock;
  Log log(clock);
  log.keepLines(true);
  log.echoErrors = false;
  Settings s;
  s.open(file, &log);
  EXPECT_FALSE(s.setInt("Sound", 0));
  EXPECT_FALSE(s.setInt("Sound", 1));
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0].text, file + ": cannot write settings (Not a directory)");
  fs::remove(blocker);
  EXPECT_TRUE(s.setInt("Sound", 1));
  EXPECT_EQ(log.lines().size(), 1u);
}

}  // namespace
}  // namespace bah::test
