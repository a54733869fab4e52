// The yardstick for the game's start-up, windowed memory and windowed CPU: an
// SDL window and renderer made as the game makes them, frames presented (a
// clear each), nothing of the game. bench/whole.sh and bench/window_cpu.sh
// run both the same way.
//   BAH_REPORT_FIRST_FRAME=1 build/release/bah_bare_window [SECONDS [FPS]]
// FPS caps the presents a second (the game's pacing, SDL_Delay between
// frames), for when vsync does not hold; BAH_REPORT_PRESENTS=SECONDS prints
// the presents over that long after the first, as the game does.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 0;
  const double fps = argc > 2 ? std::atof(argv[2]) : 0;
  const char* report = std::getenv("BAH_REPORT_PRESENTS");
  const double reportSeconds = report ? std::atof(report) : 0;
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "bah_bare_window: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 720,
                                        SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  SDL_Renderer* renderer =
      window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC) : nullptr;
  if (window && !renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer) {
    std::fprintf(stderr, "bah_bare_window: %s\n", SDL_GetError());
    return 1;
  }
  const Uint64 end = SDL_GetTicks64() + static_cast<Uint64>(seconds * 1000);
  const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
  Uint64 first = 0, last = 0;
  long presents = 0;
  do {
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
    }
    SDL_SetRenderDrawColor(renderer, 135, 206, 235, 255);
    SDL_RenderClear(renderer);
    if (fps > 0 && last != 0) {
      const double wait = 1.0 / fps - static_cast<double>(SDL_GetPerformanceCounter() - last) / freq;
      if (wait > 0) SDL_Delay(static_cast<Uint32>(wait * 1000));
    }
    SDL_RenderPresent(renderer);
    last = SDL_GetPerformanceCounter();
    if (first == 0) {
      first = last;
      if (std::getenv("BAH_REPORT_FIRST_FRAME")) {
        timespec ts{};
        clock_gettime(CLOCK_REALTIME, &ts);
        std::printf("first frame at: %lld\n", static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec);
        std::fflush(stdout);
      }
    } else if (static_cast<double>(last - first) / freq <= reportSeconds) {
      ++presents;
    }
  } while (SDL_GetTicks64() < end);
  if (reportSeconds > 0) std::printf("presents: %ld in %.1f s after the first\n", presents, reportSeconds);
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
