// svg_sheet: look at the game's SVG sprites the way SDL_image sees them.
//
//   svg_sheet [--cell PX] [--cols N] [--manifest FILE] [--out sheet.png] DIR
//       Rasterises every DIR/*.svg with IMG_LoadSizedSVG_RW (natural size, or
//       shrunk to fit its cell), lays them out over a checkerboard with their
//       index and name, and writes one PNG. With a manifest, each cell also
//       shows the pivot (magenta cross) and the sizes are checked against the
//       "w × h" column.
//
//   svg_sheet --layout FILE --manifest FILE [--out shot.png] DIR
//       Composes a 1280 x 720 view at 100 px per world unit, as the game's
//       camera shows it, from lines of FILE:
//           camera X Y
//           FILE.svg X Y [ROT_DEG [SX [SY]]]
//       Sprites are placed by their manifest pivot, later lines on top. Use it
//       to check sizes against the numbers of a scene before the scene exists.
//
// Exit status 1 if any file fails to load, breaks the rasteriser's limits or
// disagrees with the manifest.
//
// Build: g++ -std=c++20 -O2 tools/svg_sheet.cpp $(sdl2-config --cflags --libs) -lSDL2_image -o /tmp/svg_sheet

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr float kPxPerUnit = 100.0f;

// 5x7 glyphs, one byte per row, low 5 bits, bit 4 is the leftmost column.
struct Glyph {
  char c;
  unsigned char rows[7];
};
constexpr Glyph kFont[] = {
    {'a', {0x00, 0x00, 0x0E, 0x01, 0x0F, 0x11, 0x0F}}, {'b', {0x10, 0x10, 0x1E, 0x11, 0x11, 0x11, 0x1E}},
    {'c', {0x00, 0x00, 0x0E, 0x10, 0x10, 0x11, 0x0E}}, {'d', {0x01, 0x01, 0x0F, 0x11, 0x11, 0x11, 0x0F}},
    {'e', {0x00, 0x00, 0x0E, 0x11, 0x1F, 0x10, 0x0E}}, {'f', {0x06, 0x09, 0x08, 0x1C, 0x08, 0x08, 0x08}},
    {'g', {0x00, 0x0F, 0x11, 0x11, 0x0F, 0x01, 0x0E}}, {'h', {0x10, 0x10, 0x16, 0x19, 0x11, 0x11, 0x11}},
    {'i', {0x04, 0x00, 0x0C, 0x04, 0x04, 0x04, 0x0E}}, {'j', {0x02, 0x00, 0x06, 0x02, 0x02, 0x12, 0x0C}},
    {'k', {0x10, 0x10, 0x12, 0x14, 0x18, 0x14, 0x12}}, {'l', {0x0C, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'m', {0x00, 0x00, 0x1A, 0x15, 0x15, 0x11, 0x11}}, {'n', {0x00, 0x00, 0x16, 0x19, 0x11, 0x11, 0x11}},
    {'o', {0x00, 0x00, 0x0E, 0x11, 0x11, 0x11, 0x0E}}, {'p', {0x00, 0x00, 0x1E, 0x11, 0x1E, 0x10, 0x10}},
    {'q', {0x00, 0x00, 0x0F, 0x11, 0x0F, 0x01, 0x01}}, {'r', {0x00, 0x00, 0x16, 0x19, 0x10, 0x10, 0x10}},
    {'s', {0x00, 0x00, 0x0F, 0x10, 0x0E, 0x01, 0x1E}}, {'t', {0x08, 0x08, 0x1C, 0x08, 0x08, 0x09, 0x06}},
    {'u', {0x00, 0x00, 0x11, 0x11, 0x11, 0x13, 0x0D}}, {'v', {0x00, 0x00, 0x11, 0x11, 0x11, 0x0A, 0x04}},
    {'w', {0x00, 0x00, 0x11, 0x11, 0x15, 0x15, 0x0A}}, {'x', {0x00, 0x00, 0x11, 0x0A, 0x04, 0x0A, 0x11}},
    {'y', {0x00, 0x00, 0x11, 0x11, 0x0F, 0x01, 0x0E}}, {'z', {0x00, 0x00, 0x1F, 0x02, 0x04, 0x08, 0x1F}},
    {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}}, {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}}, {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
    {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}}, {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
    {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}}, {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}}, {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
    {'.', {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C}}, {'_', {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x1F}},
    {'-', {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00}}, {':', {0x00, 0x0C, 0x0C, 0x00, 0x0C, 0x0C, 0x00}},
    {'!', {0x04, 0x04, 0x04, 0x04, 0x04, 0x00, 0x04}},
};

