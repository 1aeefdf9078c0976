/*
 * Checks the row of 99 cards through its ways of moving: flows to a chosen card, drags, snaps and
 * glides. At rest card i stands at x = i - current and z = |i - current|, which forms the V. Flows
 * are tweens that need time to finish, while a drag shifts the row at once and leaves the current
 * index alone until a snap or flow picks a card. The tests also check which cards are active
 * around the current one, a window whose width depends on the screen's shape.
 */
#include <cmath>

#include "engine/scene/camera.h"
#include "engine/scene/idle_animation.h"
#include "engine/time/easing.h"
#include "tests/flashcards/flashcard_screen.h"

namespace {

// The curves the carousel's moves follow, from the easing library (its own test holds their
// values).
double Spring(double t) {
  return eng::Evaluate(eng::Ease::Spring, static_cast<float>(t));
}

double InOutQuad(double t) {
  return eng::Evaluate(eng::Ease::EaseInOutQuad, static_cast<float>(t));
}

class Carousel : public FlashCardScreen {
 protected:
  void SetUp() override {
    Open();
    Settle();
  }
  // Passing an int matters: Flow(int) travels to that card, while Flow(float) shifts the row by
  // that distance. The wait outlasts the flow, so the row is at rest on return.
  void FlowAndSettle(int target) {
    flow().Flow(target);
    Wait(0.6);
  }
  // With current 37, card 40 belongs at x 3, z 3 and card 30 at x -7, z 7. A failed ASSERT leaves
  // this helper at the first wrong card, but the calling test carries on.
  void ExpectRestLayout(int current) {
    for (int i = 0; i < 99; ++i) {
      const eng::Vec3 p = Card(i).localPosition;
      ASSERT_FLOAT_EQ(p.x, static_cast<float>(i - current)) << "card " << i;
      ASSERT_FLOAT_EQ(p.y, 0) << "card " << i;
      ASSERT_FLOAT_EQ(p.z, static_cast<float>(std::abs(i - current))) << "card " << i;
    }
  }
};

TEST_F(Carousel, OpensOnTheFirstCardWithTheRowSpreadIntoAV) {
  EXPECT_EQ(flow().Views.size(), 99u);
  EXPECT_EQ(flow()._current, 0);
  ExpectRestLayout(0);
}

TEST_F(Carousel, EveryCardRestsInTheVAroundTheTargetAfterAFlow) {
  for (int target : {37, 98, 0, 1}) {
    FlowAndSettle(target);
    EXPECT_EQ(flow()._current, target);
    ExpectRestLayout(target);
  }
}

TEST_F(Carousel, FlowToACardFollowsTheSpringCurveAndOvershoots) {
  // Card 10 travels from x 10 to x 0 and from z 10 to z 0.
  const double start = now();
  flow().Flow(10);
  bool overshot = false;
  // These frames must carry t to its end, because the rest layout is checked right after the loop
  // without a further wait.
  for (int frame = 1; frame <= 24; ++frame) {
    session().Frame();
    const double t = (now() - start) / flow().Time;
    const double v = Spring(t);
    EXPECT_NEAR(Card(10).localPosition.x, 10 - 10 * v, 2e-3) << "t " << t;
    EXPECT_NEAR(Card(10).localPosition.z, 10 - 10 * v, 2e-3) << "t " << t;
    EXPECT_NEAR(Card(0).localPosition.x, -10 * v, 2e-3) << "t " << t;
    // True once the spring exceeds 1.005, which puts the card more than 0.05 past the centre.
    overshot = overshot || Card(10).localPosition.x < -0.05f;
  }
  EXPECT_TRUE(overshot);
  ExpectRestLayout(10);
}

TEST_F(Carousel, ArrowFlowsEaseInAndOutWithoutOvershoot) {
  const double start = now();
  flow().FlowButton(1);
  for (int frame = 1; frame <= 24; ++frame) {
    session().Frame();
    const double t = (now() - start) / flow().Time;
    EXPECT_NEAR(Card(1).localPosition.x, 1 - InOutQuad(t), 1e-4) << "t " << t;
    EXPECT_GE(Card(1).localPosition.x, -1e-6f);
  }
  ExpectRestLayout(1);
}

TEST_F(Carousel, DraggingFarPastTheLastCardStopsItTwoPlacesLeftOfTheCentre) {
  // The row moves by 100 instead of 500: card 98 goes from 98 to -2 and card 0 from 0 to -100. At
  // that stop a further push to the left changes nothing.
  flow().Flow(-500.0f);
  EXPECT_FLOAT_EQ(Card(98).localPosition.x, -2);
  EXPECT_FLOAT_EQ(Card(98).localPosition.z, 2);
  // The row stops as a whole, one place between neighbours.
  EXPECT_FLOAT_EQ(Card(97).localPosition.x, -3);
  EXPECT_FLOAT_EQ(Card(0).localPosition.x, -100);
  EXPECT_FLOAT_EQ(Card(0).localPosition.z, 100);
  flow().Flow(-1.0f);
  EXPECT_FLOAT_EQ(Card(98).localPosition.x, -2);
}

TEST_F(Carousel, DraggingFarPastTheFirstCardStopsItTwoPlacesRightOfTheCentre) {
  flow().Flow(500.0f);
  EXPECT_FLOAT_EQ(Card(0).localPosition.x, 2);
  EXPECT_FLOAT_EQ(Card(0).localPosition.z, 2);
  EXPECT_FLOAT_EQ(Card(1).localPosition.x, 3);
  EXPECT_FLOAT_EQ(Card(98).localPosition.x, 100);
}

TEST_F(Carousel, DragWithinTheEndsMovesEveryCardAndKeepsTheV) {
  // Card 2 ends at x -0.25 and card 3 at 0.75; z follows the absolute value of x, so card 2 is
  // already on the other arm of the V.
  flow().Flow(-2.25f);
  for (int i : {0, 2, 3, 50, 98}) {
    EXPECT_FLOAT_EQ(Card(i).localPosition.x, static_cast<float>(i) - 2.25f) << i;
    EXPECT_FLOAT_EQ(Card(i).localPosition.z, std::fabs(static_cast<float>(i) - 2.25f)) << i;
  }
  EXPECT_EQ(flow()._current, 0);  // unchanged until the release
}

TEST_F(Carousel, WithoutClampTheRowFollowsTheDragWithoutLimit) {
  flow().Clamp = false;
  flow().Flow(-500.0f);
  EXPECT_FLOAT_EQ(Card(98).localPosition.x, -402);
  EXPECT_FLOAT_EQ(Card(98).localPosition.z, 402);
  // Drags add up: card 0 stood at -500 and now ends at 500.
  flow().Flow(1000.0f);
  EXPECT_FLOAT_EQ(Card(0).localPosition.x, 500);
  EXPECT_FLOAT_EQ(Card(0).localPosition.z, 500);
}

TEST_F(Carousel, ClampExtentIsOneBeyondTheDeck) {
  // The extent is the 99 cards plus one. The lower limit is the index minus 100, giving -2 for
  // card 98 and -60 for card 40. With false, the upper limit is the index plus 2. These are the
  // stops the far drags run into.
  EXPECT_EQ(flow().clampExtent(), 100);
  EXPECT_FLOAT_EQ(flow().ClampXMax(0, false), 2);
  EXPECT_FLOAT_EQ(flow().ClampXMax(0, true), 100);
  EXPECT_FLOAT_EQ(flow().ClampXMin(98, true), -2);
  EXPECT_FLOAT_EQ(flow().ClampXMax(40, false), 42);
  EXPECT_FLOAT_EQ(flow().ClampXMin(40, true), -60);
}

TEST_F(Carousel, SnapBetweenTwoEquallyNearCardsPicksTheLowerIndex) {
  FlowAndSettle(4);
  flow().Flow(0.5f);  // card 3 at -0.5, card 4 at +0.5
  EXPECT_EQ(flow().GetClosestIndex(), 3);
  // Without an argument, Flow snaps to the closest card.
  flow().Flow();
  Wait(0.5);
  EXPECT_EQ(flow()._current, 3);
  ExpectRestLayout(3);
}

TEST_F(Carousel, SnapPicksTheCardNearestTheCentre) {
  // Puts card 6 at -0.6 and card 7 at 0.4, so 7 is nearer. The next drag of 0.2 moves them to -0.4
  // and 0.6, and 6 wins.
  flow().Flow(-6.6f);
  EXPECT_EQ(flow().GetClosestIndex(), 7);
  flow().Flow(0.2f);
  EXPECT_EQ(flow().GetClosestIndex(), 6);
}

TEST_F(Carousel, FlowToTheCurrentCardObjectDoesNothing) {
  FlowAndSettle(20);
  const double before = now();
  // The overload taking a card object returns early for the current card, with no tween and no
  // voice; the int overload does not.
  flow().Flow(Card(20));
  EXPECT_FALSE(engine().tweens().IsTweening(Card(20)));
  EXPECT_FALSE(engine().tweens().IsTweening(Card(21)));
  Wait(1.0);
  EXPECT_TRUE(VoicePlays(before).empty());
}

TEST_F(Carousel, FlowToTheCurrentIndexTweensAgainAndSpeaksAgain) {
  FlowAndSettle(20);
  Wait(2.0);
  const double before = now();
  flow().Flow(20);
  EXPECT_TRUE(engine().tweens().IsTweening(Card(20)));
  Wait(0.6);
  // Voice names count from one, so index 20 speaks 021.
  EXPECT_EQ(VoicePlays(before), (std::vector<std::string>{"names/021"}));
}

TEST_F(Carousel, FlowToACardObjectThatIsNoCardDoesNothing) {
  const double before = now();
  flow().Flow(Object("UI/BackButton"));
  Wait(1.0);
  EXPECT_EQ(flow()._current, 0);
  EXPECT_TRUE(VoicePlays(before).empty());
  EXPECT_EQ(flow().GetIndex(Object("UI/BackButton")), -1);
}

TEST_F(Carousel, OnlyTheCurrentCardRunsItsIdleAnimation) {
  FlowAndSettle(12);
  for (int i = 0; i < 99; ++i) {
    auto* anim = flow()
                     .CloudPacks[static_cast<std::size_t>(i)]
                     ->child(0)
                     ->GetComponent<eng::IdleAnimation>();
    ASSERT_NE(anim, nullptr);
    EXPECT_EQ(anim->running, i == 12) << "card " << i;
  }
}

// A positive velocity moves the row right, so lower-numbered cards come into view and the range
// grows downwards; a negative one grows it upwards. For 1.01 that is 50 - 24 = 26 up to the
// window's edge at 52. The limits are strict: exactly 1 still wakes 15.
struct GlideCase {
  float velocity;
  int firstActive, lastActive;  // from the current card 50, window of 2 on each side included
};

class Glide : public Carousel, public ::testing::WithParamInterface<GlideCase> {};

TEST_P(Glide, WakesTheCardsComingInFromTheSideOfTheGlide) {
  FlowAndSettle(50);
  flow().Inertia(GetParam().velocity);
  std::vector<int> expected;
  for (int i = GetParam().firstActive; i <= GetParam().lastActive; ++i) expected.push_back(i);
  // Read before a frame has run, so the cards must be awake as soon as the glide starts.
  EXPECT_EQ(ActiveCards(), expected);
}

INSTANTIATE_TEST_SUITE_P(Thresholds, Glide,
                         ::testing::Values(GlideCase{1.0f, 35, 52},    // exactly 1: 15
                                           GlideCase{1.01f, 26, 52},   // above 1: 24
                                           GlideCase{0.5f, 41, 52},    // exactly 0.5: 9
                                           GlideCase{0.51f, 35, 52},   // above 0.5: 15
                                           GlideCase{0.2f, 41, 52},    // slow: 9
                                           GlideCase{-1.0f, 48, 65},   // exactly -1: 15
                                           GlideCase{-1.5f, 48, 74},   // below -1: 24
                                           GlideCase{-0.5f, 48, 59},   // exactly -0.5: 9
                                           GlideCase{0.0f, 48, 52}));  // none

TEST_F(Carousel, GlideWakesNoCardsPastTheEndsOfTheDeck) {
  FlowAndSettle(95);
  flow().Inertia(-2.0f);
  // Waking 24 cards from 95 would reach 119; the range stops at 98, the last card.
  EXPECT_EQ(ActiveCards(), (std::vector<int>{93, 94, 95, 96, 97, 98}));
}

TEST_F(Carousel, GlideKeepsMovingThenSnapsAndNarrowsTheWindow) {
  FlowAndSettle(50);
  flow().Inertia(-0.3f);
  session().Frame();
  EXPECT_LT(Card(50).localPosition.x, 0);
  // The index holds while the row glides and changes with the snap that ends it.
  EXPECT_EQ(flow()._current, 50);
  Wait(0.6);
  const int landed = flow()._current;
  EXPECT_GT(landed, 50);
  Wait(0.5);
  ExpectRestLayout(landed);
  EXPECT_EQ(ActiveCards().size(), 5u);
}

TEST_F(Carousel, StoppedGlideLeavesTheRowWhereItIsWithoutASnap) {
  FlowAndSettle(50);
  flow().Inertia(-0.8f);
  Wait(0.2);
  // Stopping by hand skips that snap, so the row may stay off centre with the index unchanged.
  flow().StopInertia();
  const float x = Card(50).localPosition.x;
  EXPECT_NE(x, 0);
  Wait(1.0);
  EXPECT_FLOAT_EQ(Card(50).localPosition.x, x);
  EXPECT_EQ(flow()._current, 50);
}

struct ScreenClass {
  int width, height;
  const char* logLine;
  float farClip;
  // Cards kept active on either side of the current one; 3 also marks the tablet layout.
  int perSide;
};

class CardWindow : public FlashCardScreen, public ::testing::WithParamInterface<ScreenClass> {
 protected:
  void SetUp() override {
    ScreenSetup setup;
    setup.width = GetParam().width;
    setup.height = GetParam().height;
    Open(setup);
    Settle();
  }
  std::vector<int> Range(int from, int to) {
    std::vector<int> r;
    // Clamped to the deck, so Range(-2, 2) gives 0 to 2.
    for (int i = std::max(0, from); i <= std::min(98, to); ++i) r.push_back(i);
    return r;
  }
};

TEST_P(CardWindow, ScreenShapeSetsTheFarClipAndTheCardsKeptActive) {
  const ScreenClass& c = GetParam();
  const auto lines = LogLines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), c.logLine), lines.end()) << c.logLine;
  ASSERT_NE(engine().mainCamera(), nullptr);
  EXPECT_FLOAT_EQ(engine().mainCamera()->farClipPlane, c.farClip);
  EXPECT_EQ(flow().tablet(), c.perSide == 3);

  const int w = c.perSide;
  flow().Flow(50);
  // No wait here: the window is set when the flow starts, not when it arrives.
  EXPECT_EQ(ActiveCards(), Range(50 - w, 50 + w));
  flow().Flow(0);
  EXPECT_EQ(ActiveCards(), Range(0, w));
  flow().Flow(98);
  EXPECT_EQ(ActiveCards(), Range(98 - w, 98));
}

INSTANTIATE_TEST_SUITE_P(Screens, CardWindow,
                         ::testing::Values(ScreenClass{720, 1280, "16:9", 5.8f, 2},
                                           ScreenClass{1000, 1700, "16:9", 5.8f, 2},  // 1.7 exactly
                                           ScreenClass{800, 1200, "3:2", 6.5f, 3},    // 1.5 exactly
                                           ScreenClass{960, 1280, "4:3", 6.5f, 3},
                                           ScreenClass{1280, 720, "4:3", 6.5f, 3}));

class StartSequence : public FlashCardScreen {};

TEST_F(StartSequence, AllCardsStayActiveUntilTheFirstFlowAfterTheStart) {
  Open();
  session().Frame();
  RunUntil(startedAt() + 1.6);
  EXPECT_EQ(ActiveCards().size(), 99u);
  // Time alone does not narrow the row; this flow puts the window in force, here two cards either
  // side of 30.
  flow().Flow(30);
  EXPECT_EQ(ActiveCards(), (std::vector<int>{28, 29, 30, 31, 32}));
}

}  // namespace
