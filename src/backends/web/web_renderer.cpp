#include "backends/web/web_renderer.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "backends/web/bridge.hpp"

namespace bah {

namespace {
constexpr int kTextBucketCap = 512;

bool endsWithSvg(std::string_view n) {
  if (n.size() < 4) return false;
  std::string_view e = n.substr(n.size() - 4);
  return (e[0] == '.') && (e[1] | 32) == 's' && (e[2] | 32) == 'v' && (e[3] | 32) == 'g';
}
}  // namespace

std::size_t WebRenderer::open(std::int32_t op, int size) {
  const std::size_t at = cmd_.size();
  cmd_.resize(at + static_cast<std::size_t>(size));
  cmd_[at] = op;
  return at;
}

void WebRenderer::set(std::size_t at, webcmd::FloatSlot slot, float v) {
  std::memcpy(&cmd_[at + static_cast<std::size_t>(slot.at)], &v, sizeof v);  // the page reads this slot as a float
}

const WebRenderer::Picture* WebRenderer::picture(std::string_view name, int& id) {
  auto it = ids_.find(name);
  if (it == ids_.end()) {
    id = static_cast<int>(pictures_.size());
    Picture p;
    p.name = std::string(name);
    p.svg = endsWithSvg(name);
    pictures_.push_back(std::move(p));
    ids_.emplace(std::string(name), id);
    ++pending_;
    bah_js_picture(id, pictures_.back().name.c_str());
    return nullptr;
  }
  id = it->second;
  const Picture& p = pictures_[static_cast<std::size_t>(id)];
  // The network may have failed it: asked for again at each use, the page
  // fetches it again once that is worth a try.
  if (p.failed) bah_js_picture(id, p.name.c_str());
  return p.width > 0 && !p.failed ? &p : nullptr;
}

void WebRenderer::pictureReady(int id, float width, float height) {
  if (id < 0 || id >= static_cast<int>(pictures_.size())) return;
  Picture& p = pictures_[static_cast<std::size_t>(id)];
  if (p.width > 0) return;
  if (!(width > 0) || !(height > 0)) return pictureFailed(id);
  p.width = width;
  p.height = height;
  if (p.failed) p.failed = false;  // a later try; it was counted as settled when it failed
  else --pending_;
}

void WebRenderer::pictureFailed(int id) {
  if (id < 0 || id >= static_cast<int>(pictures_.size())) return;
  Picture& p = pictures_[static_cast<std::size_t>(id)];
  if (p.failed || p.width > 0) return;
  p.failed = true;
  --pending_;
  engine_.log().error("sprites/" + p.name + ": the browser cannot load the picture");
}

void WebRenderer::draw(Viewport target) {
  build(target);
  bah_js_draw(cmd_.data(), static_cast<int>(cmd_.size()), text_.c_str());
  handed_ = true;
  // Only commands the page replayed make its kept picture.
  if (stats_.kept) kept_ = true, keptWidth_ = target_.width, keptHeight_ = target_.height;
}

void WebRenderer::build(Viewport target) {
  target_ = target;
  stats_ = {};
  cmd_.clear();
  text_.clear();
  handedBefore_ = handed_;
  handed_ = false;
  stats_.items = drawFrame(engine_, target_, *this, scratch_);
  // A new kept picture in commands that may never reach the page: the one
  // the page holds is no longer what the engine believes is kept.
  if (stats_.kept) kept_ = false;
}

void WebRenderer::clear() {
  using webcmd::Clear;
  const std::size_t at = open(Clear::op, Clear::size);
  set(at, Clear::r, kBackground.r), set(at, Clear::g, kBackground.g), set(at, Clear::b, kBackground.b);
}

bool WebRenderer::usePicture(std::string_view name, float& width, float& height) {
  const Picture* f = picture(name, picture_);
  if (!f) return false;
  pictureSvg_ = f->svg;
  width = f->width;
  height = f->height;
  return true;
}

bool WebRenderer::rasterAt(float side) {
  bucket_ = pictureSvg_ ? pictureBucket(side) : 0;
  return true;
}

void WebRenderer::pictureQuad(const Affine& a, const SpriteQuad& q, Color tint) {
  image(picture_, bucket_, a, q.x0, q.y0, q.x1, q.y1, q.u0, q.v0, q.u1, q.v1, tint);
}

void WebRenderer::text(const Affine& a, const Text& t) {
  drawText(a, t.text, t.height, t.wrapWidth, t.color, t.outline, t.outlineColor);
}

void WebRenderer::box(float x, float y, float w, float h, Color c) { rect(1, 0, 0, 1, 0, 0, x, y, w, h, c); }

bool WebRenderer::keepBegin() {
  using webcmd::KeepBegin;
  const std::size_t at = open(KeepBegin::op, KeepBegin::size);
  set(at, KeepBegin::width, target_.width), set(at, KeepBegin::height, target_.height);
  stats_.kept = true;
  return true;
}

// Only the kept picture the page holds, at this size, can be mended.
bool WebRenderer::keepMend() {
  if (!(kept_ && keptWidth_ == target_.width && keptHeight_ == target_.height)) return false;
  open(webcmd::KeepMend::op, webcmd::KeepMend::size);
  stats_.kept = true;
  return true;
}

void WebRenderer::keepEnd() { open(webcmd::KeepEnd::op, webcmd::KeepEnd::size); }

void WebRenderer::clip(const PixelBox* box) {
  using webcmd::Clip;
  const std::size_t at = open(Clip::op, Clip::size);
  // No box: -1 wide, anywhere again.
  const PixelBox b = box ? *box : PixelBox{0, 0, -1, -1};
  set(at, Clip::x, b.x), set(at, Clip::y, b.y), set(at, Clip::w, b.w), set(at, Clip::h, b.h);
}

bool WebRenderer::showKept(const PixelBox& part) {
  const bool sameSize = keptWidth_ == target_.width && keptHeight_ == target_.height;
  if (!stats_.kept && !(kept_ && sameSize)) return false;
  using webcmd::ShowKept;
  const std::size_t at = open(ShowKept::op, ShowKept::size);
  set(at, ShowKept::x, part.x), set(at, ShowKept::y, part.y), set(at, ShowKept::w, part.w),
      set(at, ShowKept::h, part.h);
  stats_.shown = true;
  return true;
}

void WebRenderer::bar(float cx, float cy, float length, float thickness, float degrees, Color c) {
  const float rad = degrees / kDegPerRad, cs = std::cos(rad), sn = std::sin(rad);
  rect(cs, sn, -sn, cs, cx, cy, -length * 0.5f, -thickness * 0.5f, length, thickness, c);
}

void WebRenderer::label(std::string_view text, float cx, float cy, float px, Color c) {
  // Screen space, y down: local y is flipped back by the affine.
  drawText({1, 0, 0, -1, cx, cy}, text, px, 0, c);
}

void WebRenderer::drawText(const Affine& a, std::string_view text, float height, float wrapWidth, Color c,
                           float outline, Color outlineColor) {
  const float k = std::max(std::hypot(a.m00, a.m10), std::hypot(a.m01, a.m11));  // pixels per local unit
  const int px = pictureBucket(height * k, kTextBucketCap);
  const float unit = height / static_cast<float>(px);  // local units per text pixel
  const float wrapPx = wrapWidth > 0 ? wrapWidth / unit : 0;
  // Text space: one unit a text pixel, y down, centred on the object.
  using webcmd::Text;
  const std::size_t at = open(Text::op, Text::size);
  set(at, Text::at, static_cast<std::int32_t>(text_.size()));
  set(at, Text::length, static_cast<std::int32_t>(text.size()));
  text_.append(text);
  set(at, Text::px, static_cast<float>(px)), set(at, Text::wrap, wrapPx);
  set(at, Text::m00, a.m00 * unit), set(at, Text::m10, a.m10 * unit);
  set(at, Text::m01, -a.m01 * unit), set(at, Text::m11, -a.m11 * unit);
  set(at, Text::tx, a.tx), set(at, Text::ty, a.ty);
  set(at, Text::alpha, c.a), set(at, Text::r, c.r), set(at, Text::g, c.g), set(at, Text::b, c.b);
  // The letters' edge, in text pixels; stroked under the letters.
  set(at, Text::edge, outline > 0 ? std::max(1.0f, outline / unit) : 0.0f);
  set(at, Text::edgeAlpha, outlineColor.a * c.a), set(at, Text::edgeR, outlineColor.r);
  set(at, Text::edgeG, outlineColor.g), set(at, Text::edgeB, outlineColor.b);
  ++stats_.texts;
}

void WebRenderer::image(int pic, int bucket, const Affine& a0, float x0, float y0, float x1, float y1, float u0,
                        float v0, float u1, float v1, Color c) {
  if (!quadOnTarget(a0, x0, y0, x1, y1, target_)) return;
  // drawImage takes a rectangle of positive size: a mirrored side becomes a
  // mirrored axis of the transform instead.
  Affine a = a0;
  if (x1 < x0) a.m00 = -a.m00, a.m10 = -a.m10, x0 = -x0, x1 = -x1;
  if (y1 < y0) a.m01 = -a.m01, a.m11 = -a.m11, y0 = -y0, y1 = -y1;
  if (!(x1 > x0) || !(y1 > y0)) return;
  using webcmd::Image;
  const std::size_t at = open(Image::op, Image::size);
  set(at, Image::picture, pic), set(at, Image::bucket, bucket);
  // Canvas space is local space with y pointing down, so the picture's top
  // row (v0) lands on the rectangle's top edge (y1).
  set(at, Image::m00, a.m00), set(at, Image::m10, a.m10), set(at, Image::m01, -a.m01), set(at, Image::m11, -a.m11);
  set(at, Image::tx, a.tx), set(at, Image::ty, a.ty);
  set(at, Image::x, x0), set(at, Image::y, -y1), set(at, Image::w, x1 - x0), set(at, Image::h, y1 - y0);
  set(at, Image::u0, u0), set(at, Image::v0, v0), set(at, Image::u1, u1), set(at, Image::v1, v1);
  set(at, Image::alpha, c.a), set(at, Image::r, c.r), set(at, Image::g, c.g), set(at, Image::b, c.b);
  ++stats_.images;
}

void WebRenderer::rect(float a, float b, float c, float d, float e, float f, float x, float y, float w, float h,
                       Color col) {
  using webcmd::Rect;
  const std::size_t at = open(Rect::op, Rect::size);
  set(at, Rect::m00, a), set(at, Rect::m10, b), set(at, Rect::m01, c), set(at, Rect::m11, d);
  set(at, Rect::tx, e), set(at, Rect::ty, f);
  set(at, Rect::x, x), set(at, Rect::y, y), set(at, Rect::w, w), set(at, Rect::h, h);
  set(at, Rect::alpha, col.a), set(at, Rect::r, col.r), set(at, Rect::g, col.g), set(at, Rect::b, col.b);
}

}  // namespace bah