void drawText(SDL_Renderer* r, int x, int y, const std::string& text, int scale, SDL_Color col) {
  SDL_SetRenderDrawColor(r, col.r, col.g, col.b, col.a);
  for (char ch : text) {
    char c = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    for (const Glyph& g : kFont) {
      if (g.c != c) continue;
      for (int row = 0; row < 7; ++row)
        for (int col5 = 0; col5 < 5; ++col5)
          if (g.rows[row] & (0x10 >> col5)) {
            SDL_Rect px{x + col5 * scale, y + row * scale, scale, scale};
            SDL_RenderFillRect(r, &px);
          }
      break;
    }
    x += 6 * scale;
  }
}

void checker(SDL_Renderer* r, const SDL_Rect& area, int sq) {
  for (int y = area.y; y < area.y + area.h; y += sq)
    for (int x = area.x; x < area.x + area.w; x += sq) {
      bool dark = (((x - area.x) / sq) + ((y - area.y) / sq)) % 2;
      SDL_SetRenderDrawColor(r, dark ? 92 : 122, dark ? 96 : 126, dark ? 110 : 140, 255);
      SDL_Rect q{x, y, std::min(sq, area.x + area.w - x), std::min(sq, area.y + area.h - y)};
      SDL_RenderFillRect(r, &q);
    }
}

void cross(SDL_Renderer* r, int x, int y) {
  SDL_SetRenderDrawColor(r, 255, 0, 255, 255);
  SDL_Rect h{x - 7, y - 1, 15, 3}, v{x - 1, y - 7, 3, 15};
  SDL_RenderFillRect(r, &h);
  SDL_RenderFillRect(r, &v);
}

std::optional<std::string> readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Things nanosvg silently drops or that the art rules forbid.
std::vector<std::string> lint(const std::string& svg) {
  static const char* banned[] = {"<text",  "<style", "<use",   "<clippath", "<mask",      "<filter",
                                 "<image", "class=", "style=", "font-",     "xlink:href", "<pattern"};
  std::string low = svg;
  std::transform(low.begin(), low.end(), low.begin(), [](unsigned char c) { return std::tolower(c); });
  std::vector<std::string> out;
  for (const char* b : banned)
    if (low.find(b) != std::string::npos) out.push_back(std::string("uses ") + b);
  if (low.find("viewbox=") == std::string::npos) out.push_back("has no viewBox");
  // nanosvg reads a plain number in a bounding-box gradient as pixels, not as a fraction.
  for (size_t at = low.find("gradient"); at != std::string::npos; at = low.find("gradient", at + 1)) {
    if (at == 0 || (low[at - 1] != 'r' && low[at - 1] != 'l')) continue;  // linear/radial only
    size_t end = low.find('>', at);
    std::string tag = low.substr(at, end - at);
    if (tag.find("userspaceonuse") != std::string::npos) continue;
    for (const char* a : {" x1=\"", " y1=\"", " x2=\"", " y2=\"", " cx=\"", " cy=\"", " r=\"", " fx=\"", " fy=\""}) {
      size_t v = tag.find(a);
      if (v == std::string::npos) continue;
      size_t q = tag.find('"', v + std::strlen(a));
      if (tag.substr(v, q - v).find('%') == std::string::npos)
        out.push_back(std::string("gradient coordinate without %:") + a);
    }
  }
  return out;
}

// First number of attribute NAME on the root <svg> element.
std::optional<float> rootAttr(const std::string& svg, const std::string& name) {
  size_t root = svg.find("<svg");
  if (root == std::string::npos) return std::nullopt;
  size_t end = svg.find('>', root);
  std::string head = svg.substr(root, end - root);
  size_t at = head.find(" " + name + "=\"");
  if (at == std::string::npos) return std::nullopt;
  return std::strtof(head.c_str() + at + name.size() + 3, nullptr);
}

