// The houses file: what a later game reads back, what a file that cannot be
// read does (one line, an empty street, never written over), and that the
// street keeps the newest twelve in order.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/log.hpp"
#include "state/house_book.hpp"

namespace bah::test {
namespace {

namespace fs = std::filesystem;
using Paint = GameManager::Paint;

struct TempDir {
  fs::path dir;
  TempDir() {
    std::string tmpl = (fs::temp_directory_path() / "bah_houses_XXXXXX").string();
    if (mkdtemp(tmpl.data())) dir = tmpl;
  }
  ~TempDir() {
    std::error_code ec;
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(dir, ec);
  }
};

std::string readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void write(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

struct Opened {
  std::vector<House> houses;
  std::vector<std::string> errors;  // on opening
  bool added = false;
  std::vector<std::string> addErrors;
  std::size_t housesAfter = 0;  // after the add
};

Opened openAndAdd(const std::string& path) {
  Clock clock;
  Log log(clock);
  log.keepLines(true);
  log.echoErrors = false;
  HouseBook book;
  book.open(path, &log);
  Opened r;
  r.houses = book.houses();
  for (auto& l : log.lines())
    if (l.error) r.errors.push_back(l.text);
  log.clearLines();
  r.added = book.add({Paint::green, Paint::red, 5});
  for (auto& l : log.lines())
    if (l.error) r.addErrors.push_back(l.text);
  r.housesAfter = book.houses().size();
  return r;
}

std::string houses(int n, int version = 1) {
  std::string s = "{\"version\": " + std::to_string(version) + ", \"houses\": [";
  for (int i = 0; i < n; ++i) s += std::string(i ? "," : "") + R"({"wall1": "blue", "wall2": "red", "built": 7})";
  return s + "]}";
}

TEST(HouseBookTest, ReadsWhatItCanAndLeavesTheRestAlone) {
  struct Case {
    const char* name;
    std::string text;  // the file before the game; none: no file
    bool present;
    std::size_t houses;  // read back
    const char* error;   // in the one error line, or nullptr for none
  };
  const Case cases[] = {
      {"no_file", "", false, 0, nullptr},
      {"good", houses(3), true, 3, nullptr},
      {"empty_list", houses(0), true, 0, nullptr},
      {"unknown_keys_kept_for_later",
       R"({"version": 1, "street": "elm", "houses": [{"wall1": "bare", "wall2": "green", "roof": 3}]})", true, 1,
       nullptr},
      {"more_than_twelve_keeps_newest", houses(20), true, 12, nullptr},
      {"corrupt", R"({"version": 1, "houses": [)", true, 0, "not valid JSON"},
      {"empty_file", "", true, 0, "not valid JSON"},
      {"not_an_object", "[1, 2]", true, 0, "expected a JSON object"},
      {"no_version", R"({"houses": []})", true, 0, "\"version\""},
      {"future_version", houses(2, 2), true, 0, "later version"},
      {"bad_colour", R"({"version": 1, "houses": [{"wall1": "purple", "wall2": "red"}]})", true, 0, "houses[0].wall1"},
      {"bad_built", R"({"version": 1, "houses": [{"wall1": "red", "wall2": "red", "built": "today"}]})", true, 0,
       "houses[0].built"},
      {"oversized", std::string(HouseBook::kMaxBytes + 1, ' '), true, 0, "larger than 16 KB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir t;
    const fs::path file = t.dir / HouseBook::kFileName;
    if (c.present) write(file, c.text);
    const Opened r = openAndAdd(file.string());
    EXPECT_EQ(r.houses.size(), c.houses);
    if (!c.error) {
      EXPECT_TRUE(r.errors.empty());
      EXPECT_TRUE(r.added);
      // Written back whole: a new book reads the house just added as the newest.
      HouseBook again;
      again.open(file.string(), nullptr);
      ASSERT_EQ(again.houses().size(), std::min<std::size_t>(c.houses + 1, HouseBook::kMaxHouses));
      EXPECT_EQ(again.houses().back(), (House{Paint::green, Paint::red, 5}));
      continue;
    }
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_NE(r.errors[0].find(file.string() + ": "), std::string::npos) << r.errors[0];
    EXPECT_NE(r.errors[0].find(c.error), std::string::npos) << r.errors[0];
    EXPECT_EQ(r.errors[0].find('\n'), std::string::npos);
    // The game plays on with an empty street and never writes over the file,
    // and the one line said it all.
    EXPECT_FALSE(r.added);
    EXPECT_TRUE(r.addErrors.empty());
    EXPECT_EQ(r.housesAfter, 0u);
    EXPECT_EQ(readAll(file), c.text);
    EXPECT_EQ(std::distance(fs::directory_iterator(t.dir), fs::directory_iterator()), 1) << "a temp file was left";
  }
}

TEST(HouseBookTest, NotARegularFileIsLeftAlone) {
  TempDir t;
  const fs::path file = t.dir / HouseBook::kFileName;
  fs::create_directory(file);
  const Opened r = openAndAdd(file.string());
  ASSERT_EQ(r.errors.size(), 1u);
  EXPECT_NE(r.errors[0].find("is a directory"), std::string::npos);
  EXPECT_EQ(r.housesAfter, 0u);
  EXPECT_FALSE(r.added);
  EXPECT_TRUE(fs::is_directory(file));
}

TEST(HouseBookTest, UnwritablePlaysOnWithOneLine) {
  TempDir t;
  // A file where its folder should be: nothing can be written there, as root too.
  write(t.dir / "blocked", "x");
  const fs::path file = t.dir / "blocked" / HouseBook::kFileName;
  const Opened r = openAndAdd(file.string());
  EXPECT_TRUE(r.errors.empty());  // nothing there yet is an empty street, not an error
  EXPECT_FALSE(r.added);
  ASSERT_EQ(r.addErrors.size(), 1u);
  EXPECT_NE(r.addErrors[0].find(file.string() + ": cannot write"), std::string::npos) << r.addErrors[0];
  EXPECT_EQ(r.housesAfter, 1u) << "the street still shows it for the run";
  EXPECT_EQ(readAll(t.dir / "blocked"), "x");
}

TEST(HouseBookTest, ThirteenFinalesKeepTheNewestTwelveInOrder) {
  TempDir t;
  const fs::path file = t.dir / HouseBook::kFileName;
  const Paint colours[] = {Paint::blue, Paint::green, Paint::red};
  std::vector<House> built;
  for (int i = 0; i < 13; ++i) {
    // A new game each time: the file is all that carries the street over.
    HouseBook book;
    book.open(file.string(), nullptr);
    built.push_back({colours[i % 3], colours[(i / 3) % 3], 1000 + i});
    ASSERT_TRUE(book.add(built.back()));
  }
  HouseBook last;
  last.open(file.string(), nullptr);
  const std::vector<House> expected(built.begin() + 1, built.end());
  EXPECT_EQ(last.houses(), expected);
  const std::string text = readAll(file);
  EXPECT_NE(text.find("\"version\": 1"), std::string::npos);
  EXPECT_LE(static_cast<long>(text.size()), HouseBook::kMaxBytes);
  EXPECT_EQ(std::distance(fs::directory_iterator(t.dir), fs::directory_iterator()), 1) << "a temp file was left";
}

TEST(HouseBookTest, BesideTheSettings) {
  EXPECT_EQ(HouseBook::besideSettings(""), "");
  EXPECT_EQ(HouseBook::besideSettings("/settings/settings.json"), "/settings/houses.json");
  EXPECT_EQ(HouseBook::besideSettings("settings.json"), "houses.json");
}

}  // namespace
}  // namespace bah::test
