/*
 * Follows a native dialog from request to answer. NativeDialogManager::Display turns a
 * DialogDisplayOptions record into a platform dialog, the registry holds an entry while it is
 * open, and the platform's button and dismiss callbacks run the matching action and remove the
 * entry. HeadlessBridge waits for the test to press or dismiss, while the bridges defined here
 * answer inside the show call or hand their callbacks to the test. The last test covers
 * MainThreadInbox, which runs work posted on its own thread at once and holds work from other
 * threads until Drain.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "dialogs/alert_dialog.h"
#include "dialogs/dialog_display_options.h"
#include "dialogs/main_thread_inbox.h"
#include "dialogs/native_dialog_manager.h"
#include "engine/backends/headless/headless_backend.h"

namespace {

using eng::DialogButton;

// Keeps dialogs open until a test presses them, like a phone waiting for a finger.
class Dialogs : public ::testing::Test {
 protected:
  // A record whose every action appends its role to `ran`.
  std::shared_ptr<DialogDisplayOptions> Record(std::optional<std::string> negative,
                                               std::optional<std::string> positive,
                                               std::optional<std::string> neutral) {
    auto o = std::make_shared<DialogDisplayOptions>();
    o->negativeLabel = std::move(negative);
    o->positiveLabel = std::move(positive);
    o->neutralLabel = std::move(neutral);
    // The actions capture the fixture, so a record made here must not be pressed after the test
    // has ended.
    o->onNegative = [this] { ran.push_back("negative"); };
    o->onPositive = [this] { ran.push_back("positive"); };
    o->onNeutral = [this] { ran.push_back("neutral"); };
    return o;
  }

  eng::HeadlessBridge platform;
  dialogs::DialogRegistry registry;  // the launch's, in the app
  std::vector<std::string> ran;
};

TEST_F(Dialogs, AnUntouchedRecordShowsTheDefaultTextsAndNoButtons) {
  NativeDialogManager::Display(platform, registry, std::make_shared<DialogDisplayOptions>());
  const eng::AlertDialogSpec* shown = platform.openDialog();
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->title, "Default Title");
  EXPECT_EQ(shown->message, "Default Message");
  // This tests whether the labels are present, not whether they are empty: an empty string would
  // count as a button.
  EXPECT_FALSE(shown->positiveLabel || shown->negativeLabel || shown->neutralLabel);
  EXPECT_EQ(registry.openCount(), 1u);
  EXPECT_TRUE(platform.Dismiss());
  EXPECT_EQ(registry.openCount(), 0u);
}

// One press on a dialog with the given labels. When pressable is false, Press must return false,
// ran stays empty and the dialog remains open: AbsentLabelMakesNoButton has no neutral label, so
// pressing Neutral leaves openCount at 1.
struct PressCase {
  const char* name;
  std::optional<std::string> negative, positive, neutral;
  DialogButton press;
  bool pressable;
  std::vector<std::string> ran;
};

class DialogPress : public Dialogs, public ::testing::WithParamInterface<PressCase> {};

TEST_P(DialogPress, APressRunsOnlyThatButtonsActionAndClosesTheDialog) {
  const PressCase& c = GetParam();
  NativeDialogManager::Display(platform, registry, Record(c.negative, c.positive, c.neutral));
  const eng::AlertDialogSpec* shown = platform.openDialog();
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->negativeLabel, c.negative);
  EXPECT_EQ(shown->positiveLabel, c.positive);
  EXPECT_EQ(shown->neutralLabel, c.neutral);
  EXPECT_EQ(platform.Press(c.press), c.pressable);
  EXPECT_EQ(ran, c.ran);
  EXPECT_EQ(registry.openCount(), c.pressable ? 0u : 1u);
}

// The three labels come in the order negative, positive, neutral. The name becomes part of the
// gtest test name, so it must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Roles, DialogPress,
    ::testing::Values(
        PressCase{
            "PositiveOfThree", "No", "Yes", "Later", DialogButton::Positive, true, {"positive"}},
        PressCase{
            "NegativeOfThree", "No", "Yes", "Later", DialogButton::Negative, true, {"negative"}},
        PressCase{"NeutralOfThree", "No", "Yes", "Later", DialogButton::Neutral, true, {"neutral"}},
        PressCase{"EmptyLabelStillMakesAButton",
                  std::nullopt,
                  "",
                  std::nullopt,
                  DialogButton::Positive,
                  true,
                  {"positive"}},
        PressCase{"AbsentLabelMakesNoButton",
                  "No",
                  "Yes",
                  std::nullopt,
                  DialogButton::Neutral,
                  false,
                  {}}),
    [](const auto& p) { return std::string(p.param.name); });

// onPositive is never set, so the press has to get past an empty action and still reach the
// dismissal that clears the registry.
TEST_F(Dialogs, AButtonWithoutAnActionJustClosesTheDialog) {
  auto o = std::make_shared<DialogDisplayOptions>();
  o->positiveLabel = "OK";
  NativeDialogManager::Display(platform, registry, o);
  EXPECT_TRUE(platform.Press(DialogButton::Positive));
  EXPECT_EQ(registry.openCount(), 0u);
}

TEST_F(Dialogs, DismissingRunsNoActionAndLeavesTheRegistry) {
  NativeDialogManager::Display(platform, registry, Record("No", "Yes", "Later"));
  EXPECT_TRUE(platform.Dismiss());
  EXPECT_TRUE(ran.empty());
  EXPECT_EQ(registry.openCount(), 0u);
}

// The record is shared with the open dialog, not copied: an action replaced after Display is the
// one that runs. Labels are taken when the dialog is shown, so resetting one later does not remove
// its button.
TEST_F(Dialogs, TheRecordIsReadWhenTheButtonIsPressed) {
  auto o = Record("No", "Yes", std::nullopt);
  NativeDialogManager::Display(platform, registry, o);
  o->onPositive = [this] { ran.push_back("changed"); };
  o->positiveLabel.reset();  // the shown button stays
  EXPECT_TRUE(platform.Press(DialogButton::Positive));
  EXPECT_EQ(ran, std::vector<std::string>{"changed"});
}

// HeadlessBridge presses the newest dialog first, so the count goes 2, 1, 0 and the actions run in
// reverse order of showing.
TEST_F(Dialogs, TwoOpenDialogsKeepTheirOwnEntriesAndActions) {
  auto first = Record("No", "Yes", std::nullopt);
  first->onPositive = [this] { ran.push_back("first"); };
  auto second = Record("No", "Yes", std::nullopt);
  second->onPositive = [this] { ran.push_back("second"); };
  NativeDialogManager::Display(platform, registry, first);
  NativeDialogManager::Display(platform, registry, second);
  EXPECT_EQ(registry.openCount(), 2u);
  EXPECT_TRUE(platform.Press(DialogButton::Positive));  // the newest
  EXPECT_EQ(registry.openCount(), 1u);
  EXPECT_TRUE(platform.Press(DialogButton::Positive));
  EXPECT_EQ(ran, (std::vector<std::string>{"second", "first"}));
  EXPECT_EQ(registry.openCount(), 0u);
}

TEST_F(Dialogs, ListenersGetThePlatformsButtonCodeAndTheirDialog) {
  std::vector<int> codes;
  std::vector<int> ids;
  auto listen = [&](dialogs::AlertDialog& d, int which) {
    codes.push_back(which);
    ids.push_back(d.id());
  };
  int dismissedId = 0;
  for (DialogButton b : {DialogButton::Negative, DialogButton::Positive, DialogButton::Neutral}) {
    auto shown = dialogs::AlertDialog::Builder(platform, registry)
                     .SetTitle("T")
                     .SetMessage("M")
                     .SetNegativeButton("N", listen)
                     .SetPositiveButton("P", listen)
                     .SetNeutralButton("U", listen)
                     .Show();
    // Setting this after Show works only because HeadlessBridge waits for Press; a platform that
    // answers within the show call would have dismissed the dialog already.
    shown->onDismiss = [&](dialogs::AlertDialog& d) { dismissedId = d.id(); };
    EXPECT_EQ(registry.Find(shown->id()), shown);
    ASSERT_TRUE(platform.Press(b));
    EXPECT_EQ(dismissedId, shown->id());
    // The entry has gone, but the shared pointer held here keeps the dialog alive, so its id can
    // still be read.
    EXPECT_EQ(registry.Find(shown->id()), nullptr);
  }
  // The codes follow the order of the loop above, not the order in which the builder added the
  // buttons.
  EXPECT_EQ(codes, (std::vector<int>{dialogs::kButtonNegative, dialogs::kButtonPositive,
                                     dialogs::kButtonNeutral}));
  EXPECT_EQ(ids.size(), 3u);
}

// A platform that answers within the show call (a blocking message box) or never for the
// dialog it showed, as a test asks.
class AnsweringPlatform : public eng::PlatformBridge {
 public:
  // Receives the dialog's id and both callbacks by reference, so a test can call them on the spot
  // or copy them. Left empty, the dialog is shown and never answered.
  std::function<void(int, std::function<void(int, DialogButton)>&, std::function<void(int)>&)>
      answer;
  void CallStatic(const std::string&, const std::string&,
                  const std::vector<eng::BridgeArg>&) override {}
  void OpenURL(const std::string&) override {}
  std::vector<std::string> InstalledPackages() override { return {}; }
  int ShowAlertDialog(const eng::AlertDialogSpec&, std::function<void(int, DialogButton)> onButton,
                      std::function<void(int)> onDismiss) override {
    // The id is the same for each dialog, so a test should keep only one open per registry on this
    // bridge.
    const int id = 42;
    // Runs before the id is returned, so the code that asked for the dialog can learn the id only
    // from the callback's argument at this point.
    if (answer) answer(id, onButton, onDismiss);
    return id;
  }
  void DismissAlertDialog(int) override {}
};

TEST_F(Dialogs, AnAnswerGivenBeforeTheShowCallReturnsStillRunsItsAction) {
  AnsweringPlatform blocking;
  // The button comes before the dismissal, the order in which the click still finds its dialog
  // registered.
  blocking.answer = [](int id, auto& onButton, auto& onDismiss) {
    onButton(id, DialogButton::Negative);
    onDismiss(id);
  };
  NativeDialogManager::Display(blocking, registry, Record("No", "Yes", std::nullopt));
  EXPECT_EQ(ran, std::vector<std::string>{"negative"});
  EXPECT_EQ(registry.openCount(), 0u);
}

// Keeps the callbacks of the dialog it shows, for the test to call when it likes.
struct LatePlatform : AnsweringPlatform {
  LatePlatform() {
    // The callbacks are parameters of ShowAlertDialog and end with that call, so they are copied
    // into the members. The lambda holds this, so the object must stay where it was built.
    answer = [this](int, auto& onButton, auto& onDismiss) {
      click = onButton;
      dismiss = onDismiss;
    };
  }
  std::function<void(int, DialogButton)> click;
  std::function<void(int)> dismiss;
};

TEST_F(Dialogs, AClickForADialogThatIsNotRegisteredRunsNothing) {
  LatePlatform late;
  NativeDialogManager::Display(late, registry, Record("No", "Yes", std::nullopt));
  ASSERT_TRUE(late.click);
  // The callback looks the dialog up by the id it is given: 7 finds nothing, while 42, the id
  // returned by ShowAlertDialog, runs the action.
  late.click(7, DialogButton::Positive);  // an id the platform never gave this dialog
  EXPECT_TRUE(ran.empty());
  late.click(42, DialogButton::Positive);
  EXPECT_EQ(ran, std::vector<std::string>{"positive"});
  late.dismiss(42);
  EXPECT_EQ(registry.openCount(), 0u);
}

TEST_F(Dialogs, AClickAfterTheLaunchHasEndedRunsNothing) {
  LatePlatform late;
  std::shared_ptr<dialogs::AlertDialog> shown;
  {
    // Ends before the callbacks are called, while shown keeps the dialog itself alive. The
    // callbacks must therefore notice that the registry has gone without reaching into it.
    dialogs::DialogRegistry launchs;
    shown = NativeDialogManager::Display(late, launchs, Record("No", "Yes", std::nullopt));
    ASSERT_EQ(launchs.openCount(), 1u);
  }
  // Calling an empty std::function throws, so stop here if the platform was never handed its
  // callbacks.
  ASSERT_TRUE(late.click && late.dismiss);
  late.click(42, DialogButton::Positive);  // the platform answers after the registry has gone
  late.dismiss(42);
  EXPECT_TRUE(ran.empty());
  shown->Dismiss();  // asks nothing of a platform whose launch is over
}

TEST(MainThreadInbox, RunsAtOnceOnItsOwnThreadAndOtherwiseOnTheNextDrain) {
  dialogs::MainThreadInbox inbox;
  std::vector<std::string> ran;
  inbox.Post([&] { ran.push_back("here"); });
  EXPECT_EQ(ran, std::vector<std::string>{"here"});
  std::thread other([&] {
    inbox.Post([&] { ran.push_back("first"); });
    inbox.Post([&] { ran.push_back("second"); });
  });
  // Joining first makes sure both posts are queued and lets ran be read without a lock. Its size
  // is still 1 because work from the other thread waits for Drain.
  other.join();
  EXPECT_EQ(ran.size(), 1u);
  inbox.Drain();
  EXPECT_EQ(ran, (std::vector<std::string>{"here", "first", "second"}));
  // The first Drain emptied the queue, so this one must not run the two entries again.
  inbox.Drain();
  EXPECT_EQ(ran.size(), 3u);
}

}  // namespace
