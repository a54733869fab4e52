#include "common/harness.hpp"

#include <cmath>

#include "app/game_setup.hpp"
#include "interaction/child_guide.hpp"

namespace bah::test {

Harness::Harness(const std::string& assets, bool registerGame) : engine_(device_, device_, assets) {
  if (registerGame) {
    bah::registerGame(engine_.registry());
    ChildGuide::addTo(engine_);  // as the game runs: hints and answers on
  }
  engine_.log().keepLines(true);
  engine_.log().echoErrors = false;
  engine_.trace().keepEvents(true);
}

void Harness::frames(int n) {
  for (int i = 0; i < n; ++i) engine_.frame(kFrame);
}

void Harness::seconds(double s) { frames(static_cast<int>(std::lround(s / kFrame))); }

bool Harness::until(const std::function<bool()>& done, double limit) {
  const double end = engine_.gameTime() + limit;
  while (!done()) {
    if (engine_.gameTime() >= end || engine_.failed()) return false;
    engine_.frame(kFrame);
  }
  return true;
}

bool Harness::untilScene(int index, double limit) {
  return until([&] { return engine_.sceneIndex() == index; }, limit);
}

bool Harness::untilStep(std::string_view step, double limit) {
  const std::size_t before = steps().size();
  return until(
      [&] {
        auto all = steps();
        for (std::size_t i = before; i < all.size(); ++i)
          if (all[i].step == step) return true;
        return false;
      },
      limit);
}

std::vector<Harness::StepRun> Harness::steps() const {
  std::vector<StepRun> out;
  for (auto& e : engine_.trace().events())
    if (e.event == "step") out.push_back({e.t, e.str("script"), e.str("step")});
  return out;
}

std::vector<std::string> Harness::stepNames() const {
  std::vector<std::string> out;
  for (auto& s : steps()) out.push_back(s.step);
  return out;
}

double Harness::stepTime(std::string_view step, int nth) const {
  for (auto& s : steps())
    if (s.step == step && nth-- == 0) return s.t;
  return -1;
}

std::vector<std::string> Harness::logTexts() const {
  std::vector<std::string> out;
  for (auto& l : engine_.log().lines())
    if (!l.error) out.push_back(l.text);
  return out;
}

std::vector<std::string> Harness::errors() const {
  std::vector<std::string> out;
  for (auto& l : engine_.log().lines())
    if (l.error) out.push_back(l.text);
  return out;
}

std::vector<TraceEvent> Harness::events(std::string_view name) const {
  std::vector<TraceEvent> out;
  for (auto& e : engine_.trace().events())
    if (e.event == name) out.push_back(e);
  return out;
}

void Finger::pressAt(Vec3 w) {
  at_ = w;
  down_ = true;
  h_.engine().pointerDown(screen(w));
  h_.frames(1);
}

void Finger::moveTo(Vec3 w, int frames) {
  const Vec3 from = at_;
  for (int i = 1; i <= frames; ++i) {
    const float f = static_cast<float>(i) / static_cast<float>(frames);
    at_ = from + (w - from) * f;
    h_.engine().pointerMove(screen(at_));
    h_.frames(1);
  }
}

void Finger::jumpTo(Vec3 w) {
  at_ = w;
  h_.engine().pointerMove(screen(at_));
  h_.frames(1);
}

void Finger::hold(int frames) { h_.frames(frames); }

void Finger::release() {
  down_ = false;
  h_.engine().pointerUp(screen(at_));
  h_.frames(1);
}

void Finger::tapAt(Vec3 w) {
  pressAt(w);
  release();
}

void Finger::tap(std::string_view object) { tapAt(h_.pos(object)); }

void Finger::drag(std::string_view piece, Vec3 to, int frames) {
  press(piece);
  moveTo(to, frames);
  release();
}

}  // namespace bah::test
