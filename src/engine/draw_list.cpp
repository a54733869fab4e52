#include "engine/draw_list.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/engine.hpp"

namespace bah {

namespace {

void paintSprite(Painter& p, const Sprite& s, const ScreenAffine& a, Viewport target, SpriteLayout& layout) {
  if (!spriteOnTarget(s, a, target)) return;  // off the target: its picture not even asked for
  float pw = 0, ph = 0;
  if (!p.usePicture(s.picture, pw, ph) || !layoutSprite(s, a, pw, ph, layout)) return;
  if (!p.rasterAt(layout.rasterSide)) return;
  for (const SpriteQuad& q : layout.quads) p.pictureQuad(a, q, s.color);
}

void paintParticles(Painter& p, const ParticleSystem::Emitter& e, double now, Vec3 camera, const View& view) {
  const ParticlePreset& preset = *e.preset;
  float pw = 0, ph = 0;
  if (!p.usePicture(preset.picture, pw, ph)) return;
  const float aspect = ph / pw;
  if (!p.rasterAt(particleRasterSide(preset, aspect, view.pixelsPerUnit))) return;
  eachParticleQuad(e, now, aspect, camera, view, [&](const ScreenAffine& a, float hw, float hh, Color c) {
    p.pictureQuad(a, {-hw, -hh, hw, hh, 0, 0, 1, 1}, c);
  });
}

void collectOverlay(Engine& engine, Viewport target, ScreenShapes& shapes) {
  shapes.clear();
  if (const Overlay* over = engine.overlay()) over->draw(target, shapes);
}

void paintShapes(Painter& p, const ScreenShapes& shapes) {
  for (const ScreenShape& s : shapes.items) {
    switch (s.kind) {
      case ScreenShape::Kind::box: p.box(s.x, s.y, s.w, s.h, s.color); break;
      case ScreenShape::Kind::bar: p.bar(s.x, s.y, s.w, s.h, s.degrees, s.color); break;
      case ScreenShape::Kind::label: p.label(s.text, s.x, s.y, s.h, s.color); break;
    }
  }
}

void paintOverlay(Engine& engine, Viewport target, Painter& p, ScreenShapes& shapes) {
  collectOverlay(engine, target, shapes);
  paintShapes(p, shapes);
}

// Records a world item's calls instead of painting them; asks the real
// painter only what the calls depend on (is the picture there, its size).
class Recorder final : public Painter {
 public:
  Recorder(Painter& real, std::vector<PaintCall>& calls) : real_(real), calls_(calls) {}
  void clear() override {}
  bool usePicture(std::string_view name, float& width, float& height) override {
    PaintCall c;
    c.kind = PaintCall::picture;
    c.name = name;
    c.ok = real_.usePicture(name, width, height);
    c.w = width;
    c.h = height;
    calls_.push_back(c);
    return c.ok;
  }
  bool rasterAt(float side) override {
    PaintCall c;
    c.kind = PaintCall::raster;
    c.w = side;
    c.ok = real_.rasterAt(side);
    calls_.push_back(c);
    return c.ok;
  }
  void pictureQuad(const ScreenAffine& a, const SpriteQuad& q, Color tint) override {
    PaintCall& c = calls_.emplace_back();
    c.kind = PaintCall::quad;
    c.a = a;
    c.q = q;
    c.tint = tint;
  }
  void text(const ScreenAffine& a, const Text& t) override {
    PaintCall& c = calls_.emplace_back();
    c.kind = PaintCall::text;
    c.a = a;
    c.t = &t;
    c.ok = real_.textExtent(a, t, c.w, c.h);
  }
  // Only the overlay draws these, and it is painted directly.
  void box(float, float, float, float, Color) override {}
  void bar(float, float, float, float, float, Color) override {}
  void label(std::string_view, float, float, float, Color) override {}

