#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/engine.hpp"
#include "state/game_manager.hpp"

namespace bah {

class Log;

// A house the child finished: its two walls as the finale showed them.
struct House {
  GameManager::Paint wall1 = GameManager::Paint::bare, wall2 = GameManager::Paint::bare;
  std::int64_t built = 0;  // seconds since 1970 (UTC); 0 when not known
  friend bool operator==(const House&, const House&) = default;
};

// The houses a child built, oldest first, kept in a small JSON file beside
// the settings so that a later game shows them on the menu's street:
//   {"version": 1, "houses": [{"wall1": "blue", "wall2": "red", "built": 1798761600}, …]}
// Written as the settings are: a unique temp file renamed over the old one.
// A file that cannot be read (corrupt, too large, of a later version, not a
// regular file) gives one error line and an empty street, and is never
// written over, so a later game that wrote it loses nothing.
class HouseBook final : public SharedBase {
 public:
  static constexpr int kVersion = 1;
  static constexpr std::size_t kMaxHouses = 12;
  static constexpr long kMaxBytes = 16L * 1024;  // twelve houses take well under 2 KB
  static constexpr const char* kFileName = "houses.json";

  // The run's book, opened beside the settings file the first time it is asked for.
  static HouseBook& instance(Engine& e);
  // The file beside a settings file; empty for settings kept in memory.
  static std::string besideSettings(const std::string& settingsPath);

  // Empty path: the houses last for the run only. A missing file is an empty street.
  void open(const std::string& path, Log* log);
  // Keeps `h` as the newest, dropping the oldest past kMaxHouses, and writes
  // the file; false when it is not written (one error line, the house kept
  // for the run), or silently when the file could not be read (nothing kept).
  bool add(const House& h);
  const std::vector<House>& houses() const { return houses_; }
  const std::string& path() const { return path_; }
  // The file could not be read: it stays as it is.
  bool locked() const { return locked_; }

  static HouseBook* create() { return new HouseBook; }

 private:
  bool save();
  std::vector<House> houses_;
  std::string path_;
  bool locked_ = false;
  Log* log_ = nullptr;
};

}  // namespace bah
