/*
 * Checks when an AudioSource counts as playing and what it reports when it starts or stops. The
 * fixture makes one source with a 1.25 second clip; tests change its state, advance the virtual
 * clock, and then read isPlaying, the "audio" lines of the trace and the voices that the headless
 * mixer was told to stop.
 */
#include "engine/scene/audio.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/engine/engine_test_support.h"

namespace eng::test {
namespace {

class AudioSources : public EngineTest {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(dir_ + "/audio");
    std::ofstream(dir_ + "/audio/clips.tsv") << "clip\tfile\tseconds\n"
                                             << "names/001\tnames/001.ogg\t1.25\n"
                                             << "music/home\tmusic/home.ogg\t30\n";
    Run([&](Engine& e) {
      source_ = &e.CreateObject("Voice").AddComponent<AudioSource>();
      source_->SetClip(e.assets().GetClip("names/001"));
    });
  }
  AudioSource* source_ = nullptr;
};

TEST_F(AudioSources, PlayForTheirClipsLengthOnTheVirtualClock) {
  ASSERT_TRUE(source_->clip());
  EXPECT_EQ(source_->clip()->length, 1.25);
  source_->Play();
  EXPECT_TRUE(source_->isPlaying());
  engine_.Step(0.1);
  // With the step above this makes 1.2 s, and the next adds 0.049 s. At 1.249 s the source still
  // plays, and the last millisecond reaches 1.25 s and ends it.
  for (int i = 0; i < 11; ++i) engine_.Step(0.1);
  engine_.Step(0.049);
  EXPECT_TRUE(source_->isPlaying());
  engine_.Step(0.001);
  EXPECT_FALSE(source_->isPlaying());
}

TEST_F(AudioSources, KeepTheirVolumeWithinZeroAndOne) {
  // Pairs of the volume set and the volume read back; values outside the range move to the nearer
  // end instead of being ignored.
  const float cases[][2] = {{0.5f, 0.5f}, {1.5f, 1}, {-0.2f, 0}, {0, 0}, {1, 1}};
  for (const auto& c : cases) {
    source_->SetVolume(c[0]);
    EXPECT_EQ(source_->volume(), c[1]) << c[0];
  }
}

TEST_F(AudioSources, DisabledSourcesDoNotPlayAndDisablingStops) {
  source_->Play();
  source_->SetEnabled(false);
  EXPECT_FALSE(source_->isPlaying());
  // Play on a disabled source does nothing, so it has to be enabled first and then played again.
  source_->Play();
  EXPECT_FALSE(source_->isPlaying());
  source_->SetEnabled(true);
  source_->Play();
  source_->gameObject().SetActive(false);
  EXPECT_FALSE(source_->isPlaying());
}

// A tap's sound on an object that the same tap removes: only a source made to play to its end
// is still heard; any other stops with its object.
TEST_F(AudioSources, OnlyThoseMadeToPlayToTheirEndOutliveTheirObject) {
  for (const bool toEnd : {false, true}) {
    // Each round has a source name of its own, because the trace keeps the lines of the earlier
    // round and stops are counted by name.
    const std::string name = toEnd ? "Tap" : "Plain";
    GameObject& o = engine_.CreateObject(name);
    auto& s = o.AddComponent<AudioSource>();
    s.SetClip(engine_.assets().GetClip("names/001"));
    s.playsToEnd = toEnd;
    s.Play();
    Frames(2);
    engine_.Destroy(o);
    Frames(1);
    int stops = 0;
    for (const auto& e : engine_.trace().OfKind("audio"))
      stops += e["source"].str() == name && e["action"].str() == "stop";
    // A source made to play to its end leaves no stop line when its object goes, since its voice
    // carries on; the plain one leaves exactly one.
    EXPECT_EQ(stops, toEnd ? 0 : 1) << name;
  }
}

TEST_F(AudioSources, LoopsPlayUntilStopped) {
  source_->loop = true;
  source_->Play();
  // Four times the clip's length, so a source that did not loop would have ended long before.
  Seconds(5);
  EXPECT_TRUE(source_->isPlaying());
  source_->Stop();
  EXPECT_FALSE(source_->isPlaying());
}

TEST_F(AudioSources, PlayOnAwakeStartsWithTheScene) {
  AudioSource& music = engine_.CreateObject("Music").AddComponent<AudioSource>();
  EXPECT_FALSE(music.isPlaying());
  GameObject& o = engine_.CreateObject("Music2");
  // The object is inactive while the clip and playOnAwake are set, so both are in place when
  // SetActive(true) starts the sound without a call to Play.
  o.SetActive(false);
  AudioSource& m2 = o.AddComponent<AudioSource>();
  m2.SetClip(engine_.assets().GetClip("music/home"));
  m2.playOnAwake = true;
  o.SetActive(true);
  EXPECT_TRUE(m2.isPlaying());
  const auto audio = engine_.trace().OfKind("audio");
  ASSERT_FALSE(audio.empty());
  EXPECT_EQ(audio.back()["action"].str(), "play");
  EXPECT_EQ(audio.back()["clip"].str(), "music/home");
}

TEST_F(AudioSources, ANewClipStopsWhatWasPlayingAndTheSameClipDoesNot) {
  source_->Play();
  source_->SetClip(engine_.assets().GetClip("names/001"));
  EXPECT_TRUE(source_->isPlaying());
  // Setting the same clip again must not reach the mixer either, or the voice would be cut
  // although isPlaying still says true.
  EXPECT_TRUE(backend_.headlessAudio().stoppedVoices().empty());

  source_->SetClip(engine_.assets().GetClip("music/home"));
  EXPECT_FALSE(source_->isPlaying());
  EXPECT_EQ(backend_.headlessAudio().stoppedVoices(),
            (std::vector<int>{0}));  // the mixer is told too
  const auto audio = engine_.trace().OfKind("audio");
  ASSERT_FALSE(audio.empty());
  EXPECT_EQ(audio.back()["action"].str(), "stop");
  // The stop line names the clip that was playing, not the new one, so it has to be traced before
  // the clip is replaced.
  EXPECT_EQ(audio.back()["clip"].str(), "names/001");

  source_->Play();
  EXPECT_TRUE(source_->isPlaying());
  source_->SetClip(nullptr);  // an empty clip silences it as well
  EXPECT_FALSE(source_->isPlaying());
}

TEST_F(AudioSources, AnUnknownClipIsSilentWithALogLine) {
  // An unknown name gives an empty clip and one log line instead of a failure, and SetClip takes
  // an empty clip as silence.
  EXPECT_FALSE(engine_.assets().GetClip("names/999"));
  EXPECT_EQ(LogLines().back(), "Missing sound: names/999 (silent)");
}

}  // namespace
}  // namespace eng::test
