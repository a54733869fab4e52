/*
 * Appends the game time and one row of poses, a pose for each name, at the end of each frame, then
 * answers questions by name and frame number. Times and rows grow and are cleared together, so one
 * index serves both. A separate function computes the fraction a tween should show, to compare
 * with the recorded poses.
 */
#include "common/transform_record.hpp"

#include <cmath>
#include <stdexcept>

namespace bah::test {

// The earlier hook runs first, so what it changes is in the record. The destructor puts that hook
// back, so records on the same engine must be destroyed in reverse order of creation.
TransformRecord::TransformRecord(Engine& engine, std::vector<std::string> names)
    : engine_(engine), names_(std::move(names)), chained_(engine.onFrameEnd) {
  engine_.onFrameEnd = [this] {
    if (chained_) chained_();
    record();
  };
}

TransformRecord::~TransformRecord() { engine_.onFrameEnd = chained_; }

std::size_t TransformRecord::column(std::string_view name) const {
  for (std::size_t i = 0; i < names_.size(); ++i)
    if (names_[i] == name) return i;
  throw std::out_of_range("not recorded: " + std::string(name));
}

// Rows lie end to end: with three names, frame 2 and column 1 is entry 7. An unknown name or a
// frame past the end throws.
const Pose& TransformRecord::pose(std::string_view name, std::size_t frame) const {
  return poses_.at(frame * names_.size() + column(name));
}

std::size_t TransformRecord::frameAt(double t) const {
  const double slack = 0.5 * engine_.dt();
  for (std::size_t i = 0; i < times_.size(); ++i)
    if (times_[i] >= t - slack) return i;
  return times_.size();
}

std::optional<std::size_t> TransformRecord::firstWhere(std::string_view name, std::size_t from,
                                                       const std::function<bool(const Pose&)>& pred) const {
  const std::size_t c = column(name);
  for (std::size_t i = from; i < times_.size(); ++i)
    if (pred(poses_[i * names_.size() + c])) return i;
  return std::nullopt;
}

void TransformRecord::clear() {
  times_.clear();
  poses_.clear();
}

void TransformRecord::record() {
  times_.push_back(engine_.gameTime());
  const World& w = engine_.world();
  for (const std::string& name : names_) {
    Pose p;
    // Looked up anew each frame, since objects come and go. A missing one still gets a default
    // pose, which keeps the rows equally long.
    const ObjectId id = w.find(name);
    if (const Object* o = w.get(id)) {
      p.present = true;
      p.shown = w.activeInHierarchy(id);
      p.position = w.worldPosition(id);
      p.rotation = o->rotation;
      p.scale = o->scale;
      p.alpha = o->sprite ? o->sprite->color.a : o->text ? o->text->color.a : 1.0f;
    }
    poses_.push_back(p);
  }
}

// A pingPong tween of 0.5 s seen at 0.6 s is 1.2 legs in: leg 1 is odd and so runs back, and the
// ease is taken at 1 - 0.2 = 0.8. Without a loop it stays at its end once the time is up.
float tweenFraction(double elapsed, float time, Ease ease, Loop loop) {
  if (elapsed <= 0) return 0;
  if (!(time > 0)) return loop == Loop::pingPong ? 0 : 1;
  const double legs = elapsed / time;
  if (loop == Loop::none && legs >= 1) return easeFraction(ease, 1);
  const double leg = std::floor(legs);
  const float f = static_cast<float>(legs - leg);
  const bool back = loop == Loop::pingPong && static_cast<long>(leg) % 2 == 1;
  return easeFraction(ease, back ? 1 - f : f);
}

}  // namespace bah::test
