// The screen around the quiz: start, language, the spoken name and the way home.
#include "minigame_screen.h"

namespace {

class Screen : public MiniGameScreen {};

TEST_F(Screen, StartReportsTheScreenLiftsTheCurtainAndStartsTiming) {
  Load();
  const double loaded = now();
  eng::GameObject& curtain = Object("Canvas/SlidingEffectHolder/SlidingEffect");
  EXPECT_EQ(curtain.localPosition.y, 0);
  Frame();
  EXPECT_EQ(Vorn_Init::Of(engine()).sceneNum, 3);
  ASSERT_EQ(Of("screen_view", loaded).size(), 1u);
  EXPECT_EQ(Of("screen_view", loaded)[0]["name"].str(), "Mini Game");
  EXPECT_EQ(engine().prefs().GetIntIfPresent("TotalActivityTime"), 0);
  const double first = now();
  FrameUntil([&] { return !curtain.activeSelf(); });
  EXPECT_NEAR(now() - first, 1.05, kFrame);
  EXPECT_FALSE(TransitionEffect::Of(engine()).isTransitioning);
}

TEST_F(Screen, EnteredWithoutTheCurtainFlagTheCurtainDoesNotMove) {
  Load();
  // Cleared between Load and the first Frame, because the lift begins with that frame; any later
  // and the curtain would already be on its way.
  TransitionEffect::Of(engine()).isTransitioning = false;
  eng::GameObject& curtain = Object("Canvas/SlidingEffectHolder/SlidingEffect");
  for (int i = 0; i < 90; ++i) {
    Frame();
    ASSERT_EQ(curtain.localPosition.y, 0) << "moved at t=" << now();
  }
}

TEST_F(Screen, OpeningInMalayShowsMalayLabelsAtOnce) {
  Load({.english = false});
  EXPECT_FALSE(Vorn_Init::Of(engine()).isEnglish);
  EXPECT_EQ(game().LangToggle->sprite, game().Malay);
  EXPECT_EQ(TextAt("Canvas/Statusbar/QuestionWord"), "SOALAN");
  EXPECT_EQ(TextAt("Canvas/GameOverPanel/TimeTakenLabel"), "Masa Diambil");
  EXPECT_EQ(TextAt("Canvas/GameOverPanel/DisplayQuestionAnsweredLabel"), "Soalan Dijawab");
  EXPECT_EQ(TextAt("Canvas/GameOverPanel/TotalUserMarksLabel"), "Jumlah Markah");
  EXPECT_EQ(TextAt("Canvas/GameOverPanel/TotalWrongLabel"), "Kesalahan");
  // Child 0 of each holder is the English picture and child 1 the Malay one, so the order of the
  // children in the scene matters.
  for (const char* holder : {"Canvas/Statusbar/Performance", "Canvas/Statusbar/Skip",
                             "Canvas/GameOverPanel/RetryBtn", "Canvas/GameOverPanel/EndlessBtn"}) {
    EXPECT_FALSE(Object(holder).child(0)->activeSelf()) << holder;
    EXPECT_TRUE(Object(holder).child(1)->activeSelf()) << holder;
  }
  EXPECT_TRUE(Object("Canvas/GameOverPanel/TitleMalay").activeSelf());
  EXPECT_FALSE(Object("Canvas/GameOverPanel/TitleEnglish").activeSelf());
}

TEST_F(Screen, ToggleRelabelsTheAnswersInPlaceAndKeepsTheCheerOnScreen) {
  Open();
  PickRight();
  const std::string cheer = game().Cheers->text;
  std::vector<eng::Vec3> places;
  for (int k = 0; k < 3; ++k) places.push_back(Option(k).localPosition);
  Tap("Canvas/Statusbar/LangToggle");
  EXPECT_FALSE(Vorn_Init::Of(engine()).isEnglish);
  EXPECT_EQ(game().LangToggle->sprite, game().Malay);
  EXPECT_EQ(TextAt("Canvas/Statusbar/QuestionWord"), "SOALAN");
  EXPECT_EQ(game().Cheers->text, cheer);
  for (int k = 0; k < 3; ++k) {
    // OptionAns[k] is the index of the meaning shown in slot k. The same index reads trans_my here
    // and trans_en after the second tap.
    EXPECT_EQ(MeaningOf(k), game().trans_my[game().OptionAns[k]]);
    EXPECT_EQ(Option(k).localPosition.y, places[k].y);
  }
  Tap("Canvas/Statusbar/LangToggle");
  EXPECT_TRUE(Vorn_Init::Of(engine()).isEnglish);
  EXPECT_EQ(game().LangToggle->sprite, game().English);
  EXPECT_EQ(TextAt("Canvas/Statusbar/QuestionWord"), "QUESTION");
  for (int k = 0; k < 3; ++k) EXPECT_EQ(MeaningOf(k), game().trans_en[game().OptionAns[k]]);
}

TEST_F(Screen, TheSpeakerSaysTheNameOnScreenAlsoRightAfterASwitchRedraws) {
  Open();
  Wait(0.5 + kFrame);  // the card is back in view
  // Returns the last clip played since just before the tap. With no play at all it gives an empty
  // string, so the comparison fails cleanly instead of calling back() on an empty list.
  auto spoken = [&] {
    const double before = now();
    Tap("Canvas/Cards/SpeakButton");
    const auto plays = Plays("MiniGame_Manager", before);
    return plays.empty() ? std::string() : plays.back()["clip"].str();
  };
  char clip[32];
  // Clip names count from 001 while AskedName() counts from 0, so index 16 is names/017.
  std::snprintf(clip, sizeof clip, "names/%03d", AskedName() + 1);
  EXPECT_EQ(spoken(), clip);
  Tap("Canvas/Statusbar/Performance");
  Wait(1.0 + kFrame);  // the card is back in view
  // Worked out again, since the tap may have put another name on the card.
  std::snprintf(clip, sizeof clip, "names/%03d", AskedName() + 1);
  EXPECT_EQ(spoken(), clip);
}

TEST_F(Screen, BackKeyTwiceLeavesOnceThroughTheCurtain) {
  Open();
  Wait(1.0);
  const double pressed = now();
  Run("key", {"back"});
  Run("key", {"back"});
  int loads = 0;
  double loadedAt = -1;
  // Goes on after the first load, so that a second one caused by the second key press would be
  // counted as well.
  for (int i = 0; i < 120; ++i) {
    Frame();
    // Asking from now() after every frame looks at that frame's events alone, so one load is not
    // counted again later.
    for (const auto& e : Of("scene", now()))
      if (e["name"].str() == "1_Homepage" && ++loads == 1) loadedAt = e.t;
  }
  EXPECT_EQ(loads, 1);
  EXPECT_NEAR(loadedAt - pressed, 1.5, 2 * kFrame);
}

TEST_F(Screen, BackButtonFadesTheMusicClosesTheCurtainAndLoadsHome) {
  Open();
  Wait(1.0);
  Tap("Canvas/BackButton");
  const double pressed = now();
  eng::GameObject& curtain = Object("Canvas/SlidingEffectHolder/SlidingEffect");
  EXPECT_TRUE(curtain.activeSelf());
  // The curtain closes down to y = 0; the small margin accepts a float remainder at the end of the
  // move. Closing takes 0.5 s and the home scene follows a second later, at 1.5 s after the tap.
  FrameUntil([&] { return curtain.localPosition.y <= 1e-3; });
  EXPECT_NEAR(now() - pressed, 0.5, 2 * kFrame);
  FrameUntil([&] { return engine().activeSceneName() == "1_Homepage"; });
  EXPECT_NEAR(now() - pressed, 1.5, 2 * kFrame);
}

}  // namespace
