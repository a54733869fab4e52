#include "engine/files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>

namespace bah {

std::string largerThan(std::size_t maxBytes) {
  if (maxBytes >= (std::size_t{16} << 20) && maxBytes % (std::size_t{1} << 20) == 0)
    return "is larger than " + std::to_string(maxBytes >> 20) + " MB";
  return "is larger than " + std::to_string(maxBytes / 1024) + " KB";
}

namespace {

// What stat says of the file at `path`; empty when it may be opened.
std::string kindOf(const struct stat& st, std::size_t maxBytes) {
  if (S_ISDIR(st.st_mode)) return "is a directory";
  if (!S_ISREG(st.st_mode)) return "is not a regular file";
  if (static_cast<std::uintmax_t>(st.st_size) > maxBytes) return largerThan(maxBytes);
  return {};
}

}  // namespace

std::string checkRegularFile(const std::string& path, std::size_t maxBytes) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return errno == ENOENT ? "is missing" : "cannot be read";
  return kindOf(st, maxBytes);
}

std::string readRegularFile(const std::string& path, std::size_t maxBytes, std::string& text, bool& missing) {
  missing = false;
  text.clear();
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    // Only a file that is not there is missing; one that is there but
    // cannot be looked at (no permission, a symlink loop) is an error.
    missing = errno == ENOENT || errno == ENOTDIR;
    return "cannot be read";
  }
  if (std::string why = kindOf(st, maxBytes); !why.empty()) return why;
  // No blocking open, and a second look at what was opened: the name may
  // have been swapped for a FIFO since the stat.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return "cannot be read";
  std::string why;
  if (::fstat(fd, &st) != 0) why = "cannot be read";
  else why = kindOf(st, maxBytes);
  char buf[8192];
  while (why.empty()) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) why = "cannot be read";
    if (n <= 0) break;
    text.append(buf, static_cast<std::size_t>(n));
    if (text.size() > maxBytes) why = largerThan(maxBytes);  // it grew since the stat
  }
  ::close(fd);
  if (!why.empty()) text.clear();
  return why;
}

std::string readRegularFile(const std::string& path, std::size_t maxBytes, std::string& text) {
  bool missing = false;
  std::string why = readRegularFile(path, maxBytes, text, missing);
  return missing ? "is missing" : why;
}

int createUnique(const std::string& prefix, std::string& made, int mode, int dirFd) {
  static std::atomic<unsigned> counter{0};
  thread_local std::mt19937_64 random{std::random_device{}() ^ (static_cast<std::uint64_t>(::getpid()) << 32)};
  for (int attempt = 0; attempt < 16; ++attempt) {
    char tail[40];
    std::snprintf(tail, sizeof tail, ".%016llx%04x", static_cast<unsigned long long>(random()),
                  counter.fetch_add(1) & 0xffffu);
    made = prefix + tail;
    const int fd = ::openat(dirFd >= 0 ? dirFd : AT_FDCWD, made.c_str(),
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, static_cast<mode_t>(mode));
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

bool writeAll(int fd, std::string_view data) {
  for (std::size_t at = 0; at < data.size();) {
    const ssize_t n = ::write(fd, data.data() + at, data.size() - at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = ENOSPC;
      return false;
    }
    at += static_cast<std::size_t>(n);
  }
  return true;
}

std::string replaceFile(const std::string& path, std::string_view text) {
  std::error_code ec;
  const std::filesystem::path target(path);
  if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ec);
  std::string tmp;
  const int fd = createUnique(path + ".tmp", tmp);
  bool wrote = fd >= 0 && writeAll(fd, text);
  // On the disk before the rename: after a power cut the old file or the whole new one.
  if (wrote) wrote = ::fsync(fd) == 0;
  int why = wrote ? 0 : errno;
  if (fd >= 0 && ::close(fd) != 0 && wrote) {
    wrote = false;
    why = errno;
  }
  if (wrote && ::rename(tmp.c_str(), path.c_str()) != 0) {
    wrote = false;
    why = errno;
  }
  if (wrote) return {};
  if (fd >= 0) ::unlink(tmp.c_str());
  return std::strerror(why);
}

}  // namespace bah
