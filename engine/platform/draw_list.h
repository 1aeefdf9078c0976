#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/io/assets.h"

namespace eng {

enum class TextAlign { Left, Center, Right };

// One frame as a list of pictures and texts in screen pixels, back to front. Backends draw it.
struct DrawItem {
  enum class Kind { Picture, Rect, Text };
  Kind kind = Kind::Rect;
  Sprite sprite;
  std::string text;
  FontFace font = FontFace::RoundedBold;
  float fontPx = 0;     // font size in pixels
  float minFontPx = 0;  // may shrink to this to fit
  TextAlign align = TextAlign::Center;
  bool rightToLeft = false;
  RectF dest;
  float rotation = 0;  // degrees, clockwise on screen
  Color color;
  std::optional<RectF> clip;
};

struct DrawList {
  int width = 0, height = 0;  // pixels
  Color clear{0, 0, 0, 1};
  std::vector<DrawItem> items;
};

}  // namespace eng
