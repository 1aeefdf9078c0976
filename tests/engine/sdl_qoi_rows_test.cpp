/*
 * Checks that QoiRows, which decodes a QOI picture a few rows at a time, gives the same pixels as
 * loading the file whole with SDL_image. Both paths end in a surface that is flattened to plain
 * RGBA bytes and compared. Damaged copies of a real picture then show which files it refuses to
 * open.
 */
#include "engine/backends/sdl/qoi_rows.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace eng {
namespace {

namespace fs = std::filesystem;

// The RGBA bytes of a surface, row by row.
std::vector<unsigned char> BytesOf(SDL_Surface* s) {
  // Bringing both surfaces to one byte order makes them comparable even if the loaders chose
  // different pixel formats.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  std::vector<unsigned char> out;
  for (int y = 0; y < rgba->h; ++y) {
    // Rows lie pitch bytes apart, which may be more than w * 4; copying only the pixels keeps
    // padding out of the comparison.
    const auto* row = static_cast<const unsigned char*>(rgba->pixels) + y * rgba->pitch;
    out.insert(out.end(), row, row + rgba->w * 4);
  }
  SDL_FreeSurface(rgba);
  return out;
}

// Decoded in bands of `band` rows, then handed over.
std::vector<unsigned char> DecodedInBands(const std::string& file, int band) {
  Result<QoiRows> q = QoiRows::Open(file);
  // ASSERT_TRUE cannot be used in a function that returns a value, so the failure is recorded and
  // an empty result returned.
  EXPECT_TRUE(q) << q.error();
  if (!q) return {};
  while (!q->done()) q->DecodeRows(band);
  // The surface passes to the caller here, which has to free it.
  SDL_Surface* s = q->TakeSurface();
  std::vector<unsigned char> bytes = BytesOf(s);
  SDL_FreeSurface(s);
  return bytes;
}

std::vector<unsigned char> LoadedWhole(const std::string& file) {
  SDL_Surface* s = IMG_Load(file.c_str());
  EXPECT_NE(s, nullptr) << IMG_GetError();
  if (!s) return {};
  std::vector<unsigned char> bytes = BytesOf(s);
  SDL_FreeSurface(s);
  return bytes;
}

TEST(QoiRows, EveryBakedPictureInBandsHasThePixelsOfTheWholeLoad) {
  // Counts the pictures, so that a folder without any fails instead of passing with nothing
  // compared.
  int seen = 0;
  for (const auto& entry : fs::directory_iterator(fs::path(VORN_ASSET_DIR) / "art")) {
    if (entry.path().extension() != ".qoi") continue;
    ++seen;
    const std::string file = entry.path().string();
    // Bands that end in the middle of a run or of the picture's last row.
    EXPECT_TRUE(DecodedInBands(file, 7) == LoadedWhole(file)) << file;
  }
  EXPECT_GT(seen, 0) << "the baked pictures are made by the vorn_art_baked target";
}

TEST(QoiRows, ReadsWhatTheFileHoldsAndRefusesWhatIsNoPicture) {
  testsupport::TempDir tmp{"qoi-rows"};
  const std::string real = (fs::path(VORN_ASSET_DIR) / "art" / "card_face.qoi").string();
  std::ifstream in(real, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), {}};
  // Guards the fixed offsets below, which reach into the 14-byte header.
  ASSERT_GT(bytes.size(), 100u);
  auto write = [&](const std::string& name, const std::string& body) {
    const std::string path = tmp.path() + "/" + name;
    // The unnamed stream closes at the end of this statement, so the file is complete before its
    // path is used.
    std::ofstream(path, std::ios::binary) << body;
    return path;
  };

  // A stream cut short keeps its last pixel to the end, as SDL_image's loader does.
  const std::string cut = write("cut.qoi", bytes.substr(0, bytes.size() / 2));
  EXPECT_TRUE(DecodedInBands(cut, 32) == LoadedWhole(cut));

  std::string zeroWidth = bytes;
  // A QOI header has the width in bytes 4 to 7, the height in 8 to 11 and the channel count in 12,
  // so this clears just the width.
  std::memset(zeroWidth.data() + 4, 0, 4);
  std::string tooLarge = bytes;
  // Eight bytes cover width and height, making each 4294967295.
  std::memset(tooLarge.data() + 4, 0xFF, 8);
  std::string fiveChannels = bytes;
  fiveChannels[12] = 5;
  const struct {
    const char* what;
    std::string body;
  } bad[] = {
      {"empty", ""},
      {"no QOI magic", "PNG" + bytes.substr(3)},
      {"header only", bytes.substr(0, 14)},
      {"zero width", zeroWidth},
      {"more pixels than the format allows", tooLarge},
      {"five channels", fiveChannels},
  };
  for (const auto& c : bad) {
    // Each case overwrites the same file, as opening the stream for output empties it first.
    const Result<QoiRows> q = QoiRows::Open(write("bad.qoi", c.body));
    EXPECT_FALSE(q) << c.what;
  }
  EXPECT_FALSE(QoiRows::Open(tmp.path() + "/missing.qoi"));
}

}  // namespace
}  // namespace eng
