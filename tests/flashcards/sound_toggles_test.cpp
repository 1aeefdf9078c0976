/*
 * Checks the music and voice switches from button to effect: the flag, the stored preference, the
 * source's volume, the button's tint and the slash over it. Muting sets the volume to zero and
 * leaves the source playing, so play events still appear in the trace. The second half launches
 * with preferences already stored and checks that they take effect from the first frame and are
 * written back as 0 or 1.
 */
#include "engine/io/prefs_store.h"
#include "tests/flashcards/flashcard_screen.h"

namespace {

// Red, green and blue of a switched-off button; its alpha stays 1.
constexpr float kGrey = 0.65f;

class SoundToggles : public FlashCardScreen {
 protected:
  void SetUp() override {
    ScreenSetup setup;
    setup.throughHome = true;
    Open(setup);
    Settle();
  }
  eng::AudioSource& Music() { return *flow().BackGroundMusics; }
  eng::Color Tint(const eng::Ref<eng::Image>& button) { return button->tint(); }
  // The default -7 tells a missing key from a stored 0 or 1. The stored sense is reversed: 1 means
  // off, 0 means on.
  int Stored(const char* key) { return engine().prefs().GetInt(key, -7); }
};

TEST_F(SoundToggles, MusicButtonMutesTheMusicStoresOneAndFadesTheButtonToGrey) {
  // The mute below proves something only if the music was audible before it.
  ASSERT_FLOAT_EQ(Music().volume(), 0.6f);
  Tap("UI/MusicButton");
  const double at = now();
  EXPECT_FALSE(Vorn_Init::Of(engine()).VORN_BGM);
  EXPECT_EQ(Stored(prefs_keys::kBackgroundMusic), 1);
  EXPECT_FLOAT_EQ(Music().volume(), 0);
  EXPECT_TRUE(Music().isPlaying());
  RunUntil(at + 0.125);
  const float halfway = Tint(flow().MusicButton).r;
  // Halfway from 1 to 0.65 is 0.825; the limits 0.70 and 0.95 only ask that the fade is under way,
  // neither unstarted nor finished.
  EXPECT_GT(halfway, kGrey + 0.05f);
  EXPECT_LT(halfway, 1 - 0.05f);
  RunUntil(at + 0.26);
  const eng::Color grey = Tint(flow().MusicButton);
  EXPECT_FLOAT_EQ(grey.r, kGrey);
  EXPECT_FLOAT_EQ(grey.g, kGrey);
  EXPECT_FLOAT_EQ(grey.b, kGrey);
  EXPECT_FLOAT_EQ(grey.a, 1);
}

TEST_F(SoundToggles, MusicSwitchedOnAgainReturnsToItsCreationVolumeAndWhite) {
  Tap("UI/MusicButton");
  // Lets the fade to grey end before the second tap starts the one back to white.
  Wait(0.5);
  Tap("UI/MusicButton");
  EXPECT_TRUE(Vorn_Init::Of(engine()).VORN_BGM);
  EXPECT_EQ(Stored(prefs_keys::kBackgroundMusic), 0);
  // The volume is back at once, while the tint needs the wait below.
  EXPECT_FLOAT_EQ(Music().volume(), 0.6f);
  Wait(0.3);
  EXPECT_EQ(Tint(flow().MusicButton), (eng::Color{1, 1, 1, 1}));
}

TEST_F(SoundToggles, VoiceButtonMutesTheVoiceWhichStillStartsOnEveryFlow) {
  // Read before muting, as the voice's normal level is not written in the test.
  const float level = flow().voiceOver()->volume();
  Tap("UI/VOButton");
  EXPECT_FALSE(Vorn_Init::Of(engine()).VORN_VO);
  EXPECT_EQ(Stored(prefs_keys::kVoiceOver), 1);
  EXPECT_FLOAT_EQ(flow().voiceOver()->volume(), 0);
  Wait(0.3);
  EXPECT_FLOAT_EQ(Tint(flow().VOButton).r, kGrey);
  const double before = now();
  flow().Flow(5);
  Wait(0.6);
  const auto plays = Audio("FlowView", "play", before);
  ASSERT_EQ(plays.size(), 1u);
  EXPECT_EQ(plays[0]["clip"].str(), "names/006");
  EXPECT_DOUBLE_EQ(plays[0]["volume"].num(), 0);
  // The music is not touched by the voice switch.
  EXPECT_FLOAT_EQ(Music().volume(), 0.6f);

  Wait(1.5);
  Tap("UI/VOButton");
  EXPECT_EQ(Stored(prefs_keys::kVoiceOver), 0);
  EXPECT_FLOAT_EQ(flow().voiceOver()->volume(), level);
}

TEST_F(SoundToggles, TogglesLeaveTheClickAndCardFlipSoundsAlone) {
  // Both levels are taken before either switch is tapped, so a leak from one of them shows.
  const float click = flow().ClickSfx->volume(), flip = flow().CardFlipSfx->volume();
  Tap("UI/MusicButton");
  Tap("UI/VOButton");
  EXPECT_FLOAT_EQ(flow().ClickSfx->volume(), click);
  EXPECT_FLOAT_EQ(flow().CardFlipSfx->volume(), flip);
}

// A child who cannot read sees off by its shape: a slash over the toggle, drawn over the
// button and not greyed with it.
TEST_F(SoundToggles, OffIsShownByASlashNotOnlyByGrey) {
  for (const char* toggle : {"UI/MusicButton", "UI/VOButton"}) {
    SCOPED_TRACE(toggle);
    // The mark exists while switched off too, so one reference serves for the whole round of taps.
    eng::GameObject& mark = Object(std::string(toggle) + "/OffMark");
    EXPECT_FALSE(mark.activeInHierarchy());
    Tap(toggle);
    Wait(0.3);
    ASSERT_TRUE(mark.activeInHierarchy());
    // Pure white shows that the button's grey is not passed on to the mark.
    EXPECT_EQ(mark.GetComponent<eng::Image>()->tint(), (eng::Color{1, 1, 1, 1}));
    const eng::RectF button = engine().ScreenRect(Object(toggle));
    const eng::RectF slash = engine().ScreenRect(mark);
    // Centres are compared in screen coordinates, since the mark's own position is relative to its
    // button.
    EXPECT_NEAR(slash.x + slash.w / 2, button.x + button.w / 2, 1);
    EXPECT_NEAR(slash.y + slash.h / 2, button.y + button.h / 2, 1);
    Tap(toggle);
    Wait(0.3);
    EXPECT_FALSE(mark.activeInHierarchy());
  }
}

// Preferences as they stand before launch, and whether each sound should then be on.
struct StoredSwitch {
  std::vector<std::pair<std::string, int>> prefs;
  bool musicOn, voiceOn;
};

// Has no SetUp of its own: each case must store its preferences before the launch that Open
// performs.
class StoredSwitches : public FlashCardScreen,
                       public ::testing::WithParamInterface<StoredSwitch> {};

TEST_P(StoredSwitches, AreAppliedFromTheFirstFrameAndStoredAgain) {
  ScreenSetup setup;
  setup.storedPrefs = GetParam().prefs;
  Open(setup);
  // The first frame of the screen.
  eng::AudioSource& music = *flow().BackGroundMusics;
  EXPECT_FLOAT_EQ(music.volume(), GetParam().musicOn ? 0.6f : 0);
  // Checks any music start traced from this moment on; with none, the volume above is the whole
  // check.
  for (const auto& e : Audio("BGM", "play", now()))
    EXPECT_NEAR(e["volume"].num(), GetParam().musicOn ? 0.6 : 0, 1e-6);
  // Only audible or silent is compared, as the normal voice level is not fixed here.
  EXPECT_EQ(flow().voiceOver()->volume() > 0, GetParam().voiceOn);
  session().Frame();
  if (!GetParam().musicOn) {
    EXPECT_LT(flow().MusicButton->tint().r, 1);  // on its way to grey
  }
  Wait(0.3);
  EXPECT_FLOAT_EQ(flow().MusicButton->tint().r, GetParam().musicOn ? 1 : kGrey);
  EXPECT_FLOAT_EQ(flow().VOButton->tint().r, GetParam().voiceOn ? 1 : kGrey);
  EXPECT_EQ(Object("UI/MusicButton/OffMark").activeInHierarchy(), !GetParam().musicOn);
  EXPECT_EQ(Object("UI/VOButton/OffMark").activeInHierarchy(), !GetParam().voiceOn);
  // The switch is written back in plain form: a stored 5 or -1 becomes 1, and a missing key
  // becomes 0.
  EXPECT_EQ(engine().prefs().GetInt(prefs_keys::kBackgroundMusic, -7), GetParam().musicOn ? 0 : 1);
  EXPECT_EQ(engine().prefs().GetInt(prefs_keys::kVoiceOver, -7), GetParam().voiceOn ? 0 : 1);
  // The voice of the first card is started muted too.
  Wait(0.5);
  const auto plays = Audio("FlowView", "play");
  ASSERT_EQ(plays.size(), 1u);
  EXPECT_EQ(plays[0]["volume"].num() > 0, GetParam().voiceOn);
}

// The cases cover no stored keys (both on), an explicit 1, an explicit 0, and odd values: 5 and -1
// both count as off. Keys are spelled out, so a changed key constant would fail here.
INSTANTIATE_TEST_SUITE_P(
    Stored, StoredSwitches,
    ::testing::Values(StoredSwitch{{}, true, true},
                      StoredSwitch{{{"isBackgroundMusic", 1}}, false, true},
                      StoredSwitch{{{"isBackgroundMusic", 0}, {"isVoiceOver", 1}}, true, false},
                      StoredSwitch{{{"isBackgroundMusic", 5}, {"isVoiceOver", -1}}, false, false}));

}  // namespace
