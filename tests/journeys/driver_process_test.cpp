/*
 * Starts the built binary in a separate process and judges it by exit status, the JSON lines on
 * stdout and the text on stderr. A run helper writes or takes a script, builds a shell command
 * that sends both streams to files in the fixture's temporary folder, and Collect turns those
 * files and the wait status into an Outcome that the tests search as plain text. Script, output
 * and data folder keep the same paths for every run in a test, so a later run overwrites the
 * earlier output but finds the earlier store. The kill test forks by itself because it needs the
 * app's own process id, then opens the surviving store inside the test process.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/vorn_init.h"
#include "engine/core/utf8.h"
#include "engine/io/prefs_store.h"
#include "tests/support/app_run.h"

namespace {

using apptest::Lines;
using apptest::ReadFile;
using apptest::WriteFile;

struct Outcome {
  // Stays -1 when the command did not exit normally; a real exit status lies between 0 and 255, so
  // the two cannot be confused.
  int exitCode = -1;
  std::vector<std::string> out;
  std::string err;
};

// The built app as its own process, on a script.
class DriverProcess : public ::testing::Test {
 protected:
  // The options go into the command unquoted, so the shell splits them at spaces, while the paths
  // are in single quotes. They come after the fixed clock and seed, which lets a test pass a
  // second --clock.
  Outcome Run(const std::string& script, const std::string& options = "") {
    WriteFile(dir_.file("s.txt"), script);
    // The timeout turns a hung app into exit code 124 after two minutes, so a test fails on its
    // exit code instead of blocking the suite.
    const std::string cmd = std::string("timeout 120 '") + VORN_BINARY +
                            "' --headless --data-dir '" + dir_.file("data") +
                            "' --clock 2026-12-22T09:00:00+08:00 --seed 3 " + options +
                            " --script '" + dir_.file("s.txt") + "' > '" + dir_.file("out.txt") +
                            "' 2> '" + dir_.file("err.txt") + "'";
    return Collect(std::system(cmd.c_str()));
  }
  // Adds no data folder, clock or seed: the caller gives the whole argument list, quoted for the
  // shell. Needed where the options themselves are under test.
  Outcome RunArgs(const std::string& args) {
    const std::string cmd = std::string("timeout 120 '") + VORN_BINARY + "' " + args + " > '" +
                            dir_.file("out.txt") + "' 2> '" + dir_.file("err.txt") + "'";
    return Collect(std::system(cmd.c_str()));
  }
  // Must run before the next command of the same test, which truncates out.txt and err.txt.
  Outcome Collect(int status) {
    Outcome o;
    // std::system returns a wait status, not an exit code, and WEXITSTATUS has a meaning only when
    // WIFEXITED holds.
    o.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    o.out = Lines(ReadFile(dir_.file("out.txt")));
    o.err = ReadFile(dir_.file("err.txt"));
    return o;
  }
  // Searches for the exact text "kind":"state" (or another kind) without parsing JSON, so it
  // relies on the driver printing no space after the colon. The lines keep their printed order,
  // which callers use when they index the result.
  static std::vector<std::string> OfKind(const Outcome& o, const std::string& kind) {
    std::vector<std::string> lines;
    for (const auto& l : o.out)
      if (l.find("\"kind\":\"" + kind + "\"") != std::string::npos) lines.push_back(l);
    return lines;
  }

  testsupport::TempDir dir_{"driver"};
};

// The name becomes part of the test's name, so it must be unique within its suite and made of
// letters and digits. The message begins with the line number and is matched as a substring, so a
// row may give just the start of it.
struct BadLine {
  const char* name;
  const char* script;
  const char* message;  // after "s.txt:"
};

class DriverBadScript : public DriverProcess, public ::testing::WithParamInterface<BadLine> {};

// The script is checked as a whole first: in "wait 1\njump 3\n" the good first line must not run
// either, which is why stdout has to be empty.
TEST_P(DriverBadScript, ExitsTwoNamingFileLineAndTheProblemBeforeTheAppStarts) {
  const Outcome o = Run(GetParam().script);
  EXPECT_EQ(o.exitCode, 2);
  EXPECT_NE(o.err.find(dir_.file("s.txt") + ":" + GetParam().message), std::string::npos) << o.err;
  EXPECT_TRUE(o.out.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Lines, DriverBadScript,
    ::testing::Values(BadLine{"WaitWithoutNumber", "wait 1\n\n# a comment\nwait soon\n",
                              "4: wait needs a number of seconds"},
                      BadLine{"NegativeWait", "wait -1\n", "1: wait needs a number of seconds"},
                      BadLine{"UnknownCommand", "wait 1\njump 3\n", "2: unknown command 'jump'"},
                      BadLine{"UnknownKey", "key home\n", "1: key knows only 'back'"},
                      BadLine{"TapWithoutPath", "wait 1\ntap\n",
                              "2: tap needs the path of an object"},
                      BadLine{"DragShort", "drag 1 2 3\n", "1: drag needs X1 Y1 X2 Y2 SECONDS"},
                      BadLine{"FractionalPref", "pref isVoiceOver int 1.5\n",
                              "1: pref KEY int needs a whole 32-bit number"},
                      BadLine{"PrefTooBig", "pref isVoiceOver int 2147483648\n",
                              "1: pref KEY int needs a whole 32-bit number"},
                      BadLine{"PrefExponent", "pref isVoiceOver int 1e3\n",
                              "1: pref KEY int needs a whole 32-bit number"},
                      BadLine{"ClockOffsetOutOfRange", "clock offset +15:00\n",
                              "1: clock needs 'advance SECONDS' (within ±1e10) or 'offset ±HH:MM'"},
                      BadLine{"DialogButton", "dialog maybe\n",
                              "1: dialog needs positive, negative, neutral or dismiss"},
                      BadLine{"QuitWithArgument", "quit now\n", "1: quit takes no arguments"},
                      // Numbers are checked against what the command can take.
                      BadLine{"TouchBeyondFloat", "touch 1e39 0\n", "1: touch needs X Y"},
                      BadLine{"TouchSubnormal", "touch 1e-40 0\n", "1: touch needs X Y"},
                      BadLine{"TouchNotANumber", "touch nan 0\n", "1: touch needs X Y"},
                      BadLine{"WaitSubnormal", "wait 1\nwait 1e-320\n", "2: wait needs"},
                      BadLine{"WaitHuge", "wait 1e300\n", "1: wait needs"},
                      BadLine{"WaitInfinite", "wait inf\n", "1: wait needs"},
                      BadLine{"WaitHex", "wait 0x10\n", "1: wait needs"},
                      BadLine{"DragForever", "drag 1 2 3 4 1e9\n", "1: drag needs"},
                      BadLine{"ClockJumpHuge", "clock advance 1e300\n", "1: clock needs"},
                      BadLine{"CommentGluedToAWord", "wait 1#soon\n", "1: wait needs"}),
    [](const auto& p) { return std::string(p.param.name); });

// Shares the row type with DriverBadScript, but these scripts pass the check and fail while they
// run.
class DriverFailedLine : public DriverProcess, public ::testing::WithParamInterface<BadLine> {};

// A well-formed line the running app cannot carry out ends the run with its place, wherever it
// stands; what ran before it is reported.
TEST_P(DriverFailedLine, ExitsTwoNamingFileLineAndTheProblem) {
  const Outcome o = Run(GetParam().script);
  EXPECT_EQ(o.exitCode, 2);
  EXPECT_NE(o.err.find(dir_.file("s.txt") + ":" + GetParam().message), std::string::npos) << o.err;
  // A scene line proves the app had started, even in the row whose very first line fails before
  // any wait.
  EXPECT_FALSE(OfKind(o, "scene").empty());
}

INSTANTIATE_TEST_SUITE_P(
    Lines, DriverFailedLine,
    ::testing::Values(BadLine{"NoObjectAtThePath", "wait 3\ntap Canvas/NoSuchButton\nwait 1\n",
                              "2: no object at path 'Canvas/NoSuchButton'"},
                      BadLine{"NoObjectBeforeTheFirstWait", "tap Canvas/NoSuchButton\nwait 1\n",
                              "1: no object at path 'Canvas/NoSuchButton'"},
                      BadLine{"DumpOfNoObject", "wait 3\ndump Canvas/Nothing\n",
                              "2: no object at path 'Canvas/Nothing'"},
                      BadLine{"NoDialogOpen", "wait 3\ndialog positive\n", "2: no dialog is open"},
                      BadLine{"DialogWithoutThatButton", "wait 3\nkey back\ndialog neutral\n",
                              "3: the open dialog has no neutral button"},
                      BadLine{"NoGateOpen", "wait 3\ngate answer\n", "2: no grown-up gate is open"},
                      BadLine{"ScreenshotThatCannotBeWritten",
                              "wait 3\nscreenshot /proc/none/shot.png\n", "2: screenshot"}),
    [](const auto& p) { return std::string(p.param.name); });

struct BadOption {
  const char* name;
  const char* args;
  const char* message;
};

class DriverBadOption : public DriverProcess, public ::testing::WithParamInterface<BadOption> {};

// The script itself is valid, so exit code 2 can come only from the options.
TEST_P(DriverBadOption, ExitsTwoWithAMessage) {
  WriteFile(dir_.file("s.txt"), "wait 1\n");
  // Each row gets a --script, which is what makes the last row, with no arguments of its own,
  // break the rule that scripts need --headless.
  const std::string args = std::string(GetParam().args) + " --script '" + dir_.file("s.txt") + "'";
  const Outcome o = RunArgs(args);
  EXPECT_EQ(o.exitCode, 2);
  EXPECT_NE(o.err.find(GetParam().message), std::string::npos) << o.err;
  EXPECT_TRUE(o.out.empty());
}

// SceneInTheWindow lacks --headless as well, yet it expects the message about the scene value. The
// fraction rows stand just outside the accepted one to seven digits: eight digits, and a point
// with none.
INSTANTIATE_TEST_SUITE_P(
    Options, DriverBadOption,
    ::testing::Values(
        BadOption{"Unknown", "--headless --frobnicate", "unknown option '--frobnicate'"},
        BadOption{"SeedNotANumber", "--headless --seed seven", "option --seed needs"},
        BadOption{"ScreenZero", "--headless --screen 0 100", "option --screen needs"},
        BadOption{"BadClock", "--headless --clock yesterday", "--clock needs a local time"},
        BadOption{"ClockEightFractionDigits", "--headless --clock 2026-12-22T09:00:00.12345678Z",
                  "--clock needs a local time"},
        BadOption{"ClockEmptyFraction", "--headless --clock 2026-12-22T09:00:00.+08:00",
                  "--clock needs a local time"},
        BadOption{"SceneStartup", "--headless --scene 0_Startup", "option --scene needs"},
        BadOption{"SceneUnknown", "--headless --scene 4_Nowhere", "option --scene needs"},
        BadOption{"SceneInTheWindow", "--scene Home", "option --scene needs"},
        BadOption{"ScriptWithoutHeadless", "", "--script runs only with --headless"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(DriverProcess, ClockTakesAFractionOfOneToSevenDigits) {
  for (const char* clock : {"2026-12-22T09:00:00.5+08:00", "2026-12-22T09:00:00.1234567Z"}) {
    const Outcome o = Run("wait 3\npref Probe int 1\n", std::string("--clock ") + clock);
    EXPECT_EQ(o.exitCode, 0) << clock << ": " << o.err;
  }
  const Outcome o = Run("wait 3\nstate\n", "--clock 2026-12-22T09:00:00.25+08:00");
  ASSERT_EQ(o.exitCode, 0) << o.err;
  // The match stops before the last digit of the seconds because the state holds times taken
  // during start-up, some seconds after the clock's 09:00:00.25.
  EXPECT_NE(OfKind(o, "state")[0].find("2026-12-22T09:00:0"), std::string::npos);
}

// The four seconds let the start-up finish, so the scene in the state line is the one asked for
// and not the start-up scene.
TEST_F(DriverProcess, EveryOpeningScreenNamedInTheReadmeIsAccepted) {
  for (const char* scene : {"1_Homepage", "2_FlashCard", "3_MiniGame"}) {
    const Outcome o = Run("wait 4\nstate\n", std::string("--scene ") + scene);
    ASSERT_EQ(o.exitCode, 0) << scene << ": " << o.err;
    EXPECT_NE(OfKind(o, "state")[0].find(std::string("\"scene\":\"") + scene), std::string::npos)
        << OfKind(o, "state")[0];
  }
}

// A paused app never runs a fixed tick; the back key must not wait for one.
TEST_F(DriverProcess, BackKeyWhilePausedGoesToNoOneAndTheScriptGoesOn) {
  // The two seconds after resume are longer than the way home takes, so a back press that was
  // merely held until the resume would show up as a different scene.
  const Outcome o =
      Run("wait 3\ntap Canvas/FlashCardButton\nwait 3\npause\nkey back\n"
          "resume\nwait 2\nstate\n");
  ASSERT_EQ(o.exitCode, 0) << o.err;
  EXPECT_NE(OfKind(o, "state")[0].find(R"("scene":"2_FlashCard")"), std::string::npos);
}

// A # opens a comment only after white space: the text a#b is stored whole, while " # c" behind it
// is cut off. The glued form "wait 1#soon" is refused in DriverBadScript.
TEST_F(DriverProcess, ACommentMayFollowACommand) {
  const Outcome o =
      Run("wait 0.5  # settle\nwait 3\t# the home screen\nstate # now\n"
          "pref Note text a#b # c\nstate\n");
  ASSERT_EQ(o.exitCode, 0) << o.err;
  const auto state = OfKind(o, "state");
  ASSERT_EQ(state.size(), 2u);
  EXPECT_NE(state[1].find(R"("Note":"a#b")"), std::string::npos) << state[1];
}

// A store a person edited by hand may hold any bytes; what the driver prints stays UTF-8.
TEST_F(DriverProcess, EveryLinePrintedIsValidUtf8EvenForRawBytesInTheStore) {
  // The app has not run yet, so the folder for the hand-made store has to be created here.
  std::filesystem::create_directories(dir_.file("data"));
  // The value mixes a lone lead byte (e9), two bytes that UTF-8 never uses (ff fe), an overlong
  // pair (c0 af) and one valid Arabic letter (d9 84) that must come through unchanged. The second
  // row puts a bad byte into a key.
  WriteFile(dir_.file("data/prefs.txt"),
            "vorn-prefs 1\ns\tNote\tcaf\xe9 \xff\xfe\xc0\xaf ok \xd9\x84\n"
            "s\tBad\xffKey\tx\n");
  const Outcome o = Run("wait 3\nstate\n");
  ASSERT_EQ(o.exitCode, 0) << o.err;
  for (const auto& line : o.out) EXPECT_TRUE(eng::IsValidUtf8(line)) << line;
  const auto state = OfKind(o, "state");
  ASSERT_EQ(state.size(), 1u);
  // EF BF BD is the replacement character U+FFFD. Each bad byte gives one of its own, so e9
  // becomes one and ff fe c0 af become four.
  EXPECT_NE(state[0].find("\"Note\":\"caf\xEF\xBF\xBD \xEF\xBF\xBD\xEF\xBF\xBD"
                          "\xEF\xBF\xBD\xEF\xBF\xBD ok \xd9\x84\""),
            std::string::npos)
      << state[0];
  EXPECT_NE(state[0].find("\"Bad\xEF\xBF\xBDKey\":\"x\""), std::string::npos) << state[0];
}

// A pref line whose save fails ends the run with its place, before the app starts (the store a
// previous run left) as well as while it runs.
TEST_F(DriverProcess, APrefLineThatCannotBeSavedExitsTwoBeforeOrAfterTheFirstWait) {
  const std::string text = "pref Long text " + std::string(2000, 'x') + "\n";
  for (const std::string& script :
       {"pref isVoiceOver int 1\n" + text + "wait 3\n", "wait 0.5\n" + text + "wait 3\n"}) {
    WriteFile(dir_.file("s.txt"), script);
    // A file size limit of 1024 bytes: the store with the long text cannot be written.
    const std::string cmd = "trap '' XFSZ; ulimit -f 1; timeout 120 '" + std::string(VORN_BINARY) +
                            "' --headless --data-dir '" + dir_.file("data") + "' --script '" +
                            dir_.file("s.txt") + "' > '" + dir_.file("out.txt") + "' 2> '" +
                            dir_.file("err.txt") + "'";
    // bash is named because its ulimit -f counts blocks of 1024 bytes, while other shells may
    // count 512. The command goes inside double quotes, so it must not contain a double quote or a
    // dollar sign.
    const Outcome o = Collect(std::system(("bash -c \"" + cmd + "\"").c_str()));
    EXPECT_EQ(o.exitCode, 2) << script.substr(0, 30);
    EXPECT_NE(o.err.find(dir_.file("s.txt") + ":2: cannot save"), std::string::npos) << o.err;
    // Picks out the script that begins with "pref", the one that fails before the start; the other
    // has already run for half a second.
    if (script[0] == 'p') {
      EXPECT_TRUE(o.out.empty());
    }
    // The second script must start with no store, not with the one left by the first.
    std::filesystem::remove_all(dir_.file("data"));
  }
}

TEST_F(DriverProcess, ADataFolderThatCannotBeMadeExitsTwo) {
  // A plain file where a parent folder is needed makes the creation fail for every user, root
  // included, which taking away permissions would not.
  WriteFile(dir_.file("file"), "in the way");
  WriteFile(dir_.file("s.txt"), "wait 1\n");
  const Outcome o = RunArgs("--headless --data-dir '" + dir_.file("file") + "/data' --script '" +
                            dir_.file("s.txt") + "'");
  EXPECT_EQ(o.exitCode, 2);
  EXPECT_NE(o.err.find("cannot make the data folder " + dir_.file("file") + "/data"),
            std::string::npos)
      << o.err;
  EXPECT_TRUE(o.out.empty());
}

TEST_F(DriverProcess, MissingScriptFileExitsTwo) {
  const Outcome o = RunArgs("--headless --data-dir '" + dir_.file("data") + "' --script '" +
                            dir_.file("none.txt") + "'");
  EXPECT_EQ(o.exitCode, 2);
  EXPECT_NE(o.err.find("none.txt"), std::string::npos) << o.err;
}

TEST_F(DriverProcess, PrefLinesBeforeTheFirstWaitAreInTheStoreBeforeTheAppStarts) {
  const Outcome o =
      Run("pref isBackgroundMusic int 1\n"
          "pref isVoiceOver int 0\n"
          "pref DateInitialized text 2026-12-19T08:00:00.0000000+08:00\n"
          "wait 3\n"
          "pref RatingCyclePopup int 7\n"
          "state\n");
  ASSERT_EQ(o.exitCode, 0) << o.err;
  const auto state = OfKind(o, "state");
  ASSERT_EQ(state.size(), 1u);
  // The stored numbers are inverted against the flags: isBackgroundMusic 1 gives VORN_BGM false,
  // and isVoiceOver 0 gives VORN_VO true.
  EXPECT_NE(state[0].find(R"("VORN_BGM":false,"VORN_VO":true)"), std::string::npos) << state[0];
  EXPECT_NE(state[0].find(R"("DateInitialized":"2026-12-19T08:00:00.0000000+08:00")"),
            std::string::npos);
  bool alreadyHad = false;
  for (const auto& l : OfKind(o, "log"))
    alreadyHad =
        alreadyHad || l.find("Start Date Already Have - 2026-12-19T08:00:00") != std::string::npos;
  EXPECT_TRUE(alreadyHad);
  // Those were the store as found; the one after the wait is a write of the running app.
  const auto prefs = OfKind(o, "pref");
  // Keeps prefs.back() below from being called on an empty vector.
  ASSERT_FALSE(prefs.empty());
  for (const auto& l : prefs)
    for (const char* key : {"isBackgroundMusic", "isVoiceOver", "DateInitialized"})
      EXPECT_EQ(l.find(key), std::string::npos) << l;
  EXPECT_NE(prefs.back().find(R"("key":"RatingCyclePopup","value":7)"), std::string::npos);
}

TEST_F(DriverProcess, StateListsTheLaunchsRecordsTheSceneAndTheWholeStore) {
  const Outcome o = Run("wait 3\nstate\n");
  ASSERT_EQ(o.exitCode, 0) << o.err;
  const auto state = OfKind(o, "state");
  ASSERT_EQ(state.size(), 1u);
  // Compares the whole line, so a field added, dropped or moved in the state output fails here.
  // The dates are 2.5166667 s after the launch clock, which is 151 steps of 1/60 s, and the year
  // 0001 stamps are times not set yet.
  EXPECT_EQ(
      state[0],
      R"({"t":3,"kind":"state","Vorn_Init":{"VORN_BGM":true,"VORN_VO":true,)"
      R"("AnalyticTracker":true,"isEnglish":true,"BannerAds_NotLoaded":true,"sceneNum":1,)"
      R"("ratingPromptShown":false},"TransitionEffect":{"isTransitioning":false},)"
      R"("CardRequest":{"index":-1},"ParentalGate":{"wrongInRow":0,"refusedSinceTicks":null},)"
      R"("HomeManager":{"startDate":"2026-12-22T09:00:02.5166667+08:00",)"
      R"("today":"2026-12-22T09:00:02.5166667+08:00"},)"
      R"("MiniGame_Manager":{"isPerformance":false,)"
      R"("TotalActivityTime_Start":"0001-01-01T00:00:00.0000000+00:00",)"
      R"("TotalActivityTime_End":"0001-01-01T00:00:00.0000000+00:00"},)"
      R"("Vorn_Initialization":{"sceneAfterStartup":""},"scene":"1_Homepage",)"
      R"("prefs":{"DateInitialized":"2026-12-22T09:00:02.5166667+08:00",)"
      R"("RatingCyclePopup":1},"learning":[]})");
  EXPECT_EQ(o.out.back(), R"({"t":3,"kind":"quit"})");
}

TEST_F(DriverProcess, DumpOfAPathShowsThatObjectAndItsBindings) {
  const Outcome o = Run("wait 3\ndump Canvas/FlashCardButton\ndump\n");
  ASSERT_EQ(o.exitCode, 0) << o.err;
  const auto dumps = OfKind(o, "dump");
  ASSERT_EQ(dumps.size(), 2u);
  // The Label is a child of the button, so finding it shows that a dump goes down into the
  // object's children.
  for (const char* part : {R"("name":"FlashCardButton")", R"("path":"Canvas/FlashCardButton")",
                           R"("active":true)", "HomeManager.Sifatra", R"("name":"Label")"})
    EXPECT_NE(dumps[0].find(part), std::string::npos) << part << " in " << dumps[0];
  EXPECT_EQ(dumps[0].find(R"("name":"MiniGameButton")"), std::string::npos);
  // The whole tree has the other roots too, the kept ones included.
  for (const char* part :
       {R"("name":"MiniGameButton")", R"("name":"HomeManager")", R"("name":"GoogleAnalytics")"})
    EXPECT_NE(dumps[1].find(part), std::string::npos) << part;
}

// Runs without --headless and names a video driver that does not exist, so opening the window
// fails even on a machine with a display.
TEST_F(DriverProcess, AWindowThatCannotOpenSaysSoOnceAndEndsWithTwo) {
  const std::string cmd = std::string("SDL_VIDEODRIVER=no-such-driver timeout 120 '") +
                          VORN_BINARY + "' --data-dir '" + dir_.file("data") + "' > '" +
                          dir_.file("out.txt") + "' 2> '" + dir_.file("err.txt") + "'";
  const Outcome o = Collect(std::system(cmd.c_str()));
  EXPECT_EQ(o.exitCode, 2) << o.err;
  std::string err = o.err;
  // Lower case makes the search independent of capitals. The cast to unsigned char is needed
  // because std::tolower is undefined for negative values, which bytes above 127 may be.
  for (char& c : err) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const std::string said = "cannot open the window";
  const auto first = err.find(said);
  ASSERT_NE(first, std::string::npos) << o.err;
  EXPECT_EQ(err.find(said, first + 1), std::string::npos) << o.err;
}

TEST_F(DriverProcess, ScreenshotWritesAPng) {
  const std::string png = dir_.file("shot.png");
  const Outcome o = Run("wait 3\nscreenshot " + png + "\n");
  // Has to come before the check of the exit code: a build without SDL also ends with 2, and that
  // is a reason to skip, not a failure.
  if (o.exitCode == 2 && o.err.find("need the SDL backend") != std::string::npos)
    GTEST_SKIP() << "built without the SDL backend";
  ASSERT_EQ(o.exitCode, 0) << o.err;
  const std::string bytes = ReadFile(png);
  ASSERT_GT(bytes.size(), 8u);
  // These eight bytes are the signature every PNG file begins with.
  EXPECT_EQ(bytes.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  ASSERT_EQ(OfKind(o, "screenshot").size(), 1u);
  EXPECT_NE(OfKind(o, "screenshot")[0].find(png), std::string::npos);
}

TEST_F(DriverProcess, YesInTheExitDialogQuitsHalfASecondLaterAndEndsTheScript) {
  // The tap names an object that does not exist and would end the run with 2, so exit code 0 shows
  // the quit cut the wait short and the script stopped there.
  const Outcome o = Run("wait 3\nkey back\ndialog positive\nwait 2\ntap Canvas/NoSuchButton\n");
  EXPECT_EQ(o.exitCode, 0) << o.err;
  const auto events = OfKind(o, "event");
  ASSERT_EQ(events.size(), 1u);
  EXPECT_NE(events[0].find("Exit App by native back button"), std::string::npos);
  ASSERT_FALSE(o.out.empty());
  EXPECT_NE(o.out.back().find(R"("kind":"quit")"), std::string::npos);
  EXPECT_EQ(OfKind(o, "quit").size(), 1u);
}

// A kill in the middle of a stream of writes leaves the store at the last complete write.
TEST_F(DriverProcess, KilledWhileWritingTheNextLaunchReadsTheLastCompleteWrite) {
  // Values that rise by one make it possible to tell from the store alone how far the writes had
  // come.
  std::string script = "wait 3\n";
  for (int i = 1; i <= 5000; ++i) script += "pref Counter int " + std::to_string(i) + "\n";
  script += "wait 600\n";
  WriteFile(dir_.file("s.txt"), script);
  const std::string data = dir_.file("data");
  const std::string prefsFile = data + "/prefs.txt";

  // Forked directly so that SIGKILL hits the app itself; through std::system the known process
  // would be a shell or timeout.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const std::string out = dir_.file("out.txt");
    FILE* sink = std::freopen(out.c_str(), "w", stdout);
    (void)sink;
    ::execl(VORN_BINARY, VORN_BINARY, "--headless", "--data-dir", data.c_str(), "--clock",
            "2026-12-22T09:00:00+08:00", "--script", dir_.file("s.txt").c_str(),
            static_cast<char*>(nullptr));
    ::_exit(127);
  }
  // Until the store shows the counter well on its way.
  bool writing = false;
  // Polls for at least 15 seconds (3000 times 5 ms) before giving up, and ends early once the
  // counter reaches 50.
  for (int i = 0; i < 3000 && !writing; ++i) {
    const auto parsed = eng::ParsePrefs(ReadFile(prefsFile));
    // The count comes before at(), which throws for a missing key; until the first write the store
    // may have no Counter.
    writing = parsed && parsed->count("Counter") && parsed->at("Counter").intValue >= 50;
    if (!writing) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  // Checked after the kill and the waitpid, because a failed assertion leaves the test at once and
  // would otherwise leave the child running.
  ASSERT_TRUE(writing) << "the child never wrote";
  ASSERT_TRUE(WIFSIGNALED(status));

  const auto left = eng::ParsePrefs(ReadFile(prefsFile));
  ASSERT_TRUE(left) << left.error();
  // May be higher than the value seen while polling, since the child went on writing until the
  // signal arrived.
  const int last = left->at("Counter").intValue;
  EXPECT_GE(last, 50);
  // Below 5000 means the kill fell within the stream of writes and not after it.
  EXPECT_LT(last, 5000);

  apptest::App next(testsupport::HeadlessLaunch(data));
  next.StartAtHome();
  EXPECT_EQ(next.engine().prefs().GetIntIfPresent("Counter"), last);
  EXPECT_EQ(next.engine().prefs().GetInt(prefs_keys::kRatingCyclePopup), 1);
  // No log text about prefs and no damaged copy: the next launch took the store as whole and had
  // nothing to repair.
  for (const auto& t : next.LogTexts()) EXPECT_EQ(t.find("prefs:"), std::string::npos) << t;
  EXPECT_FALSE(std::filesystem::exists(prefsFile + ".damaged-1"));
}

}  // namespace

namespace {

// The number after "KEY": in a driver line, or NaN.
double Field(const std::string& line, const std::string& key) {
  const auto at = line.find("\"" + key + "\":");
  if (at == std::string::npos) return std::nan("");
  // Skips the key, its two quotes and the colon: in {"t":3 the match is at 1, and 1 + 1 + 3 = 5 is
  // the index of the 3.
  return std::strtod(line.c_str() + at + key.size() + 3, nullptr);
}

// The length of a clip, from the sound list the build made.
double ClipSeconds(const std::string& clip) {
  for (const std::string& row : Lines(ReadFile(std::string(VORN_ASSET_DIR) + "/audio/clips.tsv")))
    if (row.rfind(clip + "\t", 0) == 0)
      return std::strtod(row.c_str() + row.rfind('\t') + 1, nullptr);
  // NaN equals nothing and is near nothing, so a missing clip or field fails the comparison that
  // uses it.
  return std::nan("");
}

}  // namespace

// While a name or a cheer is spoken the mixer lowers the music by 8 dB, and brings it back when
// the voice ends; the music source keeps the volume the scene gave it.
TEST_F(DriverProcess, TheMusicIsDuckedUnderANameAndACheerAndRestoredAfter) {
  struct Visit {
    const char* scene;
    const char* script;
    const char* voice;  // the clip group spoken
  };
  // The flash cards speak a name without any input, while the mini game needs a right answer, here
  // Option0, before it cheers.
  for (const Visit& v :
       {Visit{"2_FlashCard", "wait 6\n", "names/"},
        Visit{"3_MiniGame", "wait 4\ntap Canvas/OptionsPanel/Option0\nwait 4\n", "cheers/"}}) {
    SCOPED_TRACE(v.scene);
    const Outcome o = Run(v.script, std::string("--scene ") + v.scene);
    ASSERT_EQ(o.exitCode, 0) << o.err;
    std::string spoken;
    double spokenAt = 0;
    for (const std::string& l : OfKind(o, "audio"))
      if (l.find(std::string("\"clip\":\"") + v.voice) != std::string::npos &&
          l.find("\"action\":\"play\"") != std::string::npos) {
        // Eight is the length of "clip":" with its quotes; the next line cuts the name at its
        // closing quote.
        spoken = l.substr(l.find("\"clip\":\"") + 8);
        spoken = spoken.substr(0, spoken.find('"'));
        spokenAt = Field(l, "t");
        break;
      }
    ASSERT_FALSE(spoken.empty()) << "no " << v.voice << " was spoken";
    const std::vector<std::string> ducks = OfKind(o, "duck");
    // One lowering and one return. A third line would mean the level moved again during the visit.
    ASSERT_EQ(ducks.size(), 2u);
    EXPECT_EQ(Field(ducks[0], "level"), -8);
    EXPECT_EQ(Field(ducks[0], "t"), spokenAt);  // in the frame the voice starts
    EXPECT_EQ(Field(ducks[1], "level"), 0);
    // The level can change only on a frame, so the return may be up to 1/60 s away from the clip's
    // end; the extra millisecond allows for rounding in the printed times.
    EXPECT_NEAR(Field(ducks[1], "t"), spokenAt + ClipSeconds(spoken), 1.0 / 60 + 1e-3);
    // The music's own volume is not what ducks: no volume line for it while the voice plays.
    for (const std::string& l : OfKind(o, "audio"))
      EXPECT_FALSE(l.find("\"source\":\"BGM\"") != std::string::npos &&
                   l.find("\"action\":\"volume\"") != std::string::npos)
          << l;
  }
}
