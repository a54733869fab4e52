#include "engine/settings.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/log.hpp"

namespace bah {

namespace {

// Whole numbers past int64 parse as unsigned: read as signed they would wrap
// into range (18446744073709551615 as -1).
bool fitsInt(const nlohmann::json& v) {
  if (v.is_number_unsigned()) return v.get<std::uint64_t>() <= static_cast<std::uint64_t>(INT32_MAX);
  return v.is_number_integer() && v.get<std::int64_t>() >= INT32_MIN && v.get<std::int64_t>() <= INT32_MAX;
}

// Fills `out` from the file's JSON; what was wrong, or empty.
std::string readValues(const nlohmann::json& j, std::map<std::string, std::variant<int, std::string>>& out) {
  if (j.is_discarded()) return "not valid JSON";
  if (!j.is_object()) return "expected a JSON object";
  for (const auto& [k, v] : j.items()) {
    if (fitsInt(v)) out[k] = v.get<int>();
    else if (v.is_string()) out[k] = v.get<std::string>();
    else  // dump() quotes the key and escapes a newline in it: the error stays one line
      return "setting " + nlohmann::json(k).dump() + " is neither a whole number nor a text";
  }
  return {};
}

// Reads the whole settings file into `text`; what was wrong, or empty. Only
// a regular file is opened: a FIFO would block, a device read for ever.
std::string readFile(const std::string& path, std::string& text, bool& missing) {
  missing = false;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    // Only a file that is not there means no settings yet; one that is there
    // but cannot be looked at (no permission, a symlink loop) must not be written over.
    missing = errno == ENOENT || errno == ENOTDIR;
    return "cannot be read";
  }
  if (S_ISDIR(st.st_mode)) return "is a directory";
  if (!S_ISREG(st.st_mode)) return "is not a regular file";
  if (st.st_size > Settings::kMaxBytes) return "is larger than " + std::to_string(Settings::kMaxBytes / 1024) + " KB";
  // No blocking open, and a second look at what was opened: the name may
  // have been swapped for a FIFO since the stat.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return "cannot be read";
  std::string why;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) why = "is not a regular file";
  text.clear();
  char buf[8192];
  while (why.empty()) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) why = "cannot be read";
    if (n <= 0) break;
    text.append(buf, static_cast<std::size_t>(n));
    if (text.size() > static_cast<std::size_t>(Settings::kMaxBytes))
      why = "is larger than " + std::to_string(Settings::kMaxBytes / 1024) + " KB";
  }
  ::close(fd);
  return why;
}

}  // namespace

void Settings::open(const std::string& path, Log* log) {
  values_.clear();
  path_ = path;
  corrupt_ = false;
  log_ = log;
  if (path.empty()) return;
  std::string text;
  bool missing = false;
  std::string why = readFile(path, text, missing);
  if (missing) return;
  if (why.empty()) why = readValues(nlohmann::json::parse(text, nullptr, false), values_);
  if (!why.empty()) {
    values_.clear();
    corrupt_ = true;
    if (log_) log_->error(path + ": " + why + "; starting with no settings and leaving the file as it is");
  }
}

std::optional<int> Settings::getInt(const std::string& key) const {
  auto it = values_.find(key);
  if (it == values_.end() || !std::holds_alternative<int>(it->second)) return std::nullopt;
  return std::get<int>(it->second);
}

std::optional<std::string> Settings::getText(const std::string& key) const {
  auto it = values_.find(key);
  if (it == values_.end() || !std::holds_alternative<std::string>(it->second)) return std::nullopt;
  return std::get<std::string>(it->second);
}

bool Settings::setInt(const std::string& key, int value) {
  values_[key] = value;
  return save();
}

bool Settings::setText(const std::string& key, const std::string& value) {
  values_[key] = value;
  return save();
}

// Temp file and rename, so a crash mid-write never leaves half a file.
bool Settings::save() {
  if (path_.empty()) return true;
  if (corrupt_) {
    if (log_) log_->error(path_ + ": not saved, the file could not be read and is kept as it was");
    return false;
  }
  nlohmann::json j = nlohmann::json::object();
  for (auto& entry : values_) std::visit([&](auto& x) { j[entry.first] = x; }, entry.second);
  std::error_code ec;
  const std::filesystem::path target(path_);
  if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ec);
  const std::string tmp = path_ + ".tmp";
  // Replaced, so a stale temp file of any kind is gone.
  std::filesystem::remove(tmp, ec);
  // Texts from the game that are not UTF-8 are written with U+FFFD, not thrown on.
  const std::string text = j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + '\n';
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  bool wrote = fd >= 0;
  for (std::size_t at = 0; wrote && at < text.size();) {
    const ssize_t n = ::write(fd, text.data() + at, text.size() - at);
    if (n < 0 && errno == EINTR) continue;
    wrote = n > 0;
    if (wrote) at += static_cast<std::size_t>(n);
  }
  // On the disk before the rename: after a power cut the old file or the whole new one.
  if (wrote) wrote = ::fsync(fd) == 0;
  if (fd >= 0 && ::close(fd) != 0) wrote = false;
  if (!wrote) {
    if (log_) log_->error(path_ + ": cannot write settings");
    std::filesystem::remove(tmp, ec);
    return false;
  }
  std::filesystem::rename(tmp, target, ec);
  if (ec) {
    if (log_) log_->error(path_ + ": cannot write settings (" + ec.message() + ")");
    std::filesystem::remove(tmp, ec);
    return false;
  }
  return true;
}

}  // namespace bah
