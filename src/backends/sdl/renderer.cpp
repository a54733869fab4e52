#include "backends/sdl/renderer.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace bah {

namespace {

constexpr std::size_t kMaxBatchVertices = 40000;
constexpr long kSweepEvery = 120;    // frames
constexpr long kUnusedFrames = 600;  // a texture not drawn for 10 s is freed

Uint8 channel(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }
SDL_Color toSdl(Color c) { return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)}; }

// What the renderer draws on: a software renderer's window surface is in the
// window's format; a GPU's target textures blend alike in any format it offers.
Uint32 outputFormatOf(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) != 0) return SDL_PIXELFORMAT_ARGB8888;
  if (SDL_Window* window = SDL_RenderGetWindow(renderer); window && (info.flags & SDL_RENDERER_SOFTWARE))
    if (const Uint32 f = SDL_GetWindowPixelFormat(window); f != SDL_PIXELFORMAT_UNKNOWN) return f;
  return info.num_texture_formats > 0 ? info.texture_formats[0] : static_cast<Uint32>(SDL_PIXELFORMAT_ARGB8888);
}

}  // namespace

WorldRenderer::WorldRenderer(SDL_Renderer* renderer, Engine& engine, Uint32 outputFormat)
    : renderer_(renderer),
      engine_(engine),
      pictures_(renderer, engine.loader(), engine.log()),
      texts_(renderer, engine.loader(), engine.log()),
      outputFormat_(outputFormat != SDL_PIXELFORMAT_UNKNOWN ? outputFormat : outputFormatOf(renderer)) {
  SDL_RendererInfo info{};
  software_ = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
  scratch_.items.reserve(512);
  vertices_.reserve(4096);
  indices_.reserve(6144);
}

WorldRenderer::~WorldRenderer() {
  if (kept_) SDL_DestroyTexture(kept_);
}

void WorldRenderer::dropTextures() {
  pictures_.clearTextures();
  texts_.clear();
  dropKept();
}

void WorldRenderer::setKeepStill(bool on) {
  scratch_.keepStill = on;
  if (!on) dropKept();
}

void WorldRenderer::dropKept() {
  targetHeld_ = false;
  if (kept_) SDL_DestroyTexture(kept_);
  kept_ = nullptr;
  keptW_ = keptH_ = 0;
  keptValid_ = false;
}

void WorldRenderer::draw(Viewport target) {
  target_ = target;
  stats_ = {};
  pictures_.beginFrame();
  pictures_.limitSide(std::max(target.width, target.height));
  texts_.beginFrame();
  whole_ = false;
  changed_.clear();

  drawAll();
  // Pictures shown for the first time were only noted: made now, all
  // together, and the frame drawn again with them. What was drawn without
  // them (kept or on the target) paints otherwise now: the engine paints
  // it again.
  if (pictures_.makeMissing()) {
    stats_ = {};
    drawAll();
  }
  targetHeld_ = true;
  stats_.patches = whole_ ? -1 : scratch_.patches;
  stats_.mended = scratch_.mended;

  // A new scene's first frame shows what it needs: the last scene's pictures go now.
  if (engine_.sceneIndex() != drawnScene_) {
    drawnScene_ = engine_.sceneIndex();
    pictures_.sweep(0);
    texts_.sweep(0);
  }
  if (++frames_ % kSweepEvery == 0) {
    pictures_.sweep(kUnusedFrames);
    texts_.sweep(kUnusedFrames);
  }
}

void WorldRenderer::drawCalls(Viewport target, const std::function<void(Painter&)>& calls) {
  target_ = target;
  stats_ = {};
  targetHeld_ = false;
  whole_ = true;
  calls(*this);
  flush();
}

void WorldRenderer::present() {
  if (boxes_) {
    boxes_->present(whole_, changed_);
    return;
  }
  SDL_Window* window = software_ ? SDL_RenderGetWindow(renderer_) : nullptr;
  if (!window || whole_) {
    SDL_RenderPresent(renderer_);
    return;
  }
  SDL_RenderFlush(renderer_);
  if (!changed_.empty()) SDL_UpdateWindowSurfaceRects(window, changed_.data(), static_cast<int>(changed_.size()));
}

