#pragma once
#include <string>

#include "app/autoplay.hpp"

namespace bah {

class Registry;
class Engine;
struct Options;

// Each part of the game registers the component types scene files may name.
void registerShell(Registry& r);
void registerInteraction(Registry& r);
void registerScenes(Registry& r);
void registerAds(Registry& r);
void registerGame(Registry& r);

// Everything a run needs before its first scene, the same for every back end:
// components, log and trace files, settings, seed. False after one error line.
bool setupEngine(Engine& engine, const Options& o, const std::string& defaultSettingsPath);

// Autoplay as the command line asks for it.
Autoplay::Config autoplayConfig(const Options& o);

// The assets folder: --assets, else next to the program or in the source tree.
std::string findAssets(const Options& o, const char* argv0);

}  // namespace bah
