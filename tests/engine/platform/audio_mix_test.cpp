/*
 * Checks that the music gets quieter while a voice can be heard and comes back afterwards. The
 * fixture plays clips on the engine's virtual clock, then reads the music factor from the headless
 * audio backend and the level changes from the trace. The last test leaves the engine out and runs
 * the sample ramp itself over a buffer, down and then up, with one DuckRamp carrying the gain from
 * the first call to the second.
 */
#include "engine/platform/audio_mix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/backends/sdl/music_duck.h"
#include "engine/scene/audio.h"
#include "tests/engine/engine_test_support.h"

namespace eng::test {
namespace {

// Decibels to a linear factor: -20 dB, for example, would give 0.1.
const float kDucked = std::pow(10.0f, AudioMix::kDuckDb / 20);

class Ducking : public EngineTest {
 protected:
  // The clip table is written before Run, whose callback already looks clips up in it. Only the
  // table is written, no sound files; its seconds column sets how long each voice lasts.
  void SetUp() override {
    std::filesystem::create_directories(dir_ + "/audio");
    std::ofstream(dir_ + "/audio/clips.tsv") << "clip\tfile\tseconds\n"
                                             << "names/001\tnames/001.ogg\t1.0\n"
                                             << "cheers/en_0\tcheers/en_0.ogg\t0.5\n"
                                             << "sfx/click\tsfx/click.ogg\t0.1\n"
                                             << "music/home\tmusic/home.ogg\t30\n";
    Run([&](Engine& e) {
      auto source = [&](const char* name, const char* clip) {
        auto& s = e.CreateObject(name).AddComponent<AudioSource>();
        s.SetClip(e.assets().GetClip(clip));
        return &s;
      };
      music_ = source("Music", "music/home");
      music_->loop = true;
      music_->SetVolume(0.8f);
      name_ = source("Name", "names/001");
      cheer_ = source("Cheer", "cheers/en_0");
      click_ = source("Click", "sfx/click");
    });
    music_->Play();
  }
  // The levels of the duck lines, in order.
  std::vector<double> DuckLevels() {
    std::vector<double> out;
    for (const auto& e : engine_.trace().OfKind("duck")) out.push_back(e["level"].num());
    return out;
  }
  // The factor the backend applies to the music, where 1 is full volume. It is separate from the
  // source's own volume.
  float Duck() { return backend_.headlessAudio().musicDuck(); }
  AudioSource *music_ = nullptr, *name_ = nullptr, *cheer_ = nullptr, *click_ = nullptr;
};

TEST_F(Ducking, ANameLowersTheMusicWhileItPlaysAndTheSourceVolumeStays) {
  name_->Play();
  engine_.Step(1.0 / 60);
  EXPECT_EQ(Duck(), kDucked);
  EXPECT_EQ(music_->volume(), 0.8f);
  // With the frame above this makes 59 of the 60 that a one-second clip lasts, so the next step is
  // the first one without a voice.
  for (int i = 0; i < 58; ++i) engine_.Step(1.0 / 60);
  EXPECT_EQ(Duck(), kDucked);  // 59 frames in: the name still plays
  engine_.Step(1.0 / 60);
  EXPECT_EQ(Duck(), 1.0f);
  EXPECT_EQ(DuckLevels(), (std::vector<double>{AudioMix::kDuckDb, 0}));
}

TEST_F(Ducking, OverlappingVoicesKeepOneDuckUntilTheLastEnds) {
  name_->Play();
  Seconds(0.1);
  cheer_->Play();  // ends at 0.6 s, before the name
  // Now at 0.7 s: the cheer ended at 0.6 s, but the name runs until 1.0 s. Ending the duck with
  // the first voice that stops would fail here.
  Seconds(0.6);
  EXPECT_EQ(Duck(), kDucked);
  Seconds(0.35);
  EXPECT_EQ(Duck(), 1.0f);
  EXPECT_EQ(DuckLevels(), (std::vector<double>{AudioMix::kDuckDb, 0}));
}

TEST_F(Ducking, OnlyAVoiceThatCanBeHeardDucks) {
  struct Case {
    const char* what;
    std::function<void()> act;
    bool ducks;
  };
  // The order matters, as the cases share one name source: the second mutes it and the third sets
  // it back to 1 before testing Stop.
  const Case cases[] = {
      {"an effect", [&] { click_->Play(); }, false},
      {"a muted name",
       [&] {
         name_->SetVolume(0);
         name_->Play();
       },
       false},
      {"a name stopped at once",
       [&] {
         name_->SetVolume(1);
         name_->Play();
         name_->Stop();
       },
       false},
      {"a cheer", [&] { cheer_->Play(); }, true},
  };
  for (const Case& c : cases) {
    c.act();
    engine_.Step(1.0 / 60);
    EXPECT_EQ(Duck() < 1.0f, c.ducks) << c.what;
    // Longer than the longest voice, one second, so the next case starts with the music at full
    // level.
    Seconds(2);
  }
}

TEST_F(Ducking, ANameStoppedEarlyBringsTheMusicBackAndOnePlayedOutKeepsTheDuck) {
  name_->Play();
  Seconds(0.2);
  name_->Stop();
  engine_.Step(1.0 / 60);
  EXPECT_EQ(Duck(), 1.0f);
  // A voice heard to its end when its object goes away keeps the music down until it ends.
  name_->playsToEnd = true;
  name_->Play();
  Seconds(0.2);
  // From here on only Duck() is read, not name_, because its object has been removed. At 0.7 s the
  // voice still sounds; at 1.05 s it is over.
  engine_.Destroy(name_->gameObject());
  Seconds(0.5);
  EXPECT_EQ(Duck(), kDucked);
  Seconds(0.35);
  EXPECT_EQ(Duck(), 1.0f);
}

TEST(MusicDuck, RampsDownQuicklyAndBackSlowlyWithoutAJump) {
  constexpr int kRate = 44100;
  // Starts at full gain. The steps are per stereo frame, sized so that a full swing from 1 to 0
  // takes 50 ms (2205 frames) and one from 0 to 1 takes 300 ms (13230 frames).
  DuckRamp ramp{1, 1.0f / (0.05f * kRate), 1.0f / (0.3f * kRate)};
  // A constant signal makes the gain readable from the output: a sample divided by 10000.
  std::vector<std::int16_t> buffer(2 * kRate, 10000);  // one second of stereo
  DuckSamples(buffer.data(), kRate, 2, kDucked, ramp);
  // Down in 60% of 50 ms, by small steps; both channels alike.
  const auto down = static_cast<std::size_t>((1 - kDucked) * 0.05 * kRate);
  // Two spare frames allow for the truncated frame count and float rounding.
  EXPECT_NEAR(buffer[2 * (down + 2)], 10000 * kDucked, 1);
  for (std::size_t f = 1; f < 2000; ++f) {
    // One step changes a sample by about 4.5 (10000 / 2205); the extra 1 covers rounding to whole
    // samples.
    EXPECT_LE(std::abs(buffer[2 * f] - buffer[2 * (f - 1)]), 10000 * ramp.down + 1) << f;
    EXPECT_EQ(buffer[2 * f], buffer[2 * f + 1]);
  }
  // The ramp must land exactly on the target, not hover around it or overshoot.
  EXPECT_EQ(ramp.gain, kDucked);
  std::vector<std::int16_t> after(2 * kRate, 10000);
  DuckSamples(after.data(), kRate, 2, 1, ramp);
  const auto up = static_cast<std::size_t>((1 - kDucked) * 0.3 * kRate);
  EXPECT_LT(after[2 * (up / 2)], 10000);
  EXPECT_EQ(after[2 * (up + 2)], 10000);
  EXPECT_EQ(ramp.gain, 1.0f);
}

}  // namespace
}  // namespace eng::test
