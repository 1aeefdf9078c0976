// Texts are fitted to their boxes by measuring, not drawing: the measured size must be the size
// of the picture SDL_ttf then draws, or a text would settle on another size than before.
#include "engine/backends/sdl/text_measure.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/io/assets.h"
#include "tests/support/app_texts.h"

namespace eng {
namespace {

using FontPtr = std::unique_ptr<TTF_Font, decltype(&TTF_CloseFont)>;
using SurfacePtr = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

class TextMeasureTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(TTF_Init(), 0) << TTF_GetError(); }
  void TearDown() override { TTF_Quit(); }

  FontPtr Open(FontFace face, int px) {
    FontPtr f(TTF_OpenFont(assets_.FontPath(face).c_str(), px), &TTF_CloseFont);
    if (f) TTF_SetFontHinting(f.get(), TTF_HINTING_LIGHT_SUBPIXEL);
    return f;
  }

  Assets assets_{VORN_ASSET_DIR};
};

// Every text of the app, each in one of a round of sizes, wraps and alignments (one picture a
// text and face keeps the run short), in both rounded faces.
TEST_F(TextMeasureTest, EveryTextOfTheAppMeasuresAsItIsDrawn) {
  const std::set<std::string> texts = testsupport::AppTexts(VORN_SOURCE_DIR);
  const int sizes[] = {19, 31, 46, 72};
  const int wraps[] = {0, 90, 170, 312, 440};
  const int aligns[] = {TTF_WRAPPED_ALIGN_LEFT, TTF_WRAPPED_ALIGN_CENTER, TTF_WRAPPED_ALIGN_RIGHT};
  int multiLine = 0, i = 0;
  for (const FontFace face : {FontFace::RoundedBold, FontFace::RoundedMedium}) {
    std::vector<FontPtr> fonts;
    for (const int px : sizes) {
      fonts.push_back(Open(face, px));
      ASSERT_TRUE(fonts.back()) << TTF_GetError();
    }
    for (const std::string& text : texts) {
      ++i;
      TTF_Font* font = fonts[i % 4].get();
      const int wrap = wraps[(i / 4) % 5];
      const int align = aligns[(i / 20) % 3];
      TTF_SetFontWrappedAlign(font, align);
      const SDL_Color white{255, 255, 255, 255};
      const SurfacePtr drawn(wrap > 0
                                 ? TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), white, wrap)
                                 : TTF_RenderUTF8_Blended(font, text.c_str(), white),
                             &SDL_FreeSurface);
      const auto measured = MeasureText(font, text, wrap, align == TTF_WRAPPED_ALIGN_LEFT);
      ASSERT_EQ(drawn != nullptr, measured.has_value()) << "\"" << text << "\"";
      if (!drawn) continue;
      EXPECT_EQ(measured->w, drawn->w) << "\"" << text << "\" wrapped at " << wrap;
      EXPECT_EQ(measured->h, drawn->h) << "\"" << text << "\" wrapped at " << wrap;
      multiLine += drawn->h > 2 * TTF_FontLineSkip(font) ? 1 : 0;
    }
  }
  EXPECT_GT(multiLine, 100) << "the round must wrap many texts onto three lines or more";
}

// Texts that break in the awkward places: new lines, runs of spaces, a word wider than the
// wrap, a single character wider than the wrap, letters beyond ASCII, a byte that is not UTF-8.
TEST_F(TextMeasureTest, AwkwardBreaksMeasureAsTheyAreDrawn) {
  const FontPtr font = Open(FontFace::RoundedBold, 40);
  ASSERT_TRUE(font);
  struct Case {
    std::string text;
    int wrap;
  } cases[] = {
      {"one\ntwo\n\nthree", 400},
      {"line\r\nbreaks", 400},
      {"a  b   c    d", 60},
      {"Supercalifragilistic", 90},
      {"W", 5},
      {"tab\tseparated\twords", 80},
      {"Yang Maha Pemurah", 100},
      {"café crème brûlée", 110},
      {"end with space ", 100},
      {" lead", 50},
      {std::string("bad \xff byte"), 70},
  };
  for (const Case& c : cases) {
    for (const int align : {TTF_WRAPPED_ALIGN_LEFT, TTF_WRAPPED_ALIGN_CENTER}) {
      TTF_SetFontWrappedAlign(font.get(), align);
      const SurfacePtr drawn(
          TTF_RenderUTF8_Blended_Wrapped(font.get(), c.text.c_str(), SDL_Color{255, 255, 255, 255},
                                         static_cast<Uint32>(c.wrap)),
          &SDL_FreeSurface);
      ASSERT_TRUE(drawn) << c.text;
      const auto measured =
          MeasureText(font.get(), c.text, c.wrap, align == TTF_WRAPPED_ALIGN_LEFT);
      ASSERT_TRUE(measured) << c.text;
      EXPECT_EQ(measured->w, drawn->w) << "\"" << c.text << "\" align " << align;
      EXPECT_EQ(measured->h, drawn->h) << "\"" << c.text << "\" align " << align;
    }
  }
  EXPECT_FALSE(MeasureText(font.get(), "", 0, false)) << "SDL_ttf draws no empty text";
}

}  // namespace
}  // namespace eng
