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
// knows nothing of the app; a backend knows the engine only.
inline const std::vector<Layer> kLayers = {
    {"engine", {}},
    {"engine/backends/headless", {"engine"}},
    {"engine/backends/sdl", {"engine"}},
    {"analytics", {"engine"}},
    {"audio", {"engine"}},
    {"dialogs", {"engine"}},
    {"app", {"analytics", "audio", "dialogs", "engine"}},
    {"notifications", {"app", "analytics", "audio", "dialogs", "engine"}},
    {"home", {"notifications", "app", "analytics", "audio", "dialogs", "engine"}},
    {"flashcards", {"notifications", "app", "analytics", "audio", "dialogs", "engine"}},
    {"minigame", {"notifications", "app", "analytics", "audio", "dialogs", "engine"}},
    {"sky", {"notifications", "app", "analytics", "audio", "dialogs", "engine"}},
    {"startup",
     {"home", "flashcards", "minigame", "sky", "notifications", "app", "analytics", "audio",
      "dialogs", "engine"}},
    {"driver",
     {"startup", "home", "flashcards", "minigame", "sky", "notifications", "app", "analytics",
      "audio", "dialogs", "engine", "engine/backends/headless", "engine/backends/sdl"}},
    {"desktop",
     {"driver", "startup", "home", "flashcards", "minigame", "sky", "notifications", "app",
      "analytics", "audio", "dialogs", "engine", "engine/backends/sdl"}},
    {"web",
     {"startup", "home", "flashcards", "minigame", "sky", "notifications", "app", "analytics",
      "audio", "dialogs", "engine", "engine/backends/sdl"}},
};

// Top folders that are not product code: their own programs and tests, and build outputs.
inline constexpr std::string_view kNotProduct[] = {"tests", "bench", "tools",
                                                   "fuzz",  "build", "out"};

// Every include under `root` that crosses the layers the wrong way, and every source in a folder
// the table does not know, as "path:line: what is wrong". Empty when the tree keeps the layers.
std::vector<std::string> WrongWayIncludes(const std::filesystem::path& root,
                                          const std::vector<Layer>& table = kLayers);

}  // namespace layers
