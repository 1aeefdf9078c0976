// art_preview: renders every SVG of a folder through SDL_image (the same nanosvg path the app
// uses) to PNG, at scale 1 and at a chosen extra scale, and lays them all out on one contact sheet.
//
//   art_preview [svg_dir] [out_dir] [scale]
//   defaults:    content/art  art_preview_out  2
//
// Writes out_dir/<name>@1x.png, out_dir/<name>@<scale>x.png and out_dir/contact_sheet.png.
// Each picture is drawn at the size given by its viewBox; transparent parts show a checkerboard
// on the contact sheet.

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Size {
  double w = 0;
  double h = 0;
};

struct Picture {
  fs::path path;
  Size size;
};

std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The design size of a picture: the viewBox's width and height (the first <svg> tag only).
std::optional<Size> design_size(const std::string& text) {
  const auto svg = text.find("<svg");
  if (svg == std::string::npos) return std::nullopt;
  const auto end = text.find('>', svg);
  const std::string tag = text.substr(svg, end - svg);
  const auto vb = tag.find("viewBox=\"");
  if (vb == std::string::npos) return std::nullopt;
  double x = 0, y = 0, w = 0, h = 0;
  std::string nums = tag.substr(vb + 9);
  std::replace(nums.begin(), nums.end(), ',', ' ');
  std::istringstream ss(nums);
  if (!(ss >> x >> y >> w >> h) || w <= 0 || h <= 0) return std::nullopt;
  return Size{w, h};
}

// Loads an SVG at an exact pixel size, converted to 32-bit RGBA with alpha.
SDL_Surface* render(const fs::path& p, int w, int h) {
  SDL_RWops* rw = SDL_RWFromFile(p.string().c_str(), "rb");
  if (!rw) return nullptr;
  SDL_Surface* raw = IMG_LoadSizedSVG_RW(rw, w, h);
  SDL_RWclose(rw);
  if (!raw) return nullptr;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(raw);
  return rgba;
}

void fill_checker(SDL_Surface* s, SDL_Rect area, int cell) {
  for (int y = area.y; y < area.y + area.h; y += cell) {
    for (int x = area.x; x < area.x + area.w; x += cell) {
      SDL_Rect r{x, y, std::min(cell, area.x + area.w - x), std::min(cell, area.y + area.h - y)};
      const bool dark = (((x - area.x) / cell) + ((y - area.y) / cell)) % 2 != 0;
      SDL_FillRect(
          s, &r,
          dark ? SDL_MapRGB(s->format, 120, 120, 128) : SDL_MapRGB(s->format, 150, 150, 158));
    }
  }
}

bool save(SDL_Surface* s, const fs::path& p) {
  if (IMG_SavePNG(s, p.string().c_str()) != 0) {
    std::fprintf(stderr, "cannot write %s: %s\n", p.string().c_str(), IMG_GetError());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const fs::path svg_dir = argc > 1 ? argv[1] : "content/art";
  const fs::path out_dir = argc > 2 ? argv[2] : "art_preview_out";
  const double scale = argc > 3 ? std::atof(argv[3]) : 2.0;

  if (SDL_Init(0) != 0 || IMG_Init(IMG_INIT_PNG) == 0) {
    std::fprintf(stderr, "SDL init failed: %s\n", SDL_GetError());
    return 1;
  }
  fs::create_directories(out_dir);

  std::vector<Picture> pictures;
  for (const auto& entry : fs::directory_iterator(svg_dir)) {
    if (entry.path().extension() != ".svg") continue;
    const auto size = design_size(read_file(entry.path()));
    if (!size) {
      std::fprintf(stderr, "%s: no usable viewBox\n", entry.path().string().c_str());
      continue;
    }
    pictures.push_back({entry.path(), *size});
  }
  std::sort(pictures.begin(), pictures.end(), [](const Picture& a, const Picture& b) {
    return a.path.filename() < b.path.filename();
  });

  int failures = 0;
  for (const auto& pic : pictures) {
    const std::string stem = pic.path.stem().string();
    for (const double k : {1.0, scale}) {
      const int w = static_cast<int>(pic.size.w * k + 0.5);
      const int h = static_cast<int>(pic.size.h * k + 0.5);
      SDL_Surface* s = render(pic.path, w, h);
      if (!s) {
        std::fprintf(stderr, "%s: %s\n", stem.c_str(), IMG_GetError());
        ++failures;
        continue;
      }
      char suffix[32];
      std::snprintf(suffix, sizeof suffix, "@%gx.png", k);
      failures += save(s, out_dir / (stem + suffix)) ? 0 : 1;
      SDL_FreeSurface(s);
    }
    std::printf("%-28s %6.0f x %-6.0f\n", stem.c_str(), pic.size.w, pic.size.h);
  }

  // Contact sheet: every picture fitted into an equal cell, on a dark teal page.
  const int cols = 6, cell = 300, pad = 16;
  const int rows = static_cast<int>((pictures.size() + cols - 1) / cols);
  SDL_Surface* sheet = SDL_CreateRGBSurfaceWithFormat(0, cols * (cell + pad) + pad,
                                                      std::max(1, rows) * (cell + pad) + pad, 32,
                                                      SDL_PIXELFORMAT_RGBA32);
  SDL_FillRect(sheet, nullptr, SDL_MapRGB(sheet->format, 18, 40, 56));
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    const auto& pic = pictures[i];
    const double fit = std::min(cell / pic.size.w, cell / pic.size.h);
    const int w = std::max(1, static_cast<int>(pic.size.w * fit));
    const int h = std::max(1, static_cast<int>(pic.size.h * fit));
    const int cx = pad + static_cast<int>(i % cols) * (cell + pad);
    const int cy = pad + static_cast<int>(i / cols) * (cell + pad);
    SDL_Rect dst{cx + (cell - w) / 2, cy + (cell - h) / 2, w, h};
    fill_checker(sheet, dst, 10);
    if (SDL_Surface* s = render(pic.path, w, h)) {
      SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_BLEND);
      SDL_BlitSurface(s, nullptr, sheet, &dst);
      SDL_FreeSurface(s);
    }
  }
  failures += save(sheet, out_dir / "contact_sheet.png") ? 0 : 1;
  SDL_FreeSurface(sheet);

  IMG_Quit();
  SDL_Quit();
  std::printf("%zu pictures, %d failures, written to %s\n", pictures.size(), failures,
              out_dir.string().c_str());
  return failures == 0 ? 0 : 1;
}
