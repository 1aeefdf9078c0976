#include "web/app_addresses.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "tests/support/app_run.h"

namespace {

// The page opens only the addresses on its list; every way out of the app, once a grown-up has
// answered the gate, must lead to one of them, or the parent's tap does nothing in the browser.
TEST(AppAddresses, EveryWayOutOfTheAppIsOneThePageOpens) {
  const testsupport::TempDir dir("vorn_web_addresses");
  apptest::App app(testsupport::HeadlessLaunch(dir.path()));
  // A rating is due: the cycle started long ago.
  app.Run("pref", {"DateInitialized", "text", "2026-12-01T09:00:00.0000000+08:00"});
  app.Run("pref", {"RatingCyclePopup", "int", "7"});
  app.StartAtHome();
  auto passGate = [&](const std::string& path) {
    app.Run("tap", {path});
    app.Wait(0.5);
    app.Run("gate", {"answer"});
    app.Wait(0.5);
  };
  passGate("Canvas/RatingPrompt/Card/Rate");
  passGate("Canvas/WebsiteButton");
  const std::string panel = "Canvas/InfoBoxHolder/InfoBox/";
  app.Run("tap", {"Canvas/InfoButton"});
  app.Wait(0.6);
  passGate(panel + "Pages/AboutPage/WebsiteLink");
  passGate(panel + "Pages/AboutPage/FacebookLink");
  app.Run("tap", {panel + "Tab2Button"});
  for (const char* product : {"Product_Zandoo", "Product_Pellavi", "Product_Corvani", "AllApps"})
    passGate(panel + "Pages/AppsPage/" + product);
  app.Run("tap", {panel + "CloseButton"});
  app.Wait(1);
  app.Run("tap", {"Canvas/FlashCardButton"});
  app.Wait(4);
  passGate("UI/Banners");

  std::set<std::string> opened;
  for (const auto& e : app.Of("bridge"))
    if (e["method"].str() == "OpenURL") opened.insert(e["args"].arr().at(0)["value"].str());
  EXPECT_EQ(opened.size(), 7u) << "the own store page, three apps, the maker's three pages";
  const auto listed = AppAddresses();
  for (const std::string& url : opened)
    EXPECT_NE(std::find(listed.begin(), listed.end(), url), listed.end())
        << url << " is opened but the page would refuse it";
}

}  // namespace
