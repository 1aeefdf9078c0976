/*
 * Checks when a card's name or meaning is spoken, and that quick browsing ends on the right one.
 * Presses, taps, swipes and direct Flow calls are placed at exact times, then the trace is read
 * for voice plays, stops and clicks. Two times matter throughout: a flow speaks about 0.5 s after
 * it begins, and a further press is ignored at 0.25 s but taken at 0.3 s. Clip numbers are one
 * higher than card indexes, so card 2 speaks names/003.
 */
#include <cstdio>

#include "tests/flashcards/flashcard_screen.h"

namespace {

class VoiceOver : public FlashCardScreen {
 protected:
  // Does not settle, because the first test measures the opening itself; the others call Settle
  // first.
  void SetUp() override {
    ScreenSetup setup;
    setup.throughHome = true;
    Open(setup);
  }
  double Click(const std::string& path) {
    Tap(path);
    return now();
  }
  // Stops two frames short of t to leave room for the tap's own frames, so that the time returned
  // lies close to t.
  double ClickAt(const std::string& path, double t) {
    RunUntil(t - 2 * HeadlessSession::kFrame);
    return Click(path);
  }
  // The clones share one name, so the path picks one by its index.
  static std::string CardPath(int i) {
    return "FlowView/Deck/Card(Clone)[" + std::to_string(i) + "]";
  }
  // A point on card 1, beside the right arrow, while card 0 is current.
  double TapNextCard() {
    const eng::Vec2 p{650, 620};
    // The hit may be a part of the card, so the walk goes up through the parents; if card 1 is not
    // among them it ends in null and the check fails.
    const eng::GameObject* hit = engine().HitTest(p);
    while (hit && hit != &Card(1)) hit = hit->parent();
    EXPECT_EQ(hit, &Card(1));
    Run("touch", {"650", "620"});
    return now();
  }
  double TapNextCardAt(double t) {
    RunUntil(t - 2 * HeadlessSession::kFrame);
    return TapNextCard();
  }
  std::size_t Clicks(double after) { return Audio("Sfx", "play", after).size(); }
};

TEST_F(VoiceOver, FirstNameIsSpokenHalfASecondAfterTheScreenOpensWithoutATouch) {
  Wait(1.0);
  const auto plays = Audio("FlowView", "play");
  ASSERT_EQ(plays.size(), 1u);
  EXPECT_EQ(plays[0]["clip"].str(), "names/001");
  // now() - sinceOpen() is the moment the scene was loaded, so the delay is measured from there.
  EXPECT_NEAR(plays[0].t - (now() - sinceOpen()), 0.5, 0.02);
}

TEST_F(VoiceOver, ArrowPressesThreeTenthsApartSpeakOnlyTheSecondCard) {
  Settle();
  const double first = Click("UI/RightButton");
  // 0.3 s is past the debounce yet before the first card's 0.5 s delay has run out.
  ClickAt("UI/RightButton", first + 0.3);
  Wait(1.0);
  EXPECT_EQ(flow()._current, 2);
  EXPECT_EQ(VoicePlays(first), (std::vector<std::string>{"names/003"}));
}

TEST_F(VoiceOver, ArrowPressesAQuarterSecondApartMoveOneCardAndSpeakIt) {
  Settle();
  const double first = Click("UI/RightButton");
  // This press falls inside the debounce and is dropped, so card 1 keeps its own 0.5 s delay.
  ClickAt("UI/RightButton", first + 0.25);
  Wait(1.0);
  EXPECT_EQ(flow()._current, 1);
  const auto plays = Audio("FlowView", "play", first);
  ASSERT_EQ(plays.size(), 1u);
  EXPECT_EQ(plays[0]["clip"].str(), "names/002");
  EXPECT_NEAR(plays[0].t - first, 0.5, 0.02);
}

TEST_F(VoiceOver, RunOfQuickPressesSpeaksOnlyWhereTheUserStops) {
  Settle();
  double t = Click("UI/RightButton");
  const double first = t;
  // Four more presses make five, ending on card 5. The gaps of 0.3 s are shorter than the delay
  // before a name.
  for (int i = 0; i < 4; ++i) t = ClickAt("UI/RightButton", t + 0.3);
  Wait(1.5);
  EXPECT_EQ(flow()._current, 5);
  EXPECT_EQ(VoicePlays(first), (std::vector<std::string>{"names/006"}));
}

TEST_F(VoiceOver, TapOnTheSilentCurrentCardSpeaksAtOnceWithAClick) {
  Settle();
  const double tap = Click(CardPath(0));
  // `tap` is read after the tap's frames, and the sound starts during them; the 0.05 s margin
  // takes it in.
  const auto plays = Audio("FlowView", "play", tap - 0.05);
  ASSERT_EQ(plays.size(), 1u);
  EXPECT_EQ(plays[0]["clip"].str(), "names/001");
  EXPECT_EQ(Clicks(tap - 0.05), 1u);
  EXPECT_EQ(flow()._current, 0);
  // No tween on the card means the tap did not start a flow.
  EXPECT_FALSE(engine().tweens().IsTweening(Card(0)));
  Wait(1.0);
  EXPECT_EQ(Audio("FlowView", "play", tap - 0.05).size(), 1u);  // no flow, no second name
}

TEST_F(VoiceOver, TapOnTheCurrentCardWhileItsNameIsPlayingOnlyClicks) {
  Settle();
  const double first = Click(CardPath(0));
  ASSERT_TRUE(flow().voiceOver()->isPlaying());
  const double second = ClickAt(CardPath(0), first + 0.4);
  ASSERT_TRUE(flow().voiceOver()->isPlaying());  // names/001 lasts about 1.09 s
  EXPECT_TRUE(Audio("FlowView", "play", second - 0.05).empty());
  // No stop event either: the name runs on and is not cut and begun again.
  EXPECT_TRUE(Audio("FlowView", "stop", first).empty());
  EXPECT_EQ(Clicks(second - 0.05), 1u);
}

TEST_F(VoiceOver, TapOnASideCardFlowsToItAndSpeaksItHalfASecondLaterWithoutAClick) {
  Settle();
  const double tap = TapNextCard();
  // The current card changes at once, before the row has finished moving.
  EXPECT_EQ(flow()._current, 1);
  Wait(1.0);
  const auto plays = Audio("FlowView", "play", tap - 0.05);
  ASSERT_EQ(plays.size(), 1u);
  EXPECT_EQ(plays[0]["clip"].str(), "names/002");
  EXPECT_NEAR(plays[0].t - tap, 0.5, 0.02);
  EXPECT_EQ(Clicks(tap - 0.05), 0u);
}

TEST_F(VoiceOver, SecondTapWithinTheDebounceIsIgnoredCompletely) {
  Settle();
  const double first = TapNextCard();
  ClickAt(CardPath(1), first + 0.2);  // now the current card: would click and speak
  EXPECT_EQ(Clicks(first - 0.05), 0u);
  // It started no debounce period of its own: an arrow 0.3 s after the first tap is taken.
  ClickAt("UI/RightButton", first + 0.3);
  // Had the tap at 0.2 s begun its own debounce, this arrow would come just 0.1 s into it and the
  // current card would still be 1.
  EXPECT_EQ(flow()._current, 2);
  Wait(1.0);
  EXPECT_EQ(VoicePlays(first - 0.05), (std::vector<std::string>{"names/003"}));
}

// Browsing at a child's pace: each name starts while the one before is still sounding.
TEST_F(VoiceOver, AtEveryPaceTheLastNameHeardIsTheCardInFront) {
  bool first = true;
  for (double pace : {0.55, 0.7, 0.9, 1.0}) {
    SCOPED_TRACE(pace);
    if (!first) {
      // Each further pace gets a fresh launch by hand; the framework itself sets up the first and
      // tears down the last.
      TearDown();
      SetUp();
    }
    first = false;
    Settle();
    double t = Click("UI/RightButton");
    const double from = t;
    for (int i = 0; i < 3; ++i) t = ClickAt("UI/RightButton", t + pace);
    Wait(3.0);
    ASSERT_EQ(flow()._current, 4);
    const auto names = VoicePlays(from);
    ASSERT_FALSE(names.empty());
    // Names on the way may differ with the pace, so only the last one is fixed: four presses lead
    // to card 4.
    EXPECT_EQ(names.back(), "names/005");
    EXPECT_FALSE(flow().voiceOver()->isPlaying());
  }
}

TEST_F(VoiceOver, SlowSwipesSpeakTheCardTheRowStopsOn) {
  Settle();
  const double from = now();
  for (int i = 0; i < 2; ++i) {  // a swipe every 0.7 s or so, glide and snap included
    // A drag to the left, from x 420 to 250 in 0.3 s, moves on by one card.
    Run("drag", {"420", "620", "250", "620", "0.3"});
    Wait(0.4);
  }
  Wait(3.0);
  ASSERT_EQ(flow()._current, 2);
  const auto names = VoicePlays(from);
  ASSERT_FALSE(names.empty());
  char expected[32];
  std::snprintf(expected, sizeof expected, "names/%03d", flow()._current + 1);
  EXPECT_EQ(names.back(), expected);
}

TEST_F(VoiceOver, FlowRoutinesSpeakTheCardCurrentWhenTheirWaitEnds) {
  Settle();
  const double start = now();
  flow().Flow(10);
  Wait(0.2);
  flow().Flow(20);  // no debounce between direct flows: both routines speak card 20
  Wait(0.8);
  EXPECT_EQ(VoicePlays(start), (std::vector<std::string>{"names/021"}));
  // 0.5 s after the first Flow, not the second: its routine was not cancelled, and it reads the
  // current card when it wakes.
  EXPECT_NEAR(Audio("FlowView", "play", start)[0].t - start, 0.5, 0.02);
}

}  // namespace

