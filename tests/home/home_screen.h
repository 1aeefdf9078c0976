#pragma once
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "driver/headless_session.h"
#include "engine/core/trace.h"
#include "engine/scene/engine.h"
#include "home/home_manager.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_launch.h"

// The app on the virtual clock, past the start of the home screen.
class HomeScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    LaunchOptions o = testsupport::HeadlessLaunch(dataDir_.path(), 7);
    session_ = std::make_unique<HeadlessSession>(o);
    session_->Launch();
    engine().trace().SetRecording(true);
    session_->Frame();
    for (int i = 0; i < 60 * 5 && !engine().FindObjectOfType<HomeManager>(); ++i) session_->Frame();
    session_->Frame();  // the home screen's first frame: its start steps
    home_ = engine().FindObjectOfType<HomeManager>();
    ASSERT_NE(home_, nullptr);
  }
  void TearDown() override { session_.reset(); }

  eng::Engine& engine() { return session_->engine(); }
  HeadlessSession& session() { return *session_; }
  HomeManager& home() { return *home_; }
  [[nodiscard]] double now() { return engine().time().time; }
  void Wait(double seconds) { session_->Wait(seconds); }
  void Frame() { session_->Frame(); }
  void RunUntil(double t) {
    while (now() + HeadlessSession::kFrame / 2 < t) session_->Frame();
  }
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
  // Kinds in order from `after` on, of the kinds asked for.
  std::vector<std::string> Sequence(const std::vector<std::string>& kinds, double after) {
    std::vector<std::string> out;
    for (const auto& e : engine().trace().events())
      if (e.t >= after - 1e-9)
        for (const auto& k : kinds)
          if (e.kind == k) out.push_back(k);
    return out;
  }

  static constexpr const char* kInfoBox = "Canvas/InfoBoxHolder/InfoBox";
  static constexpr const char* kDim = "Canvas/BlackBackgroundPopup";
  static constexpr const char* kGate = "Canvas/GrownUpGate";

 private:
  testsupport::TempDir dataDir_{"vorn_home"};
  std::unique_ptr<HeadlessSession> session_;
  HomeManager* home_ = nullptr;
};
