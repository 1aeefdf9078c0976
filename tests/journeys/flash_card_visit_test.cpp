/*
 * Plays one continuous visit in a headless session inside the test process and checks it against
 * the recorded trace and the live scene objects. Commands go through Run, time moves on through
 * Wait and Frame, and Of and SceneLoadedAt look up what the trace recorded after a given moment.
 * Each step starts from the state the one before it left, so the order and the waits between steps
 * matter.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/names_content.h"
#include "app/vorn_init.h"
#include "driver/headless_session.h"
#include "engine/scene/audio.h"
#include "engine/scene/ui.h"
#include "flashcards/flow_view.h"
#include "home/home_manager.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_launch.h"

namespace {

// One whole visit through the automation driver: start-up, home, the flash cards and home again.
class FlashCardVisit : public ::testing::Test {
 protected:
  void SetUp() override {
    LaunchOptions o = testsupport::HeadlessLaunch(dir_.path());
    // The drag and touch positions further down are pixels of this 720 by 1280 portrait screen and
    // must change with it.
    o.screenWidth = 720;
    o.screenHeight = 1280;
    s_ = std::make_unique<HeadlessSession>(o);
    s_->Launch();
    // Recording starts before the first frame, so that the splash view at time 0 is in the trace.
    s_->engine().trace().SetRecording(true);
    s_->Frame();
  }
  void TearDown() override { s_.reset(); }
  void Run(const std::string& command, std::vector<std::string> args) {
    const eng::Result<void> done = s_->Execute({0, command, std::move(args)});
    // A fatal assertion leaves only this helper, so the test goes on after a failed command and
    // may report further failures.
    ASSERT_TRUE(done) << done.error();
  }
  double now() { return s_->engine().time().time; }
  // Takes events strictly later than the given time; the default of -1 therefore includes those at
  // time 0.
  std::vector<eng::TraceEvent> Of(const std::string& kind, double after = -1) {
    std::vector<eng::TraceEvent> out;
    for (const auto& e : s_->engine().trace().OfKind(kind))
      if (e.t > after) out.push_back(e);
    return out;
  }
  double SceneLoadedAt(const std::string& name, double after) {
    for (const auto& e : Of("scene", after))
      if (e["name"].str() == name) return e.t;
    // No load time can be -1, so a scene that never loaded fails the comparisons of the callers.
    return -1;
  }

  // Declared before the session, so it is destroyed after it and the data folder outlives its
  // user.
  testsupport::TempDir dir_{"vorn_journey_flashcards"};
  std::unique_ptr<HeadlessSession> s_;
};

TEST_F(FlashCardVisit, FromStartUpThroughTheCardsAndBackHome) {
  constexpr double frame = HeadlessSession::kFrame;
  // Start-up: the splash view at once, home after 2.5 s.
  const auto views = Of("screen_view");
  ASSERT_FALSE(views.empty());
  EXPECT_EQ(views[0]["name"].str(), "Vellumo Toylume Splash Screen");
  EXPECT_DOUBLE_EQ(views[0].t, 0);
  s_->Wait(3.0);
  EXPECT_NEAR(SceneLoadedAt("1_Homepage", -1), 2.5, frame);

  // Into the flash cards from the home screen's button.
  Run("tap", {"Canvas/FlashCardButton"});
  // Read after the tap has been carried out, so the searches for its effects begin 0.1 s earlier.
  const double tapped = now();
  bool reported = false;
  for (const auto& e : Of("event", tapped - 0.1))
    reported = reported || (e["category"].str() == "Homepage" && e["action"].str() == "99 Names");
  EXPECT_TRUE(reported);
  s_->Wait(1.1);
  const double entered = SceneLoadedAt("2_FlashCard", tapped - 0.1);
  EXPECT_NEAR(entered - tapped, 1.0, frame + 1e-6);
  bool flashCardsView = false;
  // Of leaves out events at exactly the given time, so a tiny step back keeps those from the frame
  // in which the scene loaded.
  for (const auto& e : Of("screen_view", entered - 1e-6))
    flashCardsView = flashCardsView || e["name"].str() == "Flash Cards";
  EXPECT_TRUE(flashCardsView);
  s_->Wait(2.0);
  FlowView* flow = FlowView::Instance(s_->engine());
  ASSERT_NE(flow, nullptr);
  ASSERT_EQ(flow->_current, 0);

  // A mouse drag across the deck moves on; the card it lands on is spoken.
  const double dragged = now();
  Run("drag", {"620", "620", "150", "620", "0.3"});
  s_->Wait(1.5);
  // How many cards a drag passes is left open; the later steps use whichever card it landed on.
  const int landed = flow->_current;
  EXPECT_GT(landed, 0);
  bool spoken = false;
  for (const auto& e : Of("audio", dragged))
    spoken = spoken || (e["source"].str() == "FlowView" && e["action"].str() == "play" &&
                        e["clip"].str() == NameClipName(landed));
  EXPECT_TRUE(spoken);

  // A tap on the current card speaks it again with a click, and does not move.
  s_->Wait(2.0);
  const double tappedCard = now();
  Run("touch", {"360", "600"});
  EXPECT_EQ(flow->_current, landed);
  // Counted rather than flagged, because a name or click played twice would also be wrong.
  int clicks = 0, names = 0;
  for (const auto& e : Of("audio", tappedCard - 0.05)) {
    if (e["action"].str() != "play") continue;
    clicks += e["source"].str() == "Sfx";
    names += e["source"].str() == "FlowView" && e["clip"].str() == NameClipName(landed);
  }
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(names, 1);

  // Malay.
  s_->Wait(0.5);
  Run("tap", {"UI/LangToggle"});
  EXPECT_FALSE(Vorn_Init::Of(s_->engine()).isEnglish);
  const auto& names99 = NamesContent(s_->engine()).names;
  EXPECT_EQ(
      flow->Views[static_cast<std::size_t>(landed)]->child(4)->GetComponent<eng::Text>()->text,
      names99[static_cast<std::size_t>(landed)].malay);

  // Back home: the music fades, home loads 1.5 s later, its curtain covers at once and leaves.
  s_->Wait(0.5);
  eng::AudioSource* music = flow->BackGroundMusics.get();
  ASSERT_NE(music, nullptr);
  // Taken before the back key, so the fade can be judged against the volume the scene was using.
  const float before = music->volume();
  Run("key", {"back"});
  const double back = now();
  s_->Wait(0.5);
  EXPECT_LT(music->volume(), before);
  while (s_->engine().activeSceneName() != "1_Homepage" && now() < back + 3) s_->Frame();
  const double home = SceneLoadedAt("1_Homepage", back);
  // Both times fall on frames, hence the tolerance of one frame.
  EXPECT_NEAR(home - back, 1.5, frame + 1e-6);
  auto* manager = s_->engine().FindObjectOfType<HomeManager>();
  ASSERT_NE(manager, nullptr);
  eng::GameObject* curtain = manager->SifatraTransition.get();
  ASSERT_NE(curtain, nullptr);
  // Height 0 covers the screen and 1000 is out of the way. The curtain is switched off only after
  // it has arrived there, which the last two waits check separately.
  EXPECT_FLOAT_EQ(curtain->localPosition.y, 0);
  EXPECT_FALSE(TransitionEffect::Of(s_->engine()).isTransitioning);
  s_->Wait(0.8);
  EXPECT_FLOAT_EQ(curtain->localPosition.y, 1000);
  s_->Wait(0.3);
  EXPECT_FALSE(curtain->activeSelf());
}

}  // namespace
