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

// The engine's modules, top down: every layer above the engine may use all of them.
inline constexpr std::string_view kEngine[] = {"engine/scene", "engine/platform", "engine/time",
                                               "engine/io", "engine/core"};
// `folders` and the whole engine.
inline std::vector<std::string_view> AndEngine(std::vector<std::string_view> folders) {
  folders.insert(folders.end(), std::begin(kEngine), std::end(kEngine));
  return folders;
}

// Bottom up. A screen uses the app shell and the subsystems, never another screen; the engine
// knows nothing of the app; a backend knows the engine only, a platform's services also the SDL
// window they answer for. Inside the engine the platform interface sits below the scene, so a
// backend's view of the machine holds no component.
inline const std::vector<Layer> kLayers = {
    {"engine/core", {}},
    {"engine/io", {"engine/core"}},
    {"engine/time", {"engine/core"}},
    {"engine/platform", {"engine/time", "engine/io", "engine/core"}},
    {"engine/scene", {"engine/platform", "engine/time", "engine/io", "engine/core"}},
    {"engine/backends/headless", AndEngine({})},
    {"engine/backends/sdl", AndEngine({})},
    {"engine/backends/linux", AndEngine({"engine/backends/sdl"})},
    {"engine/backends/web", AndEngine({"engine/backends/sdl"})},
    {"analytics", AndEngine({})},
    {"audio", AndEngine({})},
    {"dialogs", AndEngine({})},
    {"app", AndEngine({"analytics", "audio", "dialogs"})},
    {"notifications", AndEngine({"app", "analytics", "audio", "dialogs"})},
    {"home", AndEngine({"notifications", "app", "analytics", "audio", "dialogs"})},
    {"flashcards", AndEngine({"notifications", "app", "analytics", "audio", "dialogs"})},
    {"minigame", AndEngine({"notifications", "app", "analytics", "audio", "dialogs"})},
    {"sky", AndEngine({"notifications", "app", "analytics", "audio", "dialogs"})},
    {"startup", AndEngine({"home", "flashcards", "minigame", "sky", "notifications", "app",
                           "analytics", "audio", "dialogs"})},
    {"driver", AndEngine({"startup", "home", "flashcards", "minigame", "sky", "notifications",
                          "app", "analytics", "audio", "dialogs", "engine/backends/headless",
                          "engine/backends/sdl"})},
    {"desktop", AndEngine({"driver", "startup", "home", "flashcards", "minigame", "sky",
                           "notifications", "app", "analytics", "audio", "dialogs",
                           "engine/backends/linux", "engine/backends/sdl"})},
    {"web",
     AndEngine({"startup", "home", "flashcards", "minigame", "sky", "notifications", "app",
                "analytics", "audio", "dialogs", "engine/backends/sdl", "engine/backends/web"})},
};

// Top folders that are not product code: their own programs and tests, and build outputs.
inline constexpr std::string_view kNotProduct[] = {"tests", "bench", "tools",
                                                   "fuzz",  "build", "out"};

// Every include under `root` that crosses the layers the wrong way, and every source in a folder
// the table does not know, as "path:line: what is wrong". Empty when the tree keeps the layers.
std::vector<std::string> WrongWayIncludes(const std::filesystem::path& root,
                                          const std::vector<Layer>& table = kLayers);

}  // namespace layers