void WorldRenderer::drawAll() {
  stats_.items = drawFrame(engine_, target_, *this, scratch_);
  flush();
}

void WorldRenderer::clear() {
  SDL_SetRenderDrawColor(renderer_, clear_.r, clear_.g, clear_.b, clear_.a);
  if (clipped_) {  // SDL_RenderClear would fill past the clip
    flush();
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_RenderFillRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    return;
  }
  if (!keeping_) whole_ = true;
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  SDL_RenderClear(renderer_);
}

bool WorldRenderer::usePicture(std::string_view name, float& width, float& height) {
  picture_ = pictures_.file(name);
  if (!picture_) return false;
  width = picture_->width;
  height = picture_->height;
  return true;
}

bool WorldRenderer::rasterAt(float side) {
  pictureTexture_ = picture_ ? pictures_.texture(*picture_, side) : nullptr;
  return pictureTexture_ != nullptr;
}

// Drawn whole every frame instead (the engine asks no more): slower, the same picture.
bool WorldRenderer::refuseKeep() {
  if (!keptFailed_) {
    keptFailed_ = true;
    engine_.log().info(std::string("drawing: no kept picture, every layer drawn each frame (") + SDL_GetError() + ")");
  }
  return false;
}

bool WorldRenderer::keepBegin() {
  if (!scratch_.keepStill) return false;
  flush();
  const int w = std::max(1, target_.width), h = std::max(1, target_.height);
  if (kept_ && (keptW_ != w || keptH_ != h)) dropKept();
  if (!kept_) {
    kept_ = SDL_CreateTexture(renderer_, outputFormat_, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!kept_) return refuseKeep();
    keptW_ = w;
    keptH_ = h;
    SDL_SetTextureBlendMode(kept_, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(kept_, SDL_ScaleModeNearest);
  }
  if (SDL_SetRenderTarget(renderer_, kept_) != 0) {
    dropKept();
    return refuseKeep();
  }
  keeping_ = true;
  keptValid_ = false;
  stats_.kept = true;
  return true;
}

// The kept picture holds what was drawn into it, at this target's size.
bool WorldRenderer::keptFits() const {
  return kept_ && keptValid_ && !keeping_ && keptW_ == std::max(1, target_.width) &&
         keptH_ == std::max(1, target_.height);
}

bool WorldRenderer::keepMend() {
  if (software_ || !keptFits()) return false;
  flush();
  if (SDL_SetRenderTarget(renderer_, kept_) != 0) {
    dropKept();
    return false;
  }
  keeping_ = true;
  keptValid_ = false;
  stats_.kept = true;
  return true;
}

void WorldRenderer::keepEnd() {
  if (!keeping_) return;
  flush();
  keeping_ = false;
  SDL_SetRenderTarget(renderer_, nullptr);
  keptValid_ = true;
}

bool WorldRenderer::showKept(const PixelBox& part) {
  if (!keptFits()) return false;
  flush();
  const SDL_Rect box{part.x, part.y, part.w, part.h};
  // A GPU's kept picture is drawn upside down (see quad): turned back here.
  const SDL_Rect from{part.x, keptH_ - part.y - part.h, part.w, part.h};
  if ((software_ ? SDL_RenderCopy(renderer_, kept_, &box, &box)
                 : SDL_RenderCopyEx(renderer_, kept_, &from, &box, 0, nullptr, SDL_FLIP_VERTICAL)) != 0) {
    dropKept();
    return false;
  }
  if (part == PixelBox{0, 0, keptW_, keptH_}) whole_ = true;
  else changed_.push_back(box);
  stats_.shown = true;
  return true;
}

void WorldRenderer::clip(const PixelBox* box) {
  flush();
  clipped_ = box != nullptr;
  if (!box) {
    SDL_RenderSetClipRect(renderer_, nullptr);
    return;
  }
  // The kept picture is upside down on a GPU (see quad).
  const bool flipped = keeping_ && !software_;
  const SDL_Rect r{box->x, flipped ? keptH_ - box->y - box->h : box->y, box->w, box->h};
  SDL_RenderSetClipRect(renderer_, &r);
}

void WorldRenderer::pictureQuad(const Affine& a, const SpriteQuad& q, Color tint) {
  quad(pictureTexture_, a, q.x0, q.y0, q.x1, q.y1, q.u0, q.v0, q.u1, q.v1, toSdl(tint));
}

WorldRenderer::TextLines WorldRenderer::textLines(const Affine& a, const Text& t) {
  const float k = std::max(std::hypot(a.m00, a.m10), std::hypot(a.m01, a.m11));  // pixels per local unit
  const int px = pictureBucket(t.height * k, 512);
  const int wrap = t.wrapWidth > 0 ? static_cast<int>(std::lround(t.wrapWidth * static_cast<float>(px) / t.height)) : 0;
  TextLines lines;
  lines.unit = t.height / static_cast<float>(px);  // local units per texture pixel
  // The edge's line is larger than the letters' by its width all round.
  if (const int edge = t.outline > 0 ? std::max(1, static_cast<int>(std::lround(t.outline / lines.unit))) : 0; edge > 0)
    lines.edge = texts_.get(t.text, px, wrap > 0 ? wrap + 2 * edge : 0, edge);
  lines.letters = texts_.get(t.text, px, wrap);
  return lines;
}

void WorldRenderer::text(const Affine& a, const Text& t) {
  const TextLines lines = textLines(a, t);
  auto draw = [&](const TextCache::Line& line, Color c) {
    const float hw = static_cast<float>(line.w) * lines.unit * 0.5f,
                hh = static_cast<float>(line.h) * lines.unit * 0.5f;
    quad(line.texture, a, -hw, -hh, hw, hh, 0, 0, 1, 1, toSdl(c));
  };
  // The edge first, the letters over it; both centred.
  if (lines.edge.texture)
    draw(lines.edge, {t.outlineColor.r, t.outlineColor.g, t.outlineColor.b, t.outlineColor.a * t.color.a});
  if (!lines.letters.texture) return;
  draw(lines.letters, t.color);
}

bool WorldRenderer::textExtent(const Affine& a, const Text& t, float& halfWidth, float& halfHeight) {
  const TextLines lines = textLines(a, t);
  halfWidth = static_cast<float>(std::max(lines.edge.w, lines.letters.w)) * lines.unit * 0.5f;
  halfHeight = static_cast<float>(std::max(lines.edge.h, lines.letters.h)) * lines.unit * 0.5f;
  return true;
}

void WorldRenderer::box(float x, float y, float w, float h, Color c) { screenBox({x, y, w, h}, toSdl(c)); }

void WorldRenderer::bar(float cx, float cy, float length, float thickness, float degrees, Color c) {
  const float rad = degrees / kDegPerRad, cs = std::cos(rad), sn = std::sin(rad);
  const Affine turned{cs, -sn, sn, cs, cx, cy};
  quad(nullptr, turned, -length * 0.5f, -thickness * 0.5f, length * 0.5f, thickness * 0.5f, 0, 0, 1, 1, toSdl(c));
}

void WorldRenderer::label(std::string_view text, float cx, float cy, float px, Color c) {
  screenLabel(text, cx, cy, px, toSdl(c));
}

namespace {
constexpr ScreenAffine kScreen{1, 0, 0, -1, 0, 0};  // local = target pixels, y flipped back
}  // namespace

void WorldRenderer::screenBox(const ScreenRect& r, SDL_Color c) {
  quad(nullptr, kScreen, r.x, -r.y - r.h, r.x + r.w, -r.y, 0, 0, 1, 1, c);
}

void WorldRenderer::screenLabel(std::string_view text, float cx, float cy, float px, SDL_Color c) {
  const TextCache::Line line = texts_.get(text, pictureBucket(px, 512), 0);
  if (!line.texture) return;
  const float k = px / static_cast<float>(pictureBucket(px, 512));
  const float hw = static_cast<float>(line.w) * k * 0.5f, hh = static_cast<float>(line.h) * k * 0.5f;
  quad(line.texture, kScreen, cx - hw, -cy - hh, cx + hw, -cy + hh, 0, 0, 1, 1, c);
}

void WorldRenderer::drawTurnHint() {
  targetHeld_ = false;
  whole_ = true;
  const float W = static_cast<float>(target_.width), H = static_cast<float>(target_.height);
  texts_.beginFrame();
  screenBox({0, 0, W, H}, {38, 44, 64, 230});
  // A phone on its side, drawn as a framed screen.
  const float side = std::min(W, H) * 0.35f;
  const ScreenRect phone{(W - side) * 0.5f, H * 0.42f - side * 0.3f, side, side * 0.6f};
  screenBox(phone, {255, 255, 255, 255});
  screenBox({phone.x + side * 0.06f, phone.y + side * 0.06f, side * 0.88f, side * 0.48f}, {150, 214, 255, 255});
  const float px = std::clamp(W / 14.0f, 14.0f, 64.0f);
  screenLabel(engine_.loader().texts().get("turn.sideways"), W * 0.5f, phone.y + phone.h + px * 1.2f, px,
              {255, 255, 255, 255});
  screenLabel(engine_.loader().texts().get("turn.toPlay"), W * 0.5f, phone.y + phone.h + px * 2.4f, px,
              {255, 255, 255, 255});
  flush();
}

void WorldRenderer::quad(SDL_Texture* tex, const Affine& a, float x0, float y0, float x1, float y1, float u0, float v0,
                         float u1, float v1, SDL_Color c) {
  if (!quadOnTarget(a, x0, y0, x1, y1, target_)) return;
  SDL_Vertex q[4];
  a.apply(x0, y1, q[0].position.x, q[0].position.y);
  a.apply(x1, y1, q[1].position.x, q[1].position.y);
  a.apply(x1, y0, q[2].position.x, q[2].position.y);
  a.apply(x0, y0, q[3].position.x, q[3].position.y);
  q[0].tex_coord = {u0, v0};
  q[1].tex_coord = {u1, v0};
  q[2].tex_coord = {u1, v1};
  q[3].tex_coord = {u0, v1};
  for (auto& v : q) v.color = c;
  // GL counts a window's rows from the bottom and a target texture's from
  // the top: drawn into the kept picture upside down, a quad lands on the
  // very pixels it covers in the window (edges that fall between pixels
  // would otherwise be rounded the other way, and differ once shown).
  if (keeping_ && !software_)
    for (auto& v : q) v.position.y = static_cast<float>(keptH_) - v.position.y;
  if (tex != batchTexture_ || vertices_.size() >= kMaxBatchVertices) {
    flush();
    batchTexture_ = tex;
  }
  const int base = static_cast<int>(vertices_.size());
  vertices_.insert(vertices_.end(), q, q + 4);
  for (int i : {0, 1, 2, 0, 2, 3}) indices_.push_back(base + i);
  ++stats_.quads;
}

void WorldRenderer::flush() {
  if (vertices_.empty()) return;
  if (SDL_RenderGeometry(renderer_, batchTexture_, vertices_.data(), static_cast<int>(vertices_.size()),
                         indices_.data(), static_cast<int>(indices_.size())) != 0 &&
      !geometryFailed_) {
    geometryFailed_ = true;
    engine_.log().error(std::string("drawing: SDL_RenderGeometry failed (") + SDL_GetError() + ")");
  }
  ++stats_.batches;
  vertices_.clear();
  indices_.clear();
}

}  // namespace bah
