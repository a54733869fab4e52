#include "backends/sdl/text.hpp"

#include <algorithm>
#include <filesystem>

#include "engine/files.hpp"
#include "engine/log.hpp"
#include "engine/scene_loader.hpp"

namespace bah {

TextCache::TextCache(SDL_Renderer* renderer, const SceneLoader& loader, Log& log)
    : renderer_(renderer), loader_(loader), log_(log) {}

TextCache::~TextCache() {
  clear();
  if (font_) TTF_CloseFont(font_);
  if (ttf_) TTF_Quit();  // counted: other users keep theirs
}

bool TextCache::openFont() {
  if (font_) return true;
  if (fontFailed_) return false;
  fontFailed_ = true;  // one error line, then no text
  if (TTF_Init() != 0) {
    log_.error(std::string("text: SDL_ttf does not start (") + TTF_GetError() + ")");
    return false;
  }
  ttf_ = true;
  std::string full;
  if (!loader_.resolve(kFont, full)) {
    log_.error(std::string(kFont) + ": path leaves the assets folder");
    return false;
  }
  std::error_code ec;
  if (!std::filesystem::exists(full, ec)) full = kSystemFont;
  // SDL_ttf opens the file itself: a FIFO or a huge file is refused first.
  if (const std::string why = checkRegularFile(full, kMaxMediaFile); !why.empty()) {
    log_.error(std::string(kFont) + ": " + why);
    return false;
  }
  font_ = TTF_OpenFont(full.c_str(), 32);
  if (!font_) {
    log_.error(full + ": cannot open the font (" + TTF_GetError() + ")");
    return false;
  }
  fontPx_ = 32;
  TTF_SetFontWrappedAlign(font_, TTF_WRAPPED_ALIGN_CENTER);
  fontFailed_ = false;
  return true;
}

TextCache::Line TextCache::get(std::string_view text, int px, int wrapPx, int outlinePx) {
  if (text.empty() || px <= 0) return {};
  outlinePx = std::max(0, outlinePx);
  for (auto& e : entries_)
    if (e.px == px && e.wrap == wrapPx && e.outline == outlinePx && e.text == text) {
      e.lastUsed = frame_;
      return e.line;
    }
  if (!openFont()) return {};
  if (px != fontPx_) {
    TTF_SetFontSize(font_, px);
    fontPx_ = px;
  }
  if (outlinePx != fontOutline_) {
    TTF_SetFontOutline(font_, outlinePx);
    fontOutline_ = outlinePx;
  }
  Entry e{std::string(text), px, wrapPx, outlinePx, {}, frame_};
  SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(font_, e.text.c_str(), SDL_Color{255, 255, 255, 255},
                                                  static_cast<Uint32>(std::max(0, wrapPx)));
  if (s) {
    e.line.texture = SDL_CreateTextureFromSurface(renderer_, s);
    e.line.w = s->w;
    e.line.h = s->h;
    SDL_FreeSurface(s);
    if (e.line.texture) {
      SDL_SetTextureBlendMode(e.line.texture, SDL_BLENDMODE_BLEND);
      SDL_SetTextureScaleMode(e.line.texture, SDL_ScaleModeLinear);
    }
  }
  // A text that cannot be rendered is remembered too, so it is tried once.
  entries_.push_back(std::move(e));
  return entries_.back().line;
}

void TextCache::sweep(long unusedFrames) {
  auto old = [&](const Entry& e) { return frame_ - e.lastUsed > unusedFrames; };
  for (auto& e : entries_)
    if (old(e) && e.line.texture) SDL_DestroyTexture(e.line.texture);
  entries_.erase(std::remove_if(entries_.begin(), entries_.end(), old), entries_.end());
}

void TextCache::clear() {
  for (auto& e : entries_)
    if (e.line.texture) SDL_DestroyTexture(e.line.texture);
  entries_.clear();
}

}  // namespace bah
