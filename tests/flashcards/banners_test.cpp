/*
 * Follows the banners of the flash card screen from their first appearance through the timed swaps
 * to a tap that opens a store page behind the grown-up gate. Times are counted from startedAt():
 * the first banner starts to rise at 1 s and swaps begin at 21 s, 41 s and so on. Tests ask the
 * flow which banner is current instead of assuming an index, then check positions, active flags or
 * the engine's trace.
 */
#include "tests/flashcards/flashcard_screen.h"

namespace {

double OutQuad(double t) {
  return -t * (t - 2);
}

class Banners : public FlashCardScreen {
 protected:
  void SetUp() override {
    Open();
    session().Frame();
  }
  eng::GameObject& Banner(int i) { return *flow().VellumoBanner.at(static_cast<std::size_t>(i)); }
  // Lists active banners, which is not the same as visible ones: a banner that has slid out to the
  // left remains active.
  std::vector<int> Shown() {
    std::vector<int> shown;
    for (int i = 0; i < static_cast<int>(flow().VellumoBanner.size()); ++i)
      if (Banner(i).activeSelf()) shown.push_back(i);
    return shown;
  }
  // The banner on show after each swap, `swaps` times.
  std::vector<int> Sequence(int swaps) {
    RunUntil(startedAt() + 2.1);
    std::vector<int> seq{flow().currentBanner()};
    for (int k = 1; k <= swaps; ++k) {
      // Swap k begins at 1 + 20k seconds and slides for one second; the last 0.1 s is slack. For k
      // = 1 the banner is read at 22.1 s. The result holds swaps + 1 entries, the first banner
      // included.
      RunUntil(startedAt() + 1.0 + 20.0 * k + 1.1);
      seq.push_back(flow().currentBanner());
    }
    return seq;
  }
};

TEST_F(Banners, FirstBannerRisesFromBelowOneSecondAfterTheStart) {
  RunUntil(startedAt() + 0.95);
  EXPECT_TRUE(Shown().empty());
  RunUntil(startedAt() + 1.0);
  ASSERT_EQ(Shown().size(), 1u);
  const int b = Shown()[0];
  EXPECT_EQ(flow().currentBanner(), b);
  // The rise is timed from the frame that started it, which need not fall exactly on 1.0 s. Half a
  // second later the curve gives 0.75, so y is near -250.
  const double from = now();
  EXPECT_NEAR(Banner(b).localPosition.y, -1000, 1);
  RunUntil(startedAt() + 1.5);
  EXPECT_NEAR(Banner(b).localPosition.y, -1000 + 1000 * OutQuad(now() - from), 1);
  RunUntil(startedAt() + 2.05);
  EXPECT_FLOAT_EQ(Banner(b).localPosition.y, 0);
  EXPECT_FLOAT_EQ(Banner(b).localPosition.x, 0);
}

TEST_F(Banners, EveryTwentySecondsANewBannerSlidesInWhileTheOldSlidesOut) {
  RunUntil(startedAt() + 20.9);
  const int old = flow().currentBanner();
  EXPECT_EQ(Shown(), std::vector<int>{old});
  RunUntil(startedAt() + 21.0);
  const int next = flow().currentBanner();
  ASSERT_NE(next, old);
  const double from = now();
  EXPECT_NEAR(Banner(next).localPosition.x, 600, 1);
  RunUntil(startedAt() + 21.5);
  // The sideways slide is linear and lasts one second, so elapsed seconds serve directly as
  // progress: at 0.5 the old banner is near -300 and the new one near 300.
  const double k = now() - from;
  EXPECT_NEAR(Banner(old).localPosition.x, -600 * k, 1);
  EXPECT_NEAR(Banner(next).localPosition.x, 600 - 600 * k, 1);
  RunUntil(startedAt() + 22.05);
  EXPECT_FLOAT_EQ(Banner(old).localPosition.x, -600);
  EXPECT_FLOAT_EQ(Banner(next).localPosition.x, 0);
  EXPECT_FLOAT_EQ(Banner(next).localPosition.y, 0);
  EXPECT_TRUE(Banner(old).activeSelf());  // out of the way to the left, still active
  eng::GameObject& parent = *Banner(next).parent();
  EXPECT_EQ(parent.child(parent.childCount() - 1), &Banner(next));
}

TEST_F(Banners, TheSameBannerIsNeverShownTwiceInARow) {
  const auto seq = Sequence(15);
  for (std::size_t i = 1; i < seq.size(); ++i) EXPECT_NE(seq[i], seq[i - 1]) << "swap " << i;
  for (int b : {0, 1, 2}) EXPECT_NE(std::find(seq.begin(), seq.end(), b), seq.end()) << b;
}

TEST_F(Banners, TwoBannersTakeTurns) {
  // Cut before the first banner appears, so the choice is between two from the start. With no
  // repeats allowed, each entry must then equal the one two places earlier.
  flow().VellumoBanner.resize(2);
  const auto seq = Sequence(6);
  for (std::size_t i = 2; i < seq.size(); ++i) EXPECT_EQ(seq[i], seq[i - 2]);
  EXPECT_NE(seq[0], seq[1]);
}

TEST_F(Banners, ASingleBannerSimplyStays) {
  flow().VellumoBanner.resize(1);
  // Long enough to pass the swap times at 21 s and 41 s.
  RunUntil(startedAt() + 45);
  EXPECT_EQ(flow().currentBanner(), 0);
  EXPECT_TRUE(Banner(0).activeSelf());
  EXPECT_FLOAT_EQ(Banner(0).localPosition.x, 0);
  EXPECT_FLOAT_EQ(Banner(0).localPosition.y, 0);
  // Looked up by path, since the shortened list no longer holds these two.
  EXPECT_FALSE(Object("UI/Banners/Banner_Pellavi").activeSelf());
  EXPECT_FALSE(Object("UI/Banners/Banner_Corvani").activeSelf());
}

TEST_F(Banners, ATapOpensTheStorePageOnlyPastTheGrownUpGateAndThenReportsIt) {
  RunUntil(startedAt() + 2.1);
  const int b = flow().currentBanner();
  // In the order of the flow's banner list, so the current index yields both the object path and
  // the expected event label.
  const std::string names[] = {"Zandoo", "Pellavi", "Corvani"};
  const double before = now();
  Tap("UI/Banners/Banner_" + names[b]);
  EXPECT_TRUE(Object("UI/GrownUpGate").activeSelf());
  Run("gate", {"close"});
  Tap("UI/Banners/Banner_" + names[b]);
  Run("gate", {"wrong"});
  // Neither closing the gate nor a wrong answer may reach the bridge: its latest entry, if there
  // is one, must predate the first tap.
  EXPECT_TRUE(engine().trace().OfKind("bridge").empty() ||
              engine().trace().OfKind("bridge").back().t < before);
  for (const auto& e : engine().trace().OfKind("event")) EXPECT_LT(e.t, before);
  Run("gate", {"answer"});  // the gate stays open with a new question
  std::vector<std::string> order;
  for (const auto& e : engine().trace().events())
    if (e.t >= before && (e.kind == "bridge" || e.kind == "event")) {
      order.push_back(e.kind);
      if (e.kind == "event") {
        EXPECT_EQ(e["category"].str(), "Flash Card");
        EXPECT_EQ(e["action"].str(), "Banner Ads");
        EXPECT_EQ(e["label"].str(), names[b]);
      } else {
        EXPECT_EQ(e["method"].str(), "OpenURL");
      }
    }
  // Comparing the whole list checks the order and also that one right answer opens the page once
  // and reports it once.
  EXPECT_EQ(order, (std::vector<std::string>{"bridge", "event"}));
}

// The back key over the gate closes the gate and stays on the flash cards; the next one
// leads home.
TEST_F(Banners, TheBackKeyClosesTheGateBeforeLeadingHome) {
  RunUntil(startedAt() + 2.1);
  const std::string names[] = {"Zandoo", "Pellavi", "Corvani"};
  Tap("UI/Banners/Banner_" + names[flow().currentBanner()]);
  ASSERT_TRUE(Object("UI/GrownUpGate").activeSelf());
  Run("key", {"back"});
  Run("wait", {"2"});
  EXPECT_FALSE(Object("UI/GrownUpGate").activeSelf());
  EXPECT_EQ(engine().activeSceneName(), "2_FlashCard");
  Run("key", {"back"});
  Run("wait", {"2"});
  EXPECT_EQ(engine().activeSceneName(), "1_Homepage");
}

}  // namespace
