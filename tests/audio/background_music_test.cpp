#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "app/scene_kit.h"
#include "audio/background_music.h"
#include "audio/click_sound.h"
#include "engine/scene/audio.h"
#include "engine/scene/collider.h"
#include "tests/support/app_run.h"

namespace {

using apptest::App;
using apptest::kOneFrame;

// The home screen's music, followed frame by frame.
class BackgroundMusicFade : public ::testing::Test {
 protected:
  BackgroundMusicFade() : app_(testsupport::HeadlessLaunch(dir_.path())) {}
  void SetUp() override {
    app_.StartAtHome();
    eng::GameObject* o = app_.engine().FindWithTag("BGM");
    ASSERT_NE(o, nullptr);
    music_ = o;
    source_ = o->GetComponent<eng::AudioSource>();
    ASSERT_TRUE(source_);
  }
  // Volume steps of the home music traced after `after`.
  std::vector<std::pair<double, double>> Steps(double after) {
    std::vector<std::pair<double, double>> out;
    for (const auto& e : app_.Of("audio", after))
      if (e["action"].str() == "volume" && e["clip"].str() == "music/home")
        out.emplace_back(e.t, e["volume"].num());
    return out;
  }

  testsupport::TempDir dir_{"music"};
  App app_;
  eng::Ref<eng::GameObject> music_;
  eng::Ref<eng::AudioSource> source_;
};

TEST_F(BackgroundMusicFade, FromFullVolumeTwentyStepsThenDestroyedAfterTheNextSceneLoaded) {
  source_->SetVolume(1.0f);
  app_.Run("tap", {"Canvas/FlashCardButton"});
  const double asked = app_.Of("event").back().t;
  app_.FrameUntil([&] { return !music_; }, 5);
  ASSERT_FALSE(music_);

  const auto steps = Steps(asked - 1e-9);
  ASSERT_EQ(steps.size(), 20u);
  EXPECT_NEAR(steps[0].first - asked, 0.15, kOneFrame);
  EXPECT_NEAR(steps[0].second, 0.95, 1e-4);
  for (std::size_t i = 1; i < steps.size(); ++i)
    EXPECT_NEAR(steps[i].first - steps[i - 1].first, 0.15, kOneFrame) << "step " << i;
  EXPECT_EQ(steps.back().second, 0);
  EXPECT_NEAR(steps.back().first - asked, 3.0, 2 * kOneFrame);
  // The next scene loaded after 1.0 s; the music went on fading there and ended with the
  // frame of its last step.
  const double loaded = app_.SceneLoadedAt("2_FlashCard", asked);
  EXPECT_NEAR(loaded - asked, 1.0, kOneFrame);
  EXPECT_GT(steps.back().first, loaded);
  EXPECT_NEAR(app_.now(), steps.back().first, 1e-9);
}

TEST_F(BackgroundMusicFade, AlreadySilentIsDestroyedAtTheEndOfTheFrameOfTheRequest) {
  source_->SetVolume(0.0f);
  const double muted = app_.now();
  app_.Run("tap", {"Canvas/MiniGameButton"});
  EXPECT_FALSE(music_);
  EXPECT_TRUE(Steps(muted).empty());
}

// The screen that asks a second time is another screen leaving: its own music is the one to go.
TEST_F(BackgroundMusicFade, ASecondRequestLeavesAFadingTrackAtItsOwnPace) {
  source_->SetVolume(1.0f);
  const double asked = app_.now();
  RemoveBackgroundMusic(app_.engine());
  RemoveBackgroundMusic(app_.engine());
  app_.FrameUntil([&] { return app_.now() >= asked + 0.15 - 1e-9; });
  ASSERT_TRUE(source_);
  EXPECT_NEAR(source_->volume(), 0.95f, 1e-4);
  const double gone = app_.FrameUntil([&] { return !music_; }, 5);
  EXPECT_NEAR(gone - asked, 3.0, 2 * kOneFrame);
}

TEST_F(BackgroundMusicFade, MusicObjectWithoutItsComponentIsLeftAlone) {
  // Another object tagged "BGM" that is found first and cannot fade.
  app_.engine().Destroy(*music_);
  app_.Frame();
  eng::GameObject& bare = app_.engine().CreateObject("BGM");
  bare.tag = "BGM";
  auto& src = bare.AddComponent<eng::AudioSource>();
  src.SetVolume(0.6f);
  eng::Ref<eng::GameObject> bareRef(&bare);
  app_.Run("tap", {"Canvas/MiniGameButton"});
  app_.Wait(0.9);
  ASSERT_TRUE(bareRef);
  EXPECT_FLOAT_EQ(src.volume(), 0.6f);
  // The transition goes on.
  app_.Wait(0.2);
  EXPECT_GE(app_.SceneLoadedAt("3_MiniGame"), 0);
}

TEST_F(BackgroundMusicFade, RequestBeforeTheSourceIsLookedUpDoesNothing) {
  eng::GameObject& fresh = kit::Music(app_.engine(), "music/home", 0.5f);
  eng::Ref<eng::GameObject> freshRef(&fresh);
  // Not started yet: no first frame has run for it.
  fresh.GetComponent<BackgroundMusic>()->BGM_off();
  app_.Wait(2.0);
  ASSERT_TRUE(freshRef);
  EXPECT_FLOAT_EQ(fresh.GetComponent<eng::AudioSource>()->volume(), 0.5f);
}

TEST(RemoveBackgroundMusic, WithoutAMusicObjectNothingHappens) {
  testsupport::TempDir dir("music_none");
  App app(testsupport::HeadlessLaunch(dir.path()));
  app.Start();
  ASSERT_EQ(app.engine().FindWithTag("BGM"), nullptr);
  RemoveBackgroundMusic(app.engine());
  app.Wait(2.6);
  EXPECT_EQ(app.engine().activeSceneName(), "1_Homepage");
}

// The music tracks a listener hears: playing, not muted.
std::vector<std::string> AudibleMusic(eng::Engine& e) {
  std::vector<std::string> out;
  for (const auto& root : e.roots()) {
    if (root->destroyPending() || !root->GetComponent<BackgroundMusic>()) continue;
    const auto* src = root->GetComponent<eng::AudioSource>();
    if (src && src->isPlaying() && src->volume() > 0) out.push_back(src->clip()->name);
  }
  return out;
}

class MusicAcrossScreens : public ::testing::Test {
 protected:
  MusicAcrossScreens() : app_(testsupport::HeadlessLaunch(dir_.path())) {}
  // From home into a screen and, `stay` seconds after it loaded, back home with the back key.
  void Visit(const std::string& button, const std::string& scene, double stay) {
    const double from = app_.now();
    app_.Run("tap", {"Canvas/" + button});
    ASSERT_GT(app_.FrameUntil([&] { return app_.SceneLoadedAt(scene, from) >= 0; }, 3), 0);
    app_.Wait(stay);
    const double back = app_.now();
    app_.Run("key", {"back"});
    ASSERT_GT(app_.FrameUntil([&] { return app_.SceneLoadedAt("1_Homepage", back) >= 0; }, 3), 0);
    app_.Wait(0.6);  // the home screen takes touches again
  }

