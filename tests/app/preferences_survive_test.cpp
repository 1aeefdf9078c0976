/*
 * Launches the headless app on a temporary directory and checks what survives in prefs.txt after a
 * damaged file, an ordinary relaunch and a stray temp file. Each test puts its files in place
 * before it builds the App that has to read them, then compares the engine's preferences, the
 * Vorn_Init flags, the log and the files on disk. Where a second App follows, a scope destroys the
 * first beforehand, so the two share only the directory.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/vorn_init.h"
#include "home/home_manager.h"
#include "tests/support/app_run.h"

namespace {

using apptest::App;

TEST(PreferencesSurvive, DamagedStoreIsSetAsideWithOneLogLineAndTheAppStartsWithDefaults) {
  testsupport::TempDir dir("prefs_damaged");
  // The last line names a real key with the value 1, which a sound store reads as music off.
  // VORN_BGM staying true below shows that nothing was salvaged from the garbage.
  const std::string garbage = "\x01\x02 not a store at all\nisBackgroundMusic=1";
  apptest::WriteFile(dir.file("prefs.txt"), garbage);
  App app(testsupport::HeadlessLaunch(dir.path()));
  app.StartAtHome();

  std::vector<std::string> naming;
  for (const auto& t : app.LogTexts())
    if (t.find(dir.file("prefs.txt")) != std::string::npos) naming.push_back(t);
  ASSERT_EQ(naming.size(), 1u);
  EXPECT_EQ(app.Of("log").front()["text"].str(), naming[0]);  // before anything else
  EXPECT_TRUE(Vorn_Init::Of(app.engine()).VORN_BGM);
  EXPECT_TRUE(Vorn_Init::Of(app.engine()).VORN_VO);
  EXPECT_EQ(app.engine().prefs().GetInt(prefs_keys::kRatingCyclePopup), 1);
  // Kept aside as it was; the new store holds only what this run wrote.
  EXPECT_EQ(apptest::ReadFile(dir.file("prefs.txt.damaged-1")), garbage);
  EXPECT_EQ(apptest::ReadFile(dir.file("prefs.txt")).find("not a store"), std::string::npos);
}

TEST(PreferencesSurvive, SecondLaunchReadsWhatTheFirstWrote) {
  testsupport::TempDir dir("prefs_relaunch");
  std::string date;
  {
    App first(testsupport::HeadlessLaunch(dir.path()));
    first.StartAtHome();
    // The stored ints are inverted against the flags: 1 here gives VORN_BGM false after the
    // relaunch, and 0 for isVoiceOver gives VORN_VO true.
    first.Run("pref", {"isBackgroundMusic", "int", "1"});
    first.Run("pref", {"isVoiceOver", "int", "0"});
    first.engine().FindObjectOfType<HomeManager>()->RemindMeLater();
    date = first.engine().prefs().GetString(prefs_keys::kDateInitialized);
    first.Run("quit");
  }
  LaunchOptions o = testsupport::HeadlessLaunch(dir.path());
  // dayPassed is measured from the date the first run stored, so the 7 expected below depends on
  // this clock and on the default one in HeadlessLaunch. The other 7, in kRatingCyclePopup, comes
  // from RemindMeLater.
  o.clock = "2026-12-30T09:00:00+08:00";
  App second(o);
  second.StartAtHome();
  EXPECT_FALSE(Vorn_Init::Of(second.engine()).VORN_BGM);
  EXPECT_TRUE(Vorn_Init::Of(second.engine()).VORN_VO);
  EXPECT_EQ(second.engine().prefs().GetInt(prefs_keys::kRatingCyclePopup), 7);
  EXPECT_EQ(second.engine().prefs().GetString(prefs_keys::kDateInitialized), date);
  bool loaded = false;
  for (const auto& t : second.LogTexts())
    loaded = loaded || t == "Start Date Already Have - " + date;
  EXPECT_TRUE(loaded);
  EXPECT_EQ(second.engine().FindObjectOfType<HomeManager>()->dayPassed(), 7);
}

TEST(PreferencesSurvive, LeftoverTempFileOfAKilledRunChangesNothing) {
  testsupport::TempDir dir("prefs_leftover");
  {
    App first(testsupport::HeadlessLaunch(dir.path()));
    first.StartAtHome();
    first.Run("pref", {"isBackgroundMusic", "int", "1"});
  }
  // Read only once the first App is gone, so the comparison at the end covers anything written
  // during its shutdown.
  const std::string before = apptest::ReadFile(dir.file("prefs.txt"));
  // Cut short in the middle of a line, as a process killed while writing leaves it.
  apptest::WriteFile(dir.file("prefs.txt.tmp-99999"),
                     "vorn-prefs 1\ni\tisBackgroundMusic\t0\ni\tRat");
  App second(testsupport::HeadlessLaunch(dir.path()));
  second.StartAtHome();
  // The leftover says 0 and prefs.txt says 1, so false proves which of them was read.
  EXPECT_FALSE(Vorn_Init::Of(second.engine()).VORN_BGM);
  for (const auto& t : second.LogTexts()) EXPECT_EQ(t.find("damaged"), std::string::npos) << t;
  EXPECT_FALSE(std::filesystem::exists(dir.file("prefs.txt.damaged-1")));
  EXPECT_EQ(second.engine().prefs().GetInt(prefs_keys::kRatingCyclePopup), 1);
  EXPECT_EQ(apptest::ReadFile(dir.file("prefs.txt")), before);
}

}  // namespace
