// The browser's fonts are cut down to the characters the app's texts use. Every text the app can
// draw (the 99 names in every column, and every string of the app's code, both languages, the
// gate's questions, digits) must come out of each cut font exactly as out of the full one: the
// same characters, the same joined Arabic with its marks, the same pixels.
#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "tests/support/app_texts.h"

namespace {

std::vector<char32_t> CodePoints(const std::string& utf8) {
  std::vector<char32_t> out;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    const int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    char32_t v = n == 1 ? c : c & (0x7F >> n);
    for (int k = 1; k < n && i + k < utf8.size(); ++k)
      v = v << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    out.push_back(v);
    i += static_cast<std::size_t>(n);
  }
  return out;
}

using FontPtr = std::unique_ptr<TTF_Font, decltype(&TTF_CloseFont)>;
using SurfacePtr = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

FontPtr Open(const std::filesystem::path& file, bool arabic) {
  FontPtr f(TTF_OpenFont(file.c_str(), 40), &TTF_CloseFont);
  if (f && arabic) {
    TTF_SetFontDirection(f.get(), TTF_DIRECTION_RTL);
    TTF_SetFontScriptName(f.get(), "Arab");
  }
  return f;
}

bool SamePixels(SDL_Surface* a, SDL_Surface* b) {
  if (a->w != b->w || a->h != b->h || a->format->format != b->format->format) return false;
  const auto row = static_cast<std::size_t>(a->w) * a->format->BytesPerPixel;
  for (int y = 0; y < a->h; ++y)
    if (std::memcmp(static_cast<const char*>(a->pixels) + y * a->pitch,
                    static_cast<const char*>(b->pixels) + y * b->pitch, row) != 0)
      return false;
  return true;
}

TEST(WebFonts, EachCutFontDrawsEveryTextOfTheAppAsTheFullFontDoes) {
  ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
  const std::set<std::string> texts = testsupport::AppTexts(VORN_SOURCE_DIR);
  ASSERT_GT(texts.size(), 99u * 4);
  struct Face {
    const char* file;
    bool arabic;
  };
  for (const Face face : {Face{"Quicksand-Bold.ttf", false}, Face{"Quicksand-Medium.ttf", false},
                          Face{"AmiriQuran.ttf", true}}) {
    SCOPED_TRACE(face.file);
    const FontPtr full =
        Open(std::filesystem::path(VORN_ASSET_DIR) / "fonts" / face.file, face.arabic);
    const FontPtr cut = Open(std::filesystem::path(VORN_WEB_FONT_DIR) / face.file, face.arabic);
    ASSERT_TRUE(full && cut) << TTF_GetError();
    int drawn = 0;
    for (const std::string& text : texts) {
      // The Arabic font draws the names' Arabic; the rounded faces every other text.
      const bool isArabic = static_cast<unsigned char>(text[0]) >= 0xD8;
      if (isArabic != face.arabic) continue;
      bool fullHasAll = true;
      for (const char32_t c : CodePoints(text)) {
        const bool inFull = TTF_GlyphIsProvided32(full.get(), c) != 0;
        fullHasAll = fullHasAll && inFull;
        EXPECT_TRUE(!inFull || TTF_GlyphIsProvided32(cut.get(), c) != 0)
            << "U+" << std::hex << static_cast<unsigned>(c) << " of \"" << text << "\"";
      }
      if (!fullHasAll) continue;
      const SDL_Color white{255, 255, 255, 255};
      const SurfacePtr a(TTF_RenderUTF8_Blended(full.get(), text.c_str(), white), &SDL_FreeSurface);
      const SurfacePtr b(TTF_RenderUTF8_Blended(cut.get(), text.c_str(), white), &SDL_FreeSurface);
      ASSERT_TRUE(a && b) << text << ": " << TTF_GetError();
      EXPECT_TRUE(SamePixels(a.get(), b.get())) << "\"" << text << "\" is drawn differently";
      ++drawn;
    }
    EXPECT_GE(drawn, 99) << "every name at least";
  }
  TTF_Quit();
}

}  // namespace