  testsupport::TempDir dir_{"music_screens"};
  App app_;
};

TEST_F(MusicAcrossScreens, AfterAnySequenceOfScreensOneTrackIsHeardOnceTheFadesAreOver) {
  app_.StartAtHome();
  const std::vector<std::string> home{"music/home"};
  struct Leg {
    const char* button;
    const char* scene;
    double stay;
  };
  // Quick backs leave while the track of the screen before is still fading out.
  for (const Leg& leg :
       {Leg{"FlashCardButton", "2_FlashCard", 0.3}, Leg{"MiniGameButton", "3_MiniGame", 0.1},
        Leg{"FlashCardButton", "2_FlashCard", 1.3}, Leg{"MiniGameButton", "3_MiniGame", 4.0},
        Leg{"FlashCardButton", "2_FlashCard", 0.8}}) {
    SCOPED_TRACE(std::string(leg.scene) + " for " + std::to_string(leg.stay) + " s");
    Visit(leg.button, leg.scene, leg.stay);
    app_.Wait(3.0);
    EXPECT_EQ(AudibleMusic(app_.engine()), home);
  }
}

TEST_F(MusicAcrossScreens, MusicOffSilencesEveryTrackAlsoOneStillFadingOut) {
  app_.StartAtHome();
  const double from = app_.now();
  app_.Run("tap", {"Canvas/FlashCardButton"});
  ASSERT_GT(app_.FrameUntil([&] { return app_.SceneLoadedAt("2_FlashCard", from) >= 0; }, 3), 0);
  app_.Wait(1.2);
  ASSERT_EQ(AudibleMusic(app_.engine()).size(), 2u);  // home's track is still fading out
  app_.Run("tap", {"UI/MusicButton"});
  ASSERT_FALSE(Vorn_Init::Of(app_.engine()).VORN_BGM);
  EXPECT_TRUE(AudibleMusic(app_.engine()).empty());
  app_.Run("tap", {"UI/MusicButton"});
  EXPECT_EQ(AudibleMusic(app_.engine()), (std::vector<std::string>{"music/flashcards"}));
}

// A trigger with a click sound and a ball that passes through it.
class ClickSoundContact : public ::testing::Test {
 protected:
  ClickSoundContact() : app_(testsupport::HeadlessLaunch(dir_.path())) {}
  void SetUp() override {
    app_.Start();
    eng::Engine& e = app_.engine();
    eng::GameObject& pad = e.CreateObject("Pad");
    pad.localPosition = {0, 0, 0};
    auto& trigger = pad.AddComponent<eng::Collider>();
    trigger.isTrigger = true;
    source_ = &pad.AddComponent<eng::AudioSource>();
    source_->SetClip(e.assets().GetClip("sfx/click"));
    pad.AddComponent<ClickSound>();
    ball_ = &e.CreateObject("Ball");
    ball_->localPosition = {100, 0, 0};
    ball_->AddComponent<eng::Collider>();
    app_.Frame();
  }
  int PlaysSince(double t) {
    int n = 0;
    for (const auto& e : app_.Of("audio", t))
      n += e["source"].str() == "Pad" && e["action"].str() == "play";
    return n;
  }
  // Moves the ball into the pad, lets a tick pass, and out again.
  int Pass() {
    const double t = app_.now();
    ball_->localPosition = {0, 0, 0};
    app_.Wait(0.1);
    ball_->localPosition = {100, 0, 0};
    app_.Wait(0.1);
    return PlaysSince(t);
  }

  testsupport::TempDir dir_{"click"};
  App app_;
  eng::AudioSource* source_ = nullptr;
  eng::GameObject* ball_ = nullptr;
};

TEST_F(ClickSoundContact, DisabledSourceStaysSilentAndPlaysAgainOnceEnabled) {
  EXPECT_EQ(Pass(), 1);
  source_->SetEnabled(false);
  EXPECT_EQ(Pass(), 0);
  source_->SetEnabled(true);
  EXPECT_EQ(Pass(), 1);
  EXPECT_EQ(Pass(), 1);
}

TEST_F(ClickSoundContact, StayingInsideSoundsOnce) {
  const double t = app_.now();
  ball_->localPosition = {0, 0, 0};
  app_.Wait(0.5);
  EXPECT_EQ(PlaysSince(t), 1);
}

}  // namespace
