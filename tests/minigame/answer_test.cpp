// Picking an answer: right and wrong picks, their marks, sounds, cheers and motions.
#include <map>
#include <set>

#include "minigame/quiz_rules.h"
#include "minigame_screen.h"

namespace {

class Answer : public MiniGameScreen {};

TEST_F(Answer, RightPickPlaysSoundAndCheerThenMovesOnAfterThreeSeconds) {
  Open();
  const int asked = AskedName();
  const double before = now();
  PickRight();
  const double picked = now();  // the click comes with the release frame
  EXPECT_EQ(Plays("Sfx/Correct", before).size(), 1u);
  const auto voice = Plays("MiniGame_Manager", before);
  ASSERT_EQ(voice.size(), 1u);
  EXPECT_EQ(voice[0]["clip"].str().rfind("cheers/en_", 0), 0u);
  EXPECT_TRUE(game().answering());
  EXPECT_EQ(game().questionAnswered(), 1);
  EXPECT_EQ(game().marks(), 0);  // credited only at 3 s
  eng::GameObject& mark = *Option(0).child(Option(0).childCount() - 1);
  EXPECT_TRUE(mark.activeSelf());
  eng::GameObject& bubble = Object("Canvas/SpeechBubble");

  RunUntil(picked + 1.0 + kFrame);
  EXPECT_NEAR(bubble.localScale.x, 0.85f, 1e-3);
  EXPECT_NEAR(Option(1).localPosition.x, -600, 1e-3);
  EXPECT_NEAR(Option(2).localPosition.x, -600, 1e-3);
  EXPECT_NEAR(Option(0).localPosition.x, 0, 1e-3);

  RunUntil(picked + 2.0 + kFrame);
  EXPECT_FALSE(mark.activeSelf());
  RunUntil(picked + 2.5 + kFrame);
  EXPECT_NEAR(bubble.localScale.x, 0, 1e-3);
  eng::GameObject& panel = Object("Canvas/OptionsPanel");
  RunUntil(picked + 3.0 - kFrame);
  EXPECT_EQ(game().marks(), 0);
  EXPECT_EQ(AskedName(), asked);
  RunUntil(picked + 3.0 + kFrame);
  EXPECT_NEAR(panel.localPosition.y, -600, 1e-3);
  EXPECT_EQ(game().marks(), 10);
  EXPECT_EQ(game().currentQuestion(), 1);
  EXPECT_EQ(TextAt("Canvas/Statusbar/QuestionNumber"), "2");
  EXPECT_TRUE(game().answering());
  RunUntil(picked + 3.5 + kFrame);
  EXPECT_FALSE(game().answering());
  RunUntil(picked + 4.0 + kFrame);
  EXPECT_NEAR(panel.localPosition.y, 0, 1e-3);
}

TEST_F(Answer, PickingTheSameButtonAgainDoesNothing) {
  Open();
  PickRight();
  Wait(0.2);
  PickRight();
  Wait(3.5);
  EXPECT_EQ(game().questionAnswered(), 1);
  EXPECT_EQ(game().marks(), 10);
  EXPECT_EQ(Plays("Sfx/Correct").size(), 1u);
}

TEST_F(Answer, TwoWrongPicksCostTenMarksAndCountOneQuestion) {
  Open();
  PickWrong(1);
  EXPECT_EQ(game().marks(), -5);
  EXPECT_EQ(game().wrongAnswered(), 1);
  PickWrong(1);  // the same button again costs nothing more
  EXPECT_EQ(game().marks(), -5);
  PickWrong(2);
  EXPECT_EQ(game().marks(), -10);
  EXPECT_EQ(game().wrongAnswered(), 1);
  Wait(1.0 + kFrame);
  EXPECT_NEAR(Option(1).localPosition.x, -600, 1e-3);
  EXPECT_NEAR(Option(2).localPosition.x, -600, 1e-3);
  EXPECT_TRUE(Plays("Sfx/Correct").empty());
  PickRight();
  Wait(3.0 + kFrame);
  EXPECT_EQ(game().marks(), 0);  // 10 - 5 - 5
  EXPECT_FALSE(game().wrongCounted());
  // The next question lays the swept buttons back on their slots.
  for (int k = 0; k < 3; ++k) EXPECT_EQ(Option(k).localPosition.x, 0);
}

TEST_F(Answer, WrongPickDuringARightPicksSequenceChangesNothing) {
  Open();
  PickRight();
  Wait(0.3);
  OptionOf(1).CheckOption();
  Wait(kFrame);
  EXPECT_TRUE(OptionOf(1).isClicked);  // stays marked as picked
  EXPECT_EQ(game().marks(), 0);
  EXPECT_EQ(game().wrongAnswered(), 0);
  EXPECT_FALSE(game().wrongCounted());
}

TEST_F(Answer, PicksDuringAModeSwitchAreIgnoredAndLeaveTheButtonPickable) {
  Load();
  Frame();  // the start step: the switch to practice runs for 0.5 s
  ASSERT_TRUE(game().modeswitching);
  OptionOf(0).CheckOption();
  OptionOf(1).CheckOption();
  EXPECT_FALSE(OptionOf(0).isClicked);
  EXPECT_FALSE(OptionOf(1).isClicked);
  EXPECT_EQ(game().marks(), 0);
  Wait(0.5 + kFrame);
  PickRight();
  EXPECT_EQ(game().questionAnswered(), 1);
}

TEST_F(Answer, SkipRightAfterAWrongPickKeepsTheButtonsOnTheirSlots) {
  Open();
  StartGraded();
  PickWrong(1);
  Wait(0.2);
  Skip();
  Wait(1.2);
  for (int k = 0; k < 3; ++k) {
    const eng::Vec3 slot = game().OptionsPos[game().OptPlacement[k]];
    EXPECT_EQ(Option(k).localPosition.x, slot.x) << k;
  }
}

// "Total Wrong" counts each question answered wrongly at least once, however it was left.
TEST_F(Answer, EveryNewQuestionStartsWithNoWrongPickCounted) {
  Open();
  StartGraded();
  PickWrong(1);
  EXPECT_TRUE(game().wrongCounted());
  Skip();
  EXPECT_FALSE(game().wrongCounted());
  PickWrong(2);
  EXPECT_EQ(game().wrongAnswered(), 2);
  EXPECT_EQ(game().marks(), 2 - 10);
  // The last question left by a skip after a wrong pick: the next round starts clean too.
  for (int q = 1; q < 9; ++q) Skip();
  PickWrong(1);
  Skip();
  ASSERT_TRUE(game().gameOver());
  EXPECT_EQ(TextAt("Canvas/GameOverPanel/TotalWrong"), "3 / 10");
  Wait(0.5 + kFrame);  // the panel is in view
  Tap("Canvas/GameOverPanel/RetryBtn");
  Wait(1.0 + kFrame);  // the panel and its backdrop are put away
  EXPECT_FALSE(game().wrongCounted());
  PickWrong(1);
  EXPECT_EQ(game().wrongAnswered(), 1);
}

TEST_F(Answer, PressSquashesTheButtonAndItSpringsBack) {
  Open();
  Run("press", {kOption[1]});
  Wait(0.1);
  EXPECT_LT(Option(1).localScale.y, 0.3f);
  Wait(1.0);
  EXPECT_NEAR(Option(1).localScale.x, 0.33f, 1e-3);
  EXPECT_NEAR(Option(1).localScale.y, 0.33f, 1e-3);
  Run("release", {kOption[1]});
}

// Each run of seven right picks hears every cheer once, the text and the clip of one number.
TEST_F(Answer, SevenRightPicksHearEveryCheerOnceThenANewCycleStarts) {
  for (bool english : {true, false}) {
    SCOPED_TRACE(english ? "English" : "Malay");
    Open({.english = english});
    const auto& table = english ? quiz::kCheersEnglish : quiz::kCheersMalay;
    std::vector<int> heard;
    for (int i = 0; i < 14; ++i) {
      PickRight();
      int c = -1;
      for (int n = 0; n < quiz::kCheerCount; ++n)
        if (game().Cheers->text == table[static_cast<std::size_t>(n)]) c = n;
      ASSERT_GE(c, 0) << game().Cheers->text;
      EXPECT_EQ(Plays("MiniGame_Manager").back()["clip"].str(),
                std::string(english ? "cheers/en_" : "cheers/ms_") + std::to_string(c));
      heard.push_back(c);
      Wait(4.0 + kFrame);  // the panel is back in view
    }
    EXPECT_EQ(std::set<int>(heard.begin(), heard.begin() + 7).size(), 7u);
    EXPECT_EQ(std::set<int>(heard.begin() + 7, heard.end()).size(), 7u);
    EXPECT_EQ(game().nextCheer(), 0);
    TearDown();
  }
}

TEST_F(Answer, WowIsCheerThreeInEnglishAndFourInMalay) {
  for (const auto& [english, number] : std::map<bool, int>{{true, 3}, {false, 4}}) {
    SCOPED_TRACE(english ? "English" : "Malay");
    Open({.english = english});
    PickRight();  // starts a cycle
    Wait(4.0 + kFrame);
    game().Cheer[static_cast<std::size_t>(game().nextCheer())] = number;
    PickRight();
    EXPECT_EQ(game().Cheers->text, "Wow!");
    EXPECT_EQ(Plays("MiniGame_Manager").back()["clip"].str(),
              std::string(english ? "cheers/en_" : "cheers/ms_") + std::to_string(number));
    TearDown();
  }
}

// However the round ends, the answers are out of view under the game-over panel, and a new
// round brings them back.
TEST_F(Answer, AfterTheLastGradedQuestionTheAnswersStayOutOfViewWhileGameOverIsUp) {
  for (const bool endedBySkip : {false, true}) {
    SCOPED_TRACE(endedBySkip ? "ended by a skip" : "ended by a right pick");
    Open();
    StartGraded();
    for (int q = 0; q < 9; ++q) Skip();
    if (endedBySkip) {
      Skip();
    } else {
      PickRight();
      Wait(3.0 + kFrame);
    }
    ASSERT_TRUE(game().gameOver());
    EXPECT_FALSE(game().answering());
    Wait(1.0);
    const eng::RectF view = engine().VisibleArea();
    for (int k = 0; k < MiniGame_Manager::kOptionCount; ++k) {
      const eng::RectF r = engine().ScreenRect(Option(k));
      EXPECT_GE(r.y, view.y + view.h) << "answer " << k << " shows under the panel";
    }
    Wait(2.0);
    EXPECT_NEAR(Object("Canvas/OptionsPanel").localPosition.y, -600, 1e-3);
    Tap("Canvas/GameOverPanel/RetryBtn");
    Wait(0.5 + kFrame);
    EXPECT_NEAR(Object("Canvas/OptionsPanel").localPosition.y, 0, 1e-3);
  }
}

}  // namespace
