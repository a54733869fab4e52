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

void WebRenderer::put(float v) {
  std::int32_t bits;
  std::memcpy(&bits, &v, sizeof bits);  // the page reads this slot as a float
  cmd_.push_back(bits);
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
}

void WebRenderer::build(Viewport target) {
  target_ = target;
  stats_ = {};
  cmd_.clear();
  text_.clear();
  stats_.items = drawFrame(engine_, target_, *this, scratch_);
}

void WebRenderer::clear() {
  put(static_cast<std::int32_t>(opClear));
  put(kBackground.r), put(kBackground.g), put(kBackground.b);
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
  const std::size_t at = text_.size();
  text_.append(text);
  put(static_cast<std::int32_t>(opText));
  put(static_cast<std::int32_t>(at)), put(static_cast<std::int32_t>(text.size()));
  put(static_cast<float>(px)), put(wrapPx);
  put(a.m00 * unit), put(a.m10 * unit), put(-a.m01 * unit), put(-a.m11 * unit), put(a.tx), put(a.ty);
  put(c.a), put(c.r), put(c.g), put(c.b);
  // The letters' edge, in text pixels; stroked under the letters.
  put(outline > 0 ? std::max(1.0f, outline / unit) : 0.0f);
  put(outlineColor.a * c.a), put(outlineColor.r), put(outlineColor.g), put(outlineColor.b);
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
  put(static_cast<std::int32_t>(opImage));
  put(static_cast<std::int32_t>(pic)), put(static_cast<std::int32_t>(bucket));
  // Canvas space is local space with y pointing down, so the picture's top
  // row (v0) lands on the rectangle's top edge (y1).
  put(a.m00), put(a.m10), put(-a.m01), put(-a.m11), put(a.tx), put(a.ty);
  put(x0), put(-y1), put(x1 - x0), put(y1 - y0);
  put(u0), put(v0), put(u1), put(v1);
  put(c.a), put(c.r), put(c.g), put(c.b);
  ++stats_.images;
}

void WebRenderer::rect(float a, float b, float c, float d, float e, float f, float x, float y, float w, float h,
                       Color col) {
  put(static_cast<std::int32_t>(opRect));
  put(a), put(b), put(c), put(d), put(e), put(f);
  put(x), put(y), put(w), put(h);
  put(col.a), put(col.r), put(col.g), put(col.b);
}

}  // namespace bah
