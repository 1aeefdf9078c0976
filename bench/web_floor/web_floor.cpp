// The least a page of ours can cost: SDL2 built the same way as the app opens the page's canvas
// and presents one cleared frame on every animation frame. bench/web_measure.mjs sets the app's
// figures beside it.
#include <SDL.h>
#include <emscripten.h>

namespace {

SDL_Renderer* renderer = nullptr;
bool firstShown = false;

// clang-format off
EM_JS(void, floor_first_frame, (), { performance.mark("vorn-first-frame"); });
// clang-format on

void Frame() {
  SDL_Event e;
  while (SDL_PollEvent(&e) != 0) {
  }
  SDL_SetRenderDrawColor(renderer, 12, 40, 60, 255);
  SDL_RenderClear(renderer);
  SDL_RenderPresent(renderer);
  if (!firstShown) {
    firstShown = true;
    floor_first_frame();
  }
}

}  // namespace

int main(int, char**) {
  emscripten_set_main_loop(Frame, 0, 0);
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return 1;
  SDL_Window* window = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        720, 1280, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window) return 1;
  renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  return renderer ? 0 : 1;
}
