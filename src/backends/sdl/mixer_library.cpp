#include "backends/sdl/mixer_library.hpp"

#include <SDL_loadso.h>

namespace bah {

namespace {

template <class Function>
bool find(void* library, const char* name, Function& out, std::string& error) {
  out = reinterpret_cast<Function>(SDL_LoadFunction(library, name));
  if (!out) error = SDL_GetError();
  return out != nullptr;
}

}  // namespace

bool MixerLibrary::load(const char* file, std::string& error) {
  *this = {};
  void* library = SDL_LoadObject(file);
  if (!library) {
    error = SDL_GetError();
    return false;
  }
  bool all = true;
#define BAH_MIXER_FIND(name) all = all && find(library, "Mix_" #name, name, error);
  BAH_MIXER_FUNCTIONS(BAH_MIXER_FIND)
#undef BAH_MIXER_FIND
  if (!all) *this = {};
  return all;
}

}  // namespace bah
