/*
 * Plays short generated WAV files through SdlAudio on SDL's dummy audio driver and checks its
 * sound handles, clip cache, pausing and logging. The fixture writes two silent clips and collects
 * log lines in a vector. Each test picks the driver through the environment before it constructs
 * its own SdlAudio, since the choice has to be in place when the device is opened.
 */
#include "engine/backends/sdl/sdl_audio.h"
#include "tests/support/temp_dir.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace eng {
namespace {

namespace fs = std::filesystem;

// Writes the low `bytes` bytes of v, lowest first, as WAV's number fields need whatever the
// machine's own byte order.
void Put(std::ofstream& out, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((v >> (8 * i)) & 0xff));
}

// A second of 16-bit mono silence: the mixer takes WAV as readily as OGG.
void WriteWav(const std::string& path) {
  constexpr std::uint32_t kRate = 44100, kSamples = kRate;
  std::ofstream out(path, std::ios::binary);
  out << "RIFF";
  // The RIFF size counts what follows this field: 36 bytes of headers and 2 per sample, so 36 +
  // 88200 = 88236.
  Put(out, 36 + kSamples * 2, 4);
  out << "WAVEfmt ";
  Put(out, 16, 4);
  Put(out, 1, 2);  // PCM
  Put(out, 1, 2);  // mono
  Put(out, kRate, 4);
  // Bytes per second, 44100 * 2 = 88200; the next two fields are the bytes per sample frame and
  // the bits per sample.
  Put(out, kRate * 2, 4);
  Put(out, 2, 2);
  Put(out, 16, 2);
  out << "data";
  Put(out, kSamples * 2, 4);
  for (std::uint32_t i = 0; i < kSamples; ++i) Put(out, 0, 2);
}

class SdlAudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* n : {"a", "b"}) {
      WriteWav(dir_ + "/" + n + ".wav");
      clips_.push_back({n, dir_ + "/" + n + ".wav", 1.0});
    }
  }
  // Clears the driver a test chose, so that it does not carry over to later tests in the same
  // process.
  void TearDown() override { ::unsetenv("SDL_AUDIODRIVER"); }
  // Has to be declared before dir_, which is initialised from it: members are set up in
  // declaration order.
  testsupport::TempDir tmp_{"sdl-audio"};
  const std::string dir_ = tmp_.path();
  std::vector<AudioClip> clips_;
  std::vector<std::string> log_;
  SdlAudio::LogFn logger_ = [this](const std::string& l) { log_.push_back(l); };
};

TEST_F(SdlAudioTest, StoppingAnEndedSoundLeavesTheNextOnItsChannelPlaying) {
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  SdlAudio audio(logger_);
  // The log holds the reason when opening failed; the check for empty keeps log_[0] from reading
  // past the end.
  ASSERT_TRUE(audio.isOpen()) << (log_.empty() ? "" : log_[0]);
  const Result<int> played = audio.Play(clips_[0], 1, false);
  ASSERT_TRUE(played) << played.error();
  const int first = *played;
  EXPECT_TRUE(audio.IsPlaying(first));
  audio.Stop(first);
  EXPECT_FALSE(audio.IsPlaying(first));
  const int second = audio.Play(clips_[1], 0.5f, true).value_or(-1);
  // A handle's remainder by kChannels gives its channel. The two handles must share one here, or
  // the calls below with the old handle would prove nothing.
  ASSERT_EQ(second % SdlAudio::kChannels, first % SdlAudio::kChannels) << "same channel again";
  // The old handle still maps to the channel that now plays the second sound, so a stop that
  // looked at the channel alone would cut that sound off.
  audio.Stop(first);
  audio.SetVolume(first, 0);
  EXPECT_TRUE(audio.IsPlaying(second));
  EXPECT_EQ(audio.loadedClips(), 2u);
  // Long after: the stopped clip is freed, the looping one stays.
  audio.ReleaseIdle(SDL_GetTicks64() + 10 * 60 * 1000);
  EXPECT_EQ(audio.loadedClips(), 1u);
  EXPECT_TRUE(audio.IsPlaying(second));
  EXPECT_TRUE(log_.empty());
}

