// Rasterises every SVG picture once, at the size it is drawn at on a 720-wide window, into a QOI
// file beside it. Drawing an SVG is slow (tens of milliseconds for a full-screen picture); a
// baked picture loads in a few, so screens show at once. A picture only ever drawn smaller than
// its own size is named in SVG_DIR/largest_drawn.tsv with the largest width it is drawn at on
// that window, and baked at that width: a child never sees the pixels beyond it.
//
//   art_bake SVG_DIR OUT_DIR
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kMaxSide = 1280;  // larger pictures are only ever shown scaled down

bool SvgSize(const std::filesystem::path& file, float& w, float& h) {
  std::ifstream in(file);
  std::string head(4096, '\0');
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  head.resize(static_cast<std::size_t>(in.gcount()));
  std::smatch m;
  static const std::regex width("<svg[^>]*\\swidth=\"([0-9.]+)\"");
  static const std::regex height("<svg[^>]*\\sheight=\"([0-9.]+)\"");
  if (!std::regex_search(head, m, width)) return false;
  w = std::stof(m[1].str());
  if (!std::regex_search(head, m, height)) return false;
  h = std::stof(m[1].str());
  return w > 0 && h > 0;
}

// The largest width each listed picture is drawn at, by name; false for a line that cannot be read.
bool ReadLargestDrawn(const std::filesystem::path& file, std::map<std::string, float>& widths) {
  std::ifstream in(file);
  int row = 0;
  for (std::string line; std::getline(in, line);) {
    ++row;
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string name;
    float width = 0;
    if (!std::getline(fields, name, '\t') || !(fields >> width) || !(width > 0)) {
      std::fprintf(stderr, "art_bake: %s:%d: want a name, a tab and a width\n", file.c_str(), row);
      return false;
    }
    widths[name] = width;
  }
  return true;
}

