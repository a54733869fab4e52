#pragma once
#include "engine/registry.hpp"
#include "engine/script.hpp"

namespace bah {

// The finale (build index 11): an interstitial offer, three buttons bouncing
// in, and home, replay and rate once the last of them has landed.
class scene11 final : public Script {
  BAH_COMPONENT(scene11)
 public:
  void start() override;
  void update() override { engine().lockLandscapeLeft(); }
  std::span<const StepEntry> steps() const override;

  void step1();
  void step2();
  void step3();
  void home();
  void replay();
  void rateUs();

 private:
  void particles();
  // Bounce into place at y 1.02, then pulse and spin for as long as the finale lasts.
  void flyIn(std::string_view button, float x, std::string_view then);
  // The house wears the colour each wall was finished in; a bare wall keeps its first colour.
  void paintHouse();
  // Leaving the finale starts a new house: its walls are bare again.
  void forgetColours();
};

}  // namespace bah