TEST_F(SdlAudioTest, PausingHoldsEverySoundWhereItStands) {
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  SdlAudio audio(logger_);
  ASSERT_TRUE(audio.isOpen()) << (log_.empty() ? "" : log_[0]);
  const int music = audio.Play(clips_[0], 1, true).value_or(-1);
  const int voice = audio.Play(clips_[1], 1, false).value_or(-1);
  // The mixer stamps a pause with SDL's tick count, and a stamp of 0 reads as not paused.
  while (SDL_GetTicks() == 0) {
  }
  audio.SetPaused(true);
  // With -1 SDL_mixer counts the paused channels: both sounds, then none after resuming. A paused
  // sound still counts as playing, so its handle stays good.
  EXPECT_EQ(Mix_Paused(-1), 2);
  EXPECT_TRUE(audio.IsPlaying(music));
  EXPECT_TRUE(audio.IsPlaying(voice));
  audio.SetPaused(false);
  EXPECT_EQ(Mix_Paused(-1), 0);
  EXPECT_TRUE(audio.IsPlaying(music));
}

TEST_F(SdlAudioTest, AClipIsLoadedOnce) {
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  SdlAudio audio(logger_);
  ASSERT_TRUE(audio.isOpen());
  const int a = audio.Play(clips_[0], 1, false).value_or(-1);
  const int b = audio.Play(clips_[0], 1, false).value_or(-2);
  EXPECT_NE(a, b);
  EXPECT_TRUE(audio.IsPlaying(a));
  EXPECT_TRUE(audio.IsPlaying(b));
  // Two sounds with handles of their own share one loaded clip.
  EXPECT_EQ(audio.loadedClips(), 1u);
}

TEST_F(SdlAudioTest, AMissingFilePlaysNothingWithOneLogLine) {
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  SdlAudio audio(logger_);
  ASSERT_TRUE(audio.isOpen());
  const AudioClip missing{"music/none", dir_ + "/none.ogg", 30};
  // Both calls fail, but the second must not log again, or a sound asked for repeatedly would
  // flood the log.
  EXPECT_FALSE(audio.Play(missing, 1, true));
  EXPECT_FALSE(audio.Play(missing, 1, true));
  EXPECT_EQ(log_.size(), 1u);
}

// The browser opens the device after its first frame: until then the mixer is silent, as with no
// device, and gives no format to decode for.
TEST_F(SdlAudioTest, OpenedLaterItIsSilentUntilThen) {
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  SdlAudio audio(logger_, SdlAudio::kBufferFrames, SdlAudio::Opening::Later);
  EXPECT_FALSE(audio.isOpen());
  EXPECT_EQ(audio.format().frequency, 0);
  // Refused without a log line: the check for an empty log at the end covers this call too.
  EXPECT_FALSE(audio.Play(clips_[0], 1, false));
  audio.Open();
  audio.Open();  // a second call changes nothing
  ASSERT_TRUE(audio.isOpen()) << (log_.empty() ? "" : log_[0]);
  EXPECT_GT(audio.format().frequency, 0);
  EXPECT_TRUE(audio.Play(clips_[0], 1, false));
  EXPECT_TRUE(log_.empty());
}

TEST_F(SdlAudioTest, WithoutASoundDeviceItRunsSilent) {
  ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  SdlAudio audio(logger_);
  EXPECT_FALSE(audio.isOpen());
  // The failed opening accounts for the one line. Playing then fails, and stopping must simply
  // return, both for -1, which stands for a failed play in these tests, and for 0.
  EXPECT_EQ(log_.size(), 1u);
  EXPECT_FALSE(audio.Play(clips_[0], 1, false));
  audio.Stop(-1);
  audio.Stop(0);
}

}  // namespace
}  // namespace eng