struct ManifestRow {
  float w = 0, h = 0;          // world units
  float px = 0.5f, py = 0.5f;  // pivot, fraction from the top-left
};

// Rows of the manifest table: | file.svg | shows | w × h | px,py | users |
std::map<std::string, ManifestRow> readManifest(const fs::path& p, bool& ok) {
  std::map<std::string, ManifestRow> rows;
  auto text = readFile(p);
  ok = text.has_value();
  if (!ok) return rows;
  std::istringstream in(*text);
  std::string line;
  while (std::getline(in, line)) {
    if (line.size() < 2 || line[0] != '|') continue;
    std::vector<std::string> cells;
    std::string cell;
    for (size_t i = 1; i < line.size(); ++i) {
      if (line[i] == '|') {
        cells.push_back(cell);
        cell.clear();
      } else {
        cell += line[i];
      }
    }
    if (cells.size() < 4) continue;
    auto trim = [](std::string s) {
      s.erase(0, s.find_first_not_of(" `"));
      s.erase(s.find_last_not_of(" `") + 1);
      return s;
    };
    std::string file = trim(cells[0]);
    if (file.size() < 5 || file.substr(file.size() - 4) != ".svg") continue;
    ManifestRow row;
    std::string size = trim(cells[2]);
    size_t times = size.find("×");
    if (times == std::string::npos) continue;
    row.w = std::strtof(size.c_str(), nullptr);
    row.h = std::strtof(size.c_str() + times + std::string("×").size(), nullptr);
    std::string pivot = trim(cells[3]);
    size_t comma = pivot.find(',');
    if (comma != std::string::npos) {
      row.px = std::strtof(pivot.c_str(), nullptr);
      row.py = std::strtof(pivot.c_str() + comma + 1, nullptr);
    }
    rows[file] = row;
  }
  return rows;
}

SDL_Surface* rasterise(const std::string& svg, int w, int h) {
  SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
  if (!rw) return nullptr;
  SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, w, h);
  SDL_RWclose(rw);
  return s;
}

struct Sprite {
  std::string name;
  std::string text;
  SDL_Surface* natural = nullptr;
};

int usage() {
  std::fprintf(stderr,
               "usage: svg_sheet [--cell PX] [--cols N] [--manifest FILE] [--out sheet.png] DIR\n"
               "       svg_sheet --layout FILE --manifest FILE [--out shot.png] DIR\n");
  return 2;
}

int composeLayout(SDL_Renderer* r, const fs::path& layout, const fs::path& dir,
                  const std::map<std::string, ManifestRow>& manifest, int& problems) {
  auto text = readFile(layout);
  if (!text) {
    std::fprintf(stderr, "%s: cannot read\n", layout.string().c_str());
    return ++problems;
  }
  SDL_SetRenderDrawColor(r, 255, 0, 255, 255);
  SDL_RenderClear(r);
  float camX = 0, camY = 0;
  std::istringstream in(*text);
  std::string line;
  int lineNo = 0;
  while (std::getline(in, line)) {
    ++lineNo;
    std::istringstream ls(line);
    std::string what;
    if (!(ls >> what) || what[0] == '#') continue;
    if (what == "camera") {
      ls >> camX >> camY;
      continue;
    }
    float x = 0, y = 0, rot = 0, sx = 1, sy = 1;
    ls >> x >> y;
    if (ls >> rot)
      if (ls >> sx)
        if (!(ls >> sy)) sy = sx;
    auto row = manifest.find(what);
    auto svg = readFile(dir / what);
    if (row == manifest.end() || !svg) {
      std::fprintf(stderr, "%s:%d: %s not in the manifest or the folder\n", layout.string().c_str(), lineNo,
                   what.c_str());
      ++problems;
      continue;
    }
    int w = static_cast<int>(std::lround(row->second.w * kPxPerUnit * std::fabs(sx)));
    int h = static_cast<int>(std::lround(row->second.h * kPxPerUnit * std::fabs(sy)));
    SDL_Surface* s = rasterise(*svg, w, h);
    if (!s) {
      std::fprintf(stderr, "%s: %s\n", what.c_str(), IMG_GetError());
      ++problems;
      continue;
    }
    SDL_Texture* t = SDL_CreateTextureFromSurface(r, s);
    // Screen: 1280 x 720, y up in the world, camera at the centre.
    SDL_Point pivot{static_cast<int>(std::lround(row->second.px * s->w)),
                    static_cast<int>(std::lround(row->second.py * s->h))};
    if (sx < 0) pivot.x = s->w - pivot.x;
    if (sy < 0) pivot.y = s->h - pivot.y;
    float screenX = 640 + (x - camX) * kPxPerUnit;
    float screenY = 360 - (y - camY) * kPxPerUnit;
    SDL_Rect dst{static_cast<int>(std::lround(screenX)) - pivot.x, static_cast<int>(std::lround(screenY)) - pivot.y,
                 s->w, s->h};
    int flip = (sx < 0 ? SDL_FLIP_HORIZONTAL : 0) | (sy < 0 ? SDL_FLIP_VERTICAL : 0);
    // The world turns counter-clockwise for positive z; the screen's y points down.
    SDL_RenderCopyEx(r, t, nullptr, &dst, -rot, &pivot, static_cast<SDL_RendererFlip>(flip));
    SDL_DestroyTexture(t);
    SDL_FreeSurface(s);
  }
  return problems;
}

}  // namespace

