#include "engine/backends/web/audio_gate.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// The mixer behind the gate, recording what reaches it.
class FakeMixer : public eng::AudioDevice {
 public:
  eng::Result<int> Play(const eng::AudioClip& clip, float volume, bool loop) override {
    calls.push_back("play " + clip.name + " " + std::to_string(volume) + (loop ? " loop" : ""));
    return next++;
  }
  void Stop(int voice) override { calls.push_back("stop " + std::to_string(voice)); }
  void SetVolume(int voice, float volume) override {
    calls.push_back("volume " + std::to_string(voice) + " " + std::to_string(volume));
  }
  void SetMusicDuck(float gain) override { calls.push_back("duck " + std::to_string(gain)); }
  std::vector<std::string> calls;
  int next = 1;
};

// Decodes only when told to, as the browser answers later.
class FakeLoader : public ClipLoader {
 public:
  [[nodiscard]] bool Ready(const std::string& file) const override {
    return ready.count(file) != 0;
  }
  void Request(const std::string& file) override { requested.push_back(file); }
  void DecodingInFrame(const std::string& file) override { inFrame.push_back(file); }
  std::set<std::string> ready;
  std::vector<std::string> requested, inFrame;
};

const eng::AudioClip kMusic{"music/home", "/assets/audio/music/home.ogg", 30};
const eng::AudioClip kName{"names/001", "/assets/audio/names/001.ogg", 1.2};

TEST(AudioGate, BeforeTheFirstTouchOnlyTheMusicIsKeptAndItStartsAtTheTouch) {
  FakeMixer mixer;
  AudioGate gate(mixer);
  EXPECT_FALSE(gate.Play(kName, 1, false));  // a name spoken on the splash is not saved up
  const int music = gate.Play(kMusic, 0.8f, true).value_or(-1);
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
  const int music = gate.Play(kMusic, 0.8f, true).value_or(-1);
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
  const int voice = gate.Play(kName, 1, false).value_or(-1);
  EXPECT_EQ(voice, 1);
  gate.Stop(voice);
  EXPECT_EQ(mixer.calls, (std::vector<std::string>{"play names/001 1.000000", "stop 1"}));
  EXPECT_EQ(gate.heldVoices(), 0);
}

// The music of a screen is decoded ahead; until it is, it is held, at the first touch too, and
// it starts, at the volume the app last gave it, when its samples arrive.
TEST(AudioGate, MusicWaitsForItsDecodingBeforeAndAfterTheFirstTouch) {
  struct Case {
    const char* what;
    bool arrivesBeforeTouch;
  };
  for (const Case c : {Case{"decoded before the touch", true}, Case{"decoded after it", false}}) {
    SCOPED_TRACE(c.what);
    FakeMixer mixer;
    FakeLoader loader;
    AudioGate gate(mixer, &loader);
    const int music = gate.Play(kMusic, 0.8f, true).value_or(-1);
    EXPECT_EQ(loader.requested, std::vector<std::string>{kMusic.file});
    if (c.arrivesBeforeTouch) {
      loader.ready.insert(kMusic.file);
      gate.ClipArrived(kMusic.file);
    }
    gate.SetVolume(music, 0.5f);
    gate.Unlock();
    if (!c.arrivesBeforeTouch) {
      EXPECT_TRUE(mixer.calls.empty()) << "the touch does not wait for a decoding";
      loader.ready.insert(kMusic.file);
      gate.ClipArrived(kMusic.file);
    }
    EXPECT_EQ(mixer.calls, std::vector<std::string>{"play music/home 0.500000 loop"});
    EXPECT_TRUE(loader.inFrame.empty());
    gate.Stop(music);
    EXPECT_EQ(mixer.calls.back(), "stop 1");
  }
}

TEST(AudioGate, MusicOfALaterScreenStartsOnceDecodedUnlessStoppedBefore) {
  FakeMixer mixer;
  FakeLoader loader;
  AudioGate gate(mixer, &loader);
  gate.Unlock();
  const eng::AudioClip cards{"music/flashcards", "/assets/audio/music/flashcards.ogg", 30};
  const int left = gate.Play(kMusic, 1, true).value_or(-1);  // stopped before its samples arrive
  const int shown = gate.Play(cards, 1, true).value_or(-1);
  EXPECT_GE(shown, 0);
  gate.Stop(left);
  EXPECT_TRUE(mixer.calls.empty());
  loader.ready = {kMusic.file, cards.file};
  gate.ClipArrived(kMusic.file);
  gate.ClipArrived(cards.file);
  EXPECT_EQ(mixer.calls, std::vector<std::string>{"play music/flashcards 1.000000 loop"});
  // Decoded music plays at once; a short sound goes straight on, decoded by the mixer.
  (void)gate.Play(cards, 1, true);
  (void)gate.Play(kName, 1, false);
  EXPECT_EQ(mixer.calls.size(), 3u);
  EXPECT_EQ(loader.inFrame, std::vector<std::string>{kName.file});
}

