#pragma once
#include <array>
#include <string>

#include "engine/registry.hpp"
#include "engine/script.hpp"

namespace bah {

// The menu scene (build index 0): music and ads on, the intro chain, the exit
// dialog on the back key, the privacy panel, the store link, and the loading
// bar that leads to scene 1.
class mainmenu final : public Script {
  BAH_COMPONENT(mainmenu)
 public:
  void configure(Fields& f) override;
  void start() override;
  void update() override;
  std::span<const StepEntry> steps() const override;

  void step();
  void step1();
  void step22();
  void step2();
  void step3();
  void play();
  void rate();
  void no();
  void yes();
  void CloseBtn();
  void PrivacyPolicy();
  void SoundToggle();

  // Objects given with the scene, by name; looked up at each use.
  std::string Policy, CloseBtns;    // privacy panel and its close button
  std::string FillingBar;           // loading bar fill, a resizable sprite
  std::string LoadingBg, NativeAd;  // loading screen, panel shown on Play

  static constexpr float kFullWidth = 9.6f;  // bar width, world units
  static constexpr float kFillRate = 1.5f;   // world units a second
  // Where the exit dialog waits, past the right edge of a 16:9 screen; a
  // wider screen puts it as far past its own edge.
  static constexpr float kDialogAway = 9;
  // The grown-ups' sound switch, kept in the settings file: 0 silent, else sound.
  static constexpr const char* kSoundSetting = "Sound";
  static constexpr const char* kSoundButton = "SoundToggle";

 private:
  void setMenuButtons(bool on);
  float dialogAway() const;
  void showSoundSwitch();

  bool check = false;  // the back key may open the exit dialog
  bool isOk = false;   // Play was pressed: the loading bar runs
};

}  // namespace bah
