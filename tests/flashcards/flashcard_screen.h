#pragma once
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "app/vorn_init.h"
#include "driver/headless_session.h"
#include "engine/core/trace.h"
#include "engine/scene/audio.h"
#include "engine/scene/engine.h"
#include "engine/scene/game_object.h"
#include "engine/scene/ui.h"
#include "flashcards/flow_view.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_launch.h"

// The app on the virtual clock, opened straight on the flash cards after the start-up scene.
struct ScreenSetup {
  int width = 720;
  int height = 1280;
  bool throughHome = false;  // tap the home screen's button and come in through the curtain
  std::vector<std::pair<std::string, int>> storedPrefs;  // as a previous run left them
};

class FlashCardScreen : public ::testing::Test {
 protected:
  void TearDown() override { session_.reset(); }

  // Launches and runs until the first frame of the flash-card scene.
  void Open(const ScreenSetup& setup = {}) {
    LaunchOptions o = testsupport::HeadlessLaunch(dataDir_.path(), 7);
    o.scene = setup.throughHome ? "" : "2_FlashCard";
    o.screenWidth = setup.width;
    o.screenHeight = setup.height;
    session_ = std::make_unique<HeadlessSession>(o);
    for (const auto& [key, value] : setup.storedPrefs) {
      const eng::Result<void> done =
          session_->Execute({0, "pref", {key, "int", std::to_string(value)}});
      ASSERT_TRUE(done) << done.error();
    }
    session_->Launch();
    engine().trace().SetRecording(true);
    session_->Frame();
    if (setup.throughHome) {
      RunUntilScene("1_Homepage");
      session_->Wait(0.5);
      Tap("Canvas/FlashCardButton");
    }
    RunUntilScene("2_FlashCard");
    openedAt_ = now();
    flow_ = FlowView::Instance(engine());
    ASSERT_NE(flow_, nullptr);
  }

  void RunUntilScene(const std::string& scene) {
    for (int i = 0; i < 60 * 5 && engine().activeSceneName() != scene; ++i) session_->Frame();
    ASSERT_EQ(engine().activeSceneName(), scene);
  }

  HeadlessSession& session() { return *session_; }
  eng::Engine& engine() { return session_->engine(); }
  FlowView& flow() { return *flow_; }
  [[nodiscard]] double now() { return engine().time().time; }
  // Seconds since the flash-card scene was loaded (its objects created).
  [[nodiscard]] double sinceOpen() { return now() - openedAt_; }
  // Game time at which the screen's start routine ran.
  [[nodiscard]] double startedAt() {
    for (const auto& e : engine().trace().OfKind("screen_view"))
      if (e["name"].str() == "Flash Cards") return e.t;
    ADD_FAILURE() << "the screen has not started";
    return 0;
  }
  // Runs frames until game time `t`.
  void RunUntil(double t) {
    while (now() + HeadlessSession::kFrame / 2 < t) session_->Frame();
  }
  // Past the start sequence, with the first card's name spoken to its end.
  void Settle() {
    session_->Frame();
    RunUntil(startedAt() + 2.0);
  }
  void Wait(double seconds) { session_->Wait(seconds); }

  eng::GameObject& Object(const std::string& path) {
    eng::GameObject* o = engine().FindByPath(path);
    EXPECT_NE(o, nullptr) << path;
    if (!o) throw std::runtime_error("no object " + path);
    return *o;
  }
  eng::GameObject& Card(int i) { return *flow().Views.at(static_cast<std::size_t>(i)); }

  void Run(const std::string& command, std::vector<std::string> args = {}) {
    const eng::Result<void> done = session_->Execute({0, command, std::move(args)});
    ASSERT_TRUE(done) << done.error();
  }
  void Tap(const std::string& path) { Run("tap", {path}); }

  // Audio events of one source, from game time `after` on.
  std::vector<eng::TraceEvent> Audio(const std::string& source, const std::string& action,
                                     double after = 0) {
    std::vector<eng::TraceEvent> out;
    for (const auto& e : engine().trace().OfKind("audio"))
      if (e.t >= after - 1e-9 && e["source"].str() == source && e["action"].str() == action)
        out.push_back(e);
    return out;
  }
  std::vector<std::string> VoicePlays(double after = 0) {
    std::vector<std::string> clips;
    for (const auto& e : Audio("FlowView", "play", after))
      clips.push_back(e["clip"].isNull() ? "" : e["clip"].str());
    return clips;
  }
  std::vector<std::string> LogLines() {
    std::vector<std::string> lines;
    for (const auto& e : engine().trace().OfKind("log")) lines.push_back(e["text"].str());
    return lines;
  }
  std::vector<int> ActiveCards() {
    std::vector<int> active;
    for (int i = 0; i < static_cast<int>(flow().Views.size()); ++i)
      if (Card(i).activeSelf()) active.push_back(i);
    return active;
  }

 private:
  testsupport::TempDir dataDir_{"vorn_fc"};
  std::unique_ptr<HeadlessSession> session_;
  FlowView* flow_ = nullptr;
  double openedAt_ = 0;
};
