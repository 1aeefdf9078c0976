#include "engine/backends/sdl/text_measure.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cstddef>

namespace eng {

namespace {

// One character of UTF-8 at `p` (of `left` bytes): its code point and its length in bytes.
// A broken sequence counts as one character, as SDL_ttf counts it.
char32_t NextChar(const unsigned char* p, std::size_t left, std::size_t& length) {
  const unsigned char lead = p[0];
  std::size_t more = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
  char32_t c = more == 3   ? lead & 0x07u
               : more == 2 ? lead & 0x0Fu
               : more == 1 ? lead & 0x1Fu
                           : lead;
  length = 1;
  while (more > 0 && length < left && (p[length] & 0xC0) == 0x80) {
    c = c << 6 | (p[length] & 0x3Fu);
    ++length;
    --more;
  }
  return more == 0 ? c : U'\uFFFD';
}

bool IsBreak(char32_t c) {
  return c == U' ' || c == U'\t' || c == U'\r' || c == U'\n';
}

bool IsByteOrderMark(char32_t c) {
  return c == 0xFEFF || c == 0xFFFE;
}

}  // namespace

int WrappedLineCount(TTF_Font* font, const std::string& text, int wrapWidth) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.c_str());
  std::size_t left = text.size();
  int lines = 0;
  while (left > 0) {
    ++lines;
    int extent = 0, fitting = 0;
    if (TTF_MeasureUTF8(font, reinterpret_cast<const char*>(p), wrapWidth, &extent, &fitting) < 0)
      return -1;
    // A line holds at least one character, however narrow the wrap.
    fitting = std::max(fitting, 1);
    const unsigned char* afterBreak = nullptr;
    std::size_t leftAfterBreak = 0;
    int counted = 0;
    while (left > 0) {
      std::size_t length = 0;
      const char32_t c = NextChar(p, left, length);
      p += length;
      left -= length;
      if (IsByteOrderMark(c)) continue;
      ++counted;
      if (IsBreak(c)) {
        afterBreak = p;
        leftAfterBreak = left;
        if (c == U'\n' || c == U'\r') break;
      }
      if (counted == fitting) break;
    }
    // The next line starts after the last break on this one; a word too long for a line is cut.
    if (afterBreak && left > 0) {
      p = afterBreak;
      left = leftAfterBreak;
    }
  }
  return std::max(lines, 1);
}

std::optional<TextExtent> MeasureText(TTF_Font* font, const std::string& text, int wrapWidth,
                                      bool alignLeft) {
  int w = 0, h = 0;
  if (!font || TTF_SizeUTF8(font, text.c_str(), &w, &h) != 0 || w == 0) return std::nullopt;
  if (wrapWidth <= 0) return TextExtent{w, h};
  const int lines = WrappedLineCount(font, text, wrapWidth);
  if (lines < 0) return std::nullopt;
  const int lineSkip = TTF_FontLineSkip(font);
  // A wrapped picture is as wide as the wrap, but for one left-aligned line that is narrower.
  const int width = lines == 1 && alignLeft ? std::min(wrapWidth, w) : wrapWidth;
  return TextExtent{width, std::max(h, lineSkip) + lineSkip * (lines - 1)};
}

}  // namespace eng
