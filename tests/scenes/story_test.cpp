// One story across the scenes: the foundation of scene 7 is the base of the
// house scene 8 puts up, that house stands in scenes 9, 10 and the finale,
// and the boards sawn in scene 3 ride on the truck until scene 7.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "common/harness.hpp"

namespace bah::test {
namespace {

// A picture as a scene shows it when it has loaded.
struct Part {
  std::string picture;
  Vec3 at;  // world
  Vec3 local;
  Vec2 size;
  std::string parent;
};

std::vector<Part> partsOf(int scene, const std::vector<std::string>& names) {
  Harness h;
  EXPECT_TRUE(h.engine().loadScene(scene));
  std::vector<Part> out;
  for (const std::string& n : names) {
    const Object* o = h.obj(n);
    if (!o || !o->sprite) {
      ADD_FAILURE() << "scene " << scene << " shows no picture \"" << n << "\"";
      out.push_back({});
      continue;
    }
    const Object* up = h.world().get(o->parent);
    out.push_back({o->sprite->picture, h.pos(n), o->position, o->sprite->size, up ? up->name : ""});
  }
  return out;
}

std::vector<std::string> numbered(const std::string& stem, int n) {
  std::vector<std::string> out;
  for (int i = 1; i <= n; ++i) out.push_back(stem + std::to_string(i));
  return out;
}

TEST(Story, Scene7sFoundationIsTheBaseOfScene8sHouse) {
  const auto laid = partsOf(7, {"r1a", "r2a", "r3a", "r4a", "r5a"});
  const auto base = partsOf(8, numbered("base", 5));
  for (std::size_t k = 0; k < laid.size(); ++k) {
    SCOPED_TRACE("block " + std::to_string(k + 1));
    EXPECT_EQ(base[k].picture, laid[k].picture);
    EXPECT_FLOAT_EQ(base[k].at.x, laid[k].at.x);
    EXPECT_EQ(base[k].size, laid[k].size);
  }
  // The walls stand on it.
  const auto walls = partsOf(8, {"d1a", "d2a", "d3a", "d4a"});
  for (const Part& w : walls) EXPECT_NEAR(w.at.y - w.size.y / 2, base[0].at.y + base[0].size.y / 2, 1e-4);
}

// The house as scenes 9, 10 and the finale build it from the same pictures:
// foundation, left wall, door, right wall, roof.
struct HouseScene {
  int scene;
  const char* wall1;
  const char* wall2;
};
constexpr HouseScene kHouseScenes[] = {{9, "houseWall1", "houseWall2"}, {10, "wall1", "wall2"}, {11, "wall1", "wall2"}};
constexpr std::size_t kBlocks = 5, kWall1 = 5, kDoor = 6, kWall2 = 7, kRoofs = 8;

std::vector<std::string> houseNames(const HouseScene& s) {
  std::vector<std::string> names = numbered("houseBase", 5);
  names.insert(names.end(), {s.wall1, "houseDoor", s.wall2});
  for (const std::string& r : numbered("houseRoof", 4)) names.push_back(r);
  return names;
}

TEST(Story, Scene8sHouseStandsInScenes9And10AndTheFinale) {
  std::vector<std::string> built = numbered("base", 5);
  for (const std::string& r : numbered("roof", 4)) built.push_back(r + "a");
  const auto scene8 = partsOf(8, built);
  const auto model = partsOf(10, houseNames(kHouseScenes[1]));  // scene 10's picks the pictures
  for (const HouseScene& s : kHouseScenes) {
    SCOPED_TRACE("scene " + std::to_string(s.scene));
    const auto house = partsOf(s.scene, houseNames(s));
    for (std::size_t k = 0; k < kBlocks; ++k) EXPECT_EQ(house[k].picture, scene8[k].picture) << "block " << k + 1;
    for (std::size_t k = 0; k < 4; ++k)
      EXPECT_EQ(house[kRoofs + k].picture, scene8[kBlocks + k].picture) << "roof " << k + 1;
    // One shape at every size: each part where scene 10 has it, measured in
    // door widths from the door (to the scene files' thousandths).
    const Part& door = house[kDoor];
    constexpr float kSame = 5e-3f;
    const float unit = door.size.x, unit10 = model[kDoor].size.x;
    for (std::size_t k = 0; k < house.size(); ++k) {
      SCOPED_TRACE("part " + std::to_string(k));
      EXPECT_EQ(house[k].picture, model[k].picture);
      EXPECT_NEAR((house[k].at.x - door.at.x) / unit, (model[k].at.x - model[kDoor].at.x) / unit10, kSame);
      EXPECT_NEAR((house[k].at.y - door.at.y) / unit, (model[k].at.y - model[kDoor].at.y) / unit10, kSame);
      EXPECT_NEAR(house[k].size.x / unit, model[k].size.x / unit10, kSame);
      EXPECT_NEAR(house[k].size.y / unit, model[k].size.y / unit10, kSame);
    }
    // It stands: the walls on the foundation, the roof on the walls, the door between the walls.
    const auto bottom = [](const Part& p) { return p.at.y - p.size.y / 2; };
    const auto top = [](const Part& p) { return p.at.y + p.size.y / 2; };
    const float touch = 0.01f * unit;
    EXPECT_NEAR(bottom(house[kWall1]), top(house[0]), touch);
    EXPECT_NEAR(bottom(house[kRoofs]), top(house[kWall1]), touch);
    EXPECT_NEAR(house[kWall1].at.x + house[kWall1].size.x / 2, door.at.x - door.size.x / 2, touch);
    EXPECT_NEAR(house[kWall2].at.x - house[kWall2].size.x / 2, door.at.x + door.size.x / 2, touch);
  }
}

// The boards stacked on the pallet in scene 3 ride on the truck of scenes
// 4, 5 and 6, laid on its deck the same way in each.
TEST(Story, TheTruckCarriesTheBoardsSawnInScene3) {
  std::vector<std::string> load{"pallet"};
  for (const std::string& b : numbered("board", 4)) load.push_back(b);
  std::vector<std::string> sawn{"pallet"};
  for (const std::string& c : numbered("cut", 4)) sawn.push_back(c);
  const auto stack = partsOf(3, sawn);
  const auto scene4 = partsOf(4, load);
  for (const int scene : {4, 5, 6}) {
    SCOPED_TRACE("scene " + std::to_string(scene));
    const auto onTruck = partsOf(scene, load);
    for (std::size_t k = 0; k < load.size(); ++k) {
      SCOPED_TRACE(load[k]);
      EXPECT_EQ(onTruck[k].parent, "truck");
      EXPECT_EQ(onTruck[k].picture, stack[k].picture);
      EXPECT_EQ(onTruck[k].local, scene4[k].local);
    }
  }
}

}  // namespace
}  // namespace bah::test
