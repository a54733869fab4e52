#include "backends/sdl/audio.hpp"

#include <algorithm>
#include <cmath>

#include "engine/files.hpp"
#include "engine/log.hpp"

namespace bah {

bool SdlAudio::openDevice(Log& log) {
  log_ = &log;
  if (open_) return true;
  if (std::string why; !mix_.loaded() && !mix_.load(mixerFile_.c_str(), why)) {
    log.error("sound: cannot load SDL_mixer, playing silent (" + why + ")");
    waiting_.clear();
    return false;
  }
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    log.error(std::string("sound: no audio device, playing silent (") + SDL_GetError() + ")");
    waiting_.clear();
    return false;
  }
  if (mix_.OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    log.error(std::string("sound: no audio device, playing silent (") + SDL_GetError() + ")");
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    waiting_.clear();
    return false;
  }
  open_ = true;
  mix_.AllocateChannels(kChannels);
  owners_.assign(kChannels, ObjectId{});
  started_.assign(kChannels, 0);
  mix_.MasterVolume(muted_ ? 0 : MIX_MAX_VOLUME);
  std::vector<std::pair<ObjectId, SoundSource>> waiting;
  waiting.swap(waiting_);
  for (auto& [source, sound] : waiting) play(source, sound);
  return true;
}

SdlAudio::~SdlAudio() {
  if (!open_) return;
  mix_.HaltChannel(-1);
  for (auto& [name, chunk] : clips_)
    if (chunk) mix_.FreeChunk(chunk);
  mix_.CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SdlAudio::clip(const std::string& name) {
  auto it = clips_.find(name);
  if (it != clips_.end()) return it->second;
  Mix_Chunk* chunk = nullptr;
  std::string full, bytes, why;
  if (!paths_.resolve("sounds/" + name, full)) {
    log_->error("sounds/" + name + ": path leaves the assets folder");
  } else if (why = readRegularFile(full, kMaxMediaFile, bytes); !why.empty()) {
    log_->error("sounds/" + name + ": " + why);
  } else {
    // Read here, so a FIFO or a huge file never reaches the decoder.
    chunk = mix_.LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
    if (!chunk) log_->error("sounds/" + name + ": cannot read the sound (" + SDL_GetError() + ")");
  }
  clips_.emplace(name, chunk);
  return chunk;
}

int SdlAudio::channelOf(ObjectId source) const {
  for (int ch = 0; ch < static_cast<int>(owners_.size()); ++ch)
    if (owners_[static_cast<std::size_t>(ch)] == source) return ch;
  return -1;
}

int SdlAudio::claim(ObjectId source) {
  if (int ch = channelOf(source); ch >= 0) return ch;
  int best = -1;
  for (int ch = 0; ch < kChannels; ++ch)
    if (!owners_[static_cast<std::size_t>(ch)].valid() || !mix_.Playing(ch)) {
      best = ch;
      break;
    }
  if (best < 0)  // all busy: the sound that started longest ago gives way
    best = static_cast<int>(std::min_element(started_.begin(), started_.end()) - started_.begin());
  owners_[static_cast<std::size_t>(best)] = source;
  return best;
}

void SdlAudio::play(ObjectId source, const SoundSource& sound) {
  if (!open_) {
    if (sound.loop) waiting_.emplace_back(source, sound);  // music must not be lost
    return;
  }
  Mix_Chunk* chunk = clip(sound.clip);
  if (!chunk) return;
  const int ch = claim(source);
  mix_.HaltChannel(ch);  // from the start, as a replay
  mix_.Volume(ch, static_cast<int>(std::lround(std::clamp(sound.volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
  mix_.PlayChannel(ch, chunk, sound.loop ? -1 : 0);
  started_[static_cast<std::size_t>(ch)] = ++plays_;
}

void SdlAudio::stop(ObjectId source) {
  if (!open_) {
    waiting_.erase(std::remove_if(waiting_.begin(), waiting_.end(), [&](auto& w) { return w.first == source; }),
                   waiting_.end());
    return;
  }
  const int ch = channelOf(source);
  if (ch < 0) return;
  mix_.HaltChannel(ch);
  owners_[static_cast<std::size_t>(ch)] = {};
}

void SdlAudio::setMuted(bool muted) {
  muted_ = muted;
  if (open_) mix_.MasterVolume(muted ? 0 : MIX_MAX_VOLUME);
}

void SdlAudio::pause() const {
  if (open_) mix_.Pause(-1);
}

void SdlAudio::resume() const {
  if (open_) mix_.Resume(-1);
}

}  // namespace bah
