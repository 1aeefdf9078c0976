#include "flashcards/card_gestures.h"
#include "tests/flashcards/flashcard_screen.h"

namespace {

class CardGestures : public FlashCardScreen {
 protected:
  void SetUp() override {
    ScreenSetup setup;
    setup.throughHome = true;
    Open(setup);
    Settle();
    flow().Flow(50);
    Wait(1.5);
  }
  void Pan(eng::PanState state, float dx, float centre = 0, float previous = 0) {
    eng::GameObject& surface = Object("FlowView/TouchSurface");
    surface.GetComponent<DetectSimplePan>()->HandleSimplePanStateChanged(
        *surface.GetComponent<eng::PanGesture>(),
        {state, {dx, 0, 0}, {centre, 0, 0}, {previous, 0, 0}});
  }
};

TEST_F(CardGestures, DragAcrossTheDeckMovesTheCurrentCardForward) {
  // Starts just right of the arrow button, on the deck.
  Run("drag", {"620", "620", "150", "620", "0.3"});
  Wait(1.5);
  const int landed = flow()._current;
  EXPECT_GT(landed, 50);
  EXPECT_FLOAT_EQ(Card(landed).localPosition.x, 0);
  EXPECT_FLOAT_EQ(Card(landed).localPosition.z, 0);
}

TEST_F(CardGestures, DragThatStartsOnAnArrowMovesTheRowInsteadOfPressingIt) {
  // The right arrow stands over the neighbouring card; a child's drag often starts there.
  const eng::RectF arrow = engine().ScreenRect(Object("UI/RightButton"));
  const float x = arrow.x + arrow.w / 2, y = arrow.y + arrow.h / 2;
  Run("drag", {std::to_string(x), std::to_string(y), "-300", std::to_string(y), "0.3"});
  Wait(1.5);
  EXPECT_GT(flow()._current, 51) << "the row glided past the one card an arrow press moves";
}

TEST_F(CardGestures, DragTheOtherWayMovesTheCurrentCardBack) {
  Run("drag", {"100", "700", "620", "700", "0.3"});
  Wait(1.5);
  EXPECT_LT(flow()._current, 50);
}

TEST_F(CardGestures, PanMovesTheRowByItsHorizontalDeltaOnly) {
  Pan(eng::PanState::Began, -0.3f);
  Pan(eng::PanState::Changed, -0.2f);
  EXPECT_FLOAT_EQ(Card(50).localPosition.x, -0.5f);
  EXPECT_FLOAT_EQ(Card(50).localPosition.y, 0);
  EXPECT_FLOAT_EQ(Card(50).localPosition.z, 0.5f);
  EXPECT_EQ(flow()._current, 50);
}

struct Release {
  float lastStep;  // local centre x minus the previous one
  bool glides;
};

class ReleaseSpeed : public CardGestures, public ::testing::WithParamInterface<Release> {};

TEST_P(ReleaseSpeed, GlidesOnlyAboveTheThreshold) {
  Pan(eng::PanState::Changed, -0.3f);
  Pan(eng::PanState::Ended, 0, GetParam().lastStep, 0);
  // A glide wakes 9 cards on the side they come from, two of them already in the window; a
  // snap narrows to the window at once.
  EXPECT_EQ(ActiveCards().size(), GetParam().glides ? 5u + 7u : 5u);
  Wait(1.5);
  EXPECT_FLOAT_EQ(Card(flow()._current).localPosition.x, 0);
}

INSTANTIATE_TEST_SUITE_P(Threshold, ReleaseSpeed,
                         ::testing::Values(Release{0.2f, false},   // exactly the threshold
                                           Release{-0.2f, false},  // exactly, the other way
                                           Release{0.22f, true}, Release{-0.22f, true},
                                           Release{0.0f, false}));

TEST_F(CardGestures, PanWithOnlyZeroDeltasNeverMovesTheRowButItsReleaseStillSnaps) {
  flow().Flow(0.4f);  // off centre: the release has something to snap
  Pan(eng::PanState::Began, 0);
  Pan(eng::PanState::Changed, 0);
  EXPECT_FLOAT_EQ(Card(50).localPosition.x, 0.4f);
  Pan(eng::PanState::Ended, 0);
  Wait(0.6);
  EXPECT_FLOAT_EQ(Card(50).localPosition.x, 0);
}

TEST_F(CardGestures, CancelledPanLeavesTheRowWhereTheFingerLeftIt) {
  Pan(eng::PanState::Changed, -0.4f);
  Pan(eng::PanState::Cancelled, 0);
  Wait(1.0);
  EXPECT_FLOAT_EQ(Card(50).localPosition.x, -0.4f);
  EXPECT_EQ(flow()._current, 50);
}

TEST_F(CardGestures, PressingACardShrinksItAndReleasingRestoresIt) {
  const eng::Vec3 scale = Card(50).localScale;
  Run("press", {"FlowView/Deck/Card(Clone)[50]"});
  Wait(0.3);
  EXPECT_FLOAT_EQ(Card(50).localScale.x, scale.x * 0.94f);
  Run("release", {"FlowView/Deck/Card(Clone)[50]"});
  Wait(0.3);
  EXPECT_FLOAT_EQ(Card(50).localScale.x, scale.x);
}

}  // namespace
