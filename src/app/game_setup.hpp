#pragma once
#include <string>
#include <vector>

#include "app/autoplay.hpp"

namespace bah {

class Registry;
class Engine;
struct Options;

// Every component type of the game that scene files may name.
void registerGame(Registry& r);

// Everything a run needs before its first scene, the same for every back end:
// components, log and trace files, settings, seed. False after one error line.
bool setupEngine(Engine& engine, const Options& o, const std::string& defaultSettingsPath);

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