 private:
  Painter& real_;
  std::vector<PaintCall>& calls_;
};

// Eight bytes at a time; equal inputs give equal hashes, which is all the
// kept picture relies on (a collision would keep a stale item: 2^-64).
struct Hasher {
  std::uint64_t h = 0x9e3779b97f4a7c15ull;
  void word(std::uint64_t w) {
    h ^= w + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    h *= 0xff51afd7ed558ccdull;
  }
  void bytes(const void* p, std::size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (; n >= 8; n -= 8, b += 8) {
      std::uint64_t w = 0;
      std::memcpy(&w, b, 8);
      word(w);
    }
    std::uint64_t w = 0;
    std::memcpy(&w, b, n);
    word(w ^ (std::uint64_t{n} << 56));
  }
  template <class T>
  void add(const T& v) {
    bytes(&v, sizeof v);
  }
  void add(std::string_view s) {
    add(s.size());
    bytes(s.data(), s.size());
  }
  void add(Color c) { add(c.r), add(c.g), add(c.b), add(c.a); }
};

void hashCall(Hasher& h, const PaintCall& c) {
  h.add(c.kind);
  switch (c.kind) {
    case PaintCall::picture: h.add(c.name), h.add(c.ok), h.add(c.w), h.add(c.h); break;
    case PaintCall::raster: h.add(c.ok), h.add(c.w); break;
    case PaintCall::quad: h.add(c.a), h.add(c.q), h.add(c.tint); break;
    case PaintCall::text:
      h.add(c.a), h.add(std::string_view(c.t->text)), h.add(c.t->height), h.add(c.t->wrapWidth), h.add(c.t->color),
          h.add(c.t->outline), h.add(c.t->outlineColor);
      break;
  }
}

constexpr float kEdge = 2;  // target pixels round a box for smoothed edges

// Where an item's calls land on a target of w × h pixels, a little wide for
// smoothed edges. Letters are measured by the painter; where it cannot say,
// one line stays within twice its height and 1.2 heights a byte (wider than
// any letter), and wrapped text, which may run down any number of lines,
// counts as the whole target.
void placeItem(PaintedItem& item, const PaintCall* calls, float w, float h) {
  float x0 = w, y0 = h, x1 = 0, y1 = 0;
  const auto cover = [&](const ScreenAffine& a, float lx0, float ly0, float lx1, float ly1) {
    for (const float x : {lx0, lx1})
      for (const float y : {ly0, ly1}) {
        float px = 0, py = 0;
        a.apply(x, y, px, py);
        x0 = std::min(x0, px), x1 = std::max(x1, px), y0 = std::min(y0, py), y1 = std::max(y1, py);
      }
  };
  for (std::uint32_t i = 0; i < item.count; ++i) {
    const PaintCall& c = calls[i];
    if (c.kind == PaintCall::quad) cover(c.a, c.q.x0, c.q.y0, c.q.x1, c.q.y1);
    if (c.kind != PaintCall::text) continue;
    if (c.ok) {  // measured by the painter
      cover(c.a, -c.w, -c.h, c.w, c.h);
      continue;
    }
    const Text& t = *c.t;
    if (t.wrapWidth > 0) {
      x0 = y0 = 0, x1 = w, y1 = h;
      break;
    }
    const float hw = 0.6f * t.height * static_cast<float>(t.text.size()) + t.outline + t.height;
    const float hh = t.height + t.outline;
    cover(c.a, -hw, -hh, hw, hh);
  }
  item.x0 = x0 - kEdge, item.y0 = y0 - kEdge, item.x1 = x1 + kEdge, item.y1 = y1 + kEdge;
}

// The overlay's shapes as one item: their hash and a box round them all, as
// generous with labels as placeItem is with texts.
void placeOverlay(PaintedItem& item, const ScreenShapes& shapes, float w, float h) {
  Hasher hash;
  float x0 = w, y0 = h, x1 = 0, y1 = 0;
  const auto cover = [&](float ax, float ay, float bx, float by) {
    x0 = std::min(x0, ax), y0 = std::min(y0, ay), x1 = std::max(x1, bx), y1 = std::max(y1, by);
  };
  for (const ScreenShape& s : shapes.items) {
    hash.add(s.kind), hash.add(s.x), hash.add(s.y), hash.add(s.w), hash.add(s.h), hash.add(s.degrees);
    hash.add(s.color), hash.add(std::string_view(s.text));
    switch (s.kind) {
      case ScreenShape::Kind::box: cover(s.x, s.y, s.x + s.w, s.y + s.h); break;
      case ScreenShape::Kind::bar: {
        const float r = std::hypot(s.w, s.h) * 0.5f;
        cover(s.x - r, s.y - r, s.x + r, s.y + r);
        break;
      }
      case ScreenShape::Kind::label: {
        const float hw = 0.6f * s.h * static_cast<float>(s.text.size()) + s.h, hh = s.h;
        cover(s.x - hw, s.y - hh, s.x + hw, s.y + hh);
        break;
      }
    }
  }
  item = {};
  item.key = ~std::uint64_t{0};
  item.place = hash.h;
  item.x0 = x0 - kEdge, item.y0 = y0 - kEdge, item.x1 = x1 + kEdge, item.y1 = y1 + kEdge;
}

bool overlaps(const PaintedItem& a, const PaintedItem& b) {
  return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

void replay(Painter& p, const PaintCall* calls, std::uint32_t count) {
  float w = 0, h = 0;
  for (std::uint32_t i = 0; i < count; ++i) {
    const PaintCall& c = calls[i];
    switch (c.kind) {
      case PaintCall::picture:
        if (!p.usePicture(c.name, w, h)) return;
        break;
      case PaintCall::raster:
        if (!p.rasterAt(c.w)) return;
        break;
      case PaintCall::quad: p.pictureQuad(c.a, c.q, c.tint); break;
      case PaintCall::text: p.text(c.a, *c.t); break;
    }
  }
}

// Frames an item must be painted the same before it goes in the kept
// picture (a second at 60 a second): one that rests only for a moment (a
// button's pulse pausing between beats) would have it drawn again and again.
constexpr std::uint32_t kSettleFrames = 60;
// One that has not changed since it appeared (a scene's backdrop, from its
// first frame), other than with the camera, goes in sooner: else a scene's
// first second, and the second after each pan, draw everything every frame.
constexpr std::uint32_t kFirstSettleFrames = 6;

// Whether every picture the calls ask for is there: an item's change while
// one was missing is the picture arriving, not the item moving.
bool paintedWhole(const PaintCall* calls, std::uint32_t count) {
  return std::none_of(calls, calls + count, [](const PaintCall& c) {
    return (c.kind == PaintCall::picture || c.kind == PaintCall::raster) && !c.ok;
  });
}

// The world's items as drawFrame paints them, recorded into scratch.painted:
// each with its hash, its place and whether it stood still since last frame.
void recordFrame(Engine& engine, Viewport target, Painter& painter, FrameScratch& scratch) {
  const View view = View::of(target);
  World& world = engine.world();
  const Vec3 camera = world.worldPosition(engine.camera());
  scratch.calls.clear();
  scratch.painted.clear();
  ++scratch.frame;
  // The camera moving repaints everything: no item moved for that, and each
  // is kept as soon as it stands still again.
  const bool shifted = camera != scratch.camera;
  scratch.camera = camera;
  Recorder rec(painter, scratch.calls);
  const auto& emitters = engine.particles().emitters();
  collectDrawList(engine, scratch.items);
  for (const DrawItem& it : scratch.items) {
    PaintedItem item;
    item.first = static_cast<std::uint32_t>(scratch.calls.size());
    item.order = it.order;
    if (it.kind == DrawItem::particles) {
      paintParticles(rec, emitters[it.index], engine.gameTime(), camera, view);
    } else {
      const Object* o = world.get(it.object());
      const ScreenAffine a = screenAffine(world, it.object(), camera, view);
      if (it.kind == DrawItem::sprite) paintSprite(rec, *o->sprite, a, target, scratch.layout);
      else rec.text(a, *o->text);
    }
    item.count = static_cast<std::uint32_t>(scratch.calls.size()) - item.first;
    Hasher h;
    for (std::uint32_t i = 0; i < item.count; ++i) hashCall(h, scratch.calls[item.first + i]);
    item.hash = h.h;
    placeItem(item, scratch.calls.data() + item.first, static_cast<float>(target.width),
              static_cast<float>(target.height));
    // Its place in the order counts: two items trading places change the
    // pixels where they cross.
    item.key = it.kind == DrawItem::particles ? (std::uint64_t{1} << 40) | it.index
                                              : std::uint64_t{it.index} * 2 + (it.kind == DrawItem::text ? 1 : 0);
    Hasher place;
    place.add(item.hash), place.add(it.order), place.add(it.sceneOrder), place.add(it.kind);
    item.place = place.h;
    // Particles change every frame; what is drawn over the overlay's strip is
    // painted after it, so it cannot be in the picture under it.
    if (it.kind != DrawItem::particles && it.order < kOverOverlayOrder) {
      const std::size_t slot = std::size_t{it.index} * 2 + (it.kind == DrawItem::text ? 1 : 0);
      if (slot >= scratch.before.size()) scratch.before.resize(std::max(slot + 1, scratch.before.size() * 2));
      item.slot = static_cast<std::uint32_t>(slot);
      PaintedBefore& b = scratch.before[slot];
      const bool there = b.gen == it.gen && b.frame + 1 == scratch.frame;  // painted last frame too
      const bool same = there && b.hash == item.hash;
      const bool moved = there && (b.moved || (!same && b.whole && !shifted));
      b = {.gen = it.gen,
           .hash = item.hash,
           .frame = scratch.frame,
           .sameFor = same ? b.sameFor + 1 : 0,
           .moved = moved,
           .whole = paintedWhole(scratch.calls.data() + item.first, item.count)};
      item.still = b.sameFor >= (moved ? kSettleFrames : kFirstSettleFrames);
    }
    scratch.painted.push_back(item);
  }
  collectOverlay(engine, target, scratch.shapes);
  placeOverlay(scratch.overlay, scratch.shapes, static_cast<float>(target.width), static_cast<float>(target.height));
}

// Chooses the kept items: still, and overlapping no item drawn before them
// that is painted this frame (a changing one, or a still one that could not
// be kept). Returns the hash of what the kept picture must hold; 0: nothing.
std::uint64_t chooseKept(FrameScratch& scratch, Viewport target) {
  Hasher h;
  h.add(target.width), h.add(target.height);
  int kept = 0;
  scratch.painting.clear();  // what is painted on the target so far
  for (std::size_t i = 0; i < scratch.painted.size(); ++i) {
    PaintedItem& item = scratch.painted[i];
    item.kept = item.still;
    for (std::size_t j = 0; item.kept && j < scratch.painting.size(); ++j)
      if (overlaps(item, scratch.painted[scratch.painting[j]])) item.kept = false;
    if (!item.kept) {
      // Left out for what passes over it: it waits as long as a moved one
      // before it is tried again, or a passer-by going to and fro would have
      // the picture drawn again at each pass.
      if (item.still) {
        PaintedBefore& b = scratch.before[item.slot];
        b.sameFor = 0;
        b.moved = true;
      }
      if (item.count > 0) scratch.painting.push_back(static_cast<std::uint32_t>(i));
      continue;
    }
    h.add(i), h.add(item.hash);
    ++kept;
  }
  scratch.keptItems = kept;
  return kept > 0 ? (h.h | 1) : 0;
}

// Paints the recorded items, those in the kept picture left out when
// `skipKept`, with the overlay at its place; only those marked `patch` when
// `onlyPatches`.
void paintRecorded(Engine& engine, Painter& painter, FrameScratch& scratch, bool skipKept, bool onlyPatches) {
  const bool under = overlayUnderGate(engine);
  bool over = false;
  const auto overlay = [&] {
    if (!onlyPatches || scratch.overlay.patch) paintShapes(painter, scratch.shapes);
    over = true;
  };
  for (const PaintedItem& item : scratch.painted) {
    if (under && !over && item.order >= kOverOverlayOrder) overlay();
    if ((skipKept && item.kept) || (onlyPatches && !item.patch)) continue;
    replay(painter, scratch.calls.data() + item.first, item.count);
  }
  if (!over) overlay();
}

// An item's box in whole pixels of the target; nothing when it is off it.
ShownItem shownOf(const PaintedItem& item, Viewport target) {
  const auto whole = [](float v) { return static_cast<int>(std::floor(v)); };
  const auto up = [](float v) { return static_cast<int>(std::ceil(v)); };
  ShownItem s{item.key,
              item.place,
              std::max(0, whole(item.x0)),
              std::max(0, whole(item.y0)),
              std::min(target.width, up(item.x1)),
              std::min(target.height, up(item.y1))};
  if (s.x0 >= s.x1 || s.y0 >= s.y1) s.x0 = s.y0 = s.x1 = s.y1 = 0;  // paints nothing on the target
  return s;
}

void sortByKey(std::vector<ShownItem>& items) {
  std::sort(items.begin(), items.end(), [](const ShownItem& a, const ShownItem& b) { return a.key < b.key; });
}

// What this frame leaves on the target besides the kept picture, by key.
void noteShown(FrameScratch& scratch, Viewport target) {
  scratch.shownNow.clear();
  for (const PaintedItem& item : scratch.painted)
    if (!item.kept && item.count > 0) scratch.shownNow.push_back(shownOf(item, target));
  if (!scratch.shapes.items.empty()) scratch.shownNow.push_back(shownOf(scratch.overlay, target));
  sortByKey(scratch.shownNow);
}

// What the kept picture holds this frame, by key.
void noteKept(FrameScratch& scratch, Viewport target) {
  scratch.keptNow.clear();
  for (const PaintedItem& item : scratch.painted)
    if (item.kept && item.count > 0) scratch.keptNow.push_back(shownOf(item, target));
  sortByKey(scratch.keptNow);
}

bool meets(const ShownItem& s, const PixelBox& b) {
  return s.x0 < b.x + b.w && b.x < s.x1 && s.y0 < b.y + b.h && b.y < s.y1;
}

// Marks the items to paint again: those not kept whose place on the target
// (shownNow, by key) `pick` takes.
template <typename Pick>
void markPatches(FrameScratch& scratch, Pick pick) {
  const std::vector<ShownItem>& now = scratch.shownNow;
  const auto marked = [&](const PaintedItem& item) {
    const auto it = std::lower_bound(now.begin(), now.end(), item.key,
                                     [](const ShownItem& s, std::uint64_t k) { return s.key < k; });
    return it != now.end() && it->key == item.key && pick(static_cast<std::size_t>(it - now.begin()));
  };
  for (PaintedItem& item : scratch.painted) item.patch = !item.kept && item.count > 0 && marked(item);
  scratch.overlay.patch = !scratch.shapes.items.empty() && marked(scratch.overlay);
}

long areaOf(const PixelBox& b) { return long{b.w} * b.h; }

void addBox(std::vector<PixelBox>& boxes, const ShownItem& s) {
  if (s.x1 > s.x0) boxes.push_back({s.x0, s.y0, s.x1 - s.x0, s.y1 - s.y0});
}

// Boxes round whatever is in one list and not the other, or paints
// otherwise in the two (both by key).
void addDifferences(const std::vector<ShownItem>& was, const std::vector<ShownItem>& now,
                    std::vector<PixelBox>& boxes) {
  std::size_t i = 0, j = 0;
  while (i < was.size() || j < now.size()) {
    if (j == now.size() || (i < was.size() && was[i].key < now[j].key)) {
      addBox(boxes, was[i++]);
    } else if (i == was.size() || now[j].key < was[i].key) {
      addBox(boxes, now[j++]);
    } else {
      if (was[i].place != now[j].place) addBox(boxes, was[i]), addBox(boxes, now[j]);
      ++i, ++j;
    }
  }
}

long areaOf(const std::vector<PixelBox>& boxes) {
  long area = 0;
  for (const PixelBox& b : boxes) area += areaOf(b);
  return area;
}

// Two boxes become the box round both where that box paints no more than
// the two apart (an item's old and new place, one box inside another).
void mergeBoxes(std::vector<PixelBox>& boxes) {
  for (bool merged = true; merged;) {
    merged = false;
    for (std::size_t i = 0; i < boxes.size() && !merged; ++i)
      for (std::size_t j = i + 1; j < boxes.size() && !merged; ++j) {
        const PixelBox &a = boxes[i], &b = boxes[j];
        const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
        const PixelBox round{x0, y0, std::max(a.x + a.w, b.x + b.w) - x0, std::max(a.y + a.h, b.y + b.h) - y0};
        if (areaOf(round) > areaOf(a) + areaOf(b)) continue;
        boxes[i] = round;
        boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(j));
        merged = true;
      }
  }
}

// The boxes to paint again: round whatever appeared, went, or paints
// otherwise than last frame. Unless the painter cuts at a box's edge
// (`cut`), every item reaching into them is painted whole, so the boxes grow
// round each such item until none reaches in from outside; those items are
// marked. False when they would copy more than the whole kept picture: all
// of it is painted.
bool changedBoxes(FrameScratch& scratch, Viewport target, bool cut) {
  std::vector<PixelBox>& boxes = scratch.changed;
  boxes.clear();
  const std::vector<ShownItem>& now = scratch.shownNow;
  addDifferences(scratch.shown, now, boxes);
  // Where the kept picture under them was mended (what joined it or left it
  // shows among the items too, but one kept item may only have moved in the order).
  if (scratch.mended >= 0) boxes.insert(boxes.end(), scratch.mendBoxes.begin(), scratch.mendBoxes.end());
  if (cut) {
    mergeBoxes(boxes);
  } else {
    // Few items move at once, so the lists are short.
    std::vector<char>& inside = scratch.inside;
    inside.assign(now.size(), 0);
    for (bool more = !boxes.empty(); more;) {
      more = false;
      for (std::size_t k = 0; k < now.size(); ++k) {
        if (inside[k] || now[k].x1 <= now[k].x0) continue;
        if (std::none_of(boxes.begin(), boxes.end(), [&](const PixelBox& b) { return meets(now[k], b); })) continue;
        inside[k] = 1;
        addBox(boxes, now[k]);
        more = true;
      }
    }
    // A box inside another is copied with it.
    const auto holds = [](const PixelBox& o, const PixelBox& b) {
      return o.x <= b.x && o.y <= b.y && b.x + b.w <= o.x + o.w && b.y + b.h <= o.y + o.h;
    };
    for (std::size_t k = 0; k < boxes.size();) {
      bool held = false;
      for (std::size_t o = 0; o < boxes.size() && !held; ++o)
        held = o != k && holds(boxes[o], boxes[k]) && (boxes[o] != boxes[k] || o < k);
      if (held) boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(k));
      else ++k;
    }
    markPatches(scratch, [&](std::size_t k) { return inside[k] != 0; });
  }
  return areaOf(boxes) < long{target.width} * target.height;
}

// Paints only the changed boxes over what the last frame left. False when
// that cannot be (the boxes cover most of it, the kept picture is lost).
bool paintChanges(Engine& engine, Painter& painter, FrameScratch& scratch, Viewport target) {
  const bool cut = painter.clipsExactly();
  if (!changedBoxes(scratch, target, cut)) return false;
  if (cut) {
    // Box by box: the kept picture's part, then what reaches into it, cut.
    bool shown = true;
    for (const PixelBox& b : scratch.changed) {
      painter.clip(&b);
      if (!(shown = painter.showKept(b))) break;
      markPatches(scratch, [&](std::size_t k) { return meets(scratch.shownNow[k], b); });
      paintRecorded(engine, painter, scratch, true, true);
    }
    painter.clip(nullptr);
    if (!shown) return false;
  } else {
    for (const PixelBox& b : scratch.changed)
      if (!painter.showKept(b)) return false;
    paintRecorded(engine, painter, scratch, true, true);
  }
  scratch.patches = static_cast<int>(scratch.changed.size());
  return true;
}

bool keepAgain(Painter& painter, FrameScratch& scratch) {
  if (!painter.keepBegin()) return false;
  painter.clear();
  for (const PaintedItem& item : scratch.painted)
    if (item.kept) replay(painter, scratch.calls.data() + item.first, item.count);
  painter.keepEnd();
  return true;
}

// Whether a painter that cuts in rows may cut the item at a band's edge:
// no text, and every picture upright (mirrored or not).
bool uprightOnly(const PaintedItem& item, const FrameScratch& scratch) {
  const PaintCall* calls = scratch.calls.data() + item.first;
  return std::none_of(calls, calls + item.count, [](const PaintCall& c) {
    return c.kind == PaintCall::text || (c.kind == PaintCall::quad && (c.a.m01 != 0 || c.a.m10 != 0));
  });
}

// For a painter that cuts in rows: each box across the target's width and
// down and up round every kept item reaching into it that may not be cut.
void growToRows(std::vector<PixelBox>& boxes, const FrameScratch& scratch, Viewport target) {
  for (PixelBox& b : boxes) b.x = 0, b.w = target.width;
  for (bool grown = true; grown;) {
    mergeBoxes(boxes);
    grown = false;
    for (const PaintedItem& item : scratch.painted) {
      if (!item.kept || item.count == 0 || uprightOnly(item, scratch)) continue;
      const ShownItem s = shownOf(item, target);
      for (PixelBox& b : boxes) {
        if (!meets(s, b) || (s.y0 >= b.y && s.y1 <= b.y + b.h)) continue;
        const int y0 = std::min(b.y, s.y0), y1 = std::max(b.y + b.h, s.y1);
        b.y = y0, b.h = y1 - y0;
        grown = true;
      }
    }
  }
}

// The kept picture mended where what it holds changed (an item joined it
// or left it), each box cut at its edge, cleared and painted again with the
// kept items that reach into it; instead of drawn anew. False where that
// cannot be: the painter does not cut exactly, the picture was drawn at
// another size or is lost, or the boxes paint as much as drawing it anew.
bool mendKept(Painter& painter, FrameScratch& scratch, Viewport target) {
  const bool rows = painter.cutsInRows();
  if (!(painter.clipsExactly() || rows) || scratch.keptHash == 0 || scratch.keptOn != target) return false;
  std::vector<PixelBox>& boxes = scratch.mendBoxes;
  boxes.clear();
  addDifferences(scratch.keptShown, scratch.keptNow, boxes);
  mergeBoxes(boxes);
  if (rows) growToRows(boxes, scratch, target);
  if (areaOf(boxes) >= long{target.width} * target.height || !painter.keepMend()) return false;
  for (const PixelBox& b : boxes) {
    painter.clip(&b);
    painter.clear();
    for (const PaintedItem& item : scratch.painted)
      if (item.kept && meets(shownOf(item, target), b)) replay(painter, scratch.calls.data() + item.first, item.count);
  }
  painter.clip(nullptr);
  painter.keepEnd();
  scratch.mended = static_cast<int>(boxes.size());
  return true;
}

int drawEverything(Engine& engine, Viewport target, Painter& painter, FrameScratch& scratch) {
  const View view = View::of(target);
  World& world = engine.world();
  const Vec3 camera = world.worldPosition(engine.camera());
  painter.clear();
  const bool under = overlayUnderGate(engine);
  bool over = false;
  drawInOrder(
      engine, scratch.items,
      [&](ObjectId id, const Sprite& s) {
        paintSprite(painter, s, screenAffine(world, id, camera, view), target, scratch.layout);
      },
      [&](ObjectId id, const Text& t) { painter.text(screenAffine(world, id, camera, view), t); },
      [&](const ParticleSystem::Emitter& e) { paintParticles(painter, e, engine.gameTime(), camera, view); },
      [&](int order) {
        if (!under || over || order < kOverOverlayOrder) return;
        paintOverlay(engine, target, painter, scratch.shapes);
        over = true;
      });
  if (!over) paintOverlay(engine, target, painter, scratch.shapes);
  return static_cast<int>(scratch.items.size());
}

}  // namespace

