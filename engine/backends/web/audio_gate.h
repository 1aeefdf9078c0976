#pragma once
#include <map>
#include <set>
#include <string>

#include "engine/platform/audio_device.h"

// Decodes clips away from the frame. Ready says whether the mixer holds the clip decoded;
// Request asks for it, and the answer comes later through AudioGate::ClipArrived.
class ClipLoader {
 public:
  virtual ~ClipLoader() = default;
  [[nodiscard]] virtual bool Ready(const std::string& file) const = 0;
  virtual void Request(const std::string& file) = 0;
  // The mixer is about to decode FILE itself, in the frame (a short sound, or one that could not
  // be decoded ahead).
  virtual void DecodingInFrame(const std::string& file) = 0;
};

// Browsers let a page make sound only after a touch. Until then the app runs as usual; what it
// plays is dropped, except the looping music, which is held and starts when sound is unlocked,
// so the first touch brings in the music of the screen the child is on.
//
// With a loader, music is also held until its clip is decoded, and its decoding is asked for as
// soon as the app plays it: decoding half a minute of music takes the page hundreds of
// milliseconds on a slow phone, which would freeze the first touch or a screen's entry.
class AudioGate : public eng::AudioDevice {
 public:
  explicit AudioGate(eng::AudioDevice& inner, ClipLoader* loader = nullptr)
      : inner_(inner), loader_(loader) {}

  eng::Result<int> Play(const eng::AudioClip& clip, float volume, bool loop) override;
  void Stop(int voice) override;
  void SetVolume(int voice, float volume) override;
  // Passed on at once: held music starts under the duck that is in force when it is unlocked.
  void SetMusicDuck(float gain) override { inner_.SetMusicDuck(gain); }
  // Asks the loader to decode the clip now, or once the sounds have come.
  void Preload(const eng::AudioClip& clip) override;

  void Unlock();
  [[nodiscard]] bool unlocked() const { return unlocked_; }
  // The sound files are not in place yet (the page fetches them after the first frame): until
  // SoundsArrived, a sound is not played, as with no sound device, and music is held for them.
  void AwaitSounds() { soundsHere_ = false; }
  void SoundsArrived();
  [[nodiscard]] bool soundsHere() const { return soundsHere_; }
  [[nodiscard]] int heldVoices() const { return static_cast<int>(held_.size()); }
  // The loader's answer for FILE: held music of it starts now if sound is unlocked. A clip that
  // could not be decoded ahead starts too: the mixer decodes it itself.
  void ClipArrived(const std::string& file);

 private:
  // Handles of held music are far above the mixer's own, so the two never meet.
  static constexpr int kHeldBase = 1 << 30;
  struct Held {
    eng::AudioClip clip;
    float volume = 1;
    int voice = -1;        // the mixer's handle once started
    bool waiting = false;  // for its clip to come and be decoded
  };
  void Start(Held& h);

  eng::AudioDevice& inner_;
  ClipLoader* loader_;
  bool unlocked_ = false;
  bool soundsHere_ = true;
  int nextHeld_ = kHeldBase;
  std::map<int, Held> held_;
  std::set<std::string> preloadWhenHere_;  // asked for before the sounds came
};
