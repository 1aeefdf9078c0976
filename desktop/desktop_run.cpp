/*
 * Turns launch options into one of two desktop runs: the windowed app with its frame loop, or a
 * pass without a window that delivers due reminders and returns. Both fall back to the same
 * default folders and describe the reminder timer through one helper, so they name the same
 * program and folders. The windowed run keeps a fixed order: prepare the folders, take the folder
 * lock, open the backend, give the bridge its timer setup and window, launch the app, then loop. A
 * failure it detects before the loop goes to stderr and returns 2.
 */
#include "desktop/desktop_run.h"

#include <SDL.h>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <stdexcept>

#include "desktop/reminder_delivery.h"
#include "engine/backends/linux/desktop_bridge.h"
#include "engine/backends/sdl/first_frame.h"
#include "engine/backends/sdl/sdl_backend.h"
#include "engine/io/folder_lock.h"
#include "engine/scene/engine.h"
#include "startup/app_launch.h"

namespace {

// The kernel's link to the running binary gives a path that depends on neither PATH nor the
// working directory. An unreadable link gives an empty string instead of an exception.
std::string ProgramPath() {
  std::error_code ec;
  const auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : p.string();
}

eng::ReminderTimerSetup TimerSetup(const std::string& assets, const std::string& data) {
  std::error_code ec;
  eng::ReminderTimerSetup s;
  s.program = ProgramPath();
  // One folder, one timer name: the same folder however it was written on the command line.
  s.dataDir = std::filesystem::weakly_canonical(std::filesystem::absolute(data, ec), ec).string();
  // Made absolute because a process started later may have another working directory.
  s.assetDir = std::filesystem::absolute(assets, ec).string();
  s.unitDir = eng::UserUnitDir();
  return s;
}

}  // namespace

int RunReminderDelivery(const LaunchOptions& options) {
  const std::string assets = options.assetDir.empty() ? VORN_DEFAULT_ASSET_DIR : options.assetDir;
  const std::string data = options.dataDir.empty() ? DefaultDataDir() : options.dataDir;
  DeliveryOptions o;
  o.dataDir = data;
  o.assetDir = assets;
  o.timer = TimerSetup(assets, data);
  o.log = [](const std::string& line) { std::cerr << line << "\n"; };
  // A copy, captured by value below, so the callback need not refer back to the options object
  // that stores it.
  const eng::ReminderTimerSetup setup = *o.timer;
  o.openApp = [setup, log = o.log] {
    OpenAppFromReminder(setup.program, setup.dataDir, setup.assetDir, setup.busAddress, log);
  };
  return DeliverDueReminders(o);
}

int RunDesktop(const LaunchOptions& options) {
  const std::string assets = options.assetDir.empty() ? VORN_DEFAULT_ASSET_DIR : options.assetDir;
  const std::string data = options.dataDir.empty() ? DefaultDataDir() : options.dataDir;
  AppLaunch launch{assets, data, options.scene};
  launch.listener = [](const eng::TraceEvent& e) {
    if (e.kind == "log") std::cerr << e["text"].str() << "\n";
  };
  if (const eng::Result<void> ready = PrepareAppFolders(launch); !ready) {
    std::cerr << "error: " << ready.error() << "\n";
    return 2;
  }
  // Two windows on one folder would each save over the other's settings.
  const eng::Result<eng::FolderLock> lock = eng::FolderLock::Take(data);
  // The lock is a local of this function, so it is held until after Shutdown has run.
  if (!lock) {
    std::cerr << "error: " << lock.error() << "\n";
    // A child who opened the app twice sees why nothing new came up.
    if (SDL_Init(SDL_INIT_VIDEO) == 0) {
      SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, "99 Names of Allah",
                               "99 Names of Allah is already open.", nullptr);
      SDL_Quit();
    }
    return 2;
  }

  eng::SdlOptions window;
  window.assetRoot = assets;
  if (options.screenGiven) {
    window.width = options.screenWidth;
    window.height = options.screenHeight;
  }
  // Declared before the backend and the app: locals are destroyed in reverse order, so the bridge
  // outlives both.
  eng::DesktopBridge bridge(data, [](const std::string& line) { std::cerr << line << '\n'; });
  eng::Result<std::unique_ptr<eng::SdlBackend>> opened = eng::SdlBackend::Open(window, bridge);
  if (!opened) {
    std::cerr << "error: " << opened.error() << "\n";
    return 2;
  }
  const std::unique_ptr<eng::SdlBackend> backend = std::move(opened).value();
  bridge.DeliverPlan(TimerSetup(assets, data));
  bridge.SetWindow(backend->window());

  const std::unique_ptr<eng::Engine> app = LaunchApp(*backend, launch);
  eng::Engine& engine = *app;

  using Clock = std::chrono::steady_clock;
  // Read after LaunchApp, so loading time is not counted in the first step. The steady clock keeps
  // dt from going negative when the system time is changed.
  auto last = Clock::now();
  bool first = true;
  while (backend->PumpEvents(engine)) {
    const auto now = Clock::now();
    const double dt = std::chrono::duration<double>(now - last).count();
    last = now;
    engine.Step(dt);
    // A quit asked for during the step leaves before anything more is drawn, and still passes
    // through Shutdown below.
    if (engine.quitRequested()) break;
    backend->DrawFrame(engine.BuildDrawList());
    bridge.FlushPlan();  // after the frame is on screen, never before it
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
