/*
 * Animates position, scale and rotation of objects over time, with shakes and follow-up commands.
 * add queues a tween, begin fixes its start and end values once the delay is over, and advance
 * moves it on, writes the value and runs its completion command. Ended tweens are only marked dead
 * and stay in the list until compact removes them, so indices hold during a pass. Each object's
 * tweenCount follows its live tweens and must change together with the dead mark.
 */
#include "platform/tween.hpp"

#include <algorithm>

namespace bah {

namespace {
// Zero maps to zero here, so a state of 0 would repeat for ever; add replaces such a seed with 1.
std::uint32_t xorshift(std::uint32_t& s) {
  s ^= s << 13;
  s ^= s >> 17;
  s ^= s << 5;
  return s;
}
// Uniform in [-1, 1].
float signedUnit(std::uint32_t& s) { return static_cast<float>(xorshift(s) & 0xFFFFFF) / 8388607.5f - 1.0f; }

bool sameOpt(const std::optional<float>& a, const std::optional<float>& b) { return a == b; }
}  // namespace

void TweenSystem::add(ObjectId target, TweenKind kind, const TweenArgs& args) {
  if (!world_.get(target)) return;
  Tween t;
  t.target = target;
  t.kind = kind;
  t.args = args;
  t.delayLeft = args.delay;
  std::uint32_t seed = (shakeSeed++) * 2654435761u;
  t.rng = seed ? seed : 1;
  tweens_.push_back(t);
  ++world_.get(target)->tweenCount;
  // Without a delay the start values are read now and a rival tween gives way at once, not at the
  // next advance.
  if (args.delay <= 0) begin(tweens_.size() - 1);
}

// Moves and shakes work in world coordinates, so a parent that moves meanwhile does not shift the
// path. The target must exist, since its object is used unchecked.
Vec3 TweenSystem::read(const Tween& t) const {
  const Object* o = world_.get(t.target);
  switch (t.kind) {
    case TweenKind::move:
    case TweenKind::shake: return world_.worldPosition(t.target);
    case TweenKind::scale: return o->scale;
    case TweenKind::rotate: return o->rotation;
  }
  return {};
}

void TweenSystem::write(const Tween& t, Vec3 v) { write(world_.get(t.target), t, v); }

void TweenSystem::write(Object* o, const Tween& t, Vec3 v) {
  switch (t.kind) {
    case TweenKind::move:
    case TweenKind::shake:
      if (o->parent.valid()) world_.setWorldPosition(t.target, v);
      else o->position = v;
      break;
    case TweenKind::scale: o->scale = v; break;
    case TweenKind::rotate: o->rotation = v; break;
  }
}

bool TweenSystem::identical(const Tween& a, const Tween& b) {
  const TweenArgs &x = a.args, &y = b.args;
  return a.kind == b.kind && sameOpt(x.x, y.x) && sameOpt(x.y, y.y) && sameOpt(x.z, y.z) &&
         x.position == y.position && x.amount == y.amount && x.time == y.time && x.speed == y.speed &&
         x.delay == y.delay && x.ease == y.ease && x.loop == y.loop && x.then == y.then &&
         x.thenTarget == y.thenTarget;
}

// Start values are read when the delay has ended; a running tween of the same
// kind on the object gives way, unless it is the very same command.
void TweenSystem::kill(Tween& t) {
  // A second kill must do nothing, or tweenCount and deaths_ would be changed twice for one tween.
  if (t.dead) return;
  t.dead = true;
  ++deaths_;
  if (Object* o = world_.get(t.target)) --o->tweenCount;
}

bool TweenSystem::begin(std::size_t i) {
  Tween& t = tweens_[i];
  // add has already counted this tween, so a count of 1 means there is no rival and the scan is
  // skipped.
  const bool others = world_.get(t.target)->tweenCount > 1;
  for (std::size_t j = 0; others && j < tweens_.size(); ++j) {
    Tween& other = tweens_[j];
    if (j == i || other.dead || !other.started || other.target != t.target || other.kind != t.kind) continue;
    // Repeating a running command drops the new tween, so the old one goes on without starting
    // over.
    if (identical(other, t)) {
      kill(t);
      return false;
    }
    kill(other);
  }
  t.started = true;
  // Read after rivals are killed, so the new tween takes over from wherever they left the object.
  t.from = read(t);
  const TweenArgs& a = t.args;
  if (t.kind == TweenKind::shake) {
    t.to = t.from;
    t.duration = std::max(0.0f, a.time);
    return true;
  }
  t.to = t.from;
  if (a.position && t.kind == TweenKind::move) {
    t.to = *a.position;
  } else {
    if (a.x) t.to.x = *a.x;
    if (a.y) t.to.y = *a.y;
    if (a.z) t.to.z = *a.z;
  }
  if (t.kind == TweenKind::rotate) {
    // Turns the short way round: from 350 to 10 differs by -340, so the end becomes 370 and the
    // object turns 20 degrees forward.
    for (int k = 0; k < 3; ++k) {
      const float d = t.to[k] - t.from[k];
      if (d < -180) t.to[k] += 360;
      else if (d > 180) t.to[k] -= 360;
    }
  }
  // A positive speed overrides time: a distance of 10 at speed 5 takes 2. A duration of 0 reaches
  // its end in the first advance that runs it.
  t.duration = a.speed > 0 ? (t.to - t.from).length() / a.speed : std::max(0.0f, a.time);
  return true;
}

void TweenSystem::apply(Object* o, Tween& t, float f) {
  if (t.kind == TweenKind::shake) {
    // The shake fades out linearly: halfway through, an amount of 8 moves the object by at most 4.
    const float left = 1 - f;
    const Vec3 a = t.args.amount;
    write(o, t, {t.from.x + signedUnit(t.rng) * a.x * left, t.from.y + signedUnit(t.rng) * a.y * left,
              t.from.z + signedUnit(t.rng) * a.z * left});
    return;
  }
  const float p = easeFraction(t.args.ease, t.back ? 1 - f : f);
  write(o, t, t.from + (t.to - t.from) * p);
}

void TweenSystem::advance(float dt) {
  // Tweens added by completion commands lie past n and wait for the next advance. They may also
  // reallocate the list, so tweens are reached by index and references are taken afresh.
  const std::size_t n = tweens_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Object* o;
    {
      Tween& t = tweens_[i];
      if (t.dead || t.paused) continue;
      o = world_.get(t.target);
      if (!o) {
        t.dead = true;
        ++deaths_;
        continue;
      }
    }
    double step = dt;
    if (!tweens_[i].started || tweens_[i].delayLeft > 0) {
      Tween& t = tweens_[i];
      t.delayLeft -= step;
      if (t.delayLeft > 0) continue;
      // Time beyond the delay counts towards the run: delay 0.1 with dt 0.25 leaves a step of
      // 0.15.
      step = -t.delayLeft;
      t.delayLeft = 0;
      // A loop waiting between cycles has already started, so it keeps its first start and end
      // values.
      if (!t.started && !begin(i)) continue;
      o = world_.get(tweens_[i].target);
    }
    Tween& t = tweens_[i];
    t.elapsed += step;
    if (t.elapsed < t.duration) {
      apply(o, t, static_cast<float>(t.elapsed / t.duration));
      continue;
    }
    // The end of a run, a cycle or a leg: exact end values, then the completion.
    const double over = t.duration > 0 ? t.elapsed - t.duration : 0;
    const bool atStart = t.kind == TweenKind::shake || (t.args.loop == Loop::pingPong && t.back);
    if (atStart || t.args.ease != Ease::punch) write(o, t, atStart ? t.from : t.to);
    else write(o, t, t.from + (t.to - t.from) * easeFraction(Ease::punch, 1));  // punch settles where it began
    switch (t.args.loop) {
      case Loop::none: kill(t); break;
      case Loop::loop:
      case Loop::pingPong:
        if (t.args.loop == Loop::pingPong) t.back = !t.back;
        t.elapsed = 0;
        if (t.args.delay > 0) t.delayLeft = t.args.delay - over;
        else if (t.duration > 0) t.elapsed = std::min(over, t.duration);
        break;
    }
    if (!t.args.then.empty()) {
      const ObjectId where = t.args.thenTarget.valid() ? t.args.thenTarget : t.target;
      const std::string_view step = t.args.then;
      run_(ctx_, where, step);  // may add tweens: `t` is not used past here
    }
  }
  compact();
}

