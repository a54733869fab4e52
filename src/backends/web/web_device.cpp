#include "backends/web/web_device.hpp"

#include <algorithm>
#include <cctype>

#include "backends/web/bridge.hpp"
#include "engine/log.hpp"

namespace bah {

namespace {
bool startsWithNoCase(const std::string& s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  return true;
}
}  // namespace

std::string WebDevice::browserUrl(const std::string& url) {
  // A control character could end the address early or smuggle another in.
  if (std::any_of(url.begin(), url.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; }))
    return {};
  if (startsWithNoCase(url, "https:") || startsWithNoCase(url, "http:") || startsWithNoCase(url, "mailto:")) return url;
  // Android's store scheme has a web page of the same app.
  constexpr std::string_view market = "market://details?";
  if (startsWithNoCase(url, market)) return "https://play.google.com/store/apps/details?" + url.substr(market.size());
  if (startsWithNoCase(url, "itms-apps:")) return "https:" + url.substr(10);
  return {};
}

void WebDevice::openUrl(const std::string& url) {
  const std::string link = browserUrl(url);
  if (link.empty()) {
    if (log_) log_->error("open_url: not a web or store link: " + url);
    return;
  }
  bah_js_open_url(link.c_str());
}

void WebDevice::setFullscreen(bool on) { bah_js_fullscreen(on ? 1 : 0); }

void WebDevice::setCursorVisible(bool visible) {
  if (visible == cursorVisible_) return;
  cursorVisible_ = visible;
  bah_js_cursor(visible ? 1 : 0);
}

Reachability WebDevice::reachability() { return bah_js_online() ? Reachability::localNetwork : Reachability::none; }

namespace {
std::uint64_t key(ObjectId id) { return (static_cast<std::uint64_t>(id.gen) << 32) | id.index; }
void send(ObjectId source, const SoundSource& sound) {
  bah_js_sound_play(source.index, source.gen, sound.clip.c_str(), sound.loop ? 1 : 0,
                    std::clamp(sound.volume, 0.0f, 1.0f));
}
}  // namespace

void WebAudio::play(ObjectId source, const SoundSource& sound) {
  if (sound.loop) loops_[key(source)] = {source, sound};
  if (!muted_) send(source, sound);
}

void WebAudio::stop(ObjectId source) {
  loops_.erase(key(source));
  bah_js_sound_stop(source.index, source.gen);
}

void WebAudio::setMuted(bool muted) {
  if (muted == muted_) return;
  muted_ = muted;
  for (auto& [k, loop] : loops_) {
    if (muted) bah_js_sound_stop(loop.first.index, loop.first.gen);
    else send(loop.first, loop.second);
  }
}

}  // namespace bah
