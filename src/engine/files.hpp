#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace bah {

// Reading and writing the game's files so that no file can hang, flood or
// redirect it: a FIFO or a device is refused, not opened for ever; a file
// past its cap is refused before it is read; new files are made under a
// name nobody could have guessed, never through a link planted there.

// Caps far above the game's own files (its largest scene is 11 KB, its
// largest picture 20 KB, its longest sound 0.5 MB), far below what would
// cost a child's tablet its memory or a minute.
constexpr std::size_t kMaxDataFile = std::size_t{1} << 20;     // a scene, the build list, particle presets
constexpr std::size_t kMaxPictureFile = std::size_t{1} << 20;  // an SVG or PNG file
constexpr std::size_t kMaxMediaFile = std::size_t{16} << 20;   // a sound or a font
constexpr int kMaxPictureSide = 4096;                          // pixels a PNG's header may claim

// Reads the regular file at `path`, at most `maxBytes` of it, into `text`.
// What was wrong ("is not a regular file", "is larger than 1024 KB", ...),
// or empty. `missing` is set when nothing is there at all.
std::string readRegularFile(const std::string& path, std::size_t maxBytes, std::string& text, bool& missing);
std::string readRegularFile(const std::string& path, std::size_t maxBytes, std::string& text);

// Whether `path` is a regular file of at most `maxBytes`, for files a
// library opens itself (fonts, sounds); the same words as above, or empty.
std::string checkRegularFile(const std::string& path, std::size_t maxBytes);

// "is larger than 1024 KB", "... 64 MB": the cap in the words of the lines above.
std::string largerThan(std::size_t maxBytes);

// Creates a new file `prefix` + a random tail with O_EXCL and O_NOFOLLOW:
// its descriptor and its name in `made`, or -1 with errno set. A relative
// prefix is taken in the folder `dirFd` when one is given.
int createUnique(const std::string& prefix, std::string& made, int mode = 0644, int dirFd = -1);

// Writes all of `data` to `fd`, through short writes and signals; false
// with errno set (ENOSPC, EFBIG, EIO) when the device took less.
bool writeAll(int fd, std::string_view data);

// Puts `text` at `path` whole or not at all: a temp file of its own beside it
// (`path` + ".tmp." and a random tail), synced, then renamed over it, so a
// crash leaves the old file or the new one and two copies of the game never
// share a temp file. Makes the folder if need be. Empty, or why not (strerror).
std::string replaceFile(const std::string& path, std::string_view text);

}  // namespace bah
