/*
 * Checks the star sky, a scene of 99 stars whose look follows learning progress, where a tap
 * speaks a name and opens its card, and the card leads on to the flash cards. Most tests start an
 * app through Open and act as a user would, tapping scene paths and pressing back; the look rules
 * are checked on LookFor without an app. Names are numbered from 1 on screen but from 0 in code,
 * so Star17 is index 16 in Stars and in the learning store.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/learning_keeper.h"
#include "app/vorn_init.h"
#include "flashcards/flow_view.h"
#include "sky/star_sky_manager.h"
#include "tests/support/app_run.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_launch.h"

namespace {

using apptest::App;

class StarSky : public ::testing::Test {
 protected:
  std::unique_ptr<App> Open(const std::string& scene = "4_StarSky") {
    // Works in the fixture's own directory. Each test gets a new fixture, so progress stored by
    // one does not reach another.
    LaunchOptions o = testsupport::HeadlessLaunch(dir_.path());
    o.scene = scene;
    auto app = std::make_unique<App>(o);
    app->Start();
    app->Wait(4);
    return app;
  }
  static StarSky_Manager& Sky(App& app) {
    // Dereferences the result unchecked, so it may only be called while the star sky scene is
    // loaded.
    return *app.engine().FindObjectOfType<StarSky_Manager>();
  }
  testsupport::TempDir dir_{"sky"};
};

TEST_F(StarSky, IsItsOwnSceneWithNinetyNineNumberedStars) {
  auto app = Open();
  EXPECT_EQ(app->engine().activeSceneName(), "4_StarSky");
  EXPECT_EQ(Vorn_Init::Of(app->engine()).sceneNum, 4);
  EXPECT_EQ(Sky(*app).Stars.size(), 99u);
  for (int n : {1, 50, 99}) {
    eng::GameObject* star = app->At("Canvas/Sky/Star" + std::to_string(n));
    ASSERT_NE(star, nullptr) << n;
    EXPECT_EQ(star->FindChild("Number")->GetComponent<eng::Text>()->text, std::to_string(n));
  }
  bool viewed = false;
  for (const auto& e : app->Of("screen_view")) viewed |= e["name"].str() == "Star Sky";
  EXPECT_TRUE(viewed);
}

TEST_F(StarSky, AStarIsDimUntilHeardBrighterAsItClimbsAndGoldenOnceKnown) {
  const auto dim = StarSky_Manager::LookFor(0, false);
  const auto heard = StarSky_Manager::LookFor(0, true);
  const auto climbing = StarSky_Manager::LookFor(3, true);
  const auto known = StarSky_Manager::LookFor(4, true);
  EXPECT_LT(dim.color.a, heard.color.a);
  // The margin lets both have the same alpha; it is the scale that must grow strictly from heard
  // to climbing.
  EXPECT_LT(heard.color.a, climbing.color.a + 1e-6f);
  EXPECT_LT(dim.scale, heard.scale);
  EXPECT_LT(heard.scale, climbing.scale);
  EXPECT_LT(climbing.scale, known.scale);
  EXPECT_LT(known.color.b, 0.5f);  // gold, not white
  // Known begins at 4, and a higher value keeps the same colour.
  EXPECT_EQ(StarSky_Manager::LookFor(5, true).color, known.color);
}

TEST_F(StarSky, ATapSpeaksTheNameShowsItsCardAndBrightensItsStar) {
  auto app = Open();
  const double before = app->now();
  app->Run("tap", {"Canvas/Sky/Star17"});
  app->Wait(0.5);
  bool spoken = false;
  for (const auto& e : app->Of("audio", before))
    spoken |= e["action"].str() == "play" && e["clip"].str() == "names/017";
  EXPECT_TRUE(spoken);
  EXPECT_TRUE(app->At("Canvas/NameCard")->activeSelf());
  EXPECT_EQ(Sky(*app).CardNumber->text, "17");
  EXPECT_EQ(Sky(*app).CardTransliteration->text, "Ar-Razzaq");
  EXPECT_EQ(Learning(app->engine())->Get(16).heard, 1);
  // Hearing a name once leaves it at level 0, so only the second argument of LookFor has changed.
  EXPECT_EQ(Sky(*app).Stars[16]->color, StarSky_Manager::LookFor(0, true).color);
  app->Run("tap", {"Canvas/NameCard/CloseButton"});
  EXPECT_FALSE(app->At("Canvas/NameCard")->activeSelf());
}

TEST_F(StarSky, TheCardsButtonOpensTheFlashCardsAtThatNameThroughTheCurtain) {
  auto app = Open();
  app->Run("tap", {"Canvas/Sky/Star42"});
  app->Run("tap", {"Canvas/NameCard/OpenCardButton"});
  const double left = app->now();
  app->Wait(4);
  EXPECT_GT(app->SceneLoadedAt("2_FlashCard", left), 0);
  auto* flow = app->engine().FindObjectOfType<FlowView>();
  ASSERT_NE(flow, nullptr);
  EXPECT_EQ(flow->_current, 41);
  // Back home and into the cards again: they start at the first card.
  app->Run("key", {"back"});
  app->Wait(3);
  app->Run("tap", {"Canvas/FlashCardButton"});
  app->Wait(3);
  // The chosen card counts for one visit: if the choice stayed set, this would be 41 again.
  EXPECT_EQ(app->engine().FindObjectOfType<FlowView>()->_current, 0);
}

TEST_F(StarSky, IsReachedFromHomeAndTheBackKeyLeadsHomeOnce) {
  auto app = Open("1_Homepage");
  const double tapped = app->now();
  app->Run("tap", {"Canvas/StarSkyButton"});
  app->Wait(2);
  EXPECT_GT(app->SceneLoadedAt("4_StarSky", tapped), 0);
  const double back = app->now();
  app->Run("key", {"back"});
  // The second press comes while the first is still being carried out and must not start another
  // load.
  app->Run("key", {"back"});
  app->Wait(3);
  EXPECT_EQ(app->CountScenes("1_Homepage", back), 1);
}

}  // namespace