// A clip the browser could not decode is left to the mixer, so the music is still heard.
TEST(AudioGate, MusicThatCannotBeDecodedAheadStartsAnyway) {
  FakeMixer mixer;
  FakeLoader loader;
  AudioGate gate(mixer, &loader);
  gate.Unlock();
  (void)gate.Play(kMusic, 1, true);
  gate.ClipArrived(kMusic.file);
  EXPECT_EQ(mixer.calls, std::vector<std::string>{"play music/home 1.000000 loop"});
  EXPECT_EQ(loader.inFrame, std::vector<std::string>{kMusic.file});
}

// The sound files come after the first frame. Until they are in place no sound is played, after
// the touch too (played when its file came, it would come late); music waits for the files, then
// for its decoding, and starts at the volume the app last gave it.
TEST(AudioGate, UntilTheSoundsComeNothingPlaysAndTheMusicWaitsForThem) {
  struct Case {
    const char* what;
    bool touchFirst;
  };
  for (const Case c :
       {Case{"touched before the sounds came", true}, Case{"touched after", false}}) {
    SCOPED_TRACE(c.what);
    FakeMixer mixer;
    FakeLoader loader;
    AudioGate gate(mixer, &loader);
    gate.AwaitSounds();
    const int music = gate.Play(kMusic, 0.8f, true).value_or(-1);
    EXPECT_GE(music, 0);
    EXPECT_TRUE(loader.requested.empty()) << "nothing to decode before its file is there";
    if (c.touchFirst) gate.Unlock();
    EXPECT_FALSE(gate.Play(kName, 1, false));
    gate.SetVolume(music, 0.5f);
    gate.SoundsArrived();
    EXPECT_TRUE(gate.soundsHere());
    EXPECT_EQ(loader.requested, std::vector<std::string>{kMusic.file});
    EXPECT_TRUE(mixer.calls.empty());
    loader.ready.insert(kMusic.file);
    gate.ClipArrived(kMusic.file);
    if (!c.touchFirst) {
      EXPECT_TRUE(mixer.calls.empty()) << "still no sound before the touch";
      gate.Unlock();
    }
    EXPECT_EQ(mixer.calls, std::vector<std::string>{"play music/home 0.500000 loop"});
    EXPECT_TRUE(gate.Play(kName, 1, false));
    EXPECT_EQ(mixer.calls.back(), "play names/001 1.000000");
  }
}

// Music of a screen left before the sounds came is not heard when they come; that of the screen
// the child is on starts at once when nothing has to be decoded.
TEST(AudioGate, OnlyTheMusicStillPlayingStartsWhenTheSoundsCome) {
  FakeMixer mixer;
  AudioGate gate(mixer);
  gate.AwaitSounds();
  gate.Unlock();
  const eng::AudioClip cards{"music/flashcards", "/assets/audio/music/flashcards.ogg", 30};
  const int left = gate.Play(kMusic, 1, true).value_or(-1);
  (void)gate.Play(cards, 1, true);
  gate.Stop(left);
  EXPECT_EQ(gate.heldVoices(), 1);
  gate.SoundsArrived();
  gate.SoundsArrived();  // a second call changes nothing
  EXPECT_EQ(mixer.calls, std::vector<std::string>{"play music/flashcards 1.000000 loop"});
}

// A short sound offered ahead (a touch's sparkle, the name a card will speak) is decoded off the
// frame: at once when the sounds are in place, else once they come, and never when it is
// decoded already. Nothing plays because of it, before or after the touch.
TEST(AudioGate, ASoundOfferedAheadIsDecodedOnceItsFileIsThere) {
  const eng::AudioClip sparkle{"sfx/magic_short", "/assets/audio/sfx/magic_short.ogg", 0.4};
  FakeMixer mixer;
  FakeLoader loader;
  AudioGate gate(mixer, &loader);
  gate.AwaitSounds();
  gate.Preload(sparkle);
  gate.Preload(sparkle);
  EXPECT_TRUE(loader.requested.empty()) << "nothing to decode before its file is there";
  gate.SoundsArrived();
  EXPECT_EQ(loader.requested, std::vector<std::string>{sparkle.file});
  loader.ready.insert(sparkle.file);
  gate.ClipArrived(sparkle.file);
  gate.Preload(sparkle);  // decoded already
  gate.Preload(kName);
  EXPECT_EQ(loader.requested, (std::vector<std::string>{sparkle.file, kName.file}));
  gate.Unlock();
  EXPECT_TRUE(mixer.calls.empty());
  EXPECT_TRUE(gate.Play(sparkle, 1, false));
  EXPECT_TRUE(loader.inFrame.empty()) << "the sparkle was decoded in the frame of its touch";

  AudioGate withoutLoader(mixer);  // the desktop's mixer decodes on the first play
  withoutLoader.Preload(sparkle);
  EXPECT_EQ(mixer.calls.size(), 1u);
}

// The browser's mixer is the desktop's: the duck under a voice must reach it through the gate,
// also before the touch, so that held music starts under the duck in force.
TEST(AudioGate, TheDuckReachesTheMixerBeforeAndAfterTheTouch) {
  FakeMixer mixer;
  AudioGate gate(mixer);
  gate.SetMusicDuck(0.5f);
  gate.Unlock();
  gate.SetMusicDuck(1);
  EXPECT_EQ(mixer.calls, (std::vector<std::string>{"duck 0.500000", "duck 1.000000"}));
}

}  // namespace
