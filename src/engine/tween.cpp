#include "engine/tween.hpp"

#include <algorithm>

namespace bah {

namespace {
std::uint32_t xorshift(std::uint32_t& s) {
  s ^= s << 13;
  s ^= s >> 17;
  s ^= s << 5;
  return s;
}
// Uniform in [-1, 1].
float signedUnit(std::uint32_t& s) { return static_cast<float>(xorshift(s) & 0xFFFFFF) / 8388607.5f - 1.0f; }

bool sameCommand(const TweenArgs& x, const TweenArgs& y) {
  return x.x == y.x && x.y == y.y && x.z == y.z && x.position == y.position && x.amount == y.amount &&
         x.time == y.time && x.speed == y.speed && x.delay == y.delay && x.ease == y.ease && x.loop == y.loop &&
         x.then == y.then && x.thenTarget == y.thenTarget;
}

// How far ahead a step asks for its object's cache line: enough to hide a
// miss to memory behind the curves of the tweens in between. At 16 a cheap
// curve over a million tweens still waited on memory (2.1x the flat floor,
// 1.5x at 64); far beyond 64 the lines asked for start to push out each other.
constexpr std::size_t kPrefetchAhead = 64;
}  // namespace

void TweenSystem::add(ObjectId target, TweenKind kind, const TweenArgs& args) {
  Object* o = world_.get(target);
  if (!o) return;
  Hot t;
  t.target = target;
  t.kind = kind;
  t.ease = args.ease;
  t.loop = args.loop;
  t.elapsed = args.delay > 0 ? -static_cast<double>(args.delay) : 0;
  if (issuing_) t.flags |= fresh;
  const std::uint32_t seed = (shakeSeed++) * 2654435761u;
  hot_.push_back(t);
  cold_.push_back({args, seed ? seed : 1});
  ++o->tweenCount;
  if (args.delay <= 0) begin(hot_.size() - 1);
}

Vec3 TweenSystem::read(const Hot& t) const {
  const Object* o = world_.get(t.target);
  switch (t.kind) {
    case TweenKind::move:
    case TweenKind::shake: return world_.worldPosition(t.target);
    case TweenKind::scale: return o->scale;
    case TweenKind::rotate: return o->rotation;
  }
  return {};
}

void TweenSystem::write(Object* o, const Hot& t, Vec3 v) {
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

void TweenSystem::kill(Hot& t) {
  if (t.has(dead)) return;
  t.flags |= dead;
  ++deaths_;
  if (Object* o = world_.get(t.target)) --o->tweenCount;
}

// Start values are read when the delay has ended; a running tween of the same
// kind on the object gives way, unless it is the very same command.
bool TweenSystem::begin(std::size_t i) {
  Hot& t = hot_[i];
  const TweenArgs& a = cold_[i].args;
  const bool others = world_.get(t.target)->tweenCount > 1;
  for (std::size_t j = 0; others && j < hot_.size(); ++j) {
    Hot& other = hot_[j];
    if (j == i || other.has(dead) || !other.has(started) || other.target != t.target || other.kind != t.kind) continue;
    if (sameCommand(cold_[j].args, a)) {
      kill(t);
      return false;
    }
    kill(other);
  }
  t.flags |= started;
  t.from = read(t);
  if (t.kind == TweenKind::shake) {
    t.to = a.amount;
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
    for (int k = 0; k < 3; ++k) {
      const float d = t.to[k] - t.from[k];
      if (d < -180) t.to[k] += 360;
      else if (d > 180) t.to[k] -= 360;
    }
  }
  t.duration = a.speed > 0 ? (t.to - t.from).length() / a.speed : std::max(0.0f, a.time);
  return true;
}

void TweenSystem::shakeStep(std::size_t i, Object* o, float f) {
  const Hot& t = hot_[i];
  std::uint32_t& rng = cold_[i].rng;
  const float left = 1 - f;
  const Vec3 a = t.to;
  write(o, t,
        {t.from.x + signedUnit(rng) * a.x * left, t.from.y + signedUnit(rng) * a.y * left,
         t.from.z + signedUnit(rng) * a.z * left});
}

namespace {
// Where each kind writes on an object without a parent.
constexpr Vec3 Object::*kField[] = {&Object::position, &Object::scale, &Object::rotation, &Object::position};
}  // namespace

// Running, past its delay, short of its end and writing straight into its
// object: the step of nearly every tween in nearly every frame. Returns at
// the first tween that needs more (a start, an end, a delay, a shake, a
// parent, a pause), which advance() then takes the long way.
std::size_t TweenSystem::stepPlain(std::size_t i, std::size_t n, double step) {
  const World::Lookup objects = world_.lookup();
  Hot* const hot = hot_.data();
  for (; i < n; ++i) {
    if (i + kPrefetchAhead < n) objects.prefetch(hot[i + kPrefetchAhead].target);
    Hot& t = hot[i];
    if ((t.flags & ~back) != started || t.kind == TweenKind::shake) return i;
    Object* o = objects.get(t.target);
    const double elapsed = t.elapsed + step;
    if (!o || !(elapsed >= 0 && elapsed < t.duration) || (t.kind == TweenKind::move && o->parent.valid())) return i;
    t.elapsed = elapsed;
    const float f = static_cast<float>(elapsed / t.duration);
    const float g = t.has(back) ? 1 - f : f;
    // Spins and slides are linear: no call for them (g is inside [0, 1) here).
    const float p = t.ease == Ease::linear ? g : easeFraction(t.ease, g);
    o->*kField[static_cast<int>(t.kind)] = t.from + (t.to - t.from) * p;
  }
  return n;
}

void TweenSystem::advance(float dt) {
  issuing_ = false;
  advancing_ = true;
  const double step = dt;
  const std::size_t n = hot_.size();
  for (std::size_t i = stepPlain(0, n, step); i < n; i = stepPlain(i + 1, n, step)) {
    Hot& t = hot_[i];
    // Issued earlier in this frame: it starts now and has had no time yet.
    bool issuedNow = false;
    if (const std::uint8_t f = t.flags; f & (dead | paused | fresh)) {
      if (f & dead) continue;
      t.flags &= ~fresh;
      if (f & paused) continue;
      issuedNow = true;
    }
    Object* o = world_.get(t.target);
    if (!o) {
      t.flags |= dead;
      ++deaths_;
      continue;
    }
    t.elapsed += issuedNow ? 0.0 : step;
    if (t.elapsed < 0) continue;  // still waiting out its delay
    if (!t.has(started) && !begin(i)) continue;
    if (t.elapsed < t.duration) {
      if (issuedNow) continue;
      const float f = static_cast<float>(t.elapsed / t.duration);
      if (t.kind == TweenKind::shake) shakeStep(i, o, f);
      else write(o, t, t.from + (t.to - t.from) * easeFraction(t.ease, t.has(back) ? 1 - f : f));
      continue;
    }
    finish(i, o);
  }
  advancing_ = false;
  compact();
}

void TweenSystem::finish(std::size_t i, Object* o) {
  Hot& t = hot_[i];
  // Exact end values, then the completion.
  const double over = t.duration > 0 ? t.elapsed - t.duration : 0;
  const bool atStart = t.kind == TweenKind::shake || (t.loop == Loop::pingPong && t.has(back));
  if (atStart || t.ease != Ease::punch) write(o, t, atStart ? t.from : t.to);
  else write(o, t, t.from + (t.to - t.from) * easeFraction(Ease::punch, 1));  // punch settles where it began
  const TweenArgs& a = cold_[i].args;
  switch (t.loop) {
    case Loop::none: kill(t); break;
    case Loop::loop:
    case Loop::pingPong:
      if (t.loop == Loop::pingPong) t.flags ^= back;
      t.elapsed = 0;
      if (a.delay > 0) t.elapsed = over - a.delay;
      else if (t.duration > 0) t.elapsed = std::min(over, static_cast<double>(t.duration));
      break;
  }
  if (!a.then.empty()) {
    const ObjectId where = a.thenTarget.valid() ? a.thenTarget : t.target;
    const std::string_view step = a.then;
    run_(ctx_, where, step);  // may add tweens: `t` and `a` are not used past here
  }
}

void TweenSystem::compact() {
  if (deaths_ == 0 || advancing_) return;
  deaths_ = 0;
  std::size_t w = 0;
  for (std::size_t r = 0; r < hot_.size(); ++r) {
    if (hot_[r].has(dead)) continue;
    if (w != r) {
      hot_[w] = hot_[r];
      cold_[w] = cold_[r];
    }
    ++w;
  }
  hot_.resize(w);
  cold_.resize(w);
}

void TweenSystem::pause(ObjectId target) {
  for (Hot& t : hot_)
    if (t.target == target) t.flags |= paused;
}

void TweenSystem::resume(ObjectId target) {
  for (Hot& t : hot_)
    if (t.target == target) t.flags &= ~paused;
}

void TweenSystem::stop(ObjectId target) {
  for (Hot& t : hot_)
    if (t.target == target) kill(t);
}

void TweenSystem::dropDead() {
  for (Hot& t : hot_)
    if (!t.has(dead) && !world_.get(t.target)) {
      t.flags |= dead;
      ++deaths_;
    }
  compact();
}

std::size_t TweenSystem::count() const {
  return static_cast<std::size_t>(std::count_if(hot_.begin(), hot_.end(), [](const Hot& t) { return !t.has(dead); }));
}

std::size_t TweenSystem::countOn(ObjectId target) const {
  return static_cast<std::size_t>(
      std::count_if(hot_.begin(), hot_.end(), [&](const Hot& t) { return !t.has(dead) && t.target == target; }));
}

bool TweenSystem::anyRunningOn(ObjectId target, TweenKind kind) const {
  return std::any_of(hot_.begin(), hot_.end(), [&](const Hot& t) {
    return !t.has(dead) && t.has(started) && t.target == target && t.kind == kind;
  });
}

}  // namespace bah
