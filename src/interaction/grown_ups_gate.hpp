#pragma once
// Stands before every way out of the game (the store page): a grown-up holds
// the button while the bar fills, two seconds; a child's taps, however many
// or fast, do not pass, nor does a touch that started before the gate came
// up. The cross or the back key cancel and leave the game as it was. The
// setting "GrownUpsGate" = 0 turns it off: the way out then opens at once.
// Shown, passed and cancelled are traced as "gate" events.
#include <functional>

#include "engine/registry.hpp"
#include "engine/script.hpp"

namespace bah {

class GrownUpsGate final : public Script {
  BAH_COMPONENT(GrownUpsGate)
 public:
  static constexpr float kHoldSeconds = 2;  // game seconds of an unbroken hold
  static constexpr const char* kSetting = "GrownUpsGate";
  static constexpr const char* kObject = "GrownUpsGate";
  static constexpr const char* kHold = "gateHold";
  static constexpr const char* kClose = "gateClose";

  // Runs `pass` at once when the gate is off; else puts the gate up (unless
  // one is up already) and runs `pass` when a grown-up passes it.
  static void ask(Engine& e, std::function<void()> pass);
  // The gate on screen, or null.
  static GrownUpsGate* current(Engine& e);
  static bool enabled(Engine& e);

  void update() override;
  std::span<const StepEntry> steps() const override;
  void cancel();

  float progress() const { return held_ / kHoldSeconds; }  // 0 … 1
  // From the hold button's component.
  void holdPressed() { holding_ = true; }
  void holdReleased() { holding_ = false; }

 private:
  void layout();
  void finish(const char* how);

  std::function<void()> pass_;
  float held_ = 0;
  bool holding_ = false;
  bool done_ = false;
};

// The hold button's half: tells the gate when the finger is down on it.
class GrownUpsGateHold final : public Component {
  BAH_COMPONENT(GrownUpsGateHold)
 public:
  void press() override;
  void release() override;
};

}  // namespace bah
