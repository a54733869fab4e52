#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/component.hpp"
#include "engine/log.hpp"
#include "engine/particles.hpp"
#include "engine/random.hpp"
#include "engine/registry.hpp"
#include "engine/scene_loader.hpp"
#include "engine/services.hpp"
#include "engine/settings.hpp"
#include "engine/tween.hpp"
#include "engine/view.hpp"
#include "engine/world.hpp"

namespace bah {

class Trace;

// Something the game keeps for the whole run (shared game state, the single
// instances). The engine owns them, so a new run starts with new ones.
struct SharedBase {
  virtual ~SharedBase() = default;
};

// One run of the game: objects, components, tweens, timers, routines, input
// routing and scene loading, in the frame order the game relies on. Time is
// given by the loop; nothing here reads a clock.
class Engine {
 public:
  Engine(Device& device, AudioOut& audio, std::string assetsRoot);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // --- the loop
  // One frame of `dt` game seconds; `realDt` is unscaled wall time.
  void frame(float dt, float realDt);
  void frame(float dt) { frame(dt, dt); }
  bool loadScene(int buildIndex);  // now; false (and one error line) if the file is bad
  void requestLoad(int buildIndex) { pendingLoad_ = buildIndex; }
  bool failed() const { return failed_; }
  // A step that no script takes: one error line, and the run fails (tests and
  // headless runs); off, the line is all and the game plays on (a child's window).
  bool unknownStepFails = true;
  bool quitRequested() const { return quit_; }

  // --- time
  const Clock& clock() const { return clock_; }
  float dt() const { return dt_; }
  double realTime() const { return realTime_; }
  double gameTime() const { return clock_.t; }
  int sceneIndex() const { return clock_.scene; }
  // The places of scenes/build.json the game goes to by name: the menu is its
  // first entry, the building starts at the one after it, and the finale is
  // the last (read by the first load), wherever scenes are added before it.
  static constexpr int kMenuIndex = 0;
  static constexpr int kFirstBuildingIndex = 1;
  int finaleIndex() const { return loader_.sceneCount() - 1; }
  long frameIndex() const { return clock_.frame; }

  // --- objects
  World& world() { return world_; }
  const World& world() const { return world_; }
  ObjectId find(std::string_view name) const { return world_.find(name); }
  Object* get(ObjectId id) { return world_.get(id); }
  void destroy(ObjectId id);     // at the end of the frame
  void destroyNow(ObjectId id);  // at once
  void keepAcrossLoads(ObjectId id);
  void setActive(ObjectId id, bool on);

