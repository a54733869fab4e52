#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "common/harness.hpp"
#include "common/recorder.hpp"
#include "engine/particles.hpp"
#include "engine/settings.hpp"
#include "engine/texts.hpp"

namespace bah::test {
namespace {

namespace fs = std::filesystem;

// A throwaway assets folder holding one scene file.
struct TempAssets {
  fs::path root;
  explicit TempAssets(const std::string& scene) {
    root =
        fs::temp_directory_path() / ("bah_assets_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                     "_" + std::to_string(reinterpret_cast<std::uintptr_t>(this)));
    fs::create_directories(root / "scenes");
    fs::create_directories(root / "sprites");
    std::ofstream(root / "scenes" / "build.json") << R"({"scenes": ["s.json"]})";
    std::ofstream(root / "scenes" / "s.json") << scene;
    fs::create_directories(root / "texts");
    std::ofstream(root / "texts" / "en.json") << R"({"hi": "Hi"})";
    std::ofstream(root / "sprites" / "box.svg") << "<svg/>";
    std::ofstream(root / "secret.svg") << "<svg/>";
  }
  ~TempAssets() { fs::remove_all(root); }
};

TEST(SceneLoader, EachBadInputGivesOneLineNamingFileObjectAndKey) {
  struct Case {
    const char* name;
    const char* scene;
    const char* says;
  } cases[] = {
      {"malformed JSON", R"({"objects": [ {"name": "a", )", "scenes/s.json: not valid JSON"},
      {"no objects list", R"({"things": []})", "scenes/s.json: expected {\"objects\""},
      {"unknown key", R"({"objects": [{"name": "truck", "colour": 1}]})", "object \"truck\": colour: unknown key"},
      {"unknown nested key", R"({"objects": [{"name": "truck", "sprite": {"picture": "box.svg", "sise": [1, 1]}}]})",
       "object \"truck\": sprite.sise: unknown key"},
      {"wrong type", R"({"objects": [{"name": "truck", "position": "left"}]})", "object \"truck\": position: expected"},
      {"wrong vector size", R"({"objects": [{"name": "t", "sprite": {"size": [1, 2, 3]}}]})",
       "sprite.size: expected 2 numbers"},
      {"missing name", R"({"objects": [{"position": [0, 0]}]})", "object \"objects[0]\": name"},
      {"unknown component", R"({"objects": [{"name": "x", "components": [{"type": "Teleporter"}]}]})",
       "components[0].type: unknown component type \"Teleporter\""},
      {"unknown component field", R"({"objects": [{"name": "x", "components": [{"type": "Recorder", "speed": 3}]}]})",
       "components[0].speed: unknown key"},
      {"missing picture", R"({"objects": [{"name": "x", "sprite": {"picture": "nothere.svg"}}]})",
       "missing file sprites/nothere.svg"},
      {"path leaving the assets", R"({"objects": [{"name": "x", "sprite": {"picture": "../../secret.svg"}}]})",
       "leaves the assets folder"},
      {"absolute path", R"({"objects": [{"name": "x", "sprite": {"picture": "/etc/passwd"}}]})",
       "leaves the assets folder"},
      {"missing sound", R"({"objects": [{"name": "x", "sound": {"clip": "boom.wav"}}]})",
       "missing file sounds/boom.wav"},
      {"unknown particle preset", R"({"objects": [{"name": "x", "particles": {"preset": "fireworks"}}]})",
       "unknown particle preset"},
      {"bad child", R"({"objects": [{"name": "p", "children": [{"name": "c", "active": 1}]}]})",
       "object \"c\": active: expected true or false"},
      {"number out of range", R"({"objects": [{"name": "x", "position": [1e400, 0]}]})", "not valid JSON"},
      {"whole number out of range", R"({"objects": [{"name": "x", "sprite": {"order": 4294967297}}]})",
       "sprite.order: whole number out of range"},
      {"negative text outline", R"({"objects": [{"name": "x", "text": {"key": "hi", "outline": -0.1}}]})",
       "text.outline: expected world units"},
      {"text outline past half the height",
       R"({"objects": [{"name": "x", "text": {"key": "hi", "height": 0.4, "outline": 0.3}}]})",
       "text.outline: expected world units"},
      {"text outline colour of the wrong shape",
       R"({"objects": [{"name": "x", "text": {"key": "hi", "outlineColor": "dark"}}]})", "text.outlineColor"},
      {"words not in the table", R"({"objects": [{"name": "x", "text": {"key": "hello", "height": 0.4}}]})",
       R"(scenes/s.json: object "x": text.key: no words "hello" in texts/en.json)"},
      {"words written into the scene", R"({"objects": [{"name": "x", "text": {"text": "Hi"}}]})",
       "object \"x\": text.key: expected the name of words in texts/en.json"},
      {"unknown words in a child",
       R"({"objects": [{"name": "p", "children": [{"name": "c", "text": {"key": "Hi"}}]}]})",
       R"(object "c": text.key: no words "Hi")"},
      {"NUL in a file name", R"({"objects": [{"name": "x", "sprite": {"picture": "box.svg\u0000.png"}}]})",
       "sprite.picture"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempAssets a(c.scene);
    Harness h(a.root.string(), false);
    h.engine().registry().add<Recorder>();
    EXPECT_FALSE(h.engine().loadScene(0));
    EXPECT_TRUE(h.engine().failed());
    ASSERT_EQ(h.errors().size(), 1u);
    EXPECT_NE(h.errors()[0].find(c.says), std::string::npos) << h.errors()[0];
    EXPECT_EQ(h.world().size(), 0u);  // nothing half-made
  }
}

TEST(SceneLoader, NoSceneAtThatBuildIndex) {
  TempAssets a(R"({"objects": []})");
  Harness h(a.root.string(), false);
  EXPECT_FALSE(h.engine().loadScene(5));
  ASSERT_EQ(h.errors().size(), 1u);
  EXPECT_NE(h.errors()[0].find("no scene with build index 5"), std::string::npos);
}

// A text's outline is optional: without it there is none; given, its width
// and colour are read as written.
TEST(SceneLoader, TextOutlineIsReadWhenGiven) {
  TempAssets a(R"({"objects": [{"name": "plain", "text": {"key": "hi"}},
      {"name": "edged", "text": {"key": "hi", "height": 0.5, "outline": 0.05, "outlineColor": [0.1, 0.2, 0.3]}}]})");
  Harness h(a.root.string(), false);
  ASSERT_TRUE(h.engine().loadScene(0)) << ::testing::PrintToString(h.errors());
  EXPECT_EQ(h.obj("plain")->text->text, "Hi");  // the table's words
  EXPECT_EQ(h.obj("plain")->text->outline, 0);
  const Text& t = *h.obj("edged")->text;
  EXPECT_FLOAT_EQ(t.outline, 0.05f);
  EXPECT_FLOAT_EQ(t.outlineColor.r, 0.1f);
  EXPECT_FLOAT_EQ(t.outlineColor.g, 0.2f);
  EXPECT_FLOAT_EQ(t.outlineColor.b, 0.3f);
  EXPECT_FLOAT_EQ(t.outlineColor.a, 1);
}

// Files no scene is made of: each refused before it is read, with one line
// naming the file and the cause; a FIFO must not hang the start.
TEST(SceneLoader, AHostileFileIsRefusedWithOneLineBeforeItIsRead) {
  struct Case {
    const char* name;
    const char* file;  // under the assets folder
    const char* says;
  } cases[] = {
      {"FIFO as the scene", "scenes/s.json", "scenes/s.json: is not a regular file"},
      {"300 MB scene", "scenes/s.json", "scenes/s.json: is larger than 1024 KB"},
      {"directory as the scene", "scenes/s.json", "scenes/s.json: is a directory"},
      {"FIFO as the build list", "scenes/build.json", "scenes/build.json: is not a regular file"},
      {"FIFO as the texts", "texts/en.json", "texts/en.json: is not a regular file"},
      {"300 MB texts", "texts/en.json", "texts/en.json: is larger than 1024 KB"},
      {"300 MB particle presets", "particles.json", "particles.json: is larger than 1024 KB"},
      {"FIFO as the particle presets", "particles.json", "particles.json: is not a regular file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempAssets a(R"({"objects": []})");
    const fs::path at = a.root / c.file;
    fs::remove(at);
    const std::string kind = c.name;
    if (kind.starts_with("FIFO")) {
      ASSERT_EQ(mkfifo(at.c_str(), 0600), 0);
    } else if (kind.starts_with("directory")) {
      fs::create_directory(at);
    } else {
      std::ofstream(at) << "{}";
      fs::resize_file(at, std::uintmax_t{300} << 20);  // sparse: no disk used
    }
    if (std::string(c.file) == "particles.json") {
      // Read as the engine starts, before a harness keeps lines: its own reader says it.
      ParticleSystem fx;
      std::string error;
      EXPECT_FALSE(fx.loadPresets(at.string(), error));
      EXPECT_NE(error.find(c.says), std::string::npos) << error;
      Harness h(a.root.string(), false);
      EXPECT_TRUE(h.engine().failed());
      continue;
    }
    Harness h(a.root.string(), false);
    EXPECT_FALSE(h.engine().loadScene(0));
    ASSERT_EQ(h.errors().size(), 1u) << ::testing::PrintToString(h.errors());
    EXPECT_NE(h.errors()[0].find(c.says), std::string::npos) << h.errors()[0];
    EXPECT_EQ(h.world().size(), 0u);
  }
}

// The table of words is read by the first load: a missing or broken one stops
// it with one line naming the file and the cause, before any scene is made.
TEST(SceneLoader, ABrokenTableOfWordsStopsTheFirstLoadWithOneLine) {
  struct Case {
    const char* name;
    const char* table;  // nullptr: no file
    const char* says;
  } cases[] = {
      {"no file", nullptr, "texts/en.json: cannot open the file"},
      {"not JSON", R"({"hi": "Hi")", "texts/en.json: not valid JSON"},
      {"a list", R"(["Hi"])", R"(texts/en.json: expected {"name": "words")"},
      {"words that are a number", R"({"hi": 1})", "texts/en.json: \"hi\": expected a non-empty name and a text"},
      {"an empty name", R"({"": "Hi"})", "texts/en.json: \"\": expected a non-empty name and a text"},
      {"a name given twice", R"({"hi": "Hi", "hi": "Hello"})", "texts/en.json: \"hi\": given twice"},
      {"a newline in a name", R"({"h\ni": 2})", R"(texts/en.json: "h\ni": expected)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempAssets a(R"({"objects": [{"name": "x", "text": {"key": "hi"}}]})");
    if (c.table) std::ofstream(a.root / "texts" / "en.json", std::ios::trunc) << c.table;
    else fs::remove(a.root / "texts" / "en.json");
    Harness h(a.root.string(), false);
    EXPECT_FALSE(h.engine().loadScene(0));
    EXPECT_TRUE(h.engine().failed());
    ASSERT_EQ(h.errors().size(), 1u) << ::testing::PrintToString(h.errors());
    EXPECT_NE(h.errors()[0].find(c.says), std::string::npos) << h.errors()[0];
    EXPECT_EQ(h.world().size(), 0u);
  }
}

// Words with a field: each "{field}" is replaced, the rest kept; a name not in
// the table reads as itself.
TEST(Texts, FillsFieldsAndShowsAMissingNameAsItself) {
  Texts t;
  std::string error;
  ASSERT_TRUE(t.parse(R"({"left": "{n} left, {n} in all", "plain": "Hi"})", "texts/en.json", error)) << error;
  EXPECT_EQ(t.fill("left", "n", "3"), "3 left, 3 in all");
  EXPECT_EQ(t.fill("left", "n", "{n}"), "{n} left, {n} in all");  // no endless replacing
  EXPECT_EQ(t.fill("plain", "n", "3"), "Hi");
  EXPECT_EQ(t.get("gone"), "gone");
  EXPECT_EQ(t.find("gone"), nullptr);
  // A failed parse keeps what was there.
  EXPECT_FALSE(t.parse("[]", "texts/en.json", error));
  EXPECT_EQ(t.get("plain"), "Hi");
}

TEST(Settings, MissingCorruptAndAtomicWrites) {
  const fs::path dir = fs::temp_directory_path() / "bah_settings_test";
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string file = (dir / "sub" / "settings.json").string();
  Clock clock;
  Log log(clock);
  log.keepLines(true);
  log.echoErrors = false;

  Settings s;
  s.open(file, &log);  // no file yet: no settings, no error
  EXPECT_FALSE(s.getInt("ConsentSet"));
  EXPECT_TRUE(log.lines().empty());
  EXPECT_TRUE(s.setInt("ConsentSet", 1));
  EXPECT_TRUE(s.setText("name", "Ada"));
  EXPECT_FALSE(fs::exists(file + ".tmp"));

  Settings again;
  again.open(file, &log);
  EXPECT_EQ(again.getInt("ConsentSet"), 1);
  EXPECT_EQ(again.getText("name"), "Ada");
  EXPECT_FALSE(again.getInt("name"));

  for (const char* bad : {"{\"ConsentSet\": 1", "[1, 2]", "{\"ConsentSet\": 1.5}", "{\"a\": [1]}"}) {
    SCOPED_TRACE(bad);
    std::ofstream(file, std::ios::trunc) << bad;
    log.clearLines();
    Settings broken;
    broken.open(file, &log);
    EXPECT_FALSE(broken.getInt("ConsentSet"));
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.lines()[0].error);
    EXPECT_NE(log.lines()[0].text.find(file), std::string::npos);
    EXPECT_FALSE(broken.setInt("ConsentSet", 0));  // never overwritten silently
    std::ifstream in(file);
    std::string kept((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(kept, bad);
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace bah::test
