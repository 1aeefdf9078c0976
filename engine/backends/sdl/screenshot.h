#pragma once
#include <string>

#include "engine/core/result.h"
#include "engine/io/assets.h"
#include "engine/platform/draw_list.h"

namespace eng {

// Draws a frame exactly as the window would (the same SdlRenderer, on a software renderer) and
// saves it as a PNG of list.width x list.height. Needs no display and no SDL video. The failure
// says why it could not. `log` hears of what could not be drawn (a font that did not open).
[[nodiscard]] Result<void> SaveScreenshot(const DrawList& list, Assets& assets,
                                          const std::string& pngPath,
                                          const Assets::LogFn& log = {});

}  // namespace eng
