// The two pieces of the browser build's code whose speed a child meets on the first frame and
// while the cards move: decoding a baked picture (our QOI decoder and SDL_image's) and drawing a
// card's texts (SDL_ttf with HarfBuzz and FreeType), in WebAssembly under Node. Best of 7 rounds.
//   node speed.js PICTURE.qoi LATIN.ttf ARABIC.ttf        (bench/web_code/speed.sh builds it)
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>

#include "engine/backends/sdl/qoi_rows.h"

namespace {

double BestMs(int repeats, const std::function<void()>& work) {
  double best = 1e9;
  for (int round = 0; round < 7; ++round) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < repeats; ++i) work();
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    best = std::min(best, took.count() / repeats);
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: speed PICTURE.qoi LATIN.ttf ARABIC.ttf\n");
    return 2;
  }
  SDL_Init(0);
  TTF_Init();
  const double ours = BestMs(3, [&] {
    auto rows = eng::QoiRows::Open(argv[1]);
    if (rows) rows->DecodeRows(rows->height());
  });
  const double sdlImage = BestMs(3, [&] { SDL_FreeSurface(IMG_Load(argv[1])); });
  TTF_Font* latin = TTF_OpenFont(argv[2], 88);
  TTF_Font* arabic = TTF_OpenFont(argv[3], 140);
  if (!latin || !arabic) return 1;
  TTF_SetFontDirection(arabic, TTF_DIRECTION_RTL);
  TTF_SetFontScriptName(arabic, "Arab");
  const SDL_Color white{255, 255, 255, 255};
  const double latinMs = BestMs(20, [&] {
    SDL_FreeSurface(
        TTF_RenderUTF8_Blended_Wrapped(latin, "The Most Merciful, the Giver of Peace", white, 900));
  });
  // Ar-Rahman with its marks.
  const double arabicMs = BestMs(20, [&] {
    SDL_FreeSurface(TTF_RenderUTF8_Blended(
        arabic, "\u0627\u0644\u0631\u0651\u064E\u062D\u0652\u0645\u064E\u0646\u064F", white));
  });
  std::printf(
      "picture: our decoder %.2f ms, SDL_image %.2f ms; texts: Latin %.3f ms, Arabic %.3f ms\n",
      ours, sdlImage, latinMs, arabicMs);
  TTF_CloseFont(latin);
  TTF_CloseFont(arabic);
  return 0;
}
