/*
 * Checks the home screen's moving decorations and the sparkles and sounds that touches make. The
 * mosque and shine tests call the home operations directly and sample positions on the virtual
 * clock, with the scene's own calls stopped first. The sparkle tests feed touches, either as whole
 * gestures or as single pointer events between frames, then count live sparkles and traced sounds.
 * One test keeps the plain home fixture to see the scene start its decorations by itself.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/input.h"
#include "home/touch_effect.h"
#include "tests/home/home_screen.h"

namespace {

// The scene's own calls (mosque rising at start, shine every few seconds) are stopped, so that
// each test calls the operations itself.
class Decorations : public HomeScreen {
 protected:
  // The order matters: the calls are stopped first, then the rise already begun is released, and
  // 1.1 s lets the mosque drop back to rest.
  void SetUp() override {
    HomeScreen::SetUp();
    if (eng::GameObject* calls = engine().FindByPath("Decorations")) engine().Destroy(*calls);
    home().ReleaseMosque();
    Wait(1.1);
  }
  eng::GameObject& Mosque() { return Object("Canvas/MosqueGroup/Mosque"); }
  eng::GameObject& ShineObject() { return Object("Canvas/WebsiteButton/ShineFace/Shine"); }
};

TEST_F(Decorations, TheMosqueWaitsFiveSecondsThenRisesForEight) {
  // Confirms that SetUp left the mosque idle; FlyMosque would otherwise change nothing.
  ASSERT_FALSE(home().mosqueInAction());
  EXPECT_FLOAT_EQ(Mosque().localPosition.y, -7);
  const double flown = now();
  home().FlyMosque();
  Wait(0.5);
  home().FlyMosque();  // changes nothing, nor restarts the wait
  EXPECT_TRUE(home().mosqueInAction());
  RunUntil(flown + 4.9);
  EXPECT_FLOAT_EQ(Mosque().localPosition.y, -7);
  RunUntil(flown + 9);
  // Four of the eight seconds of rising have passed: halfway up the 105 units, at 45.5.
  EXPECT_NEAR(Mosque().localPosition.y, -7 + 105.0f * 0.5f, 1.5f);
  // Just past 5 + 8 = 13 s. Had the second call restarted the wait, the mosque would arrive at
  // 13.5 s and not yet be at 98.
  RunUntil(flown + 13.1);
  EXPECT_FLOAT_EQ(Mosque().localPosition.y, 98);
}

TEST_F(Decorations, ReleasingARestingMosqueDoesNothing) {
  home().ReleaseMosque();
  EXPECT_FALSE(engine().tweens().IsTweening(Mosque()));
}

TEST_F(Decorations, ReleasingBeforeTheRiseDropsTheWaitingMove) {
  home().FlyMosque();
  Wait(2);
  home().ReleaseMosque();
  EXPECT_FALSE(home().mosqueInAction());
  // Runs to 14 s after the call, beyond the 13 s a full rise would have needed.
  Wait(12);
  EXPECT_FLOAT_EQ(Mosque().localPosition.y, -7);
}

TEST_F(Decorations, ReleasingMidFlightBouncesBackFromWhereTheMosqueIs) {
  const double flown = now();
  home().FlyMosque();
  RunUntil(flown + 9);
  const float high = Mosque().localPosition.y;
  // Makes sure the mosque is well up, so that the drop has a distance to cover.
  ASSERT_GT(high, 20);
  home().ReleaseMosque();
  Frame();
  // One frame later it is lower but not yet at rest: the drop starts from the present height
  // without a jump.
  EXPECT_LT(Mosque().localPosition.y, high);
  EXPECT_GT(Mosque().localPosition.y, -7);
  Wait(1.05);
  EXPECT_FLOAT_EQ(Mosque().localPosition.y, -7);
}

TEST_F(Decorations, TappingTheMosqueDropsItAndSetsItRisingAgain) {
  home().FlyMosque();
  Wait(9);
  Tap("Canvas/MosqueGroup/Mosque");
  const double tapped = now();
  EXPECT_TRUE(home().mosqueInAction());
  // The wait of 5 s and the rise of 8 s both start afresh from the tap.
  RunUntil(tapped + 4.9);
  EXPECT_FLOAT_EQ(Mosque().localPosition.y, -7);
  RunUntil(tapped + 13.1);
  EXPECT_FLOAT_EQ(Mosque().localPosition.y, 98);
}

// The sweep runs from -245 to 245 within 0.8 s, and the reset comes 1 s after the call.
TEST_F(Decorations, TheShineSweepsAcrossAndIsPutBackASecondLater) {
  eng::GameObject& shine = ShineObject();
  EXPECT_FLOAT_EQ(shine.localPosition.x, -245);
  const double first = now();
  home().Shine();
  Frame();
  EXPECT_GT(shine.localPosition.x, -245);
  RunUntil(first + 0.8);
  EXPECT_FLOAT_EQ(shine.localPosition.x, 245);
  RunUntil(first + 1.02);
  EXPECT_FLOAT_EQ(shine.localPosition.x, -245);
}

TEST_F(Decorations, EachShinePutsTheObjectBackAtItsOwnTime) {
  eng::GameObject& shine = ShineObject();
  const double first = now();
  home().Shine();
  RunUntil(first + 0.8);
  home().Shine();  // a sweep from where it stands, still running at the first reset
  RunUntil(first + 1.7);
  // The first reset, at 1.0 s, falls inside the second sweep, which carries the shine on to 245.
  // It stays there until the second reset at 0.8 + 1.0 = 1.8 s.
  EXPECT_FLOAT_EQ(shine.localPosition.x, 245);
  RunUntil(first + 1.82);
  EXPECT_FLOAT_EQ(shine.localPosition.x, -245);
}

// Uses HomeScreen itself, not Decorations, because that fixture's SetUp removes the calls tested
// here.
TEST_F(HomeScreen, TheSceneSetsTheMosqueRisingAndShinesTheWebsiteButtonNowAndThen) {
  EXPECT_TRUE(home().mosqueInAction());
  eng::GameObject& shine = Object("Canvas/WebsiteButton/ShineFace/Shine");
  float furthest = -245;
  const double from = now();
  // The furthest point is gathered frame by frame, as the shine rests at 245 only briefly before
  // it is put back.
  while (now() < from + 4.5) {
    Frame();
    furthest = std::max(furthest, shine.localPosition.x);
  }
  EXPECT_FLOAT_EQ(furthest, 245);
}

// Sparkles and magic sounds from touches.
class Sparkles : public HomeScreen {
 protected:
  // Sparkles already marked for destruction may still be among the children, so they are left out.
  int SparkleCount() {
    int n = 0;
    eng::GameObject& m = Object("Canvas/SprinkleEffectManager");
    for (std::size_t i = 0; i < m.childCount(); ++i)
      if (m.child(i)->name == "Sparkle(Clone)" && !m.child(i)->destroyPending()) ++n;
    return n;
  }
  // Counts plays from any source; the clip is tested for null before it is read as text.
  int Plays(const std::string& clip, double after) {
    int n = 0;
    for (const auto& e : Of("audio", after))
      if (e["action"].str() == "play" && !e["clip"].isNull() && e["clip"].str() == clip) ++n;
    return n;
  }
  // These hand over one pointer event without running a frame, so a test can choose which events
  // fall into the same frame.
  void Down(int id, eng::Vec2 p) { engine().input().PointerDown(id, p); }
  void Move(int id, eng::Vec2 p) { engine().input().PointerMove(id, p); }
  void Up(int id, eng::Vec2 p) { engine().input().PointerUp(id, p); }
  static constexpr eng::Vec2 kSky{600, 300};  // over the background only
};

TEST_F(Sparkles, ATapMakesOneSparkleWhereTheFingerIsAndPlaysTheShortMagic) {
  const double before = now();
  Run("touch", {"600", "300"});
  EXPECT_EQ(SparkleCount(), 1);
  EXPECT_EQ(Plays("sfx/magic_short", before), 1);
  EXPECT_EQ(Plays("sfx/magic_long", before), 0);
  eng::GameObject& m = Object("Canvas/SprinkleEffectManager");
  // New sparkles are added as the last child.
  const eng::GameObject* sparkle = m.child(m.childCount() - 1);
  const eng::Vec2 canvas = engine().ScreenToCanvas(kSky);
  EXPECT_NEAR(sparkle->worldPosition().x, canvas.x, 1e-3);
  EXPECT_NEAR(sparkle->worldPosition().y, canvas.y, 1e-3);
}

TEST_F(Sparkles, TapsInEveryFramePhaseAreSeenByTheTickOnce) {
  // Frames (60 a second) and ticks (50 a second) drift apart: start a tap in each of six frames.
  for (int phase = 0; phase < 6; ++phase) {
    Wait(0.1);
    const double before = now();
    for (int k = 0; k < phase; ++k) Frame();
    // Held for one frame, about 16.7 ms, the tap is shorter than a tick of 20 ms and can begin and
    // end between two ticks. It must still sound, and sound once.
    Down(0, kSky);
    Frame();
    Up(0, kSky);
    Frame();
    Frame();
    EXPECT_EQ(Plays("sfx/magic_short", before), 1) << "phase " << phase;
  }
}

TEST_F(Sparkles, WhileTheLimitHoldsATapSoundsButMakesNoSparkle) {
  auto* touch = engine().FindObjectOfType<TouchEffect>();
  ASSERT_NE(touch, nullptr);
  // Called directly to make the first sparkle and start the limit; `before` is read afterwards, so
  // a sound from this call would not count.
  touch->checkTouch({100, 100, 0});
  ASSERT_TRUE(touch->spawnLimited());
  const double before = now();
  // The two frames that follow take about 33 ms, within the limit of 0.05 s.
  Down(0, kSky);
  Frame();
  Frame();
  EXPECT_EQ(SparkleCount(), 1);
  EXPECT_EQ(Plays("sfx/magic_short", before), 1);
  Up(0, kSky);
  Wait(0.1);
  EXPECT_FALSE(touch->spawnLimited());
  Run("touch", {"600", "300"});
  // The first sparkle is still alive, so the new one makes two.
  EXPECT_EQ(SparkleCount(), 2);
}

TEST_F(Sparkles, TwoFingersMakeNothing) {
  const double before = now();
  Down(0, kSky);
  // Both fingers are down before the next frame, so the first is not seen alone as a tap.
  Down(1, {400, 500});
  Frame();
  Move(0, {620, 320});
  Move(1, {420, 520});
  Frame();
  Frame();
  Up(0, {620, 320});
  Up(1, {420, 520});
  Frame();
  EXPECT_EQ(SparkleCount(), 0);
  EXPECT_EQ(Plays("sfx/magic_short", before), 0);
  EXPECT_EQ(Plays("sfx/magic_long", before), 0);
}

TEST_F(Sparkles, ADragLeavesATrailNoCloserThanTheLimitAndPlaysTheLongMagicOnce) {
  const double before = now();
  Run("drag", {"100", "1000", "600", "700", "0.4"});
  const auto plays = Plays("sfx/magic_long", before);
  EXPECT_EQ(plays, 1);
  const int count = SparkleCount();
  EXPECT_GE(count, 5);
  // At most one sparkle every 0.05 s gives 8 in 0.4 s, with 2 to spare for the ends of the drag.
  // None has faded by then, so the count covers the whole trail.
  EXPECT_LE(count, static_cast<int>(0.4 / 0.05) + 2);
}

TEST_F(Sparkles, EachSparkleRemovesItselfWhenItHasFaded) {
  Run("touch", {"600", "300"});
  ASSERT_EQ(SparkleCount(), 1);
  Wait(0.5);
  EXPECT_EQ(SparkleCount(), 1);
  // Checked at 0.5 s and 0.9 s, so the sparkle's life ends somewhere between the two.
  Wait(0.4);
  EXPECT_EQ(SparkleCount(), 0);
}

TEST_F(Sparkles, LeavingTheScreenEndsTheSparkles) {
  Tap("Canvas/FlashCardButton");
  Frame();
  // The manager is gone one frame after the tap, so the touch that follows has nothing to answer
  // it.
  EXPECT_EQ(engine().FindByPath("Canvas/SprinkleEffectManager"), nullptr);
  const double after = now();
  Run("touch", {"600", "300"});
  EXPECT_EQ(Plays("sfx/magic_short", after), 0);
}

}  // namespace
