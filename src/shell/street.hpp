#pragma once
// The menu's street: the houses the child finished, small, in their two
// wall colours, standing along the ground clear of the title and every menu
// button. A tap makes a house hop with a happy sound; it never starts
// anything. The newest arrives with a hop and a sparkle the first time the
// menu shows after its finale. Drawn by objects of its own, kept across
// loads; traced as "street" events; the setting "Street" = 0 turns it off.
#include <array>
#include <vector>

#include "engine/registry.hpp"
#include "engine/script.hpp"
#include "state/house_book.hpp"

namespace bah {

class Street final : public Script {
  BAH_COMPONENT(Street)
 public:
  static constexpr const char* kObject = "Street";
  static constexpr const char* kSetting = "Street";
  static constexpr int kMenu = 0, kFinale = 11;  // build indices
  static constexpr int kOrder = 5;               // over the ground and the tree, under the builder and the buttons
  static constexpr float kBase = -2.55f;         // y the houses stand on, in the grass as the builder does
  static constexpr Vec2 kSize{0.8f, 0.8f};       // a house's picture, world units
  static constexpr float kHopTime = 0.45f;       // seconds
  static constexpr float kHopHeight = 0.35f;     // world units
  static constexpr float kArriveDelay = 1.2f;    // seconds into the menu: the builder has walked in
  // Where houses may stand, x of each picture's middle: between the builder
  // and "play", right of "rate" up to the tree, and past the grown-ups'
  // buttons on wide screens, keeping half a unit from those buttons' touch.
  static constexpr std::array<float, 17> kSlots = {-1.6f,  0.9f,  1.85f,  2.8f,  3.75f,   -7.25f, 7.25f,  -8.2f, 8.2f,
                                                   -9.15f, 9.15f, -10.1f, 10.1f, -11.05f, 11.05f, -12.0f, 12.0f};
  static constexpr float kBuilderX = -3.1114f;  // where the builder stops

  // Puts the street into the run, unless "Street" = 0: one object kept across loads.
  static void addTo(Engine& e);
  static Street* instance(Engine& e);
  // The x of each slot wholly inside `safe`, nearest the builder first.
  static std::vector<float> slotsIn(const WorldRect& safe);

  // Houses on the street now, 0 the newest; their objects (none past shown()).
  int shown() const { return shown_; }
  ObjectId house(int i) const;
  void tapped(int i);
  void update() override;

 private:
  void enterMenu();
  void keepFinishedHouse();
  void layout();
  void hideAll();
  void hop(int i);

  struct Slot {
    ObjectId root, wall1, wall2, frame;
    float x = 0;
    double hopAt = -1;
  };
  std::array<Slot, HouseBook::kMaxHouses> houses_{};
  ObjectId sparkle_, tapSound_, cheerSound_;
  int scene_ = -1;
  int shown_ = 0;
  bool fresh_ = false;    // a house was finished since the menu last showed
  double arriveAt_ = -1;  // when the newest house makes its entrance
  WorldRect laidOutFor_{};
};

// A house's touch: hands the tap to the street.
class StreetHouse final : public Component {
  BAH_COMPONENT(StreetHouse)
 public:
  int index = 0;
  void press() override;
};

}  // namespace bah
