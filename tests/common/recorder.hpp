/*
 * Logs each step call with its frame, game time and object pose in calls, and puts the step's name
 * in hooks as well. Since the frame hooks write to that same list, it shows how steps and hooks
 * interleave. Both lists only grow, so a test reads them from the object's creation on.
 */
#pragma once
// A test script: its steps record when they ran and where its object stood.
#include <string>
#include <vector>

#include "engine/registry.hpp"
#include "engine/script.hpp"

namespace bah::test {

class Recorder : public Script {
  BAH_COMPONENT(Recorder)
 public:
  // The position is in world space, while scale and rotation are the object's own local values.
  struct Call {
    std::string step;
    long frame;
    double t;
    Vec3 position, scale, rotation;
  };
  std::vector<Call> calls;
  std::vector<std::string> hooks;  // frame hooks in the order the engine ran them

  void done() { note("done"); }
  void a() { note("a"); }
  void b() { note("b"); }
  void start() override { hooks.push_back("start"); }
  void update() override { hooks.push_back("update"); }
  void press() override { hooks.push_back("press"); }
  void drag() override { hooks.push_back("drag"); }
  void release() override { hooks.push_back("release"); }
  void onDestroy() override { hooks.push_back("destroy"); }
  // The span doesn't own its entries, so the table is static to outlive the call.
  std::span<const StepEntry> steps() const override {
    static constexpr StepEntry kSteps[] = {BAH_STEP(Recorder, done), BAH_STEP(Recorder, a), BAH_STEP(Recorder, b)};
    return kSteps;
  }
  int count(const std::string& step) const {
    int n = 0;
    for (auto& c : calls) n += c.step == step;
    return n;
  }

 private:
  void note(const char* step) {
    const Object* o = object();
    calls.push_back({step, engine().frameIndex(), engine().gameTime(), engine().world().worldPosition(self()), o->scale,
                     o->rotation});
    hooks.push_back(step);
  }
};

}  // namespace bah::test
