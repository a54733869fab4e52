#pragma once
#include <SDL.h>
#include <SDL_mixer.h>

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
class SdlAudio final : public AudioOut {
 public:
  static constexpr int kChannels = 32;

  explicit SdlAudio(const std::string& assets, std::string mixerFile = MixerLibrary::kFile)
      : paths_(assets), mixerFile_(std::move(mixerFile)) {}
  // Loads the mixer and opens the device (until then, and without either,
  // nothing sounds); the log gets one line if either is missing.
  bool openDevice(Log& log);
  ~SdlAudio() override;
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  void play(ObjectId source, const SoundSource& sound) override;
  void stop(ObjectId source) override;

  bool open() const { return open_; }
  void setMuted(bool muted) override;
  bool muted() const { return muted_; }
  void pause() const;  // the window went away: everything holds
  void resume() const;
  // The channel that plays `source`'s sound, or -1.
  int channelOf(ObjectId source) const;
  // The mixer's functions; null until openDevice has loaded them.
  const MixerLibrary& mixer() const { return mix_; }

 private:
  Mix_Chunk* clip(const std::string& name);
  int claim(ObjectId source);

  SceneLoader paths_;
  std::string mixerFile_;
  MixerLibrary mix_;
  Log* log_ = nullptr;
  bool open_ = false;
  // Loops asked for before the device opened (it opens after the first frame).
  std::vector<std::pair<ObjectId, SoundSource>> waiting_;
  bool muted_ = false;
  std::unordered_map<std::string, Mix_Chunk*> clips_;  // null: could not be read, reported once
  std::vector<ObjectId> owners_;                       // per channel
  std::vector<Uint64> started_;                        // per channel, for taking the oldest when all are busy
  Uint64 plays_ = 0;
};

}  // namespace bah
