#pragma once
// What named objects looked like at the end of every frame of a run: where a
// tween's angle, ease or delay shows, which no step time does.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ease.hpp"
#include "engine/engine.hpp"
#include "engine/tween.hpp"

namespace bah::test {

// One object at the end of one frame, in the terms a tween writes: a move
// the world position, a rotate and a scale the local values.
struct Pose {
  bool present = false;  // an object of that name existed
  bool shown = false;    // active with all its ancestors
  Vec3 position;         // world
  Vec3 rotation;         // local Euler angles, degrees
  Vec3 scale{1, 1, 1};   // local
  float alpha = 1;       // the sprite's, else the text's, else 1
};

// Records from its construction until it is destroyed, through the engine's
// end-of-frame hook, so every way a test runs frames is recorded. The
// engine must outlive it.
class TransformRecord {
 public:
  TransformRecord(Engine& engine, std::vector<std::string> names);
  ~TransformRecord();
  TransformRecord(const TransformRecord&) = delete;
  TransformRecord& operator=(const TransformRecord&) = delete;

  std::size_t frames() const { return times_.size(); }
  double time(std::size_t frame) const { return times_[frame]; }
  const Pose& pose(std::string_view name, std::size_t frame) const;
  // The first recorded frame at or after game time `t` (frames() if none);
  // half a frame's slack, so a step's own time finds its own frame.
  std::size_t frameAt(double t) const;
  // The first frame from `from` on where `pred` holds for `name`; none if never.
  std::optional<std::size_t> firstWhere(std::string_view name, std::size_t from,
                                        const std::function<bool(const Pose&)>& pred) const;
  void clear();

 private:
  std::size_t column(std::string_view name) const;
  void record();

  Engine& engine_;
  std::vector<std::string> names_;
  std::function<void()> chained_;
  std::vector<double> times_;
  std::vector<Pose> poses_;  // frames() rows of names_.size()
};

// How far along its way a tween without a delay is shown `elapsed` seconds
// after it was issued: the ease of the leg it is in, a pingPong leg back
// running the curve in reverse.
float tweenFraction(double elapsed, float time, Ease ease, Loop loop = Loop::none);

}  // namespace bah::test
