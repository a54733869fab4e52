#pragma once
#include <memory>
#include <string>
#include <vector>

#include "app/autoplay.hpp"

namespace bah {

class Registry;
class Engine;
class AdsSdk;
struct Options;

// Every component type of the game that scene files may name.
void registerGame(Registry& r);

// Everything a run needs before its first scene, the same for every back end:
// components, log and trace files, settings, seed. False after one error line.
bool setupEngine(Engine& engine, const Options& o, const std::string& defaultSettingsPath);

// The ads SDK for the run: the engine keeps it, holds the game while one of
// its full-screen ads is up and asks it whether the network is reachable
// when the SDK simulates the network. None unplugs it.
void plugInAds(Engine& engine, std::unique_ptr<AdsSdk> sdk);

// Autoplay as the command line asks for it.
Autoplay::Config autoplayConfig(const Options& o);

// The folders an assets folder is looked for in, for the program at `exe`:
// beside it, where an install puts it, and the source tree's for the
// program in its build folder.
std::vector<std::string> assetFolders(const std::string& exe);
// The assets folder: --assets, else the first of assetFolders() that holds
// scenes/build.json; empty when none does, with each folder tried in `tried`.
std::string findAssets(const Options& o, const char* argv0, std::vector<std::string>* tried = nullptr);

}  // namespace bah
