#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "desktop/launch_options.h"
#include "engine/backends/headless/headless_backend.h"
#include "engine/engine.h"

// One line of an automation script.
struct ScriptLine {
  int number = 0;
  std::string command;
  std::vector<std::string> args;
};

struct Script {
  std::string file;
  std::vector<ScriptLine> lines;
};

// Reads a script and checks the form of every line. On a bad line returns nullopt and an error
// "FILE:LINE: what is wrong".
[[nodiscard]] std::optional<Script> ParseScript(const std::string& file, const std::string& text,
                                                std::string* error);

// The --clock text: a local date-time with its UTC offset (or "Z"), with a fraction of one to
// seven digits or none.
[[nodiscard]] std::optional<eng::LocalDateTime> ParseLaunchClock(std::string text);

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
  // Makes the data folder; false with `error` set when it cannot be made.
  bool MakeDataDir(std::string* error);
  // Runs one command; false with `error` set when it cannot be carried out.
  bool Execute(const ScriptLine& line, std::string* error);
  // Advances whole frames of 1/60 s (only the device clock moves while paused).
  void Wait(double seconds);
  void Frame();
  [[nodiscard]] bool finished() const { return finished_; }
  // Runs the quit step once.
  void Finish();

  static constexpr double kFrame = 1.0 / 60.0;
  // Frames a back key may take to reach a fixed tick before the driver gives up on it.
  static constexpr int kMaxFramesForKey = 8;

 private:
  [[nodiscard]] eng::GameObject* Resolve(const std::string& path, std::string* error);
  [[nodiscard]] eng::Vec2 CentreOf(eng::GameObject& o) const;
  void Tap(eng::GameObject& o);
  // Answers the open grown-up gate rightly ("answer"), wrongly ("wrong"), or closes it.
  bool AnswerGate(const std::string& how, std::string* error);
  static bool WritePref(eng::PrefsStore& prefs, const ScriptLine& line, std::string* error);
  void EmitState();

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
