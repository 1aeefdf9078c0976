/*
 * Plays clips through SDL_mixer and keeps their decoded samples in a map keyed by file. Play finds
 * or loads a clip, starts it on a free channel and returns a handle that holds both channel and
 * serial number; Stop, SetVolume and IsPlaying turn it back into a channel through Channel. Music
 * channels also run an effect on the audio thread, which shares the duck target and the gains per
 * channel as atomics.
 */
#include "engine/backends/sdl/sdl_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/backends/sdl/music_duck.h"
#include "engine/platform/audio_mix.h"

namespace eng {

namespace {
int MixerVolume(float volume) {
  // Mix_Volume takes a negative value as a question and changes nothing, hence the clamp. 0.5
  // gives 64 of 128.
  return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}
}  // namespace

SdlAudio::SdlAudio(LogFn log, int bufferFrames, Opening opening)
    : log_(std::move(log)), bufferFrames_(bufferFrames) {
  channelVoice_.fill(-1);
  for (auto& g : duckNow_) g.store(1);
  if (opening == Opening::Now) Open();
}

void SdlAudio::Open() {
  if (tried_) return;
  // Set before the attempt, so a failed opening is neither retried nor logged again.
  tried_ = true;
  if (SDL_WasInit(SDL_INIT_AUDIO) == 0) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      if (log_) log_(std::string("No sound device (") + SDL_GetError() + "): running silent");
      return;
    }
    ownsSubsystem_ = true;
  }
  Mix_Init(MIX_INIT_OGG);
  if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, bufferFrames_) != 0) {
    if (log_) log_(std::string("No sound device (") + Mix_GetError() + "): running silent");
    return;
  }
  open_ = true;
  Mix_AllocateChannels(kChannels);
  Uint16 format = 0;
  // SDL may settle on another rate or channel count than asked; DuckMusic derives its frames and
  // ramps from these.
  Mix_QuerySpec(&rate_, &format, &outputChannels_);
}

