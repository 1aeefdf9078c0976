#pragma once
#include <array>
#include <string_view>

// The names of the app's scenes, the one place that spells them. The screens load each other by
// these names, the driver's `--scene` takes them, and the browser page's `?scene=` list
// (web/page/app.js) is checked against `kOpenable` by a test.
namespace scene_names {
inline constexpr const char* kStartup = "0_Startup";
inline constexpr const char* kHomepage = "1_Homepage";
inline constexpr const char* kFlashCard = "2_FlashCard";
inline constexpr const char* kMiniGame = "3_MiniGame";
inline constexpr const char* kStarSky = "4_StarSky";

// The scenes a launch can open after the start-up scene, which always opens by itself first.
inline constexpr std::array<std::string_view, 4> kOpenable = {kHomepage, kFlashCard, kMiniGame,
                                                              kStarSky};

[[nodiscard]] constexpr bool IsOpenable(std::string_view name) {
  for (std::string_view s : kOpenable)
    if (s == name) return true;
  return false;
}
}  // namespace scene_names
