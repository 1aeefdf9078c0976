#pragma once
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <set>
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
#include "minigame/minigame_manager.h"
#include "minigame/minigame_options.h"
#include "minigame/minigame_scene.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_launch.h"

struct MiniGameSetup {
  bool english = true;
  // Runs on the manager right after the scene content is made, before the creation step.
  std::function<void(MiniGame_Manager&)> tweak = {};
};

// The app on the virtual clock, opened on the mini game right after start-up (through the
// curtain, as from the home screen).
class MiniGameScreen : public ::testing::Test {
 protected:
  static constexpr double kFrame = HeadlessSession::kFrame;
  static constexpr const char* kOption[] = {
      "Canvas/OptionsPanel/Option0", "Canvas/OptionsPanel/Option1", "Canvas/OptionsPanel/Option2"};

  void TearDown() override { session_.reset(); }

  // Runs until the mini-game scene is loaded; its start step runs in the next frame.
  void Load(const MiniGameSetup& setup = {}) {
    LaunchOptions o = testsupport::HeadlessLaunch(dataDir_.path(), 11);
    o.scene = "3_MiniGame";
    session_ = std::make_unique<HeadlessSession>(o);
    session_->Launch();
    Vorn_Init::isEnglish = setup.english;
    if (setup.tweak) {
      std::vector<eng::SceneDef> scenes = engine().buildList();
      for (auto& s : scenes)
        if (s.name == "3_MiniGame")
          s.build = [tweak = setup.tweak](eng::Engine& e) {
            BuildMiniGameScene(e);
            tweak(*e.FindByPath("MiniGame_Manager")->GetComponent<MiniGame_Manager>());
          };
      engine().SetBuildList(std::move(scenes));
    }
    engine().trace().SetRecording(true);
    for (int i = 0; i < 60 * 5 && engine().activeSceneName() != "3_MiniGame"; ++i) Frame();
    ASSERT_EQ(engine().activeSceneName(), "3_MiniGame");
    manager_ = engine().FindByPath("MiniGame_Manager")->GetComponent<MiniGame_Manager>();
    ASSERT_NE(manager_, nullptr);
  }

  // Loads and runs past the opening switch to practice mode (0.5 s after the start).
  void Open(const MiniGameSetup& setup = {}) {
    Load(setup);
    Frame();
    startedAt_ = now();
    RunUntil(startedAt_ + 0.5 + kFrame);
    ASSERT_FALSE(game().modeswitching);
  }

  // Switches to a graded round and waits until it takes picks.
  void StartGraded() {
    Tap("Canvas/Statusbar/Performance");
    Wait(0.5 + kFrame);
    ASSERT_FALSE(game().modeswitching);
    ASSERT_TRUE(MiniGame_Manager::isPerformance);
  }

  HeadlessSession& session() { return *session_; }
  eng::Engine& engine() { return session_->engine(); }
  MiniGame_Manager& game() { return *manager_; }
  [[nodiscard]] double now() { return engine().time().time; }
  [[nodiscard]] double startedAt() const { return startedAt_; }
  void Frame() { session_->Frame(); }
  void Wait(double seconds) { session_->Wait(seconds); }
  void RunUntil(double t) {
    while (now() + kFrame / 2 < t) Frame();
  }
  // Runs frames until `done` holds (at most `limit` seconds); returns the time it first held.
  double FrameUntil(const std::function<bool()>& done, double limit = 10) {
    const double end = now() + limit;
    while (!done() && now() < end) Frame();
    EXPECT_TRUE(done()) << "still not so at t=" << now();
    return now();
  }

  eng::GameObject& Object(const std::string& path) {
    eng::GameObject* o = engine().FindByPath(path);
    EXPECT_NE(o, nullptr) << path;
    if (!o) throw std::runtime_error("no object " + path);
    return *o;
  }
  std::string TextAt(const std::string& path) {
    return Object(path).GetComponent<eng::Text>()->text;
  }
  eng::GameObject& Option(int k) { return *game().Options.at(static_cast<std::size_t>(k)); }
  MiniGame_Options& OptionOf(int k) { return *Option(k).GetComponent<MiniGame_Options>(); }
  std::string MeaningOf(int k) { return Option(k).child(0)->GetComponent<eng::Text>()->text; }
  [[nodiscard]] int AskedName() { return game().Questions.at(game().currentQuestion()); }

  void Run(const std::string& command, std::vector<std::string> args = {}) {
    const eng::Result<void> done = session_->Execute({0, command, std::move(args)});
    ASSERT_TRUE(done) << done.error();
  }
  void Tap(const std::string& path) { Run("tap", {path}); }
  void PickRight() { Tap(kOption[0]); }
  void PickWrong(int k = 1) { Tap(kOption[k]); }
  void Skip() { Tap("Canvas/Statusbar/Skip"); }
  void AdvanceClock(double seconds) { Run("clock", {"advance", std::to_string(seconds)}); }

  // Trace events of a kind from game time `after` on.
  std::vector<eng::TraceEvent> Of(const std::string& kind, double after = 0) {
    std::vector<eng::TraceEvent> out;
    for (const auto& e : engine().trace().OfKind(kind))
      if (e.t >= after - 1e-9) out.push_back(e);
    return out;
  }
  // "action" or "action|label" of the analytics events from `after` on.
  std::vector<std::string> Events(double after = 0) {
    std::vector<std::string> out;
    for (const auto& e : Of("event", after))
      out.push_back(e["action"].str() + (e["label"].isNull() ? "" : "|" + e["label"].str()));
    return out;
  }
  std::vector<eng::TraceEvent> Plays(const std::string& source, double after = 0) {
    std::vector<eng::TraceEvent> out;
    for (const auto& e : Of("audio", after))
      if (e["source"].str() == source && e["action"].str() == "play") out.push_back(e);
    return out;
  }
  std::vector<std::string> LogLines() {
    std::vector<std::string> lines;
    for (const auto& e : Of("log")) lines.push_back(e["text"].str());
    return lines;
  }

 private:
  testsupport::TempDir dataDir_{"vorn_mg"};
  std::unique_ptr<HeadlessSession> session_;
  MiniGame_Manager* manager_ = nullptr;
  double startedAt_ = 0;
};
