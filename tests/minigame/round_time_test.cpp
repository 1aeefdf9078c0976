// How long a graded round took: all of its play time, whatever the device clock and the store do.
#include <cstdint>
#include <limits>

#include "minigame_screen.h"

namespace {

class RoundTime : public MiniGameScreen {
 protected:
  // Skips through the rest of the round; the game-over panel opens with the last skip.
  void FinishBySkipping() {
    while (!game().gameOver() && game().currentQuestion() < 10) Skip();
    ASSERT_TRUE(game().gameOver());
  }
};

TEST_F(RoundTime, APauseKeepsTheTimePlayedBeforeItAndLeavesOutTheTimeAway) {
  Open();
  StartGraded();
  Wait(12.2);
  Run("pause");
  EXPECT_EQ(LogLines().back(), "TotalActivityTime : 12 Seconds");
  Wait(30);  // in the background: only the device clock moves
  Run("resume");
  Wait(4.6);
  FinishBySkipping();
  EXPECT_EQ(game().TotalActivityTime, 16);
  EXPECT_EQ(TextAt("Canvas/GameOverPanel/TimeTaken"), "16 seconds");
  EXPECT_EQ(engine().prefs().GetInt("TotalActivityTime"), 16);
  // 16 s earns the time bonus: 20 for the skips, +10, -20 for skipping them all.
  EXPECT_EQ(game().marks(), 10);
}

TEST_F(RoundTime, TwoPausesAddUpAndAPauseDuringTheGameOverPanelChangesNothing) {
  Open();
  StartGraded();
  for (double played : {5.3, 7.4}) {
    Wait(played);
    Run("pause");
    Wait(60);
    Run("resume");
  }
  Wait(3.1);
  FinishBySkipping();
  EXPECT_EQ(game().TotalActivityTime, 15);  // 5 + 7 + 3
  Run("pause");
  Wait(100);
  Run("resume");
  EXPECT_EQ(game().TotalActivityTime, 15);
  EXPECT_EQ(engine().prefs().GetInt("TotalActivityTime"), 15);
}

TEST_F(RoundTime, ATimeZoneChangeDuringARoundDoesNotChangeItsLength) {
  for (const char* zone : {"+07:00", "+09:00", "-05:30", "+14:00"}) {
    SCOPED_TRACE(zone);
    Open();
    StartGraded();
    Wait(20.4);
    Run("clock", {"offset", zone});
    Wait(2.0);
    FinishBySkipping();
    EXPECT_EQ(game().TotalActivityTime, 22);
    EXPECT_EQ(TextAt("Canvas/GameOverPanel/TimeTaken"), "22 seconds");
    EXPECT_EQ(Events(now() - 1).front(), "Time Taken|1_Less than a minute. Great Player!");
    TearDown();
  }
}

TEST_F(RoundTime, TheUnitFollowsTheLanguage) {
  Open({.english = false});
  StartGraded();
  Wait(19.5);
  FinishBySkipping();
  EXPECT_EQ(TextAt("Canvas/GameOverPanel/TimeTaken"), "19 saat");
  game().ToggleLanguage();
  EXPECT_EQ(TextAt("Canvas/GameOverPanel/TimeTaken"), "19 seconds");
  game().ToggleLanguage();
  EXPECT_EQ(TextAt("Canvas/GameOverPanel/TimeTaken"), "19 saat");
}

// A stored running total that no round of ours could have written counts as missing.
TEST_F(RoundTime, AStoredTotalOutOfRangeCountsAsMissing) {
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  struct Case {
    std::int32_t stored;
    std::int32_t expected;
  };
  for (const Case c : {Case{kMax, 5}, Case{kMax - 4, 5}, Case{kMax - 5, kMax}, Case{-100, 5},
                       Case{std::numeric_limits<std::int32_t>::min(), 5}, Case{1000, 1005}}) {
    SCOPED_TRACE(c.stored);
    Open();
    StartGraded();
    engine().prefs().SetInt("TotalActivityTime", c.stored);
    Wait(5.2);
    Run("pause");
    EXPECT_EQ(game().TotalActivityTime, c.expected);
    EXPECT_EQ(engine().prefs().GetInt("TotalActivityTime"), c.expected);
    TearDown();
  }
}

TEST_F(RoundTime, ADeviceClockFarAheadGivesTheLongestTimeNotAWrappedOne) {
  Open();
  StartGraded();
  AdvanceClock(3e9);  // about 95 years
  FinishBySkipping();
  EXPECT_EQ(game().TotalActivityTime, std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(Events(now() - 1).front(),
            "Time Taken|3_More than a minute and half. Player need practices!");
}

}  // namespace
