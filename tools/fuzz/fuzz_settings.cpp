// Bytes as a settings file: open, read, write, open again. A readable file
// must keep every value through the write; an unreadable one gives one error
// line and is never written over.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/log.hpp"
#include "engine/settings.hpp"

namespace {

namespace fs = std::filesystem;

[[noreturn]] void fault(const char* what) {
  std::fprintf(stderr, "fuzz_settings: %s\n", what);
  std::abort();
}

struct Folder {
  fs::path dir;
  Folder() {
    std::string tmpl = (fs::temp_directory_path() / "bah_fuzz_settings_XXXXXX").string();
    if (!mkdtemp(tmpl.data())) fault("cannot make a temporary folder");
    dir = tmpl;
  }
  ~Folder() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// What the file holds when it is a good settings file: every value a whole
// number that fits an int, or a text.
bool wellFormed(const nlohmann::json& j) {
  if (!j.is_object()) return false;
  for (const auto& [k, v] : j.items()) {
    if (v.is_string()) continue;
    if (v.is_number_unsigned()) {
      if (v.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return false;
    } else if (v.is_number_integer()) {
      const auto n = v.get<std::int64_t>();
      if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) return false;
    } else {
      return false;
    }
  }
  return true;
}

void expectValues(const bah::Settings& s, const nlohmann::json& j) {
  for (const auto& [k, v] : j.items()) {
    if (v.is_string()) {
      if (s.getText(k) != v.get<std::string>()) fault("a text setting reads back different");
    } else if (s.getInt(k) != v.get<int>()) {
      fault("a number setting reads back different");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Folder folder;
  const fs::path file = folder.dir / "settings.json";
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;

  bah::Clock clock;
  bah::Log log(clock);
  log.keepLines(true);
  log.echoErrors = false;
  bah::Settings s;
  s.open(file.string(), &log);
  const auto j = nlohmann::json::parse(bytes, nullptr, false);
  const bool good = !j.is_discarded() && wellFormed(j);
  if (s.corrupt() == good) fault(good ? "a good file was called corrupt" : "a bad file was read as settings");
  if (log.lines().size() != (good ? 0u : 1u)) fault("expected one error line for a bad file, none for a good one");
  if (!good && log.lines()[0].text.find_first_of("\r\n") != std::string::npos) fault("the error spans lines");
  if (good) expectValues(s, j);
  (void)s.getInt("ConsentSet");
  (void)s.getText("ConsentSet");

  const bool wrote = s.setInt("fuzz_written", 7);
  if (!good) {
    if (wrote) fault("a bad file was written over");
    if (slurp(file) != bytes) fault("a bad file changed");
    return 0;
  }
  if (!wrote) fault("a good file could not be written");
  bah::Settings again;
  again.open(file.string(), &log);
  if (again.corrupt() || again.getInt("fuzz_written") != 7) fault("the written file does not read back");
  auto kept = j;
  kept.erase("fuzz_written");
  expectValues(again, kept);
  return 0;
}