namespace {

// A tap on the current card's meaning speaks the meaning in the app's language; a tap elsewhere
// on the card still speaks the name.
struct MeaningTap {
  // App language, name of the card part to tap, and the one clip expected.
  bool english;
  const char* part;
  const char* clip;
};

class CardMeaning : public FlashCardScreen, public ::testing::WithParamInterface<MeaningTap> {};

TEST_P(CardMeaning, IsSpokenInTheAppsLanguageOnlyForATapOnIt) {
  const MeaningTap& c = GetParam();
  Open();
  // Set directly on the flag, without the toggle, before the start routine runs.
  Vorn_Init::Of(engine()).isEnglish = c.english;
  Settle();
  // Leaves the card silent, since a tap during its name would only click.
  Wait(1.0);
  const double tapped = now();
  Tap(std::string("FlowView/Deck/Card(Clone)[0]/") + c.part);
  Wait(0.2);
  // The list must hold this clip alone, so a tap on the meaning may not speak the name as well.
  EXPECT_EQ(VoicePlays(tapped), std::vector<std::string>{c.clip});
}

INSTANTIATE_TEST_SUITE_P(Cards, CardMeaning,
                         ::testing::Values(MeaningTap{true, "Meaning", "meanings/en_001"},
                                           MeaningTap{false, "Meaning", "meanings/ms_001"},
                                           MeaningTap{true, "Calligraphy", "names/001"}));

}  // namespace
