#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "driver/clock_text.h"
#include "driver/launch_options.h"
#include "driver/script.h"
#include "engine/backends/headless/headless_backend.h"
#include "engine/core/result.h"
#include "engine/scene/engine.h"

// The real app on the virtual clock: frames of 1/60 s, fixed ticks of 1/50 s.
class HeadlessSession {
 public:
  explicit HeadlessSession(const LaunchOptions& options);
  ~HeadlessSession();
  HeadlessSession(const HeadlessSession&) = delete;
  HeadlessSession& operator=(const HeadlessSession&) = delete;

  [[nodiscard]] eng::Engine& engine() { return *engine_; }
  [[nodiscard]] eng::HeadlessBackend& backend() { return *backend_; }

  // Starts the app (the first frame). Preference lines given before are written first, as a
  // previous run would have left them.
  void Launch(eng::Trace::Listener listener = {});
  [[nodiscard]] bool launched() const { return launched_; }
  // Makes the data folder; the failure says why it cannot be made.
  eng::Result<void> MakeDataDir();
  // Runs one command of the driver's table (checking its form first); the failure says why it
  // cannot be carried out.
  eng::Result<void> Execute(const ScriptLine& line);
  // Advances whole frames of 1/60 s (only the device clock moves while paused).
  void Wait(double seconds);
  void Frame();
  // The store as a previous run left it, to write before the app starts.
  [[nodiscard]] eng::PrefsStore& PrefsBeforeLaunch();
  [[nodiscard]] bool finished() const { return finished_; }
  // Runs the quit step once.
  void Finish();

  static constexpr double kFrame = 1.0 / 60.0;

 private:
  LaunchOptions options_;
  std::unique_ptr<eng::HeadlessBackend> backend_;
  std::unique_ptr<eng::Engine> engine_;
  std::unique_ptr<eng::PrefsStore> earlyPrefs_;  // the store a previous run left, before launch
  bool launched_ = false;
  bool finished_ = false;
};

// Runs a script file and prints every event as one JSON line. Exit code 0, or 2 for a bad
// script or command line.
int RunScript(const LaunchOptions& options, std::ostream& out, std::ostream& err);