int drawFrame(Engine& engine, Viewport target, Painter& painter, FrameScratch& scratch) {
  scratch.patches = -1;
  scratch.mended = -1;
  if (!scratch.keepStill || scratch.keepRefused || !painter.keepsPictures()) {
    scratch.keptHash = 0;
    scratch.keptItems = 0;
    scratch.shownKept = 0;
    return drawEverything(engine, target, painter, scratch);
  }
  recordFrame(engine, target, painter, scratch);
  const std::uint64_t want = chooseKept(scratch, target);
  noteShown(scratch, target);
  const std::uint64_t wasKept = scratch.keptHash;
  if (want != 0 && want != wasKept) {
    noteKept(scratch, target);
    if (mendKept(painter, scratch, target)) scratch.keptHash = want;
  }
  // The same kept picture under last frame's pixels, still on the target
  // (or mended from the one there: what joined it or left it is among what
  // changed on the target): only what changed is painted.
  const bool patch = want != 0 && want == scratch.keptHash && scratch.shownKept == wasKept &&
                     scratch.shownOn == target && painter.keepsTarget();
  const auto keptDrawn = [&] {
    if (scratch.keptHash != wasKept && scratch.keptHash != 0) {
      scratch.keptShown.swap(scratch.keptNow);
      scratch.keptOn = target;
    }
  };
  if (patch && paintChanges(engine, painter, scratch, target)) {
    scratch.shownKept = want;
    scratch.shown.swap(scratch.shownNow);
    keptDrawn();
    return static_cast<int>(scratch.items.size());
  }
  bool shown = false;
  if (want != 0) {
    if (want != scratch.keptHash) {
      scratch.keptHash = 0;
      if (keepAgain(painter, scratch)) scratch.keptHash = want;
      else scratch.keepRefused = true;
    }
    const PixelBox whole{0, 0, target.width, target.height};
    shown = scratch.keptHash != 0 && painter.showKept(whole);
    if (!shown && scratch.keptHash != 0) {  // lost since it was drawn: once more
      shown = keepAgain(painter, scratch) && painter.showKept(whole);
      if (!shown) scratch.keptHash = 0;
    }
  } else {
    scratch.keptHash = 0;
  }
  if (!shown) {
    scratch.keptItems = 0;
    painter.clear();
  }
  paintRecorded(engine, painter, scratch, shown, false);
  // Kept items are painted too when the kept picture is not shown; the list
  // of what is on the target then does not hold, and no frame patches it.
  scratch.shownKept = shown ? scratch.keptHash : 0;
  scratch.shownOn = target;
  scratch.shown.swap(scratch.shownNow);
  keptDrawn();
  return static_cast<int>(scratch.items.size());
}

