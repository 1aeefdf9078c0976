#pragma once
#include <optional>
#include <string>

typedef struct _TTF_Font TTF_Font;

namespace eng {

struct TextExtent {
  int w = 0, h = 0;
};

// The size of the picture SDL_ttf's blended rendering makes of `text` in `font`, found without
// drawing it: on one line when `wrapWidth` is 0, else broken into lines of at most `wrapWidth`
// pixels the way TTF_RenderUTF8_Blended_Wrapped breaks them. Measuring is much cheaper than
// drawing, so a text that shrinks to fit tries its sizes this way and is drawn once. Empty when
// SDL_ttf would draw nothing (an empty text, a font that fails).
[[nodiscard]] std::optional<TextExtent> MeasureText(TTF_Font* font, const std::string& text,
                                                    int wrapWidth, bool alignLeft);

// The number of lines `text` takes in `font` when wrapped at `wrapWidth` (> 0) pixels: a line
// ends at a new line, after the last space or tab that still fits, or within a word that is
// wider than a line. -1 when the font cannot measure it.
[[nodiscard]] int WrappedLineCount(TTF_Font* font, const std::string& text, int wrapWidth);

}  // namespace eng
