#include "web/audio_gate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The mixer behind the gate, recording what reaches it.
class FakeMixer : public eng::AudioDevice {
 public:
  int Play(const eng::AudioClip& clip, float volume, bool loop) override {
    calls.push_back("play " + clip.name + " " + std::to_string(volume) + (loop ? " loop" : ""));
    return next++;
  }
  void Stop(int voice) override { calls.push_back("stop " + std::to_string(voice)); }
  void SetVolume(int voice, float volume) override {
    calls.push_back("volume " + std::to_string(voice) + " " + std::to_string(volume));
  }
  std::vector<std::string> calls;
  int next = 1;
};

const eng::AudioClip kMusic{"music/home", "/assets/audio/music/home.ogg", 30};
const eng::AudioClip kName{"names/001", "/assets/audio/names/001.ogg", 1.2};

TEST(AudioGate, BeforeTheFirstTouchOnlyTheMusicIsKeptAndItStartsAtTheTouch) {
  FakeMixer mixer;
  AudioGate gate(mixer);
  EXPECT_EQ(gate.Play(kName, 1, false), -1);  // a name spoken on the splash is not saved up
  const int music = gate.Play(kMusic, 0.8f, true);
  EXPECT_GE(music, 0);
  gate.SetVolume(music, 0.5f);  // the music faded a little before the touch
  EXPECT_TRUE(mixer.calls.empty());

  gate.Unlock();
  EXPECT_EQ(mixer.calls, (std::vector<std::string>{"play music/home 0.500000 loop"}));
  // The app's handle keeps working on the voice the mixer gave.
  gate.SetVolume(music, 0.25f);
  gate.Stop(music);
  EXPECT_EQ(mixer.calls[1], "volume 1 0.250000");
  EXPECT_EQ(mixer.calls[2], "stop 1");
}

TEST(AudioGate, MusicStoppedBeforeTheTouchNeverStarts) {
  FakeMixer mixer;
  AudioGate gate(mixer);
  const int music = gate.Play(kMusic, 0.8f, true);
  gate.Stop(music);
  gate.Unlock();
  gate.Unlock();  // a second touch changes nothing
  EXPECT_TRUE(mixer.calls.empty());
  EXPECT_EQ(gate.heldVoices(), 0);
}

TEST(AudioGate, AfterTheTouchEverySoundGoesStraightToTheMixer) {
  FakeMixer mixer;
  AudioGate gate(mixer);
  gate.Unlock();
  const int voice = gate.Play(kName, 1, false);
  EXPECT_EQ(voice, 1);
  gate.Stop(voice);
  EXPECT_EQ(mixer.calls, (std::vector<std::string>{"play names/001 1.000000", "stop 1"}));
  EXPECT_EQ(gate.heldVoices(), 0);
}

}  // namespace
