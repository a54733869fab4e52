#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/game_setup.hpp"
#include "asset_check_lib.hpp"
#include "engine/particles.hpp"
#include "engine/registry.hpp"

namespace bah::test {
namespace {

using namespace asset_check;

bool contains(const std::string& line, const std::string& part) { return line.find(part) != std::string::npos; }

// The fixture's finale has one fault of each kind the checker looks for, and
// a "home" button with everything it needs; the second scene names a picture
// that is not there; its second table of words does not match the first.
TEST(AssetCheck, ReportsEachFaultOnceAndNothingElse) {
  Registry reg;
  registerGame(reg);
  const NeedsTable needs = [](int index, const SceneDef&) {
    if (index != 0) return std::vector<Need>{};
    return std::vector<Need>{
        {"home", kSprite | kButton | kHitArea, {}, {}, "test"},
        {"yeee", kSound, {}, {}, "test"},
        {"pr1", kParticles, {}, {}, "test"},
        {"pr1", kParticles, {}, {}, "test again"},  // a second lookup: still one line
        {"scene11", 0, "scene11", {"home", "dance"}, "test"},
        {"home", 0, "scene1", {}, "test"},
    };
  };
  std::vector<std::string> got = checkAssets(BAH_FIXTURES_DIR "/asset_check", reg, needs);
  std::vector<std::string> want = {
      R"(scenes/finale.json: object "yeee": has no sound (test))",
      R"(scenes/finale.json: object "pr1": missing (test))",
      R"(scenes/finale.json: object "scene11": no script on it has step "dance" (test))",
      R"(scenes/finale.json: object "home": has no component scene1 (test))",
      R"(scenes/finale.json: object "replay": button runs step "replayy" on "scene11", which no script there has)",
      R"(scenes/finale.json: object "rateUs": is a button without a hit area, so it cannot be pressed)",
      R"(scenes/finale.json: object "rateUs": button target "nowhere" is not in the scene)",
      R"(scenes/finale.json: object "pr2": particle preset "puff" draws missing file sprites/gone.svg)",
      R"(scenes/finale.json: object "piece": is draggable (Drag) but has no hit area)",
      R"(scenes/missing_file.json: object "x": sprite.picture: missing file sprites/nothere.svg)",
      // A second language short of a name and with one of its own.
      R"(texts/de.json: no words "hi" (texts/en.json has them))",
      R"(texts/de.json: "bye": not in texts/en.json)",
  };
  std::sort(got.begin(), got.end());
  std::sort(want.begin(), want.end());
  EXPECT_EQ(got, want);
}

// The game's table names what the drop tables use: a scene without one of
// a drag class's outlines, or whose script lacks a drop step, is reported.
TEST(AssetCheck, GameTableTakesTheDropTables) {
  Registry reg;
  registerGame(reg);
  SceneLoader loader(BAH_FIXTURES_DIR "/asset_check");
  ParticleSystem fx;
  SceneDef scene;
  scene.file = "scenes/scene9.json";
  ObjectDef grass;
  grass.object.name = "grass";
  grass.object.sprite = Sprite{};
  grass.object.hitArea = HitArea{};
  scene.objects.push_back(std::move(grass));
  ObjectDef script;
  script.object.name = "scene9";
  script.components.push_back(reg.make("scene7"));  // has step3 and step5 too, but is not scene9
  scene.objects.push_back(std::move(script));

  const std::vector<std::string> got = checkScene(scene, gameNeeds(9, scene), loader, fx);
  for (const char* line : {R"(object "grassa": missing (s9_Drag1 outline))", R"(object "wall": missing)",
                           R"(object "prtt5": missing (s9_Drag1 drop))", R"(object "Arrow": missing)",
                           R"(object "scene9": has no component scene9)", R"(object "next": missing)",
                           R"(object "wellsound": missing (the end of the scene))"}) {
    SCOPED_TRACE(line);
    EXPECT_TRUE(std::any_of(got.begin(), got.end(), [&](const std::string& l) { return contains(l, line); }));
  }
  // The piece itself has its sprite and hit area.
  EXPECT_TRUE(std::none_of(got.begin(), got.end(), [](const std::string& l) { return contains(l, "\"grass\""); }));
}

// Takes the first object of that name out of the tree; false if there is none.
bool eraseObject(std::vector<ObjectDef>& objects, const std::string& name) {
  for (auto it = objects.begin(); it != objects.end(); ++it) {
    if (it->object.name == name) {
      objects.erase(it);
      return true;
    }
    if (eraseObject(it->children, name)) return true;
  }
  return false;
}

// The building scenes give their names from their own tables: a game scene
// file without one name from each kind of table is caught, and the wheel
// count of the two-wheeled truck keeps scene 5 from asking for a third.
TEST(AssetCheck, SceneTablesNameWhatTheGameScenesMustHave) {
  Registry reg;
  registerGame(reg);
  SceneLoader loader(BAH_ASSETS_DIR);
  ParticleSystem fx;
  std::string full, error;
  ASSERT_TRUE(loader.resolve("particles.json", full) && fx.loadPresets(full, error)) << error;
  ASSERT_TRUE(loader.loadBuildList(error)) << error;
  const struct {
    int scene;
    const char* object;
    const char* table;
  } cases[] = {
      {1, "m2", "tree passes"},  {1, "pp3", "tree passes"},     {1, "tz3", "tree passes"},
      {1, "an1", "drop rows"},   {1, "t4", "wheels"},           {2, "stageCamera", "camera pan"},
      {3, "cut4", "cut cycles"}, {4, "t1", "wheels"},           {5, "t2", "wheels"},
      {6, "t4", "wheels"},       {7, "r5", "blocks"},           {8, "keel5", "nails"},
      {8, "k3", "nails"},        {8, "prtt13", "nails"},        {8, "roof4a", "drop rows"},
      {9, "walla", "drop rows"}, {9, "pr4", "end of scene"},    {10, "d6", "paint layers"},
      {10, "pb", "sprays"},      {10, "red", "colour buttons"}, {10, "center", "end of scene"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("scene ") + std::to_string(c.scene) + " without " + c.object + " (" + c.table + ")");
    auto scene = loader.parse(c.scene, reg, fx, error);
    ASSERT_TRUE(scene) << error;
    ASSERT_TRUE(checkScene(*scene, gameNeeds(c.scene, *scene), loader, fx).empty());
    ASSERT_TRUE(eraseObject(scene->objects, c.object));
    const std::vector<std::string> got = checkScene(*scene, gameNeeds(c.scene, *scene), loader, fx);
    const std::string line = std::string("object \"") + c.object + "\": missing";
    EXPECT_TRUE(std::any_of(got.begin(), got.end(), [&](const std::string& l) { return contains(l, line); }));
  }
  const auto scene5 = loader.parse(5, reg, fx, error);
  ASSERT_TRUE(scene5) << error;
  for (const Need& n : gameNeeds(5, *scene5)) EXPECT_NE(n.name, "t3") << n.by;
}

}  // namespace
}  // namespace bah::test
