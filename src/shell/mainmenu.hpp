#pragma once
#include <array>
#include <optional>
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
  // Where "rate" comes to rest under "play": lower with safe controls on, so
  // half a world unit stays clear between their drawn edges.
  static constexpr float kRateY = -2.46f;
  static constexpr float kRateClearY = -2.59f;

  // What the sound switch does, for the switch and for the M key alike:
  // mute or unmute, show it on the switch if the menu is up, keep it.
  static void toggleSound(Engine& e);

 private:
  void setMenuButtons(bool on);
  float dialogAway() const;
  static void showSoundSwitch(Engine& e);
  // While a panel covers the menu its hit area spans the screen, so a touch
  // anywhere lands on it and nothing under it reacts.
  struct Cover {
    std::optional<HitArea> own;  // the panel's hit area as loaded
    bool spanning = false;
  };
  void cover(const std::string& panel, Cover& c, bool up);
  void coverPanels();

  bool check = false;     // the back key may open the exit dialog
  bool isOk = false;      // Play was pressed: the loading bar runs
  bool dialogUp = false;  // the exit dialog is out, until "no"
  Cover loadingCover, policyCover, dialogCover;
};

}  // namespace bah
