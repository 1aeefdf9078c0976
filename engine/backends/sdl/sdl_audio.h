#pragma once
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "engine/platform/audio_device.h"

struct Mix_Chunk;

namespace eng {

// Frames of one mixing buffer. On the desktop 512 at 44.1 kHz is 11.6 ms, so a tap is heard
// within about 40 ms (a frame to see the touch, a buffer to wait for, a buffer to play). A page
// mixes on its main thread, where a slow frame would starve so small a buffer.
#ifdef __EMSCRIPTEN__
inline constexpr int kMixBufferFrames = 2048;
#else
inline constexpr int kMixBufferFrames = 512;
#endif

// Real sound through SDL_mixer. Without a sound device (a server, CI, Xvfb) it logs one line and
// stays silent: Play fails.
class SdlAudio : public AudioDevice {
 public:
  using LogFn = std::function<void(const std::string&)>;
  static constexpr int kChannels = 32;
  // A clip not played for this long, and not playing, is freed: music clips are megabytes each.
  static constexpr std::uint64_t kIdleMs = 30'000;
  static constexpr std::size_t kChunkBudget = 48u << 20;
  static constexpr int kBufferFrames = kMixBufferFrames;
  // The music's ramps under a voice, for the whole range from 1 to silence: a duck of -8 dB
  // takes 60% of them (30 ms down, 180 ms back).
  static constexpr double kDuckDownSeconds = 0.05;
  static constexpr double kDuckUpSeconds = 0.3;

  enum class Opening { Now, Later };
  // Later: the device is opened by Open(), and until then the mixer is silent, as with none.
  explicit SdlAudio(LogFn log = {}, int bufferFrames = kBufferFrames,
                    Opening opening = Opening::Now);
  // Opens the sound device, once; silent, with one log line, when there is none.
  void Open();
  ~SdlAudio() override;
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  // The handle names one playing of one clip: stopping a handle whose sound has ended leaves a
  // later sound on the same channel alone.
  Result<int> Play(const AudioClip& clip, float volume, bool loop) override;
  void Stop(int voice) override;
  void SetVolume(int voice, float volume) override;
  void SetMusicDuck(float gain) override;
  [[nodiscard]] float musicDuck() const { return duckTarget_.load(); }

  [[nodiscard]] bool isOpen() const { return open_; }
  // What the mixer plays: samples per second and channels, as signed 16-bit interleaved samples.
  // Zero while silent.
  struct Format {
    int frequency = 0;
    int channels = 0;
  };
  [[nodiscard]] Format format() const;
  [[nodiscard]] bool IsLoaded(const std::string& file) const { return chunks_.count(file) != 0; }
  // Takes a clip decoded elsewhere, in the mixer's format and allocated with SDL_malloc, so that
  // playing that file needs no decoding (the browser decodes off the page's thread).
  void Adopt(const std::string& file, void* samples, std::size_t bytes);
  [[nodiscard]] std::size_t loadedClips() const { return chunks_.size(); }
  [[nodiscard]] std::size_t loadedBytes() const { return bytes_; }
  [[nodiscard]] bool IsPlaying(int voice) const;
  // While the app is in the background nothing sounds, and every sound goes on from where it
  // stood when the app comes back, as the app's own clock does.
  void SetPaused(bool paused);
  [[nodiscard]] bool isPaused() const { return paused_; }
  // Frees clips idle since before `nowMs - kIdleMs`, and the oldest idle ones while over
  // budget. Play calls it with SDL's clock.
  void ReleaseIdle(std::uint64_t nowMs);

 private:
  struct Chunk {
    Mix_Chunk* chunk = nullptr;
    std::uint64_t lastUsedMs = 0;
  };
  [[nodiscard]] int Channel(int voice) const;
  [[nodiscard]] bool InUse(const Mix_Chunk* chunk) const;
  void Free(std::map<std::string, Chunk>::iterator it);
  // Runs on the audio thread for each music channel: moves that channel's gain towards the
  // duck in force, sample by sample, and applies it.
  static void DuckMusic(int channel, void* stream, int bytes, void* self);

  LogFn log_;
  int bufferFrames_;
  bool tried_ = false;
  bool ownsSubsystem_ = false;
  bool open_ = false;
  bool paused_ = false;
  std::map<std::string, Chunk> chunks_;
  std::map<std::string, bool> missingLogged_;
  std::size_t bytes_ = 0;
  std::array<int, kChannels> channelVoice_{};
  int serial_ = 0;
  int rate_ = 44100;
  int outputChannels_ = 2;
  std::atomic<float> duckTarget_{1};
  std::array<std::atomic<float>, kChannels> duckNow_{};  // written on the audio thread
};

}  // namespace eng