  // --- components
  template <class T>
  T* add(ObjectId id) {
    return static_cast<T*>(attach(id, std::unique_ptr<Component>(new T)));
  }
  Component* attach(ObjectId id, std::unique_ptr<Component> c);
  void remove(Component* c);  // takes effect at the end of the frame
  template <class T>
  T* get(ObjectId id) {
    if (Object* o = world_.get(id))
      for (auto& c : o->components)
        if (!c->removed())
          if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  Component* script(ObjectId id, std::string_view type);

  // --- steps: the one path by which a step runs by name
  // By an object, as a button or a tween's completion does: each script on it
  // that has the step runs it, and a name none has runs nothing (the button's
  // wiring is checked at scene load, the completion when its tween is issued).
  void runStep(ObjectId target, std::string_view step);
  // On that script, at once. A name it does not have is the caller's mistake:
  // one error line naming `by` (none: the script itself) and the step, and the
  // run has failed. An empty name runs nothing and says nothing.
  void runStep(Component& script, std::string_view step, std::string_view by = {});
  void after(Component& owner, float seconds, std::string_view step);  // game time; checked as runStep
  // A step that is to run later on `target` (a tween's completion): the same
  // line when no script on it has the step. False then. No object: nothing
  // will run, and nothing is said.
  bool expectStep(ObjectId target, std::string_view step, std::string_view by);
  // How many steps have run by name, and the latest (for watchdogs and demos).
  long stepsRun() const { return stepsRun_; }
  std::string_view lastStep() const { return lastStep_; }
  std::string_view lastScript() const { return lastScript_; }

  // --- routines, owned by a component and dropped with it
  enum class Wait { gameSeconds, realSeconds, endOfFrame };
  void routine(Component& owner, Wait wait, float seconds, std::function<void()> then);

  // --- tweens
  TweenSystem& tweens() { return tweens_; }

  // --- input
  void pointerDown(Vec2 screen);
  void pointerMove(Vec2 screen);
  void pointerUp(Vec2 screen);
  void backKey() { backQueued_ = true; }
  bool backReleased() const { return backThisFrame_; }
  Vec2 pointerScreen() const { return pointer_; }
  long pressesAndReleases() const { return pointerEdges_; }  // delivered so far
  bool pointerHeld() const { return held_; }
  Vec3 screenToWorld(Vec2 screen) const;
  Vec2 worldToScreen(Vec3 world) const;
  // A new shape takes effect at once; nothing of the game's state depends on
  // it, and a finger held down stays over the same point of the world.
  void setViewport(Viewport v);
  Viewport viewport() const { return view_.port; }
  const View& view() const { return view_; }
  ObjectId camera() const;
  Vec3 cameraPosition() const;
  WorldRect visibleWorld() const { return view_.visible(cameraPosition()); }
  WorldRect safeWorld() const { return view_.safe(cameraPosition()); }
  ObjectId hitTest(Vec3 world) const;
  // Every touch target takes a touch over at least this, whatever its picture.
  static constexpr float kMinTouchSide = 1.0f;  // world units

  // --- device services, traced
  void playSound(ObjectId id);
  void stopSound(ObjectId id);
  // A sound of the child's guide: traced by the guide's own event, so that
  // the chains' sound events stay as they are.
  void playCue(ObjectId id);
  void startParticles(ObjectId id);
  void stopParticles(ObjectId id);
  bool particlesPlaying(ObjectId id) const { return particles_.playing(id); }
  void setButtonEnabled(ObjectId id, bool on);
  void openUrl(const std::string& url);
  void quit();
  void setFullscreen(bool on) { device_.setFullscreen(on); }
  void lockLandscapeLeft() { device_.lockLandscapeLeft(); }
  void setCursorVisible(bool v) { device_.setCursorVisible(v); }
  // The grown-ups' switch for every sound, music included.
  void setMuted(bool on) {
    muted_ = on;
    audio_.setMuted(on);
  }
  bool muted() const { return muted_; }
  Reachability reachability() { return network_->reachability(); }
  // Where reachability comes from; none: the device.
  void setNetwork(Network* network) { network_ = network ? network : &device_; }
  // While it blocks the game, a frame only updates it and hands it the taps.
  void setOverlay(Overlay* overlay) { overlay_ = overlay; }
  Overlay* overlay() const { return overlay_; }
  Device& device() { return device_; }

  // --- services the game plugs in for the run, by the type they are given
  // as; they outlive every component and shared part. A new one replaces the
  // one of its type (none: drops it).
  template <class T>
  void provide(std::unique_ptr<T> service) {
    Provided p{std::type_index(typeid(T)), {service.release(), [](void* s) { delete static_cast<T*>(s); }}};
    for (Provided& slot : provided_)
      if (slot.type == p.type) {
        slot.service.swap(p.service);
        return;  // the old one goes as `p` does
      }
    provided_.push_back(std::move(p));
  }
  template <class T>
  T* service() const {
    for (const Provided& slot : provided_)
      if (slot.type == std::type_index(typeid(T))) return static_cast<T*>(slot.service.get());
    return nullptr;
  }

  // --- run-wide parts
  Log& log() { return log_; }
  const Log& log() const { return log_; }
  Trace& trace() { return *trace_; }
  const Trace& trace() const { return *trace_; }
  Random& random() { return random_; }
  Settings& settings() { return settings_; }
  Registry& registry() { return registry_; }
  ParticleSystem& particles() { return particles_; }
  SceneLoader& loader() { return loader_; }
  const std::string& assetsRoot() const { return loader_.root(); }
  template <class T>
  T& shared() {
    auto& slot = shared_[std::type_index(typeid(T))];
    if (!slot) slot.reset(T::create());
    return static_cast<T&>(*slot);
  }
  // Called at the end of every frame, after removals and a scene load.
  std::function<void()> onFrameEnd;
  // Called just before a scene is left for another (screenshots of the finished scene).
  std::function<void(int from, int to)> beforeLoad;

 private:
  struct Timer {
    Component* owner;
    double due;
    std::string_view step;
  };
  struct Routine {
    Component* owner;
    Wait wait;
    double due;
    std::function<void()> then;
    long frame;
  };
  struct Provided {
    std::type_index type;
    std::unique_ptr<void, void (*)(void*)> service;
  };
  static void runStepThunk(void* self, ObjectId target, std::string_view step);
  void noSuchStep(std::string_view by, std::string_view what, std::string_view step, std::string_view where);
  void holdUnderOverlay(float realDt);
  void startComponents();
  void deliverPointer();
  void updateComponents();
  void contacts();
  void runTimers();
  void runEndOfFrameRoutines();
  void endOfFrame();
  void dropComponent(Component* c);
  void destroyTree(ObjectId id);
  void unloadScene();
  void instantiate(SceneDef& def);

  Device& device_;
  AudioOut& audio_;
  Clock clock_;
  Log log_;
  std::unique_ptr<Trace> trace_;
  World world_;
  TweenSystem tweens_;
  Random random_;
  Settings settings_;
  Registry registry_;
  ParticleSystem particles_;
  SceneLoader loader_;
  Network* network_;
  Overlay* overlay_ = nullptr;
  std::vector<Provided> provided_;  // before shared_: outlives it
  std::unordered_map<std::type_index, std::unique_ptr<SharedBase>> shared_;

  std::vector<Component*> live_;  // every component set up in the world, in the order it came
  std::vector<Component*> toStart_;
  std::vector<Component*> toRemove_;
  std::vector<ObjectId> toDestroy_;
  std::vector<Timer> timers_;
  std::vector<Routine> routines_;
  std::vector<std::pair<ObjectId, ObjectId>> touching_;
  std::vector<ObjectId> triggers_, colliders_;
  std::vector<Component*> scratch_;

  struct PointerEvent {
    enum Kind { down, move, up } kind;
    Vec2 screen;
  };
  std::vector<PointerEvent> pointerQueue_;
  Vec2 pointer_{640, 360};
  bool held_ = false;
  bool pressedThisFrame_ = false;
  ObjectId pressed_;
  bool buttonArmed_ = false;
  bool backQueued_ = false;
  bool backThisFrame_ = false;
  View view_ = View::of({});

  float dt_ = 0;
  double realTime_ = 0;
  int pendingLoad_ = -1;
  long stepsRun_ = 0;
  long pointerEdges_ = 0;
  std::string_view lastStep_, lastScript_;
  bool failed_ = false;
  bool quit_ = false;
  bool muted_ = false;
};

}  // namespace bah