SdlAudio::~SdlAudio() {
  if (open_) {
    Mix_HaltChannel(-1);
    for (auto& [file, c] : chunks_) Mix_FreeChunk(c.chunk);
    Mix_CloseAudio();
  }
  chunks_.clear();
  Mix_Quit();
  if (ownsSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int SdlAudio::Channel(int voice) const {
  if (voice < 0) return -1;
  const int ch = voice % kChannels;
  // A handle is serial * 32 + channel: 101 means channel 5 (101 % 32), and only while channel 5
  // still holds 101. Once a later sound has taken the channel, the old handle gives -1.
  return channelVoice_[static_cast<std::size_t>(ch)] == voice ? ch : -1;
}

bool SdlAudio::IsPlaying(int voice) const {
  const int ch = Channel(voice);
  return ch >= 0 && Mix_Playing(ch) != 0;
}

void SdlAudio::SetPaused(bool paused) {
  if (!open_ || paused_ == paused) return;
  paused_ = paused;
  if (paused)
    Mix_Pause(-1);
  else
    Mix_Resume(-1);
}

bool SdlAudio::InUse(const Mix_Chunk* chunk) const {
  // Mix_GetChunk goes on naming a channel's last chunk after it has ended, so Mix_Playing is asked
  // too. A paused channel still counts as playing.
  for (int ch = 0; ch < kChannels; ++ch)
    if (Mix_Playing(ch) != 0 && Mix_GetChunk(ch) == chunk) return true;
  return false;
}

void SdlAudio::Free(std::map<std::string, Chunk>::iterator it) {
  bytes_ -= it->second.chunk->alen;
  Mix_FreeChunk(it->second.chunk);
  chunks_.erase(it);
}

void SdlAudio::ReleaseIdle(std::uint64_t nowMs) {
  for (auto it = chunks_.begin(); it != chunks_.end();) {
    auto next = std::next(it);
    if (it->second.lastUsedMs + kIdleMs < nowMs && !InUse(it->second.chunk)) Free(it);
    it = next;
  }
  while (bytes_ > kChunkBudget) {
    auto oldest = chunks_.end();
    for (auto it = chunks_.begin(); it != chunks_.end(); ++it)
      if (!InUse(it->second.chunk) &&
          (oldest == chunks_.end() || it->second.lastUsedMs < oldest->second.lastUsedMs))
        oldest = it;
    // All that is left is playing, so the total may stay over budget for now.
    if (oldest == chunks_.end()) return;
    Free(oldest);
  }
}

SdlAudio::Format SdlAudio::format() const {
  Format f;
  Uint16 sampleFormat = 0;
  if (!open_ || Mix_QuerySpec(&f.frequency, &sampleFormat, &f.channels) == 0 ||
      sampleFormat != AUDIO_S16SYS)
    return {};
  return f;
}

void SdlAudio::Adopt(const std::string& file, void* samples, std::size_t bytes) {
  Mix_Chunk* chunk =
      open_ && !IsLoaded(file) && bytes > 0 && bytes <= UINT32_MAX
          ? Mix_QuickLoad_RAW(static_cast<Uint8*>(samples), static_cast<Uint32>(bytes))
          : nullptr;
  // The samples are this method's to free even when it refuses them: no device, already loaded,
  // empty or too long.
  if (!chunk) {
    SDL_free(samples);
    return;
  }
  chunk->allocated = 1;  // Mix_FreeChunk frees the samples too
  bytes_ += chunk->alen;
  chunks_.emplace(file, Chunk{chunk, SDL_GetTicks64()});
}

Result<int> SdlAudio::Play(const AudioClip& clip, float volume, bool loop) {
  if (!open_) return Failure{"no sound device"};
  const std::uint64_t now = SDL_GetTicks64();
  auto it = chunks_.find(clip.file);
  if (it == chunks_.end()) {
    Mix_Chunk* chunk = Mix_LoadWAV(clip.file.c_str());
    if (!chunk) {
      const std::string why = "Cannot load sound " + clip.file + ": " + Mix_GetError();
      // Each failed Play returns the reason, but a file is logged once.
      if (missingLogged_.emplace(clip.file, true).second && log_) log_(why);
      return Failure{why};
    }
    bytes_ += chunk->alen;
    it = chunks_.emplace(clip.file, Chunk{chunk, now}).first;
  }
  it->second.lastUsedMs = now;
  const int ch = Mix_PlayChannel(-1, it->second.chunk, loop ? -1 : 0);
  if (ch < 0 || ch >= kChannels) return Failure{"every channel is busy"};
  Mix_Volume(ch, MixerVolume(volume));
  Mix_UnregisterAllEffects(ch);
  if (IsMusic(clip)) {
    // Music that starts under a voice begins at the ducked gain instead of ramping down to it. The
    // gain is stored before the effect can read it.
    duckNow_[static_cast<std::size_t>(ch)].store(duckTarget_.load());
    Mix_RegisterEffect(ch, &SdlAudio::DuckMusic, nullptr, this);
  }
  // The wrap keeps the largest handle at 2^29 - 1, within an int.
  serial_ = (serial_ + 1) % (1 << 24);
  const int voice = serial_ * kChannels + ch;
  channelVoice_[static_cast<std::size_t>(ch)] = voice;
  // Runs after the clip has started, so InUse protects it from being freed here.
  ReleaseIdle(now);
  return voice;
}

void SdlAudio::Stop(int voice) {
  const int ch = Channel(voice);
  if (ch < 0) return;
  Mix_HaltChannel(ch);
  channelVoice_[static_cast<std::size_t>(ch)] = -1;
}

void SdlAudio::SetVolume(int voice, float volume) {
  const int ch = Channel(voice);
  if (ch >= 0) Mix_Volume(ch, MixerVolume(volume));
}

void SdlAudio::SetMusicDuck(float gain) {
  duckTarget_.store(std::clamp(gain, 0.0f, 1.0f));
}

void SdlAudio::DuckMusic(int channel, void* stream, int bytes, void* self) {
  auto& audio = *static_cast<SdlAudio*>(self);
  if (channel < 0 || channel >= kChannels) return;
  std::atomic<float>& now = audio.duckNow_[static_cast<std::size_t>(channel)];
  const auto rate = static_cast<float>(audio.rate_);
  // Steps per frame: at 44100 Hz a full fall takes 2205 frames, a full rise 13230.
  DuckRamp ramp{now.load(), 1.0f / static_cast<float>(kDuckDownSeconds * rate),
                1.0f / static_cast<float>(kDuckUpSeconds * rate)};
  const int channels = std::max(1, audio.outputChannels_);
  // Bytes become frames: 2048 bytes are 1024 samples, or 512 stereo frames.
  DuckSamples(static_cast<std::int16_t*>(stream),
              bytes / static_cast<int>(sizeof(std::int16_t)) / channels, channels,
              audio.duckTarget_.load(), ramp);
  // The next buffer goes on from the gain this one ended at, so there is no jump between them.
  now.store(ramp.gain);
}

}  // namespace eng
