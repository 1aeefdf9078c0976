// The loudness tool against the figures of ITU-R BS.1770, and every sound the app ships
// against the levels the mix is built on.
#include "tools/sounds/loudness/loudness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include "tools/sounds/loudness/limiter.h"

namespace {

constexpr double kSpeechLufs = -16;
constexpr double kDuckDb = -8;  // the mixer's duck under a voice

std::vector<float> Sine(double seconds, double rate, double amplitude, double hz = 997) {
  std::vector<float> s(static_cast<std::size_t>(seconds * rate));
  for (std::size_t i = 0; i < s.size(); ++i)
    s[i] = static_cast<float>(amplitude *
                              std::sin(2 * std::numbers::pi * hz * static_cast<double>(i) / rate));
  return s;
}

double Db(double gain) {
  return 20 * std::log10(gain);
}

// A sound file as sox decodes it, mono or stereo as it is, at `rate`.
struct Decoded {
  std::vector<float> samples;
  int channels = 0;
};
Decoded Decode(const std::string& file, int rate, int channels = 0) {
  Decoded d;
  if (channels == 0) {
    FILE* p = popen(("soxi -c '" + file + "'").c_str(), "r");
    if (p && std::fscanf(p, "%d", &d.channels) != 1) d.channels = 0;
    if (p) pclose(p);
  } else {
    d.channels = channels;
  }
  const std::string command = "sox '" + file + "' -t f32 -r " + std::to_string(rate) + " -c " +
                              std::to_string(d.channels) + " - 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return d;
  std::array<float, 4096> buffer{};
  std::size_t n = 0;
  while ((n = std::fread(buffer.data(), sizeof(float), buffer.size(), pipe)) > 0)
    d.samples.insert(d.samples.end(), buffer.begin(), buffer.begin() + static_cast<long>(n));
  pclose(pipe);
  return d;
}

std::vector<std::string> Clips(const std::string& group) {
  std::vector<std::string> out;
  const auto dir = std::filesystem::path(VORN_ASSET_DIR) / "audio" / group;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    if (e.path().extension() == ".ogg") out.push_back(e.path().string());
  std::sort(out.begin(), out.end());
  return out;
}

double Peak(const std::vector<float>& s) {
  double p = 0;
  for (float x : s) p = std::max(p, static_cast<double>(std::fabs(x)));
  return p;
}

}  // namespace

TEST(Loudness, MeasuresTheReferenceTonesOfTheStandard) {
  struct Tone {
    double rate, amplitude;
    int channels;
    double lufs;
  };
  // A 997 Hz sine at full scale in one channel reads -3.01 LUFS; in two, 3 dB more.
  for (const Tone t :
       {Tone{48000, 1.0, 1, -3.01}, Tone{48000, 0.1, 1, -23.01}, Tone{44100, 1.0, 1, -3.01},
        Tone{22050, 0.1, 1, -23.01}, Tone{48000, 0.1, 2, -20.0}}) {
    const std::vector<float> mono = Sine(3, t.rate, t.amplitude);
    std::vector<float> interleaved;
    for (float x : mono)
      for (int c = 0; c < t.channels; ++c) interleaved.push_back(x);
    EXPECT_NEAR(sounds::Measure(interleaved, t.channels, t.rate).integratedLufs, t.lufs, 0.05)
        << t.rate << " Hz, amplitude " << t.amplitude << ", " << t.channels << " channels";
  }
}

TEST(Loudness, GatesSilenceAndMeasuresAShortClipAsOneBlock) {
  // A tone with as much silence after it reads as the tone: the gate leaves the silence out.
  std::vector<float> toneThenSilence = Sine(10, 48000, 0.1);
  toneThenSilence.resize(toneThenSilence.size() * 2, 0.0f);
  EXPECT_NEAR(sounds::Measure(toneThenSilence, 1, 48000).integratedLufs, -23.01, 0.1);
  // Shorter than a 400 ms block ("Wow!"): still measured.
  EXPECT_NEAR(sounds::Measure(Sine(0.25, 48000, 0.1), 1, 48000).integratedLufs, -23.01, 0.1);
  EXPECT_EQ(sounds::Measure(std::vector<float>(48000, 0.0f), 1, 48000).integratedLufs, -70);
}

TEST(Loudness, TheLimiterHoldsTruePeaksAndLeavesTheRestAlone) {
  constexpr double rate = 22050;
  std::vector<float> s = Sine(1, rate, 0.2, 440);
  // A click at 0.5 s, far over the ceiling; and a sine near half the rate, whose peaks lie
  // between the samples.
  s[11025] = 0.95f;
  const std::vector<float> high = Sine(0.2, rate, 0.7, 5512.5 * 1.5);
  std::copy(high.begin(), high.end(), s.begin() + 2000);
  const std::vector<float> limited = sounds::Limit(s, rate, -6);
  const std::vector<float> peaks = sounds::TruePeakEnvelope(limited);
  EXPECT_LT(Db(*std::max_element(peaks.begin(), peaks.end())), -6 + 0.1);
  // Well after what was too loud (eight release times), the signal is what it was.
  for (std::size_t i = 20000; i < 20100; ++i) EXPECT_NEAR(limited[i], s[i], 1e-4) << i;
}

