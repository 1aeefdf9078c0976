#pragma once
#include <memory>
#include <string>

#include "engine/core/result.h"
#include "engine/platform/backend.h"
#include "engine/scene/engine.h"

// What every front end (the window, the automation driver, the browser) starts the app with.
struct AppLaunch {
  std::string assetDir;  // what the build copied: pictures, sounds, fonts, the names
  std::string dataDir;   // where the app keeps the store, the usage report and the reminder plan
  std::string scene;     // opened after the start-up scene instead of the home screen
  eng::Trace::Listener listener = {};
};

// Checks the names content and makes the data folder; the failure says what stands in the way.
[[nodiscard]] eng::Result<void> PrepareAppFolders(const AppLaunch& launch);

// Makes the engine: the store in the data folder and the scene list. What the app keeps for
// the launch lives in the engine's context, so every launch starts clean. The first Step opens
// the start-up scene.
[[nodiscard]] std::unique_ptr<eng::Engine> LaunchApp(eng::Backend& backend,
                                                     const AppLaunch& launch);