int main(int argc, char** argv) {
  int cell = 220;
  int cols = 8;
  fs::path out = "sheet.png";
  fs::path manifestPath, layoutPath, dir;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    const char* v = nullptr;
    if (a == "--cell" && (v = next())) cell = std::max(64, std::atoi(v));
    else if (a == "--cols" && (v = next())) cols = std::max(1, std::atoi(v));
    else if (a == "--out" && (v = next())) out = v;
    else if (a == "--manifest" && (v = next())) manifestPath = v;
    else if (a == "--layout" && (v = next())) layoutPath = v;
    else if (!a.empty() && a[0] != '-' && dir.empty()) dir = a;
    else return usage();
  }
  if (dir.empty() || (!layoutPath.empty() && manifestPath.empty())) return usage();

  if (SDL_Init(0) != 0) {
    std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
    return 1;
  }
  int problems = 0;
  std::map<std::string, ManifestRow> manifest;
  if (!manifestPath.empty()) {
    bool ok = false;
    manifest = readManifest(manifestPath, ok);
    if (!ok) {
      std::fprintf(stderr, "%s: cannot read\n", manifestPath.string().c_str());
      return 1;
    }
  }

  if (!layoutPath.empty()) {
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(target);
    composeLayout(r, layoutPath, dir, manifest, problems);
    SDL_RenderPresent(r);
    if (IMG_SavePNG(target, out.string().c_str()) != 0) {
      std::fprintf(stderr, "%s: %s\n", out.string().c_str(), IMG_GetError());
      ++problems;
    }
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(target);
    SDL_Quit();
    return problems ? 1 : 0;
  }

  std::vector<Sprite> sprites;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec))
    if (e.is_regular_file() && e.path().extension() == ".svg")
      sprites.push_back(Sprite{e.path().filename().string(), {}, nullptr});
  if (ec) {
    std::fprintf(stderr, "%s: %s\n", dir.string().c_str(), ec.message().c_str());
    return 1;
  }
  std::sort(sprites.begin(), sprites.end(), [](const Sprite& a, const Sprite& b) { return a.name < b.name; });

  size_t totalBytes = 0;
  for (size_t i = 0; i < sprites.size(); ++i) {
    Sprite& s = sprites[i];
    auto text = readFile(dir / s.name);
    if (!text) {
      std::fprintf(stderr, "%s: cannot read\n", s.name.c_str());
      ++problems;
      continue;
    }
    s.text = *text;
    totalBytes += s.text.size();
    for (const auto& msg : lint(s.text)) {
      std::fprintf(stderr, "%s: %s\n", s.name.c_str(), msg.c_str());
      ++problems;
    }
    s.natural = rasterise(s.text, 0, 0);
    if (!s.natural || s.natural->w <= 1 || s.natural->h <= 1) {
      std::fprintf(stderr, "%s: does not load: %s\n", s.name.c_str(), IMG_GetError());
      ++problems;
      if (s.natural) SDL_FreeSurface(s.natural);
      s.natural = nullptr;
      continue;
    }
    auto w = rootAttr(s.text, "width"), h = rootAttr(s.text, "height");
    float uw = s.natural->w / kPxPerUnit, uh = s.natural->h / kPxPerUnit;
    if (!manifest.empty()) {
      auto row = manifest.find(s.name);
      if (row == manifest.end()) {
        std::fprintf(stderr, "%s: not in the manifest\n", s.name.c_str());
        ++problems;
      } else if (std::fabs(row->second.w - uw) > 0.011f || std::fabs(row->second.h - uh) > 0.011f) {
        std::fprintf(stderr, "%s: %.2f x %.2f units, manifest says %.2f x %.2f\n", s.name.c_str(), uw, uh,
                     row->second.w, row->second.h);
        ++problems;
      }
    }
    std::printf("%3zu  %-28s %5.2f x %-5.2f units  %6zu bytes%s\n", i, s.name.c_str(), uw, uh, s.text.size(),
                (w && h) ? "" : "  (no width/height)");
  }
  for (const auto& [name, row] : manifest) {
    bool found = std::any_of(sprites.begin(), sprites.end(), [&](const Sprite& s) { return s.name == name; });
    if (!found) {
      std::fprintf(stderr, "%s: in the manifest but not in %s\n", name.c_str(), dir.string().c_str());
      ++problems;
    }
  }

  const int label = 22;
  int n = static_cast<int>(sprites.size());
  int rows = std::max(1, (n + cols - 1) / cols);
  SDL_Surface* target =
      SDL_CreateRGBSurfaceWithFormat(0, cols * cell, rows * (cell + label), 32, SDL_PIXELFORMAT_RGBA32);
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(target);
  SDL_SetRenderDrawColor(r, 40, 40, 48, 255);
  SDL_RenderClear(r);
  for (int i = 0; i < n; ++i) {
    const Sprite& s = sprites[i];
    SDL_Rect area{(i % cols) * cell + 2, (i / cols) * (cell + label) + label, cell - 4, cell - 4};
    checker(r, area, 12);
    std::string caption = std::to_string(i) + " " + s.name.substr(0, s.name.size() - 4);
    drawText(r, area.x, area.y - label + 4, caption.substr(0, (cell - 4) / 12), 2,
             s.natural ? SDL_Color{255, 255, 255, 255} : SDL_Color{255, 80, 80, 255});
    if (!s.natural) continue;
    SDL_Surface* fit = s.natural;
    bool owned = false;
    if (s.natural->w > area.w || s.natural->h > area.h) {
      float k = std::min(static_cast<float>(area.w) / s.natural->w, static_cast<float>(area.h) / s.natural->h);
      fit = rasterise(s.text, std::max(1, static_cast<int>(s.natural->w * k)),
                      std::max(1, static_cast<int>(s.natural->h * k)));
      owned = fit != nullptr;
      if (!fit) fit = s.natural;
    }
    SDL_Texture* t = SDL_CreateTextureFromSurface(r, fit);
    SDL_Rect dst{area.x + (area.w - fit->w) / 2, area.y + (area.h - fit->h) / 2, std::min(fit->w, area.w),
                 std::min(fit->h, area.h)};
    SDL_RenderCopy(r, t, nullptr, &dst);
    SDL_DestroyTexture(t);
    auto row = manifest.find(s.name);
    if (row != manifest.end())
      cross(r, dst.x + static_cast<int>(row->second.px * dst.w), dst.y + static_cast<int>(row->second.py * dst.h));
    if (owned) SDL_FreeSurface(fit);
  }
  SDL_RenderPresent(r);
  if (IMG_SavePNG(target, out.string().c_str()) != 0) {
    std::fprintf(stderr, "%s: %s\n", out.string().c_str(), IMG_GetError());
    ++problems;
  }
  std::printf("%d files, %zu bytes, %d problem(s), sheet %s\n", n, totalBytes, problems, out.string().c_str());
  for (auto& s : sprites)
    if (s.natural) SDL_FreeSurface(s.natural);
  SDL_DestroyRenderer(r);
  SDL_FreeSurface(target);
  SDL_Quit();
  return problems ? 1 : 0;
}