bool overlayUnderGate(Engine& engine) {
  const Overlay* over = engine.overlay();
  return over && safeControls(engine.settings()) && !over->blocksGame();
}

void collectDrawList(Engine& engine, std::vector<DrawItem>& out) {
  out.clear();
  World& world = engine.world();
  world.forEach([&](ObjectId id, Object& o) {
    const bool sprite = o.sprite && !o.sprite->picture.empty() && o.sprite->color.a > 0;
    const bool text = o.text && !o.text->text.empty() && o.text->color.a > 0 && o.text->height > 0;
    if ((!sprite && !text) || !world.activeInHierarchy(id)) return;
    if (sprite) out.push_back({o.sprite->order, o.sceneOrder, DrawItem::sprite, id.index, id.gen});
    if (text) out.push_back({o.text->order, o.sceneOrder, DrawItem::text, id.index, id.gen});
  });
  const auto& emitters = engine.particles().emitters();
  for (std::size_t i = 0; i < emitters.size(); ++i) {
    const auto& e = emitters[i];
    const Object* o = world.get(e.object);
    if (!o || !o->particles || !e.preset || e.particles.empty() || !world.activeInHierarchy(e.object)) continue;
    out.push_back({o->particles->order, o->sceneOrder, DrawItem::particles, static_cast<std::uint32_t>(i), 0});
  }
  std::sort(out.begin(), out.end(), [](const DrawItem& a, const DrawItem& b) {
    if (a.order != b.order) return a.order < b.order;
    if (a.sceneOrder != b.sceneOrder) return a.sceneOrder < b.sceneOrder;
    return a.kind < b.kind;
  });
}

int pictureBucket(float px, int cap) {
  if (!(px > 8)) return 8;
  if (px >= static_cast<float>(cap)) return cap;
  const int n = static_cast<int>(std::ceil(px));
  int top = 16;
  while (top <= n) top <<= 1;
  const int step = top / 16;  // top/2 ≤ n < top: eight steps of top/16
  return std::min(cap, (n + step - 1) / step * step);
}

}  // namespace bah
