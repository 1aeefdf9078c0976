/*
 * Runs the app without a window on a virtual clock and plays a script against it. RunScript checks
 * the script, clock, names and data folder, runs the set-up lines, launches with a listener that
 * prints trace events, then hands the remaining lines to Execute. The flags launched_ and
 * finished_ each turn true once and decide which calls still act. Frame, RunScript and the
 * destructor all end the app through Finish, so the quit event is emitted at most once.
 */
#include "driver/headless_session.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/names_content.h"
#include "driver/driver_commands.h"
#include "engine/io/folder_lock.h"
#include "engine/io/prefs_store.h"
#include "startup/app_launch.h"

namespace {

// tm_gmtoff is in seconds east of UTC and the offset is passed in minutes: two hours ahead gives
// 7200 / 60 = 120.
eng::LocalDateTime SystemNow() {
  const auto now = std::chrono::system_clock::now();
  const double seconds = std::chrono::duration<double>(now.time_since_epoch()).count();
  std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&t, &local);
  return eng::LocalDateTime::fromUnixSeconds(seconds, static_cast<int>(local.tm_gmtoff / 60));
}

}  // namespace

HeadlessSession::HeadlessSession(const LaunchOptions& options) : options_(options) {
  if (options_.dataDir.empty()) options_.dataDir = DefaultDataDir();
  if (options_.assetDir.empty()) options_.assetDir = VORN_DEFAULT_ASSET_DIR;
  eng::LocalDateTime launch = SystemNow();
  // A clock text that does not parse leaves the system time in place; RunScript reports it before
  // it makes a session.
  if (options_.clock)
    if (auto c = ParseLaunchClock(*options_.clock)) launch = *c;
  backend_ =
      std::make_unique<eng::HeadlessBackend>(eng::Vec2{static_cast<float>(options_.screenWidth),
                                                       static_cast<float>(options_.screenHeight)},
                                             launch);
}

HeadlessSession::~HeadlessSession() {
  if (engine_) Finish();
}

eng::Result<void> HeadlessSession::MakeDataDir() {
  std::error_code ec;
  std::filesystem::create_directories(options_.dataDir, ec);
  if (!ec && std::filesystem::is_directory(options_.dataDir, ec)) return {};
  return eng::Failure{"cannot make the data folder " + options_.dataDir + ": " +
                      (ec ? ec.message() : std::string("a file is in its place"))};
}

void HeadlessSession::Launch(eng::Trace::Listener listener) {
  if (launched_) return;
  launched_ = true;
  earlyPrefs_.reset();  // every write is on disk; the app reads the store afresh
  // Checked before the launch where it matters; here only made again if it went meanwhile.
  (void)MakeDataDir();
  engine_ = LaunchApp(*backend_,
                      {options_.assetDir, options_.dataDir, options_.scene, std::move(listener)});
  backend_->virtualClock().Follow(&engine_->time());
  if (options_.seed) engine_->random().Seed(*options_.seed);
}

void HeadlessSession::Frame() {
  if (finished_) return;
  engine_->Step(kFrame);
  if (engine_->quitRequested()) Finish();
}

// Rounds to the nearest whole frame: 0.5 s is 30 frames, 0.01 s is 1 and 0.005 s none. The pause
// is asked anew for each frame, since a frame can change it, and a quit ends the wait early.
void HeadlessSession::Wait(double seconds) {
  const long frames = std::lround(seconds / kFrame);
  for (long i = 0; i < frames && !finished_; ++i) {
    if (engine_->paused())
      backend_->virtualClock().Advance(kFrame);
    else
      Frame();
  }
}

void HeadlessSession::Finish() {
  if (finished_ || !engine_) return;
  // Set before Shutdown, so a call to Finish from within it returns at once.
  finished_ = true;
  engine_->Shutdown();
  engine_->trace().Emit("quit", {});
}

