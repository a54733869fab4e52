#pragma once
// Stands before every way out of the game (the store page): a sum of two
// two-digit numbers, written in digits, answered on a pad of ten keys, so it
// asks no reading of a parent of any language and a child's taps pass it
// about one time in a thousand. Each opening draws a new question; the answer
// is judged once it has all its digits: right runs the way out, wrong closes
// the gate. A key takes one digit per touch, so a long press never passes.
// Left alone for kTimeoutSeconds it closes by itself. The cross or the back
// key cancel and leave the game as it was. The setting "GrownUpsGate" = 0
// turns it off: the way out then opens at once. Shown, passed, cancelled,
// wrong and timeout are traced as "gate" events.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/registry.hpp"
#include "engine/script.hpp"

namespace bah {

class GrownUpsGate final : public Script {
  BAH_COMPONENT(GrownUpsGate)
 public:
  static constexpr float kTimeoutSeconds = 15;  // game seconds without a digit
  static constexpr const char* kSetting = "GrownUpsGate";
  static constexpr const char* kObject = "GrownUpsGate";
  static constexpr const char* kQuestion = "gateQuestion";
  static constexpr const char* kClose = "gateClose";
  // The pad's keys are "gateKey0" … "gateKey9".
  static std::string keyName(int digit);

  struct Question {
    int a = 0, b = 0;
    int answer() const { return a + b; }
    bool operator==(const Question&) const = default;
  };

  // Where the questions come from, once per engine before the first ask: a
  // seed repeats them (headless runs with --seed), none draws them from the
  // system's entropy so that no child can learn them (a window, the page).
  // A gate asked for before any of this draws as with none.
  static void seed(Engine& e, std::optional<std::uint64_t> seed);

  // Runs `pass` at once when the gate is off; else puts the gate up (unless
  // one is up already) and runs `pass` when a grown-up passes it.
  static void ask(Engine& e, std::function<void()> pass);
  // The gate on screen, or null.
  static GrownUpsGate* current(Engine& e);
  static bool enabled(Engine& e);

  void update() override;
  std::span<const StepEntry> steps() const override;
  void cancel();

  // What a grown-up reads on the panel, and the digits entered so far.
  const Question& question() const { return question_; }
  std::string_view entered() const { return entered_; }
  float idleSeconds() const { return idle_; }
  // From a key of the pad.
  void digit(int d);

 private:
  void layout();
  void showEntered();
  void finish(const char* how);

  std::function<void()> pass_;
  Question question_;
  std::string entered_;
  std::size_t digits_ = 0;  // of the answer
  float idle_ = 0;          // since the gate came up or the last digit
  bool done_ = false;
};

// A key of the pad: one digit as the finger comes down on it.
class GrownUpsGateKey final : public Component {
  BAH_COMPONENT(GrownUpsGateKey)
 public:
  int value = 0;
  void press() override;
};

}  // namespace bah
