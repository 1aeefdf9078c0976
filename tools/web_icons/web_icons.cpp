// Draws the app's icons for the browser's home screen from our own art: the mascot on the night
// blue of the home screen, as square PNG files: icon-SIZE.png, and with --maskable
// maskable-SIZE.png, whose art stays inside the circle that every launcher's mask leaves whole.
//
//   web_icons MASCOT_SVG OUT_DIR [--maskable] SIZE...
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

// The share of the icon's height the art takes: the middle 70 % for a plain icon; for a maskable
// one, a square inside the safe circle of 80 % diameter (0.8 / sqrt 2).
constexpr int kPlainArtPercent = 70, kMaskableArtPercent = 56;

bool MakeIcon(const std::string& svg, const std::filesystem::path& out, int size, int artPercent) {
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_RGBA32);
  if (!icon) return false;
  SDL_FillRect(icon, nullptr, SDL_MapRGBA(icon->format, 0x0C, 0x27, 0x52, 0xFF));
  const int artHeight = size * artPercent / 100;
  SDL_RWops* rw = SDL_RWFromFile(svg.c_str(), "rb");
  SDL_Surface* art = rw ? IMG_LoadSizedSVG_RW(rw, 0, artHeight) : nullptr;
  if (rw) SDL_RWclose(rw);
  bool ok = art != nullptr;
  if (art) {
    SDL_Rect dst{(size - art->w) / 2, (size - art->h) / 2, art->w, art->h};
    SDL_SetSurfaceBlendMode(art, SDL_BLENDMODE_BLEND);
    ok = SDL_BlitSurface(art, nullptr, icon, &dst) == 0;
    SDL_FreeSurface(art);
  }
  ok = ok && IMG_SavePNG(icon, out.string().c_str()) == 0;
  SDL_FreeSurface(icon);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: web_icons MASCOT_SVG OUT_DIR [--maskable] SIZE...\n");
    return 2;
  }
  std::filesystem::create_directories(argv[2]);
  bool maskable = false;
  for (int i = 3; i < argc; ++i) {
    if (std::string(argv[i]) == "--maskable") {
      maskable = true;
      continue;
    }
    const int size = std::stoi(argv[i]);
    const std::string name = (maskable ? "maskable-" : "icon-") + std::to_string(size) + ".png";
    const auto out = std::filesystem::path(argv[2]) / name;
    if (!MakeIcon(argv[1], out, size, maskable ? kMaskableArtPercent : kPlainArtPercent)) {
      std::fprintf(stderr, "web_icons: cannot make %s: %s\n", out.c_str(), SDL_GetError());
      return 1;
    }
  }
  return 0;
}
