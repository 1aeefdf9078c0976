#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/vorn_init.h"
#include "engine/scene/audio.h"
#include "engine/scene/ui.h"
#include "minigame/minigame_manager.h"
#include "minigame/minigame_options.h"
#include "minigame/minigame_scene.h"
#include "tests/support/screen_test.h"

struct MiniGameSetup {
  bool english = true;
  // Runs on the manager right after the scene content is made, before the creation step.
  std::function<void(MiniGame_Manager&)> tweak = {};
};

// The app on the virtual clock, opened on the mini game right after start-up (through the
// curtain, as from the home screen).
class MiniGameScreen : public testsupport::ScreenTest {
 protected:
  static constexpr double kFrame = HeadlessSession::kFrame;
  static constexpr const char* kOption[] = {
      "Canvas/OptionsPanel/Option0", "Canvas/OptionsPanel/Option1", "Canvas/OptionsPanel/Option2"};

  // Runs until the mini-game scene is loaded; its start step runs in the next frame.
  void Load(const MiniGameSetup& setup = {}) {
    LaunchOptions o = FreshLaunch(11);
    o.scene = "3_MiniGame";
    NewSession(o);
    Launch();
    Vorn_Init::Of(engine()).isEnglish = setup.english;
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
    ASSERT_TRUE(MiniGame_Manager::SharedOf(engine()).isPerformance);
  }

  MiniGame_Manager& game() { return *manager_; }
  [[nodiscard]] double startedAt() const { return startedAt_; }
  // Runs frames until `done` holds (at most `limit` seconds); returns the time it first held.
  double FrameUntil(const std::function<bool()>& done, double limit = 10) {
    const double end = now() + limit;
    while (!done() && now() < end) Frame();
    EXPECT_TRUE(done()) << "still not so at t=" << now();
    return now();
  }

  std::string TextAt(const std::string& path) {
    return Object(path).GetComponent<eng::Text>()->text;
  }
  eng::GameObject& Option(int k) { return *game().Options.at(static_cast<std::size_t>(k)); }
  MiniGame_Options& OptionOf(int k) { return *Option(k).GetComponent<MiniGame_Options>(); }
  std::string MeaningOf(int k) { return Option(k).child(0)->GetComponent<eng::Text>()->text; }
  [[nodiscard]] int AskedName() { return game().Questions.at(game().currentQuestion()); }

  void PickRight() { Tap(kOption[0]); }
  void PickWrong(int k = 1) { Tap(kOption[k]); }
  void Skip() { Tap("Canvas/Statusbar/Skip"); }
  void AdvanceClock(double seconds) { Run("clock", {"advance", std::to_string(seconds)}); }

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

 private:
  MiniGame_Manager* manager_ = nullptr;
  double startedAt_ = 0;
};
