/*
 * Drives the home screen's info panel with its dim layer, tab pages, outside links and reminder
 * switch. A touch on a link or on the switch has to pass the grown-up gate before it takes effect,
 * while a direct call on home() meets no gate in these tests. Frames then advance the virtual
 * clock, and results are read from the scene objects and the recorded events. Opening and closing
 * take about half a second, so tests wait 0.6 s before relying on the final state.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/scene/ui.h"
#include "tests/home/home_screen.h"

namespace {

using Panel = HomeScreen;

float DimAlpha(eng::GameObject& dim) {
  return dim.GetComponent<eng::Image>()->effectiveColor().a;
}

TEST_F(Panel, OpensCentredOverAFadingDimLayerAndReportsIt) {
  eng::GameObject& box = Object(kInfoBox);
  eng::GameObject& dim = Object(kDim);
  EXPECT_FALSE(box.activeSelf());
  EXPECT_FALSE(dim.activeSelf());
  const double pressed = now();
  Tap("Canvas/InfoButton");
  const auto events = Of("event", pressed);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0]["category"].str(), "Homepage");
  EXPECT_EQ(events[0]["action"].str(), "Infobox Popup");
  EXPECT_TRUE(box.activeSelf());
  EXPECT_TRUE(dim.activeSelf());
  EXPECT_TRUE(home().popupOpen());
  // The layer has only begun to fade here; 0.65 is its final strength, reached within the 0.6 s
  // wait.
  EXPECT_LT(DimAlpha(dim), 0.65f);
  Wait(0.6);
  EXPECT_NEAR(box.worldPosition().x, 0, 1e-3);
  EXPECT_NEAR(DimAlpha(dim), 0.65f, 1e-3);
}

TEST_F(Panel, OpeningTwiceFadesTheDimLayerInOnce) {
  eng::GameObject& dim = Object(kDim);
  home().InfoOpen();
  Wait(0.3);
  const float midway = DimAlpha(dim);
  EXPECT_GT(midway, 0.2f);
  // The second open comes at mid fade. It must not start the fade again, which one frame later
  // would show as an alpha below the midway value.
  home().InfoOpen();
  Frame();
  EXPECT_GE(DimAlpha(dim), midway);  // not back to 0
  Wait(0.5);
  EXPECT_NEAR(Object(kInfoBox).worldPosition().x, 0, 1e-3);
  // The subtracted query looks a second into the future and finds nothing, so this is the count of
  // the whole run: the repeated open is reported too.
  EXPECT_EQ(Of("event").size() - Of("event", now() + 1).size(), 2u);
}

TEST_F(Panel, ClosingSlidesAwayAndHidesPanelAndDimHalfASecondLater) {
  eng::GameObject& box = Object(kInfoBox);
  eng::GameObject& dim = Object(kDim);
  Tap("Canvas/InfoButton");
  Wait(0.6);
  const double closed = now();
  Tap("Canvas/InfoBoxHolder/InfoBox/CloseButton");
  // The times are measured from the moment before the tap, so any frames used by the tap itself do
  // not shift the checks on either side of the half second.
  RunUntil(closed + 0.4);
  EXPECT_TRUE(box.activeSelf());
  EXPECT_TRUE(dim.activeSelf());
  EXPECT_TRUE(home().popupOpen());
  EXPECT_LT(DimAlpha(dim), 0.2f);
  RunUntil(closed + 0.6);
  EXPECT_FALSE(box.activeSelf());
  EXPECT_FALSE(dim.activeSelf());
  EXPECT_FALSE(home().popupOpen());
  // World x 0 is the middle of the canvas and 360 its right edge, so the panel's left edge, its
  // centre less half its width, must not be under 360.
  EXPECT_FLOAT_EQ(box.localPosition.x, 600);
  // The closed panel is wholly outside the canvas.
  EXPECT_GE(box.worldPosition().x - box.size.x / 2, 360);
}

TEST_F(Panel, TappingTheDimLayerClosesThePanel) {
  Tap("Canvas/InfoButton");
  Wait(0.6);
  Run("touch", {"360", "1240"});  // below the panel
  Wait(0.6);
  EXPECT_FALSE(Object(kInfoBox).activeSelf());
}

TEST_F(Panel, TheChosenTabPageStaysInFrontAcrossClosingAndReopening) {
  eng::GameObject& about = Object("Canvas/InfoBoxHolder/InfoBox/Pages/AboutPage");
  eng::GameObject& apps = Object("Canvas/InfoBoxHolder/InfoBox/Pages/AppsPage");
  Tap("Canvas/InfoButton");
  Wait(0.6);
  // Of the two pages the one with the higher sibling index, 1, lies in front.
  EXPECT_EQ(about.siblingIndex(), 1);  // first page in front
  Tap("Canvas/InfoBoxHolder/InfoBox/Tab2Button");
  EXPECT_EQ(apps.siblingIndex(), 1);
  home().InfoClose();
  Wait(0.6);
  home().InfoOpen();
  Wait(0.6);
  EXPECT_EQ(apps.siblingIndex(), 1);
  // The page behind catches nothing: a tap on its link lands on the front page's button there.
  const double before = now();
  Tap("Canvas/InfoBoxHolder/InfoBox/Pages/AboutPage/FacebookLink");
  Run("gate", {"answer"});
  const auto events = Of("event", before);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0]["action"].str(), "Corvani");
  Tap("Canvas/InfoBoxHolder/InfoBox/Tab1Button");
  EXPECT_EQ(about.siblingIndex(), 1);
}

TEST_F(Panel, BackKeyOverTheOpenPanelAsksAndNoKeepsThePanelOpen) {
  Tap("Canvas/InfoButton");
  Wait(0.6);
  Run("key", {"back"});
  ASSERT_NE(session().backend().headlessBridge().openDialog(), nullptr);
  Run("dialog", {"negative"});
  Wait(1);
  EXPECT_TRUE(Object(kInfoBox).activeSelf());
  EXPECT_TRUE(Object(kDim).activeSelf());
  EXPECT_FALSE(session().finished());
}

TEST_F(Panel, AYesFromAnotherThreadIsCarriedOutOnTheNextFrame) {
  Run("key", {"back"});
  const double answered = now();
  std::thread platform(
      [&] { session().backend().headlessBridge().Press(eng::DialogButton::Positive); });
  // Joining first makes sure that the press has been delivered. Without it the empty check below
  // could pass just because the thread had not run yet, and the next frame could miss the answer.
  platform.join();
  EXPECT_TRUE(Of("event", answered).empty());
  Frame();
  const auto events = Of("event", answered);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0]["action"].str(), "Exit App by native back button");
  Wait(0.6);
  EXPECT_TRUE(session().finished());
}

struct LinkCase {
  const char* name;
  const char* path;  // under the panel
  const char* url;
  const char* action;
  bool urlFirst;
};

// HomeScreen is already a gtest fixture, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class Links : public HomeScreen, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(Links, OpenTheirPageAndReportInTheirOrder) {
  const LinkCase& c = GetParam();
  Tap("Canvas/InfoButton");
  Wait(0.6);
  // The panel first opens with the about page in front, and a tap on the page behind would land on
  // the front one, so the apps tab is chosen first.
  if (std::string(c.path).find("AppsPage") != std::string::npos)
    Tap("Canvas/InfoBoxHolder/InfoBox/Tab2Button");
  const double before = now();
  Tap(std::string("Canvas/InfoBoxHolder/InfoBox/Pages/") + c.path);
  // Nothing leaves the app before a grown-up has answered.
  EXPECT_TRUE(Object(kGate).activeSelf());
  EXPECT_TRUE(Of("bridge", before).empty());
  EXPECT_TRUE(Of("event", before).empty());
  Run("gate", {"answer"});
  EXPECT_FALSE(Object(kGate).activeSelf());
  const auto opened = Of("bridge", before);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0]["method"].str(), "OpenURL");
  EXPECT_EQ(opened[0]["args"].arr().at(0)["value"].str(), c.url);
  const auto events = Of("event", before);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0]["category"].str(), "Infobox");
  EXPECT_EQ(events[0]["action"].str(), c.action);
  EXPECT_TRUE(events[0]["label"].isNull());
  const auto order = Sequence({"bridge", "event"}, before);
  EXPECT_EQ(order, c.urlFirst ? (std::vector<std::string>{"bridge", "event"})
                              : (std::vector<std::string>{"event", "bridge"}));
}

// The store links open first and report afterwards, while the website link reports first. The link
// to the full app list reports as Unknown, the same action as a product index with no product of
// its own.
INSTANTIATE_TEST_SUITE_P(
    Panel, Links,
    ::testing::Values(LinkCase{"Zandoo", "AppsPage/Product_Zandoo",
                               "market://details?id=com.vellumotoylume.zandoo", "Zandoo", true},
                      LinkCase{"Pellavi", "AppsPage/Product_Pellavi",
                               "market://details?id=com.vellumotoylume.pellavi", "Pellavi", true},
                      LinkCase{"Corvani", "AppsPage/Product_Corvani",
                               "market://details?id=com.vellumotoylume.corvani", "Corvani", true},
                      LinkCase{"AllApps", "AppsPage/AllApps",
                               "https://play.google.com/store/apps/developer?id=Vellumo+Toylume",
                               "Unknown", true},
                      LinkCase{"Website", "AboutPage/WebsiteLink", "https://www.vellumotoylume.com",
                               "Vellumo Toylume Website", false}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(HomeScreen, AnyOtherProductIndexOpensTheDeveloperPage) {
  const double before = now();
  home().ProductSelect(-1);
  ASSERT_EQ(Of("bridge", before).size(), 1u);
  EXPECT_EQ(Of("bridge", before)[0]["args"].arr().at(0)["value"].str(),
            "https://play.google.com/store/apps/developer?id=Vellumo+Toylume");
  EXPECT_EQ(Of("event", before)[0]["action"].str(), "Unknown");
}

TEST_F(HomeScreen, TheWebsiteButtonOpensTheWebsite) {
  const double before = now();
  Tap("Canvas/WebsiteButton");
  EXPECT_TRUE(Of("bridge", before).empty());
  Run("gate", {"answer"});
  const auto opened = Of("bridge", before);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0]["args"].arr().at(0)["value"].str(), "https://www.vellumotoylume.com");
}

struct FacebookCase {
  const char* name;
  std::vector<std::string> installed;
  const char* url;
};

class Facebook : public HomeScreen, public ::testing::WithParamInterface<FacebookCase> {};

// Two bridge calls are expected, first the list of installed packages, then the page to open: an
// fb address for the installed app, a web address otherwise. The third case lists names that are
// longer or shorter than the wanted one, so only an exact match may count.
TEST_P(Facebook, OpensTheAppPageOnlyWhenTheAppIsInstalled) {
  const FacebookCase& c = GetParam();
  session().backend().headlessBridge().packages = c.installed;
  const double before = now();
  home().FollowFacebook();
  const auto calls = Of("bridge", before);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0]["method"].str(), "getInstalledPackages");
  EXPECT_EQ(calls[1]["args"].arr().at(0)["value"].str(), c.url);
  EXPECT_TRUE(Of("event", before).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Installed, Facebook,
    ::testing::Values(FacebookCase{"Installed",
                                   {"com.android.chrome", "com.facebook.katana"},
                                   "fb://page/104857360000000"},
                      FacebookCase{"NotInstalled",
                                   {"com.android.chrome"},
                                   "https://www.facebook.com/vellumotoylume"},
                      FacebookCase{"OnlyASimilarName",
                                   {"com.facebook.katana.lite", "com.facebook"},
                                   "https://www.facebook.com/vellumotoylume"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(HomeScreen, AnEmptyPackageNameMatchesNoInstalledApp) {
  // One package is listed, so the refusal does not come merely from an empty list; the last check
  // shows that this same list can match.
  session().backend().headlessBridge().packages = {"com.android.chrome"};
  EXPECT_FALSE(home().checkPackageAppIsPresent(""));
  EXPECT_TRUE(home().checkPackageAppIsPresent("com.android.chrome"));
}

}  // namespace

namespace {

// How many reminders a move to the background plans.
std::size_t Planned(const std::vector<eng::TraceEvent>& bridge) {
  std::size_t n = 0;
  for (const auto& e : bridge) n += e["method"].str() == "SetNotification";
  return n;
}

TEST_F(HomeScreen, AParentSwitchesTheRemindersOffAndOnInThePanel) {
  const std::string path = "Canvas/InfoBoxHolder/InfoBox/Pages/AboutPage/RemindersSwitch";
  Tap("Canvas/InfoButton");
  Wait(0.6);
  eng::Image& knob = *Object(path + "/Switch").GetComponent<eng::Image>();
  EXPECT_EQ(knob.sprite, engine().assets().GetSprite("switch_on"));
  double before = now();
  Tap(path);
  Run("gate", {"answer"});  // a grown-up's setting
  // The stored value runs against its key's name: 1 means the reminders are off and 0 means on.
  // The default of -1 would show that nothing was stored.
  EXPECT_EQ(engine().prefs().GetInt("isReminders", -1), 1);
  EXPECT_EQ(knob.sprite, engine().assets().GetSprite("switch_off"));
  auto calls = Of("bridge", before);
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.back()["method"].str(), "CancelAll");  // what was planned goes at once
  EXPECT_TRUE(Of("event", before).empty());              // and nothing leaves the app
  // The mark is moved so that only calls made from the pause on are counted; the count of 0 here
  // and 31 after switching back on show that the setting decides.
  before = now();
  Run("pause");
  EXPECT_EQ(Planned(Of("bridge", before)), 0u);
  Run("resume");
  Tap(path);
  Run("gate", {"answer"});
  EXPECT_EQ(engine().prefs().GetInt("isReminders", -1), 0);
  EXPECT_EQ(knob.sprite, engine().assets().GetSprite("switch_on"));
  before = now();
  Run("pause");
  EXPECT_EQ(Planned(Of("bridge", before)), 31u);
}

}  // namespace