// The QOI image format: small and quick to decode.
std::vector<std::uint8_t> EncodeQoi(const std::uint8_t* rgba, int w, int h) {
  std::vector<std::uint8_t> out;
  out.reserve(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) + 64);
  auto put32 = [&](std::uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<std::uint8_t>(v >> s));
  };
  out.insert(out.end(), {'q', 'o', 'i', 'f'});
  put32(static_cast<std::uint32_t>(w));
  put32(static_cast<std::uint32_t>(h));
  out.push_back(4);  // RGBA
  out.push_back(0);  // sRGB
  struct Px {
    std::uint8_t r, g, b, a;
  };
  Px index[64] = {};
  Px prev{0, 0, 0, 255};
  int run = 0;
  const std::size_t n = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
  for (std::size_t i = 0; i < n; ++i) {
    const Px px{rgba[i * 4], rgba[i * 4 + 1], rgba[i * 4 + 2], rgba[i * 4 + 3]};
    const bool same = px.r == prev.r && px.g == prev.g && px.b == prev.b && px.a == prev.a;
    if (same) {
      if (++run == 62 || i == n - 1) {
        out.push_back(static_cast<std::uint8_t>(0xc0 | (run - 1)));
        run = 0;
      }
      continue;
    }
    if (run > 0) {
      out.push_back(static_cast<std::uint8_t>(0xc0 | (run - 1)));
      run = 0;
    }
    const int hash = (px.r * 3 + px.g * 5 + px.b * 7 + px.a * 11) % 64;
    const Px& seen = index[hash];
    if (seen.r == px.r && seen.g == px.g && seen.b == px.b && seen.a == px.a) {
      out.push_back(static_cast<std::uint8_t>(hash));
    } else {
      index[hash] = px;
      if (px.a == prev.a) {
        const int dr = px.r - prev.r, dg = px.g - prev.g, db = px.b - prev.b;
        const auto wrap = [](int d) {
          return static_cast<std::int8_t>(static_cast<std::uint8_t>(d));
        };
        const int vr = wrap(dr), vg = wrap(dg), vb = wrap(db);
        const int vgr = vr - vg, vgb = vb - vg;
        if (vr >= -2 && vr <= 1 && vg >= -2 && vg <= 1 && vb >= -2 && vb <= 1) {
          out.push_back(static_cast<std::uint8_t>(0x40 | (vr + 2) << 4 | (vg + 2) << 2 | (vb + 2)));
        } else if (vgr >= -8 && vgr <= 7 && vg >= -32 && vg <= 31 && vgb >= -8 && vgb <= 7) {
          out.push_back(static_cast<std::uint8_t>(0x80 | (vg + 32)));
          out.push_back(static_cast<std::uint8_t>((vgr + 8) << 4 | (vgb + 8)));
        } else {
          out.insert(out.end(), {0xfe, px.r, px.g, px.b});
        }
      } else {
        out.insert(out.end(), {0xff, px.r, px.g, px.b, px.a});
      }
    }
    prev = px;
  }
  out.insert(out.end(), {0, 0, 0, 0, 0, 0, 0, 1});
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  // SCALE bakes larger pictures, for screens wider than 720 pixels (the browser build's phones).
  const float scale = argc == 4 ? std::strtof(argv[3], nullptr) : 1.0f;
  if ((argc != 3 && argc != 4) || !(scale >= 1.0f && scale <= 4.0f)) {
    std::fprintf(stderr, "usage: art_bake SVG_DIR OUT_DIR [SCALE from 1 to 4]\n");
    return 2;
  }
  const std::filesystem::path in = argv[1], out = argv[2];
  std::filesystem::create_directories(out);
  std::vector<std::filesystem::path> files;
  for (const auto& e : std::filesystem::directory_iterator(in))
    if (e.path().extension() == ".svg") files.push_back(e.path());
  std::sort(files.begin(), files.end());
  std::map<std::string, float> largestDrawn;
  if (!ReadLargestDrawn(in / "largest_drawn.tsv", largestDrawn)) return 1;
  for (const auto& [name, width] : largestDrawn)
    if (!std::filesystem::exists(in / (name + ".svg"))) {
      std::fprintf(stderr, "art_bake: largest_drawn.tsv names %s, which has no SVG\n",
                   name.c_str());
      return 1;
    }
  int made = 0;
  for (const auto& f : files) {
    float w = 0, h = 0;
    if (!SvgSize(f, w, h)) {
      std::fprintf(stderr, "art_bake: %s has no width and height\n", f.c_str());
      return 1;
    }
    float k = scale * std::min(1.0f, static_cast<float>(kMaxSide) / std::max(w, h));
    if (auto drawn = largestDrawn.find(f.stem().string()); drawn != largestDrawn.end())
      k = std::min(k, scale * drawn->second / w);
    const int width = std::max(1, static_cast<int>(w * k + 0.5f));
    SDL_RWops* rw = SDL_RWFromFile(f.c_str(), "rb");
    SDL_Surface* raw = rw ? IMG_LoadSizedSVG_RW(rw, width, 0) : nullptr;
    if (rw) SDL_RWclose(rw);
    SDL_Surface* rgba = raw ? SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
    if (!rgba) {
      std::fprintf(stderr, "art_bake: cannot rasterise %s: %s\n", f.c_str(), SDL_GetError());
      return 1;
    }
    std::vector<std::uint8_t> packed(static_cast<std::size_t>(rgba->w) *
                                     static_cast<std::size_t>(rgba->h) * 4);
    for (int y = 0; y < rgba->h; ++y)
      std::copy_n(
          static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch,
          static_cast<std::size_t>(rgba->w) * 4,
          packed.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(rgba->w) * 4);
    const auto qoi = EncodeQoi(packed.data(), rgba->w, rgba->h);
    const auto target = out / (f.stem().string() + ".qoi");
    const auto temp = target.string() + ".tmp";
    std::ofstream(temp, std::ios::binary)
        .write(reinterpret_cast<const char*>(qoi.data()), static_cast<std::streamsize>(qoi.size()));
    std::filesystem::rename(temp, target);
    // The app's icon is also read by the desktop's notification service, which knows PNG.
    if (f.stem() == "app_icon" && IMG_SavePNG(rgba, (out / "app_icon.png").c_str()) != 0) {
      std::fprintf(stderr, "art_bake: cannot write app_icon.png: %s\n", SDL_GetError());
      return 1;
    }
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(raw);
    ++made;
  }
  std::printf("art_bake: %d pictures baked into %s\n", made, out.c_str());
  return 0;
}
