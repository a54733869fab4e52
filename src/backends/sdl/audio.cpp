#include "backends/sdl/audio.hpp"

#include <algorithm>
#include <cmath>

#ifdef __linux__
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

#include "engine/files.hpp"
#include "engine/log.hpp"

namespace bah {

namespace {
// A quarter of a busy core for the helper beside the frames (nice 0).
[[maybe_unused]] constexpr int kDecodeNice = 5;
}  // namespace

bool SdlAudio::openDevice(Log& log) {
  startOpening(log);
  finishOpening();
  return open_;
}

void SdlAudio::startOpening(Log& log) {
  log_ = &log;
  if (open_ || helper_ || helperDone_) return;
  for (auto& [source, sound] : waiting_)
    if (std::find(wanted_.begin(), wanted_.end(), sound.clip) == wanted_.end()) wanted_.push_back(sound.clip);
  helper_ = SDL_CreateThread(
      [](void* self) {
        auto* audio = static_cast<SdlAudio*>(self);
        audio->helperError_ = audio->openOnHelper(true);
        return 0;
      },
      "bah-sound", this);
  if (!helper_) {  // no thread to spare: open it here, as before
    helperError_ = openOnHelper(false);
    finishTaken();
  }
}

// SDL keeps its error text per thread: it is read here, on the helper.
std::string SdlAudio::openOnHelper(bool helper) {
  std::string why;
  if (!mix_.load(mixerFile_.c_str(), why)) {
    std::lock_guard<std::mutex> done(lock_);
    helperDone_ = true;
    return "sound: cannot load SDL_mixer, playing silent (" + why + ")";
  }
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    std::lock_guard<std::mutex> done(lock_);
    helperDone_ = true;
    return std::string("sound: no audio device, playing silent (") + SDL_GetError() + ")";
  }
  if (mix_.OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    why = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    std::lock_guard<std::mutex> done(lock_);
    helperDone_ = true;
    return "sound: no audio device, playing silent (" + why + ")";
  }
  mix_.AllocateChannels(kChannels);
  // Decoding gives way to the frames on a busy or single core, but not
  // entirely: at SDL's lowest priority a core the frames keep busy left the
  // music waiting for seconds. Only now: the mixer's own thread, made by the
  // open, would have kept a lowered priority.
#ifdef __linux__
  if (helper) setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), kDecodeNice);
#endif
  // The waiting sounds' clips (the music's takes tens of milliseconds to
  // decode), and any asked for meanwhile, until there are none left.
  for (std::size_t next = 0;;) {
    std::string name;
    {
      std::lock_guard<std::mutex> take(lock_);
      if (next == wanted_.size() || quitting_) {
        helperDone_ = true;
        return {};
      }
      name = wanted_[next++];
    }
    std::string error;
    Mix_Chunk* chunk = decode(name, error);
    decoded_.push_back({name, chunk, error});
  }
}

bool SdlAudio::poll() {
  if (!helper_) return open_;
  {
    std::lock_guard<std::mutex> check(lock_);
    if (!helperDone_) return false;
  }
  finishOpening();
  return open_;
}

void SdlAudio::finishOpening() {
  if (!helper_) return;
  SDL_WaitThread(helper_, nullptr);
  helper_ = nullptr;
  finishTaken();
}

void SdlAudio::finishTaken() {
  for (Decoded& d : decoded_) {
    if (!d.error.empty() && log_) log_->error(d.error);
    clips_.emplace(d.name, d.chunk);
  }
  decoded_.clear();
  if (!helperError_.empty()) {
    if (log_) log_->error(helperError_);
    waiting_.clear();
    silent_ = true;
    return;
  }
  open_ = true;
  owners_.assign(kChannels, ObjectId{});
  started_.assign(kChannels, 0);
  mix_.MasterVolume(muted_ ? 0 : MIX_MAX_VOLUME);
  std::vector<std::pair<ObjectId, SoundSource>> waiting;
  waiting.swap(waiting_);
  if (quitting_) return;
  for (auto& [source, sound] : waiting) play(source, sound);
  if (paused_) mix_.Pause(-1);
}

void SdlAudio::stopOpening() {
  quitting_ = true;
  finishOpening();
}

SdlAudio::~SdlAudio() {
  stopOpening();
  if (!open_) return;
  mix_.HaltChannel(-1);
  for (auto& [name, chunk] : clips_)
    if (chunk) mix_.FreeChunk(chunk);
  mix_.CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SdlAudio::decode(const std::string& name, std::string& error) const {
  std::string full, bytes;
  if (!paths_.resolve("sounds/" + name, full)) {
    error = "sounds/" + name + ": path leaves the assets folder";
  } else if (std::string why = readRegularFile(full, kMaxMediaFile, bytes); !why.empty()) {
    error = "sounds/" + name + ": " + why;
  } else {
    // Read here, so a FIFO or a huge file never reaches the decoder.
    Mix_Chunk* chunk = mix_.LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
    if (!chunk) error = "sounds/" + name + ": cannot read the sound (" + SDL_GetError() + ")";
    return chunk;
  }
  return nullptr;
}

Mix_Chunk* SdlAudio::clip(const std::string& name) {
  auto it = clips_.find(name);
  if (it != clips_.end()) return it->second;
  std::string error;
  Mix_Chunk* chunk = decode(name, error);
  if (!error.empty()) log_->error(error);
  clips_.emplace(name, chunk);
  return chunk;
}

int SdlAudio::channelOf(ObjectId source) const {
  for (int ch = 0; ch < static_cast<int>(owners_.size()); ++ch)
    if (owners_[static_cast<std::size_t>(ch)] == source) return ch;
  return -1;
}

// A source keeps the channel it had; otherwise the first unowned or finished one is taken.
int SdlAudio::claim(ObjectId source) {
  if (int ch = channelOf(source); ch >= 0) return ch;
  int best = -1;
  for (int ch = 0; ch < kChannels; ++ch)
    if (!owners_[static_cast<std::size_t>(ch)].valid() || !mix_.Playing(ch)) {
      best = ch;
      break;
    }
  // With start numbers 7, 3 and 9, channel 1 is taken over; its former source no longer owns a
  // channel, so stopping that source does nothing.
  if (best < 0)  // all busy: the sound that started longest ago gives way
    best = static_cast<int>(std::min_element(started_.begin(), started_.end()) - started_.begin());
  owners_[static_cast<std::size_t>(best)] = source;
  return best;
}

void SdlAudio::play(ObjectId source, const SoundSource& sound) {
  if (silent_) return;
  if (!open_) {
    // A source has one channel, so only its latest sound would be heard.
    auto same = std::find_if(waiting_.begin(), waiting_.end(), [&](auto& w) { return w.first == source; });
    if (same != waiting_.end()) waiting_.erase(same);
    waiting_.emplace_back(source, sound);
    if (helper_) {
      std::lock_guard<std::mutex> ask(lock_);
      if (!helperDone_ && std::find(wanted_.begin(), wanted_.end(), sound.clip) == wanted_.end())
        wanted_.push_back(sound.clip);
    }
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
    // Otherwise music stopped before the device opens would start with it.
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
  // Remembered even while closed, for openDevice() to apply. Muting changes only the master
  // volume, so sounds keep running and return at their own volumes.
  muted_ = muted;
  if (open_) mix_.MasterVolume(muted ? 0 : MIX_MAX_VOLUME);
}

void SdlAudio::pause() {
  paused_ = true;
  if (open_) mix_.Pause(-1);
}

void SdlAudio::resume() {
  paused_ = false;
  if (open_) mix_.Resume(-1);
}

}  // namespace bah
