/*
 * Draws one frame without a window, through a software renderer into a surface in memory, and
 * saves that as a PNG. Failures after the start of SDL_ttf are collected in `why` instead of
 * returned at once, so every such path reaches the clean-up at the end.
 */
#include "engine/backends/sdl/screenshot.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include "engine/backends/sdl/sdl_renderer.h"

namespace eng {

Result<void> SaveScreenshot(const DrawList& list, Assets& assets, const std::string& pngPath,
                            const Assets::LogFn& log) {
  if (list.width <= 0 || list.height <= 0)
    return Failure{"Empty frame: " + std::to_string(list.width) + "x" +
                   std::to_string(list.height)};
  // SDL_ttf counts its users; each call starts and stops it once so that none stays behind.
  if (TTF_Init() != 0) return Failure{std::string("Cannot start SDL_ttf: ") + TTF_GetError()};
  IMG_Init(IMG_INIT_PNG);

  bool ok = false;
  std::string why;
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormat(0, list.width, list.height, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
  if (!surface || !renderer) {
    why = std::string("Cannot make a picture to draw in: ") + SDL_GetError();
  } else {
    {
      // The inner block ends the life of `draw` before the renderer it was given is destroyed.
      SdlRenderer draw(renderer, assets, log);
      draw.SetTextsPerFrame(SdlRenderer::kEveryText);
      draw.Draw(list);
      // SDL may hold back drawing commands; the surface is read directly below, so they must be
      // carried out first.
      SDL_RenderFlush(renderer);
    }
    if (IMG_SavePNG(surface, pngPath.c_str()) == 0) {
      ok = true;
    } else {
      why = "Cannot write " + pngPath + ": " + IMG_GetError();
    }
  }
  // The renderer draws into the surface, so it goes first.
  if (renderer) SDL_DestroyRenderer(renderer);
  if (surface) SDL_FreeSurface(surface);
  TTF_Quit();
  if (!ok) return Failure{why};
  return {};
}

}  // namespace eng
