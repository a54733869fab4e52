#include "state/house_book.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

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

std::string tooLarge() {
  std::string s = "is larger than ";
  s += std::to_string(HouseBook::kMaxBytes / 1024);
  s += " KB";
  return s;
}

// The whole file into `text`; what was wrong, or empty. Only a regular file
// is opened: a FIFO would block, a device read for ever.
std::string readFile(const std::string& path, std::string& text, bool& missing) {
  missing = false;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    // Only a file that is not there means no houses yet; one that cannot be
    // looked at must not be written over.
    missing = errno == ENOENT || errno == ENOTDIR;
    return "cannot be read";
  }
  if (S_ISDIR(st.st_mode)) return "is a directory";
  if (!S_ISREG(st.st_mode)) return "is not a regular file";
  if (st.st_size > HouseBook::kMaxBytes) return tooLarge();
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return "cannot be read";
  std::string why;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) why = "is not a regular file";
  text.clear();
  char buf[4096];
  while (why.empty()) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) why = "cannot be read";
    if (n <= 0) break;
    text.append(buf, static_cast<std::size_t>(n));
    if (text.size() > static_cast<std::size_t>(HouseBook::kMaxBytes)) why = tooLarge();
  }
  ::close(fd);
  return why;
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

bool writeAll(int fd, const std::string& text) {
  for (std::size_t at = 0; at < text.size();) {
    const ssize_t n = ::write(fd, text.data() + at, text.size() - at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    at += static_cast<std::size_t>(n);
  }
  return true;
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
  std::string why = readFile(path, text, missing);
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

// A unique temp file beside the target, then a rename: a crash mid-write
// leaves the old file or the whole new one, and two games never share a temp file.
bool HouseBook::save() {
  if (path_.empty()) return true;
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const House& h : houses_)
    list.push_back({{"wall1", paintName(h.wall1)}, {"wall2", paintName(h.wall2)}, {"built", h.built}});
  const nlohmann::ordered_json j = {{"version", kVersion}, {"houses", list}};
  const std::string text = j.dump(2) + '\n';
  std::error_code ec;
  const std::filesystem::path target(path_);
  if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ec);
  std::string tmp = path_ + ".XXXXXX";
  const int fd = ::mkstemp(tmp.data());
  bool wrote = fd >= 0 && ::fchmod(fd, 0644) == 0 && writeAll(fd, text);
  // On the disk before the rename: after a power cut the old file or the whole new one.
  if (wrote) wrote = ::fsync(fd) == 0;
  if (fd >= 0 && ::close(fd) != 0) wrote = false;
  if (wrote) {
    std::filesystem::rename(tmp, target, ec);
    wrote = !ec;
  }
  if (!wrote) {
    if (log_) log_->error(path_ + ": cannot write the houses" + (ec ? " (" + ec.message() + ")" : std::string()));
    if (fd >= 0) std::filesystem::remove(tmp, ec);
    return false;
  }
  return true;
}

}  // namespace bah