void TweenSystem::compact() {
  if (deaths_ == 0) return;
  deaths_ = 0;
  tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(), [](const Tween& t) { return t.dead; }),
                tweens_.end());
}

void TweenSystem::pause(ObjectId target) {
  for (Tween& t : tweens_)
    if (t.target == target) t.paused = true;
}

void TweenSystem::resume(ObjectId target) {
  for (Tween& t : tweens_)
    if (t.target == target) t.paused = false;
}

// Only marks tweens dead, which lets a completion command call it while advance is looping.
void TweenSystem::stop(ObjectId target) {
  for (Tween& t : tweens_)
    if (t.target == target) kill(t);
}

// Compacts at once, which shifts indices, so it must not run from inside advance.
void TweenSystem::dropDead() {
  for (Tween& t : tweens_)
    if (!t.dead && !world_.get(t.target)) {
      t.dead = true;
      ++deaths_;
    }
  compact();
}

std::size_t TweenSystem::count() const {
  return static_cast<std::size_t>(std::count_if(tweens_.begin(), tweens_.end(), [](const Tween& t) { return !t.dead; }));
}

std::size_t TweenSystem::countOn(ObjectId target) const {
  return static_cast<std::size_t>(std::count_if(
      tweens_.begin(), tweens_.end(), [&](const Tween& t) { return !t.dead && t.target == target; }));
}

// Tweens still in their first delay do not count, while paused ones that have started do.
bool TweenSystem::anyRunningOn(ObjectId target, TweenKind kind) const {
  return std::any_of(tweens_.begin(), tweens_.end(), [&](const Tween& t) {
    return !t.dead && t.started && t.target == target && t.kind == kind;
  });
}

}  // namespace bah
