#include "backends/sdl/mixer_library.hpp"

#include <SDL_loadso.h>

namespace bah {

namespace {

// SDL's own error names the symbol with the underscore of its second try
// ("_Mix_OpenAudio"): the line says the name as the library spells it.
template <class Function>
bool find(void* library, const char* file, const char* name, Function& out, std::string& error) {
  out = reinterpret_cast<Function>(SDL_LoadFunction(library, name));
  if (!out) error = std::string(file) + " has no " + name;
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
#define BAH_MIXER_FIND(name) all = all && find(library, file, "Mix_" #name, name, error);
  BAH_MIXER_FUNCTIONS(BAH_MIXER_FIND)
#undef BAH_MIXER_FIND
  if (!all) *this = {};
  return all;
}

}  // namespace bah
