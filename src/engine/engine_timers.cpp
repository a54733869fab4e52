#include "engine/engine.hpp"

// Delayed steps in game time; routines that wait game or real seconds, or
// for the end of the frame.

namespace bah {

namespace {
constexpr double kTimeEpsilon = 1e-6;  // float frame times summed must not miss a deadline by a hair
}

void Engine::after(Component& owner, float seconds, std::string_view step) {
  if (!step.empty() && !owner.findStep(step)) {
    noSuchStep(owner.typeName(), "delayed step", step, owner.typeName());
    return;
  }
  timers_.push_back({&owner, clock_.t + seconds, step});
}

void Engine::routine(Component& owner, Wait wait, float seconds, std::function<void()> then) {
  Routine r{&owner, wait, 0, std::move(then), clock_.frame};
  r.due = (wait == Wait::realSeconds ? realTime_ : clock_.t) + seconds;
  routines_.push_back(std::move(r));
}

void Engine::runTimers() {
  // Only what was waiting when the pass began: a wait of 0 started here runs next frame.
  const double now = clock_.t + kTimeEpsilon;
  for (std::size_t i = 0, n = timers_.size(); i < n && i < timers_.size();) {
    if (timers_[i].due <= now) {
      const Timer t = timers_[i];
      timers_.erase(timers_.begin() + static_cast<long>(i));
      --n;
      runStep(*t.owner, t.step);
    } else {
      ++i;
    }
  }
  const double real = realTime_ + kTimeEpsilon;
  for (std::size_t i = 0, n = routines_.size(); i < n && i < routines_.size();) {
    Routine& r = routines_[i];
    const bool due = (r.wait == Wait::gameSeconds && r.due <= now) || (r.wait == Wait::realSeconds && r.due <= real);
    if (due) {
      auto then = std::move(r.then);
      routines_.erase(routines_.begin() + static_cast<long>(i));
      --n;
      then();
    } else {
      ++i;
    }
  }
}

// Routines waiting for the end of this frame (not those started by them).
void Engine::runEndOfFrameRoutines() {
  const long thisFrame = clock_.frame;
  for (std::size_t i = 0; i < routines_.size();) {
    Routine& r = routines_[i];
    if (r.wait == Wait::endOfFrame && r.frame <= thisFrame) {
      auto then = std::move(r.then);
      routines_.erase(routines_.begin() + static_cast<long>(i));
      then();
    } else {
      ++i;
    }
  }
}

}  // namespace bah
