#include "desktop/desktop_run.h"

#include <chrono>
#include <iostream>
#include <stdexcept>

#include "engine/backends/sdl/desktop_backend.h"
#include "engine/backends/sdl/first_frame.h"
#include "engine/engine.h"
#include "startup/app_launch.h"

#ifndef VORN_DEFAULT_ASSET_DIR
#define VORN_DEFAULT_ASSET_DIR "assets"
#endif

int RunDesktop(const LaunchOptions& options) {
  const std::string assets = options.assetDir.empty() ? VORN_DEFAULT_ASSET_DIR : options.assetDir;
  const std::string data = options.dataDir.empty() ? DefaultDataDir() : options.dataDir;
  AppLaunch launch{assets, data, options.scene};
  launch.listener = [](const eng::TraceEvent& e) {
    if (e.kind == "log") std::cerr << e["text"].str() << "\n";
  };
  if (const std::string bad = PrepareAppFolders(launch); !bad.empty()) {
    std::cerr << "error: " << bad << "\n";
    return 2;
  }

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

  const std::unique_ptr<eng::Engine> app = LaunchApp(*backend, launch);
  eng::Engine& engine = *app;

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
