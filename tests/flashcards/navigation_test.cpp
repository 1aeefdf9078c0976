/*
 * Follows the curtain between the home screen and the flash cards in both directions. Arriving,
 * the start routine lifts the curtain, slides the right arrow in and then clears the shared
 * isTransitioning flag; leaving, the back key or button closes the curtain, fades the music and
 * loads home 1.5 s later. Positions, volume and scene events are sampled at set times on the
 * virtual clock.
 */
#include "home/home_manager.h"
#include "tests/flashcards/flashcard_screen.h"

namespace {

class Navigation : public FlashCardScreen {
 protected:
  // Times of the loads strictly later than `after`, so a load at that very moment is not counted.
  std::vector<double> SceneLoads(const std::string& name, double after) {
    std::vector<double> at;
    for (const auto& e : engine().trace().OfKind("scene"))
      if (e["name"].str() == name && e.t > after) at.push_back(e.t);
    return at;
  }
  eng::GameObject& Curtain() { return *flow().SlidingEffect; }
};

TEST_F(Navigation, ArrivalThroughTheCurtainRevealsTheScreenAndSlidesTheRightArrowIn) {
  ScreenSetup setup;
  setup.throughHome = true;
  Open(setup);
  EXPECT_TRUE(TransitionEffect::Of(engine()).isTransitioning);
  EXPECT_TRUE(Curtain().activeSelf());
  EXPECT_FLOAT_EQ(Curtain().localPosition.y, 0);
  // Open stops before the start routine has run; this frame runs it and gives startedAt() its
  // event.
  session().Frame();
  const double start = startedAt();
  const float rightAtRest = flow().RightButton->localPosition.x;

  RunUntil(start + 0.05);
  EXPECT_FLOAT_EQ(Curtain().localPosition.y, 0);
  RunUntil(start + 0.3);
  // The lift is linear, 1000 units in 0.5 s after a 0.05 s wait: at 0.3 s that is 1000 * 0.25 /
  // 0.5 = 500. now() is used because the clock stops on a frame, not exactly at 0.3.
  EXPECT_NEAR(Curtain().localPosition.y, 1000 * (now() - start - 0.05) / 0.5, 1);
  RunUntil(start + 0.55);
  EXPECT_FLOAT_EQ(Curtain().localPosition.y, 1000);
  EXPECT_FLOAT_EQ(flow().RightButton->localPosition.x, rightAtRest);  // still waiting
  RunUntil(start + 1.0);
  EXPECT_TRUE(TransitionEffect::Of(engine()).isTransitioning);
  EXPECT_TRUE(Curtain().activeSelf());
  const float moving = flow().RightButton->localPosition.x;
  // The arrow comes in from the right, so its x falls towards 185.
  EXPECT_LT(moving, rightAtRest);
  EXPECT_GT(moving, 185);
  RunUntil(start + 1.05);
  EXPECT_FALSE(TransitionEffect::Of(engine()).isTransitioning);
  EXPECT_FALSE(Curtain().activeSelf());
  RunUntil(start + 1.25);
  EXPECT_FLOAT_EQ(flow().RightButton->localPosition.x, 185);
}

TEST_F(Navigation, ArrivalWithoutTheCurtainLeavesCurtainAndRightArrowAsPlaced) {
  Open();
  // The flag decides which arrival the start routine plays, so it must be cleared before the first
  // frame after Open.
  TransitionEffect::Of(engine()).isTransitioning = false;  // before the start routine reads it
  const float rightAtRest = flow().RightButton->localPosition.x;
  Wait(2.0);
  EXPECT_FALSE(TransitionEffect::Of(engine()).isTransitioning);
  EXPECT_TRUE(Curtain().activeSelf());
  EXPECT_FLOAT_EQ(Curtain().localPosition.y, 0);
  EXPECT_FLOAT_EQ(flow().RightButton->localPosition.x, rightAtRest);
}

TEST_F(Navigation, BackKeyLeadsHomeOnceAndASecondPressChangesNothing) {
  ScreenSetup setup;
  setup.throughHome = true;
  Open(setup);
  Settle();
  eng::AudioSource& music = *flow().BackGroundMusics;
  Run("key", {"back"});
  const double pressed = now();
  EXPECT_TRUE(Curtain().activeSelf());
  RunUntil(pressed + 0.5);
  EXPECT_FLOAT_EQ(Curtain().localPosition.y, 0);
  Run("key", {"back"});
  // 1.4 s lies between the ninth fade step, at 9 * 0.15 = 1.35 s, and the load at 1.5 s. A second
  // fade begun at 0.5 s would have brought the volume lower.
  RunUntil(pressed + 1.4);
  // One fade only: 0.05 every 0.15 s from 0.6.
  EXPECT_NEAR(music.volume(), 0.6f - 9 * 0.05f, 1e-4);
  EXPECT_TRUE(SceneLoads("1_Homepage", pressed).empty());
  RunUntil(pressed + 1.6);
  const auto loads = SceneLoads("1_Homepage", pressed);
  ASSERT_EQ(loads.size(), 1u);
  EXPECT_NEAR(loads[0] - pressed, 1.5, HeadlessSession::kFrame + 1e-6);
  // A load started by the second press would come at about 0.5 + 1.5 = 2.0 s; this wait runs to
  // 3.6 s.
  Wait(2.0);
  EXPECT_EQ(SceneLoads("1_Homepage", pressed).size(), 1u);
}

TEST_F(Navigation, BackButtonFadesTheMusicClosesTheCurtainAndLoadsHome) {
  ScreenSetup setup;
  setup.throughHome = true;
  Open(setup);
  Settle();
  Tap("UI/BackButton");
  const double pressed = now();
  RunUntil(pressed + 0.25);
  // The curtain moves 2000 units a second, about 33 in a frame of 1/60 s, so 40 allows for one
  // frame between the press and the reading.
  EXPECT_NEAR(Curtain().localPosition.y, 1000 * (1 - (now() - pressed) / 0.5), 40);
  EXPECT_LT(flow().BackGroundMusics->volume(), 0.6f);
  RunUntil(pressed + 1.6);
  const auto loads = SceneLoads("1_Homepage", pressed);
  ASSERT_EQ(loads.size(), 1u);
  EXPECT_NEAR(loads[0] - pressed, 1.5, HeadlessSession::kFrame + 1e-6);
  EXPECT_EQ(engine().activeSceneName(), "1_Homepage");
}

}  // namespace
