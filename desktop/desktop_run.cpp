#include "desktop/desktop_run.h"

#include <chrono>
#include <filesystem>
#include <iostream>
#include <stdexcept>

#include "app/names_content.h"
#include "app/vorn_init.h"
#include "engine/backends/sdl/desktop_backend.h"
#include "engine/backends/sdl/first_frame.h"
#include "engine/engine.h"
#include "startup/scene_list.h"
#include "startup/vorn_initialization.h"

#ifndef VORN_DEFAULT_ASSET_DIR
#define VORN_DEFAULT_ASSET_DIR "assets"
#endif

int RunDesktop(const LaunchOptions& options) {
  const std::string assets = options.assetDir.empty() ? VORN_DEFAULT_ASSET_DIR : options.assetDir;
  const std::string data = options.dataDir.empty() ? DefaultDataDir() : options.dataDir;
  if (const std::string bad = CheckNamesContent(assets); !bad.empty()) {
    std::cerr << "error: " << bad << "\n";
    return 2;
  }
  std::error_code ec;
  std::filesystem::create_directories(data, ec);
  if (ec) {
    std::cerr << "error: cannot make the data folder " << data << ": " << ec.message() << "\n";
    return 2;
  }

  Vorn_Init::ResetForNewRun();
  Vorn_Initialization::sceneAfterStartup = options.scene;
  eng::DesktopOptions desktop;
  desktop.assetRoot = assets;
  desktop.dataDir = data;
  if (options.screenGiven) {
    desktop.width = options.screenWidth;
    desktop.height = options.screenHeight;
  }
  std::unique_ptr<eng::DesktopBackend> backend;
  try {
    backend = std::make_unique<eng::DesktopBackend>(desktop);
  } catch (const std::exception& e) {
    std::cerr << "error: cannot open the window: " << e.what() << "\n";
    return 2;
  }

  eng::EngineConfig config;
  config.assetRoot = assets;
  config.prefsPath = data + "/prefs.txt";
  config.dataDir = data;
  config.listener = [](const eng::TraceEvent& e) {
    if (e.kind == "log") std::cerr << e["text"].str() << "\n";
  };
  eng::Engine engine(*backend, config);
  engine.SetBuildList(AppBuildList());

  using Clock = std::chrono::steady_clock;
  auto last = Clock::now();
  bool first = true;
  while (backend->PumpEvents(engine)) {
    const auto now = Clock::now();
    const double dt = std::chrono::duration<double>(now - last).count();
    last = now;
    engine.Step(dt);
    if (engine.quitRequested()) break;
    backend->Present(engine.BuildDrawList());
    if (first) {
      first = false;
      if (options.firstFrameExit) {
        eng::PrintFirstFrameTiming();
        break;
      }
    }
  }
  engine.Shutdown();
  return 0;
}