// Opened on first use and shared by later calls until Launch destroys it, so a reference from here
// must not be kept past the launch.
eng::PrefsStore& HeadlessSession::PrefsBeforeLaunch() {
  if (!earlyPrefs_)
    earlyPrefs_ = std::make_unique<eng::PrefsStore>(options_.dataDir + "/prefs.txt");
  return *earlyPrefs_;
}

eng::Result<void> HeadlessSession::Execute(const ScriptLine& l) {
  const DriverCommand* command = FindDriverCommand(l.command);
  if (!command) return eng::Failure{"unknown command '" + l.command + "'"};
  if (eng::Result<void> fits = command->form(l.args); !fits) return fits;
  // Tested before the automatic launch below, or a command meant for what a previous run left
  // would start the app.
  if (!launched_ && command->beforeLaunch) return command->beforeLaunch(*this, l);
  if (!launched_) {
    Launch();
    Frame();
  }
  if (finished_) return eng::Failure{"the app has quit"};
  return command->run(*this, l);
}

int RunScript(const LaunchOptions& options, std::ostream& out, std::ostream& err) {
  std::ifstream in(options.script);
  if (!in) {
    err << "error: cannot read the script " << options.script << "\n";
    return 2;
  }
  std::stringstream text;
  text << in.rdbuf();
  // Success also means every command name is known, so the lookups below use FindDriverCommand's
  // result without a null test.
  const eng::Result<Script> script = ParseScript(options.script, text.str());
  if (!script) {
    err << "error: " << script.error() << "\n";
    return 2;
  }
  if (options.clock)
    if (const auto clock = ParseLaunchClock(*options.clock); !clock) {
      err << "error: " << clock.error() << "\n";
      return 2;
    }
  const std::string assets = options.assetDir.empty() ? VORN_DEFAULT_ASSET_DIR : options.assetDir;
  if (const auto& names = ReadNamesContent(assets); !names) {
    err << "error: " << names.error() << "\n";
    return 2;
  }
  HeadlessSession session(options);
  if (const eng::Result<void> made = session.MakeDataDir(); !made) {
    err << "error: " << made.error() << "\n";
    return 2;
  }
  // As for the window: one running app per data folder.
  const eng::Result<eng::FolderLock> lock =
      eng::FolderLock::Take(options.dataDir.empty() ? DefaultDataDir() : options.dataDir);
  if (!lock) {
    err << "error: " << lock.error() << "\n";
    return 2;
  }
  // Lines of the set-up (before the first line that ends it) that can run before the launch
  // describe what a previous run left.
  auto beforeLaunch = [&](std::size_t i) {
    return FindDriverCommand(script->lines[i].command)->beforeLaunch != nullptr;
  };
  // Ends as the index of the first line that ends the set-up, or the line count if none does. With
  // lines A, B, C, D where A and D can run early and C ends the set-up, setUp is 2: A runs now,
  // then B, C and D after the launch.
  std::size_t setUp = 0;
  for (; setUp < script->lines.size(); ++setUp) {
    const ScriptLine& l = script->lines[setUp];
    if (FindDriverCommand(l.command)->endsSetUp) break;
    // Execute would launch the app for such a line, without the listener, and the Launch below
    // would then do nothing.
    if (!beforeLaunch(setUp)) continue;
    if (const eng::Result<void> done = session.Execute(l); !done) {
      err << "error: " << script->file << ":" << l.number << ": " << done.error() << "\n";
      return 2;
    }
  }
  session.Launch([&out](const eng::TraceEvent& e) { out << e.toJsonLine() << "\n"; });
  session.Frame();
  for (std::size_t i = 0; i < script->lines.size(); ++i) {
    const ScriptLine& l = script->lines[i];
    if (i < setUp && beforeLaunch(i)) continue;
    if (const eng::Result<void> done = session.Execute(l); !done) {
      out.flush();
      err << "error: " << script->file << ":" << l.number << ": " << done.error() << "\n";
      return 2;
    }
    if (session.finished()) break;
  }
  // Comes before the flush, so the quit event of a script that never quits is written too.
  session.Finish();
  out.flush();
  return 0;
}
