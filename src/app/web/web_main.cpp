// The game in a web page: the page (backends/web/page/) fills the file system with
// the scene files, then calls main with the address's query and the canvas
// size. The loop runs on the browser's animation frames.
#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "adsdk/ads_sdk.hpp"
#include "app/game_setup.hpp"
#include "app/options.hpp"
#include "app/run_driver.hpp"
#include "app/web/query.hpp"
#include "backends/web/bridge.hpp"
#include "backends/web/web_device.hpp"
#include "backends/web/web_renderer.hpp"
#include "engine/engine.hpp"

namespace {

using namespace bah;

constexpr const char* kAssets = "/assets";
constexpr const char* kSettings = "/settings/settings.json";
// The page turns these into console lines and keeps them for tests.
constexpr const char* kLogDevice = "/dev/bah_log";
constexpr const char* kTraceDevice = "/dev/bah_trace";
constexpr double kMaxDt = 0.1;        // a longer frame is played as this much game time
constexpr double kFastBudgetMs = 12;  // fast=1: game frames run per display frame, at most this long
constexpr std::size_t kMaxTimings = 1 << 20;
constexpr std::size_t kMaxPresses = 4096;

struct Game {
  Options o;
  PageOptions page;
  WebDevice device;
  WebAudio audio;
  std::unique_ptr<Engine> engine;
  std::unique_ptr<WebRenderer> view;
  std::unique_ptr<RunDriver> driver;
  Viewport viewport;
  double last = 0;
  bool clockReset = true;
  bool paused = false;
  bool stopped = false;
  bool presented = false;                                            // the first frame is on the page
  double adHeldS = 0;                                                // wall seconds a full-screen ad held the game
  std::vector<float> frameMs;                                        // the game's own work per frame
  nlohmann::ordered_json presses = nlohmann::ordered_json::array();  // what each press landed on, for tests
  std::string reply;                                                 // text handed to the page by the status calls
};

Game* game = nullptr;

// An object as the game sees it; "onScreen": its touch area (or its centre,
// without one) lies whole on the screen and clear of the safe insets.
nlohmann::ordered_json probeJson(Engine& e, ObjectId id) {
  const Object* o = e.world().get(id);
  nlohmann::ordered_json j;
  j["found"] = o != nullptr;
  if (!o) return j;
  const Vec3 w = e.world().worldPosition(id);
  const Vec2 s = e.worldToScreen(w);
  j["name"] = o->name;
  j["active"] = e.world().activeInHierarchy(id);
  j["x"] = w.x, j["y"] = w.y;
  j["screenX"] = s.x, j["screenY"] = s.y;
  WorldRect box{w.x, w.y, w.x, w.y};
  if (o->hitArea) {
    const Transform2D t = e.world().worldTransform(id);
    const HitArea& h = *o->hitArea;
    box = {1e30f, 1e30f, -1e30f, -1e30f};
    for (int i = 0; i < 4; ++i) {
      const Vec3 p = t.apply(
          {h.offset.x + ((i & 1) ? 0.5f : -0.5f) * h.size.x, h.offset.y + ((i & 2) ? 0.5f : -0.5f) * h.size.y, 0});
      box = {std::min(box.x0, p.x), std::min(box.y0, p.y), std::max(box.x1, p.x), std::max(box.y1, p.y)};
    }
  }
  j["onScreen"] = e.safeWorld().contains(box);  // the safe area lies inside the visible one
  if (o->sprite) j["width"] = o->sprite->size.x, j["height"] = o->sprite->size.y, j["alpha"] = o->sprite->color.a;
  if (o->button) j["enabled"] = o->button->enabled;
  if (o->text) j["text"] = o->text->text;
  j["onTop"] = e.hitTest(w) == id;
  j["moving"] = e.tweens().anyRunningOn(id, TweenKind::move);
  return j;
}

bool insideSafe(const Viewport& v, float x, float y) {
  return x >= v.safe.left && y >= v.safe.top && x <= static_cast<float>(v.width) - v.safe.right &&
         y <= static_cast<float>(v.height) - v.safe.bottom;
}

// What a press that just came down landed on, or the test ad's close button
// that a tap just closed.
void notePress(Game& g, const ScreenRect* adClose) {
  if (g.presses.size() >= kMaxPresses) return;
  Engine& e = *g.engine;
  nlohmann::ordered_json j;
  if (adClose) {
    const Viewport v = e.viewport();
    const ScreenRect& r = *adClose;
    j["name"] = "ad close";
    j["button"] = true;
    j["onScreen"] = insideSafe(v, r.x, r.y) && insideSafe(v, r.x + r.w, r.y + r.h);
  } else {
    const Vec2 at = e.pointerScreen();
    const ObjectId id = e.hitTest(e.screenToWorld(at));
    const Object* o = e.world().get(id);
    j = probeJson(e, id);
    j["button"] = o && o->button.has_value();
    j["pressX"] = at.x, j["pressY"] = at.y;
    j["pressSafe"] = insideSafe(e.viewport(), at.x, at.y);
  }
  j["frame"] = e.frameIndex();
  j["scene"] = e.sceneIndex();
  g.presses.push_back(std::move(j));
}

void stop(const char* how, const std::string& text) {
  if (game) {
    game->stopped = true;
    std::fflush(nullptr);
  }
  emscripten_cancel_main_loop();
  bah_js_stopped(how, text.c_str());
}

// One frame of the game; false once nothing more should run.
bool step(Game& g, float dt, float realDt) {
  Engine& e = *g.engine;
  if (g.driver->beforeFrame() != RunDriver::Next::play) {
    // The autoplay stops where the headless run stops; the player may go on from here.
    g.page.fast = false;  // the player's turn, at the pace of the display
    std::printf("web: autoplay reached its end at frame %ld\n", g.driver->autoplayEndedAt());
    return false;
  }
  const long edges = e.pressesAndReleases();
  AdsSdk* ads = e.service<AdsSdk>();
  const bool adUp = ads && ads->blocksGame();
  const ScreenRect adClose = adUp ? ads->onScreen(g.viewport).closeRect : ScreenRect{};
  if (adUp) g.adHeldS += realDt;
  const double t0 = emscripten_get_now();
  e.frame(dt, realDt);
  const double t1 = emscripten_get_now();
  if (g.frameMs.size() < kMaxTimings) g.frameMs.push_back(static_cast<float>(t1 - t0));
  if (e.pressesAndReleases() != edges && e.pointerHeld()) notePress(g, nullptr);
  if (adUp && !ads->blocksGame()) notePress(g, &adClose);
  if (!g.driver->afterFrame()) {
    stop("error", "the game stopped after an error; the console has its line");
    return false;
  }
  if (g.driver->over()) {
    stop("quit", "");
    return false;
  }
  return true;
}

void tick() {
  Game& g = *game;
  if (g.stopped) return;
  const double now = emscripten_get_now();
  if (g.paused) {
    g.clockReset = true;
    return;
  }
  if (!g.presented) {
    // The loading screen stays, and no game time passes, until the pictures
    // of the first frame are in.
    g.view->build(g.viewport);
    if (!g.view->picturesSettled()) return;
    g.presented = true;
    g.clockReset = true;
  }
  double realDt = g.clockReset ? 1.0 / 60 : (now - g.last) / 1000.0;
  g.clockReset = false;
  g.last = now;
  if (g.page.fixedStep) {
    const float dt = 1.0f / static_cast<float>(g.o.fps);
    if (g.page.fast) {
      while (step(g, dt, dt) && !g.stopped && emscripten_get_now() - now < kFastBudgetMs) {
      }
    } else {
      step(g, dt, dt);
    }
  } else {
    realDt = std::max(0.0, realDt);
    step(g, static_cast<float>(std::min(realDt, kMaxDt)), static_cast<float>(realDt));
  }
  if (g.stopped) return;
  std::fflush(nullptr);  // log and trace lines reach the page every frame
  if (bah_js_can_draw()) g.view->draw(g.viewport);
  if (g.device.takeLandscapeWish()) bah_js_lock_landscape();
}

const char* reply(Game& g, const nlohmann::ordered_json& j) {
  g.reply = j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  return g.reply.c_str();
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void bah_pointer(int kind, float x, float y) {
  if (!game || game->stopped) return;
  const Vec2 p{x, y};
  if (kind == 0) game->engine->pointerDown(p);
  else if (kind == 1) game->engine->pointerMove(p);
  else game->engine->pointerUp(p);
}

EMSCRIPTEN_KEEPALIVE void bah_back() {
  if (game && !game->stopped) game->engine->backKey();
}

// The canvas size and the safe insets along its edges, in canvas pixels.
EMSCRIPTEN_KEEPALIVE void bah_viewport(int width, int height, float left, float top, float right, float bottom) {
  if (!game || width <= 0 || height <= 0) return;
  auto clean = [](float v) { return std::isfinite(v) && v > 0 ? v : 0.0f; };
  game->engine->setViewport({width, height, {clean(left), clean(top), clean(right), clean(bottom)}});
  // As the engine took it: insets that leave no room are dropped there.
  game->viewport = game->engine->viewport();
}

// Tests: fast frames off and on mid-run (with a fixed frame time only).
EMSCRIPTEN_KEEPALIVE void bah_fast(int on) {
  if (game && game->page.fixedStep) game->page.fast = on != 0;
}

EMSCRIPTEN_KEEPALIVE void bah_paused(int on) {
  if (game) game->paused = on != 0;
}

EMSCRIPTEN_KEEPALIVE void bah_picture_ready(int id, float width, float height) {
  if (game) game->view->pictureReady(id, width, height);
}

EMSCRIPTEN_KEEPALIVE void bah_picture_failed(int id) {
  if (game) game->view->pictureFailed(id);
}

// The page's kept picture is gone (its canvas resized, its context lost).
EMSCRIPTEN_KEEPALIVE void bah_kept_lost() {
  if (game) game->view->keptLost();
}

// Something the page could not do for the game (a sound it cannot play).
EMSCRIPTEN_KEEPALIVE void bah_page_error(const char* text) {
  if (game && !game->stopped) game->engine->log().error(text);
}

// Where the run is, for the page's tests and its status line.
EMSCRIPTEN_KEEPALIVE const char* bah_status() {
  if (!game) return "{}";
  Engine& e = *game->engine;
  nlohmann::ordered_json j;
  j["scene"] = e.sceneIndex();
  j["frame"] = e.frameIndex();
  j["t"] = e.gameTime();
  const RunDriver* run = game->driver.get();
  j["autoplay"] = run && run->autoplaying();
  j["autoplayDoneAt"] = run ? run->autoplayEndedAt() : -1;
  j["stuck"] = run ? run->stuck() : std::string();
  j["stopped"] = game->stopped;
  j["errors"] = e.log().errorCount();
  j["picturesSettled"] = game->view->picturesSettled();
  j["drawn"] = game->view->stats().images + game->view->stats().texts;
  const Viewport& v = game->viewport;
  j["viewport"] = {v.width, v.height};
  j["insets"] = {v.safe.left, v.safe.top, v.safe.right, v.safe.bottom};
  j["held"] = e.pointerHeld();
  j["fast"] = game->page.fast;
  j["adHeld"] = game->adHeldS;
  if (AdsSdk* ads = e.service<AdsSdk>()) {
    const AdsOnScreen s = ads->onScreen(game->viewport);
    j["banner"] = s.banner;
    j["fullScreenAd"] = s.fullScreen == AdsOnScreen::FullScreen::none           ? "none"
                        : s.fullScreen == AdsOnScreen::FullScreen::interstitial ? "interstitial"
                                                                                : "rewarded";
    j["adClose"] = {s.closeRect.x, s.closeRect.y, s.closeRect.w, s.closeRect.h};
  }
  return reply(*game, j);
}

// One object as the game sees it: for tests that tap what a child would tap.
EMSCRIPTEN_KEEPALIVE const char* bah_probe(const char* name) {
  if (!game) return "{}";
  return reply(*game, probeJson(*game->engine, game->engine->find(name)));
}

// Every press so far: what it landed on, as bah_probe tells it, at that frame.
EMSCRIPTEN_KEEPALIVE const char* bah_presses() {
  if (!game) return "[]";
  return reply(*game, game->presses);
}

// The game's own work per frame (engine.frame), in milliseconds.
EMSCRIPTEN_KEEPALIVE const char* bah_frame_stats() {
  if (!game) return "{}";
  std::vector<float> v = game->frameMs;
  nlohmann::ordered_json j;
  j["frames"] = v.size();
  if (!v.empty()) {
    std::sort(v.begin(), v.end());
    auto at = [&](double q) {
      return v[std::min(v.size() - 1, static_cast<std::size_t>(q * static_cast<double>(v.size())))];
    };
    double sum = 0;
    for (float x : v) sum += x;
    j["mean"] = sum / static_cast<double>(v.size());
    j["p50"] = at(0.50);
    j["p90"] = at(0.90);
    j["p99"] = at(0.99);
    j["p999"] = at(0.999);
    j["over1ms"] = std::count_if(v.begin(), v.end(), [](float x) { return x > 1.0f; });
    j["max"] = v.back();
  }
  return reply(*game, j);
}

}  // extern "C"

int main(int argc, char** argv) {
  auto* g = new Game;
  game = g;
  std::string error;
  if (!optionsFromQuery(argc > 1 ? argv[1] : "", g->o, g->page, error)) {
    std::fprintf(stderr, "error: %s\n", error.c_str());
    stop("error", error);
    return 1;
  }
  for (const std::string& key : g->page.ignored)
    std::printf("web: address key \"%s\" is not the game's; left alone\n", key.c_str());
  // The page passes the canvas size and its safe insets, in canvas pixels.
  int width = argc > 3 ? std::atoi(argv[2]) : 0, height = argc > 3 ? std::atoi(argv[3]) : 0;
  if (g->page.canvasWidth > 0) width = g->page.canvasWidth, height = g->page.canvasHeight;
  Insets safe;
  if (argc > 7) {
    auto px = [](const char* a) {
      const float v = std::strtof(a, nullptr);
      return std::isfinite(v) && v > 0 ? v : 0.0f;
    };
    safe = {px(argv[4]), px(argv[5]), px(argv[6]), px(argv[7])};
  }
  g->viewport = {width > 0 ? width : 1280, height > 0 ? height : 720, safe};

  g->o.logJson = kLogDevice;
  if (g->page.trace) g->o.trace = kTraceDevice;
  g->engine = std::make_unique<Engine>(g->device, g->audio, kAssets);
  Engine& e = *g->engine;
  g->device.setLog(&e.log());
  g->view = std::make_unique<WebRenderer>(e);
  g->view->setKeepStill(!g->o.redrawAll);
  g->driver = std::make_unique<RunDriver>(e, g->o, RunDriver::Host::page);
  g->driver->deviceQuit = [g] { return g->device.quitAsked(); };
  if (!setupEngine(e, g->o, kSettings)) {
    stop("error", "the game could not start; the console has its line");
    return 1;
  }
  e.setViewport(g->viewport);
  g->viewport = e.viewport();
  if (!g->driver->start()) {
    stop("error", "the first scene could not be loaded; the console has its line");
    return 1;
  }
  const Insets& in = g->viewport.safe;
  std::printf(
      "web: canvas %d x %d, safe insets %g %g %g %g%s, %s\n", g->viewport.width, g->viewport.height, in.left, in.top,
      in.right, in.bottom, g->page.insets ? " (from the address)" : "",
      g->page.fixedStep ? (g->page.fast ? "fixed frame time, fast" : "fixed frame time") : "frame time from the clock");
  emscripten_set_main_loop(tick, 0, false);
  return 0;
}
