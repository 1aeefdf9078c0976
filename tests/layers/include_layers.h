#pragma once
// Which folder may include which: the layering of the code as a table, and the check that reads
// every include of the product code against it.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace layers {

struct Layer {
  std::string_view folder;                   // as in an include: "engine/backends/sdl"
  std::vector<std::string_view> mayInclude;  // besides its own files
};

// Bottom up. A screen uses the app shell and the subsystems, never another screen; the engine
// knows nothing of the app; a backend knows the engine only. Inside the engine the platform
// interface sits below the scene, so a backend's view of the machine holds no component.
inline const std::vector<Layer> kLayers = {
    {"engine/core", {}},
    {"engine/io", {"engine/core"}},
    {"engine/time", {"engine/core"}},
    {"engine/platform", {"engine/time", "engine/io", "engine/core"}},
    {"engine/scene", {"engine/platform", "engine/time", "engine/io", "engine/core"}},
    {"engine/backends/headless",
     {"engine/scene", "engine/platform", "engine/time", "engine/io", "engine/core"}},
    {"engine/backends/sdl",
     {"engine/scene", "engine/platform", "engine/time", "engine/io", "engine/core"}},
    {"analytics", {"engine/scene", "engine/platform", "engine/time", "engine/io", "engine/core"}},
    {"audio", {"engine/scene", "engine/platform", "engine/time", "engine/io", "engine/core"}},
    {"dialogs", {"engine/scene", "engine/platform", "engine/time", "engine/io", "engine/core"}},
    {"app",
     {"analytics", "audio", "dialogs", "engine/scene", "engine/platform", "engine/time",
      "engine/io", "engine/core"}},
    {"notifications",
     {"app", "analytics", "audio", "dialogs", "engine/scene", "engine/platform", "engine/time",
      "engine/io", "engine/core"}},
    {"home",
     {"notifications", "app", "analytics", "audio", "dialogs", "engine/scene", "engine/platform",
      "engine/time", "engine/io", "engine/core"}},
    {"flashcards",
     {"notifications", "app", "analytics", "audio", "dialogs", "engine/scene", "engine/platform",
      "engine/time", "engine/io", "engine/core"}},
    {"minigame",
     {"notifications", "app", "analytics", "audio", "dialogs", "engine/scene", "engine/platform",
      "engine/time", "engine/io", "engine/core"}},
    {"sky",
     {"notifications", "app", "analytics", "audio", "dialogs", "engine/scene", "engine/platform",
      "engine/time", "engine/io", "engine/core"}},
    {"startup",
     {"home", "flashcards", "minigame", "sky", "notifications", "app", "analytics", "audio",
      "dialogs", "engine/scene", "engine/platform", "engine/time", "engine/io", "engine/core"}},
    {"driver",
     {"startup", "home", "flashcards", "minigame", "sky", "notifications", "app", "analytics",
      "audio", "dialogs", "engine/scene", "engine/platform", "engine/time", "engine/io",
      "engine/core", "engine/backends/headless", "engine/backends/sdl"}},
    {"desktop",
     {"driver", "startup", "home", "flashcards", "minigame", "sky", "notifications", "app",
      "analytics", "audio", "dialogs", "engine/scene", "engine/platform", "engine/time",
      "engine/io", "engine/core", "engine/backends/sdl"}},
    {"web",
     {"startup", "home", "flashcards", "minigame", "sky", "notifications", "app", "analytics",
      "audio", "dialogs", "engine/scene", "engine/platform", "engine/time", "engine/io",
      "engine/core", "engine/backends/sdl"}},
};

// Top folders that are not product code: their own programs and tests, and build outputs.
inline constexpr std::string_view kNotProduct[] = {"tests", "bench", "tools",
                                                   "fuzz",  "build", "out"};

// Every include under `root` that crosses the layers the wrong way, and every source in a folder
// the table does not know, as "path:line: what is wrong". Empty when the tree keeps the layers.
std::vector<std::string> WrongWayIncludes(const std::filesystem::path& root,
                                          const std::vector<Layer>& table = kLayers);

}  // namespace layers