TEST(Loudness, LevelsAClipToItsTargetUnderTheCeiling) {
  std::vector<float> s = Sine(1.2, 22050, 0.02, 300);
  for (std::size_t i = 0; i < s.size(); i += 2205) s[i] = 0.9f;  // peaky, as plosives are
  const std::vector<float> out = sounds::Level(s, 22050, kSpeechLufs, -3.5);
  EXPECT_NEAR(sounds::Measure(out, 1, 22050).integratedLufs, kSpeechLufs, 0.1);
  const std::vector<float> peaks = sounds::TruePeakEnvelope(out);
  EXPECT_LT(Db(*std::max_element(peaks.begin(), peaks.end())), -3.4);
}

// Every spoken clip, names, cheers and meanings, at one loudness and starting at once; true
// peaks measured on a 192 kHz decoding.
TEST(ShippedSounds, EverySpokenClipStandsAtOneLoudnessAndStartsAtOnce) {
  std::vector<std::string> spoken = Clips("names");
  ASSERT_EQ(spoken.size(), 99u);
  const std::vector<std::string> cheers = Clips("cheers");
  ASSERT_FALSE(cheers.empty());
  spoken.insert(spoken.end(), cheers.begin(), cheers.end());
  const std::vector<std::string> meanings = Clips("meanings");
  ASSERT_EQ(meanings.size(), 2 * 99u);  // English and Malay
  spoken.insert(spoken.end(), meanings.begin(), meanings.end());
  for (const std::string& file : spoken) {
    const Decoded hi = Decode(file, 192000);
    const sounds::Loudness l = sounds::Measure(hi.samples, hi.channels, 192000);
    EXPECT_NEAR(l.integratedLufs, kSpeechLufs, 1.0) << file;
    EXPECT_LT(l.peakDb, -1.0) << file << ": true peak";
    // The voice is under way within 20 ms: the first sample above -40 dBFS.
    const Decoded native = Decode(file, 22050);
    const auto start = std::find_if(native.samples.begin(), native.samples.end(),
                                    [](float x) { return std::fabs(x) > 0.01f; }) -
                       native.samples.begin();
    EXPECT_LE(static_cast<double>(start) / 22050, 0.020) << file << ": leading silence";
  }
}

TEST(ShippedSounds, TheMusicStaysWellUnderTheVoice) {
  // At any volume a scene gives it (at most 1), the music is 6 LU or more under a name.
  for (const std::string& file : Clips("music")) {
    const Decoded d = Decode(file, 48000);
    EXPECT_LE(sounds::Measure(d.samples, d.channels, 48000).integratedLufs, kSpeechLufs - 6)
        << file;
  }
}

// What a child can hear at once never reaches full scale, with the music ducked under the
// voice, each sound at the volume its scene gives it (the flash cards' music 0.6 and card flip
// 0.5, the mini game's music 0.7, the rest 1). Some sounds start in the same frame as a voice (a
// right answer's chime and its cheer), so their sum is measured as they line up; others can
// come at any moment while a name plays (a tap on a card, a card passing in a drag, a wrong pick
// while the question's name is spoken), so their peaks are added.
TEST(ShippedSounds, WhatPlaysTogetherDoesNotClip) {
  constexpr int rate = 44100;
  const std::string audio = std::string(VORN_ASSET_DIR) + "/audio/";
  struct Together {
    std::string effect;
    double effectVolume;
    std::string voices, music;
    double musicVolume;
    bool sameFrame;
  };
  for (const Together& t : {Together{"correct", 1, "cheers", "minigame", 0.7, true},
                            Together{"click", 1, "names", "flashcards", 0.6, false},
                            Together{"cardflip", 0.5, "names", "flashcards", 0.6, false},
                            Together{"wrong", 1, "names", "minigame", 0.7, false}}) {
    std::vector<float> effect = Decode(audio + "sfx/" + t.effect + ".ogg", rate, 2).samples;
    for (float& x : effect) x = static_cast<float>(x * t.effectVolume);
    const double music = Peak(Decode(audio + "music/" + t.music + ".ogg", rate, 2).samples) *
                         t.musicVolume * std::pow(10.0, kDuckDb / 20);
    double worst = 0;
    std::string worstClip;
    for (const std::string& file : Clips(t.voices)) {
      std::vector<float> voice = Decode(file, rate, 2).samples;
      double p = Peak(voice) + Peak(effect);
      if (t.sameFrame) {
        if (voice.size() < effect.size()) voice.resize(effect.size(), 0.0f);
        for (std::size_t i = 0; i < effect.size(); ++i) voice[i] += effect[i];
        p = Peak(voice);
      }
      if (p + music > worst) {
        worst = p + music;
        worstClip = file;
      }
    }
    EXPECT_LT(worst, 1.0) << t.effect << " with " << worstClip << " over music/" << t.music;
    std::printf("%s with %s over music/%s peaks at %.2f dBFS at worst (%s)\n", t.effect.c_str(),
                t.voices.c_str(), t.music.c_str(), Db(worst), worstClip.c_str());
  }
}
