#pragma once
#include <string>

#include "engine/io/assets.h"
#include "engine/platform/draw_list.h"

namespace eng {

// Draws a frame exactly as the window would (the same SdlRenderer, on a software renderer) and
// saves it as a PNG of list.width x list.height. Needs no display and no SDL video. False with
// `error` set when it cannot. `log` hears of what could not be drawn (a font that did not open).
bool SaveScreenshot(const DrawList& list, Assets& assets, const std::string& pngPath,
                    std::string* error, const Assets::LogFn& log = {});

}  // namespace eng
