#pragma once
#include <SDL_mixer.h>

#include <string>

namespace bah {

// The SDL_mixer functions the game uses, looked up at run time: linked, the
// library and the twenty it pulls in (fluidsynth, jack, glib, ...) would be
// mapped before the first frame, and only the sound device, opened after it,
// needs them. The pointer types come from SDL_mixer.h, so they cannot drift
// from it; the package names the library among its dependencies.
// clang-format off
#define BAH_MIXER_FUNCTIONS(X) \
  X(OpenAudio) X(CloseAudio) X(AllocateChannels) \
  X(MasterVolume) X(Volume) \
  X(LoadWAV_RW) X(FreeChunk) \
  X(PlayChannel) X(Playing) X(HaltChannel) X(Pause) X(Resume)
// clang-format on

struct MixerLibrary {
  static constexpr const char* kFile = "libSDL2_mixer-2.0.so.0";

  // Loads `file` and finds every function. False, with SDL's reason in
  // `error` and every pointer null, if the file or one of them is missing.
  // A loaded library stays until the process ends: what it pulls in may
  // leave threads or exit handlers behind.
  bool load(const char* file, std::string& error);
  bool loaded() const { return OpenAudio != nullptr; }

  // NOLINTNEXTLINE(bugprone-macro-parentheses): `name` declares a member; it takes none
#define BAH_MIXER_POINTER(name) decltype(&Mix_##name) name = nullptr;
  BAH_MIXER_FUNCTIONS(BAH_MIXER_POINTER)
#undef BAH_MIXER_POINTER
};

}  // namespace bah
