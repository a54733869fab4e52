// Rasterises the game's icon at the sizes a desktop looks for, with the
// same SVG reader the game draws with:   make_icons ICON.svg OUT_DIR SIZE...
// Writes OUT_DIR/SIZExSIZE.png for each size.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: make_icons ICON.svg OUT_DIR SIZE...\n");
    return 2;
  }
  int rc = 0;
  for (int i = 3; i < argc; ++i) {
    const int side = std::atoi(argv[i]);
    if (side <= 0 || side > 4096) {
      std::fprintf(stderr, "make_icons: %s: not a size\n", argv[i]);
      return 2;
    }
    SDL_RWops* rw = SDL_RWFromFile(argv[1], "rb");
    SDL_Surface* pic = rw ? IMG_LoadSizedSVG_RW(rw, side, side) : nullptr;
    if (rw) SDL_RWclose(rw);
    const std::string out = std::string(argv[2]) + "/" + argv[i] + "x" + argv[i] + ".png";
    if (!pic || IMG_SavePNG(pic, out.c_str()) != 0) {
      std::fprintf(stderr, "make_icons: %s: %s\n", out.c_str(), IMG_GetError());
      rc = 1;
    }
    if (pic) SDL_FreeSurface(pic);
  }
  return rc;
}
