#pragma once
#include <SDL.h>
#include <SDL_mixer.h>

#include <atomic>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "backends/sdl/mixer_library.hpp"
#include "engine/scene_loader.hpp"
#include "engine/services.hpp"

namespace bah {

class Log;

// Sound through SDL2_mixer: each object's sound source gets a channel of its
// own, so one object's sound restarting never cuts another's. Clips are read
// once per file. Without an audio device, or without the mixer library
// (loaded as the device opens), the game runs silent.
//
// Loading the mixer and probing the devices takes about a tenth of a second,
// so the window opens them on a helper thread (startOpening) and collects the
// result between frames (poll). Until then each source's latest sound waits,
// one-shots as well as loops, and starts when the device opens (late by the
// open's time, at most); the clips they name are decoded on the helper too.
class SdlAudio final : public AudioOut {
 public:
  static constexpr int kChannels = 32;

  explicit SdlAudio(const std::string& assets, std::string mixerFile = MixerLibrary::kFile)
      : paths_(assets), mixerFile_(std::move(mixerFile)) {}
  // Loads the mixer and opens the device (until then, and without either,
  // nothing sounds); the log gets one line if either is missing.
  bool openDevice(Log& log);
  // The same on a helper thread; poll() takes the result on this one.
  void startOpening(Log& log);
  // Between frames: once the helper is done, the waiting sounds start.
  // True when the device is open.
  bool poll();
  bool opening() const { return helper_ != nullptr; }
  // The game is ending: waits for an open under way (bounded by the
  // drivers' probing) without decoding or starting anything more.
  void stopOpening();
  ~SdlAudio() override;
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  void play(ObjectId source, const SoundSource& sound) override;
  void stop(ObjectId source) override;

  bool open() const { return open_; }
  void setMuted(bool muted) override;
  bool muted() const { return muted_; }
  void pause();  // the window went away: everything holds
  void resume();
  // The channel that plays `source`'s sound, or -1.
  int channelOf(ObjectId source) const;
  // The mixer's functions; null until the device has opened.
  const MixerLibrary& mixer() const { return mix_; }

 private:
  Mix_Chunk* clip(const std::string& name);
  // Reads and decodes a clip: null, and why in `error`, if it cannot.
  Mix_Chunk* decode(const std::string& name, std::string& error) const;
  int claim(ObjectId source);
  // The helper's work (or this thread's, without one): empty, or the line
  // saying why the game plays silent.
  std::string openOnHelper(bool helper);
  void finishOpening();  // joins the helper and takes what it made
  void finishTaken();    // takes what the helper made

  SceneLoader paths_;
  std::string mixerFile_;
  MixerLibrary mix_;
  Log* log_ = nullptr;
  bool open_ = false;
  // Each source's latest sound asked for before the device opened.
  std::vector<std::pair<ObjectId, SoundSource>> waiting_;
  bool muted_ = false;
  bool paused_ = false;
  bool silent_ = false;  // the device could not be opened

  // Shared with the helper, under `lock_`: the clips it should decode once
  // the device is open, and whether it is done (then it takes no more).
  std::mutex lock_;
  std::vector<std::string> wanted_;
  bool helperDone_ = false;
  std::atomic<bool> quitting_{false};  // the game is closing: decode nothing more
  // The helper's alone until it is joined. An SDL thread: SDL frees what it
  // keeps per thread (its error text) when one of its own threads ends.
  SDL_Thread* helper_ = nullptr;
  std::string helperError_;
  struct Decoded {
    std::string name;
    Mix_Chunk* chunk;   // null: could not be read
    std::string error;  // why
  };
  std::vector<Decoded> decoded_;

  std::unordered_map<std::string, Mix_Chunk*> clips_;  // null: could not be read, reported once
  std::vector<ObjectId> owners_;                       // per channel
  std::vector<Uint64> started_;                        // per channel, for taking the oldest when all are busy
  Uint64 plays_ = 0;
};

}  // namespace bah
