#include "state/house_book.hpp"

#include <array>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

#include "engine/files.hpp"
#include "engine/log.hpp"

namespace bah {

namespace {

using Paint = GameManager::Paint;

constexpr std::array<std::string_view, 4> kPaintNames = {"bare", "blue", "green", "red"};

std::optional<Paint> paintNamed(const nlohmann::json& v) {
  if (!v.is_string()) return std::nullopt;
  for (std::size_t i = 0; i < kPaintNames.size(); ++i)
    if (v.get<std::string>() == kPaintNames[i]) return static_cast<Paint>(i);
  return std::nullopt;
}

std::string paintName(Paint p) {
  const auto i = static_cast<std::size_t>(p);
  return std::string(i < kPaintNames.size() ? kPaintNames[i] : kPaintNames[0]);
}

// Fills `out` from the file's JSON, oldest first; what was wrong, or empty.
// Keys this game does not know are left for the game that wrote them.
std::string readHouses(const nlohmann::json& j, std::vector<House>& out) {
  if (j.is_discarded()) return "not valid JSON";
  if (!j.is_object()) return "expected a JSON object";
  const auto version = j.find("version");
  if (version == j.end() || !version->is_number_integer()) return "\"version\" is missing or not a whole number";
  if (version->get<std::int64_t>() > HouseBook::kVersion)
    return "written by a later version of the game (version " + std::to_string(version->get<std::int64_t>()) + ")";
  if (version->get<std::int64_t>() < 1) return "\"version\" must be at least 1";
  const auto houses = j.find("houses");
  if (houses == j.end() || !houses->is_array()) return "\"houses\" is missing or not a list";
  for (std::size_t i = 0; i < houses->size(); ++i) {
    const nlohmann::json& h = (*houses)[i];
    const std::string at = "houses[" + std::to_string(i) + "]";
    if (!h.is_object()) return at + ": expected an object";
    House house;
    const auto w1 = h.find("wall1"), w2 = h.find("wall2"), built = h.find("built");
    const auto p1 = w1 == h.end() ? std::nullopt : paintNamed(*w1);
    const auto p2 = w2 == h.end() ? std::nullopt : paintNamed(*w2);
    if (!p1) return at + ".wall1: expected bare, blue, green or red";
    if (!p2) return at + ".wall2: expected bare, blue, green or red";
    house.wall1 = *p1;
    house.wall2 = *p2;
    if (built != h.end()) {
      if (!built->is_number_integer()) return at + ".built: expected a whole number of seconds";
      house.built = built->get<std::int64_t>();
    }
    out.push_back(house);
  }
  // Only the newest are shown and kept.
  if (out.size() > HouseBook::kMaxHouses)
    out.erase(out.begin(), out.end() - static_cast<std::ptrdiff_t>(HouseBook::kMaxHouses));
  return {};
}

}  // namespace

HouseBook& HouseBook::instance(Engine& e) {
  HouseBook& book = e.shared<HouseBook>();
  if (!book.log_) book.open(besideSettings(e.settings().path()), &e.log());
  return book;
}

std::string HouseBook::besideSettings(const std::string& settingsPath) {
  if (settingsPath.empty()) return {};
  return (std::filesystem::path(settingsPath).parent_path() / kFileName).string();
}

void HouseBook::open(const std::string& path, Log* log) {
  houses_.clear();
  path_ = path;
  locked_ = false;
  log_ = log;
  if (path.empty()) return;
  std::string text;
  bool missing = false;
  std::string why = readRegularFile(path, static_cast<std::size_t>(kMaxBytes), text, missing);
  if (missing) return;
  if (why.empty()) why = readHouses(nlohmann::json::parse(text, nullptr, false), houses_);
  if (!why.empty()) {
    houses_.clear();
    locked_ = true;
    if (log_) log_->error(path + ": " + why + "; the street stays empty and the file is left as it is");
  }
}

bool HouseBook::add(const House& h) {
  // Said once, when it was opened: the street stays empty for the run.
  if (locked_) return false;
  houses_.push_back(h);
  if (houses_.size() > kMaxHouses) houses_.erase(houses_.begin());
  return save();
}

// Whole or not at all, as the settings are (replaceFile).
bool HouseBook::save() {
  if (path_.empty()) return true;
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const House& h : houses_)
    list.push_back({{"wall1", paintName(h.wall1)}, {"wall2", paintName(h.wall2)}, {"built", h.built}});
  const nlohmann::ordered_json j = {{"version", kVersion}, {"houses", list}};
  const std::string text = j.dump(2) + '\n';
  if (const std::string why = replaceFile(path_, text); !why.empty()) {
    if (log_) log_->error(path_ + ": cannot write the houses (" + why + ")");
    return false;
  }
  return true;
}

}  // namespace bah
