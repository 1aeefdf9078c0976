#pragma once
// The one fixture of the screen tests: the whole app on the headless virtual clock, on a data
// folder of its own, with every trace event recorded from the launch on. A screen's fixture
// derives from it and adds only what that screen has of its own.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "driver/headless_session.h"
#include "engine/core/result.h"
#include "engine/core/trace.h"
#include "engine/scene/engine.h"
#include "engine/scene/game_object.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_launch.h"

namespace testsupport {

class ScreenTest : public ::testing::Test {
 protected:
  void TearDown() override { session_.reset(); }

  // The headless launch on a fresh data folder, dropping the session and folder of any earlier
  // launch of the test. Not launched yet: `pref` lines run now describe what a previous run left.
  LaunchOptions FreshLaunch(std::uint32_t seed = 7) {
    session_.reset();
    dataDir_.emplace("vorn_screen");
    return HeadlessLaunch(dataDir_->path(), seed);
  }
  void NewSession(const LaunchOptions& options) {
    session_ = std::make_unique<HeadlessSession>(options);
  }
  // Starts the app, recording the trace; its first frame is left to the test.
  void Launch(eng::Trace::Listener listener = {}) {
    session_->Launch(std::move(listener));
    engine().trace().SetRecording(true);
  }

  [[nodiscard]] HeadlessSession& session() { return *session_; }
  [[nodiscard]] eng::Engine& engine() { return session_->engine(); }
  [[nodiscard]] double now() { return engine().time().time; }
  void Frame() { session_->Frame(); }
  void Wait(double seconds) { session_->Wait(seconds); }
  // Runs frames until game time `t`.
  void RunUntil(double t) {
    while (now() + HeadlessSession::kFrame / 2 < t) session_->Frame();
  }
  // Runs frames (at most five seconds of them) until `scene` is the active scene.
  void RunUntilScene(const std::string& scene) {
    for (int i = 0; i < 60 * 5 && engine().activeSceneName() != scene; ++i) session_->Frame();
    ASSERT_EQ(engine().activeSceneName(), scene);
  }

  // One driver command, as a script line would give it.
  void Run(const std::string& command, std::vector<std::string> args = {}) {
    const eng::Result<void> done = session_->Execute({0, command, std::move(args)});
    ASSERT_TRUE(done) << command << ": " << done.error();
  }
  void Tap(const std::string& path) { Run("tap", {path}); }
  eng::GameObject& Object(const std::string& path) {
    eng::GameObject* o = engine().FindByPath(path);
    EXPECT_NE(o, nullptr) << path;
    if (!o) throw std::runtime_error("no object " + path);
    return *o;
  }

  // Trace events of one kind from game time `after` on.
  std::vector<eng::TraceEvent> Of(const std::string& kind, double after = 0) {
    std::vector<eng::TraceEvent> out;
    for (const auto& e : engine().trace().OfKind(kind))
      if (e.t >= after - 1e-9) out.push_back(e);
    return out;
  }
  std::vector<std::string> LogLines(double after = 0) {
    std::vector<std::string> lines;
    for (const auto& e : Of("log", after)) lines.push_back(e["text"].str());
    return lines;
  }

 private:
  std::optional<TempDir> dataDir_;  // before the session, which keeps its store in it
  std::unique_ptr<HeadlessSession> session_;
};

}  // namespace testsupport
