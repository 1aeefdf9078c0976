/*
 * Drives the left and right arrow buttons of the flash card screen by simulated taps and by direct
 * calls to the flow, then checks the current card and how far the arrows have slid. Presses are
 * placed by the session clock, so a test can land one just inside the debounce or exactly at its
 * end. Arrow slides are compared with an ease-out curve at the time of the frame actually reached.
 */
#include "tests/flashcards/flashcard_screen.h"

namespace {

double OutQuad(double t) {
  return -t * (t - 2);
}

// Entered from the home screen, so both arrows have slid in.
class ArrowButtons : public FlashCardScreen {
 protected:
  void SetUp() override {
    ScreenSetup setup;
    setup.throughHome = true;
    Open(setup);
    Settle();
  }
  float LeftX() { return flow().LeftButton->localPosition.x; }
  float RightX() { return flow().RightButton->localPosition.x; }
  // Taps a button and returns the time of the frame that delivered the click.
  double Click(const std::string& path) {
    Tap(path);
    return now();
  }
  // Stops two frames short of t because the tap itself uses them; the asserts on the time
  // differences rely on the click landing at t.
  double ClickAt(const std::string& path, double t) {
    RunUntil(t - 2 * HeadlessSession::kFrame);
    return Click(path);
  }
};

TEST_F(ArrowButtons, RightArrowMovesToTheNextCard) {
  Click("UI/RightButton");
  EXPECT_EQ(flow()._current, 1);
  Wait(0.5);
  EXPECT_FLOAT_EQ(Card(1).localPosition.x, 0);
}

TEST_F(ArrowButtons, PressWithinTheDebounceIsIgnored) {
  const double first = Click("UI/RightButton");
  const double second = ClickAt("UI/RightButton", first + 0.25);
  ASSERT_NEAR(second - first, 0.25, 1e-6);
  EXPECT_EQ(flow()._current, 1);
  // The ignored press does not restart the debounce: this one comes 0.05 s after it but 0.3 s
  // after the first, and counts.
  const double third = ClickAt("UI/RightButton", first + 0.3);
  ASSERT_NEAR(third - first, 0.3, 1e-6);
  EXPECT_EQ(flow()._current, 2);
}

TEST_F(ArrowButtons, PressSoonAfterACardTapIsIgnored) {
  Run("touch", {"650", "620"});  // on card 1, beside the right arrow
  const double tap = now();
  ASSERT_EQ(flow()._current, 1);
  ClickAt("UI/RightButton", tap + 0.2);
  EXPECT_EQ(flow()._current, 1);
  ClickAt("UI/RightButton", tap + 0.3);
  EXPECT_EQ(flow()._current, 2);
}

TEST_F(ArrowButtons, RightOnTheLastCardWrapsToTheFirst) {
  flow().Flow(98);
  Wait(0.6);
  flow().MoveRight();
  EXPECT_EQ(flow()._current, 0);
}

TEST_F(ArrowButtons, LeftOnTheFirstCardWrapsToTheLast) {
  flow().MoveLeft();
  EXPECT_EQ(flow()._current, 98);
  Wait(0.6);
  EXPECT_FLOAT_EQ(Card(98).localPosition.x, 0);
  EXPECT_FLOAT_EQ(Card(0).localPosition.x, -98);
}

TEST_F(ArrowButtons, LeftArrowIsOutOnTheFirstCardAndRightArrowIn) {
  EXPECT_FLOAT_EQ(LeftX(), -185 - 600);
  EXPECT_FLOAT_EQ(RightX(), 185);
}

TEST_F(ArrowButtons, RightArrowSlidesOutOnTheLastCardWhileTheLeftIsLeftAlone) {
  const double start = now();
  flow().Flow(98);
  RunUntil(start + 0.4);
  // The way out takes 0.75 s. At 0.4 s the curve gives about 0.78, so x is near 654.
  EXPECT_NEAR(RightX(), 185 + 600 * OutQuad((now() - start) / 0.75), 0.5);
  RunUntil(start + 0.8);
  EXPECT_FLOAT_EQ(RightX(), 185 + 600);
  EXPECT_FLOAT_EQ(LeftX(), -185 - 600);
}

TEST_F(ArrowButtons, BothArrowsComeBackOnAMiddleCard) {
  const double start = now();
  flow().Flow(50);
  RunUntil(start + 0.25);
  // Coming back takes 0.5 s: at half time the curve gives 0.75, so x is near -335.
  EXPECT_NEAR(LeftX(), -785 + 600 * OutQuad((now() - start) / 0.5), 0.5);
  RunUntil(start + 0.55);
  EXPECT_FLOAT_EQ(LeftX(), -185);
  EXPECT_FLOAT_EQ(RightX(), 185);
}

TEST_F(ArrowButtons, EveryFlowEndingOnAnEndCardMovesItsArrowOutFurther) {
  flow().Flow(0);
  Wait(0.8);
  // The way out is relative: the arrow already stood at -785 and goes another 600. The way back
  // ends at the fixed place -185, so the extra distance is not kept.
  EXPECT_FLOAT_EQ(LeftX(), -185 - 1200);
  flow().Flow(1);
  Wait(0.6);
  EXPECT_FLOAT_EQ(LeftX(), -185);
}

TEST_F(ArrowButtons, ArrowsMoveAlongTheirOwnYAndZUntouched) {
  const eng::Vec3 left = flow().LeftButton->localPosition;
  flow().Flow(50);
  Wait(0.6);
  EXPECT_FLOAT_EQ(flow().LeftButton->localPosition.y, left.y);
  EXPECT_FLOAT_EQ(flow().LeftButton->localPosition.z, left.z);
}

}  // namespace
