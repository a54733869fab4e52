#pragma once
// The interaction fixture scenes and a stand-in scene script that records
// the steps the drags run on it, with a look at the scene at that moment.
#include <array>
#include <functional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "app/game_setup.hpp"
#include "common/harness.hpp"
#include "interaction/register.hpp"
#include "scenes/register.hpp"
#include "state/game_manager.hpp"

namespace bah::test {

inline const std::string kInteractionFixture = std::string(BAH_FIXTURES_DIR) + "/interaction";

// Build indices of tests/fixtures/interaction/scenes/build.json.
enum FixtureScene { kZone = 0, kOutline, kPaint, kEffects, kBackground, kEmpty };

// Every step a drop table names.
inline constexpr std::array<std::string_view, 22> kTableSteps{
    "step3",  "step4",  "step5",  "step7",  "step9",  "step10", "step11",  "step12",  "step14",  "step15",  "step17",
    "step20", "step22", "step25", "scale1", "scale2", "scale3", "hammer1", "hammer2", "hammer3", "hammer4", "hammer5"};

// Answers to a scene script's type name ("scene3", …) and to every table step.
class FakeScene final : public Component {
 public:
  explicit FakeScene(std::string type) : type_(std::move(type)) {}
  std::string_view typeName() const override { return type_; }
  std::span<const StepEntry> steps() const override;

  void record(std::string_view step) {
    ran.emplace_back(step);
    if (onStep) onStep(step);
  }
  std::vector<std::string> ran;
  std::function<void(std::string_view)> onStep;

 private:
  std::string type_;
};

namespace detail {
template <std::size_t I>
void fakeStep(Component& c) {
  static_cast<FakeScene&>(c).record(kTableSteps[I]);
}
template <std::size_t... I>
constexpr std::array<StepEntry, sizeof...(I)> fakeEntries(std::index_sequence<I...>) {
  return {StepEntry{kTableSteps[I], &fakeStep<I>}...};
}
inline constexpr auto kFakeEntries = fakeEntries(std::make_index_sequence<kTableSteps.size()>{});
}  // namespace detail

inline std::span<const StepEntry> FakeScene::steps() const { return detail::kFakeEntries; }

// A fixture scene with the interaction components and the scenes' drag classes
// registered, loaded and (unless told otherwise) through its first frame,
// where its components start.
class InteractionScene {
 public:
  explicit InteractionScene(FixtureScene scene, bool firstFrame = true) : h(kInteractionFixture, false) {
    registerInteraction(h.engine().registry());
    registerScenes(h.engine().registry());  // the drag classes sit beside their scenes
    loaded = h.engine().loadScene(scene);
    if (firstFrame) h.frames(1);
  }
  FakeScene& fakeScript(std::string_view object) {
    auto* f =
        static_cast<FakeScene*>(h.engine().attach(h.find(object), std::make_unique<FakeScene>(std::string(object))));
    return *f;
  }
  // Adds a component by the type name scene files use, as a scene step does.
  Component* add(std::string_view type, std::string_view object) {
    return h.engine().attach(h.find(object), h.engine().registry().make(type));
  }
  GameManager& gm() { return GameManager::instance(h.engine()); }
  Sprite& sprite(std::string_view name) { return *h.obj(name)->sprite; }
  float alpha(std::string_view name) { return sprite(name).color.a; }
  // Non-removed components of this type name on the object.
  int count(std::string_view object, std::string_view type) {
    int n = 0;
    if (Object* o = h.obj(object))
      for (auto& c : o->components)
        if (!c->removed() && c->typeName() == type) ++n;
    return n;
  }
  // The trace's sound and particle events from `from` on, as "sound click play".
  std::vector<std::string> cues(std::size_t from = 0) {
    std::vector<std::string> out;
    const auto& all = h.engine().trace().events();
    for (std::size_t i = from; i < all.size(); ++i) {
      const TraceEvent& e = all[i];
      if (e.event == "sound" || e.event == "particles")
        out.push_back(e.event + " " + e.str("object") + " " + e.str("action"));
      else if (e.event == "step") out.push_back("step " + e.str("step"));
    }
    return out;
  }
  std::size_t traceSize() { return h.engine().trace().events().size(); }

  Harness h;
  bool loaded = false;
};

}  // namespace bah::test
