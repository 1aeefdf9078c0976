#pragma once
#include <map>

#include "engine/io/assets.h"

namespace eng {

class AudioDevice;
class Trace;

// What a clip is to the mix, from the folder the sound pipeline puts it in.
[[nodiscard]] bool IsSpoken(const AudioClip& clip);  // a name or a cheer: a voice
[[nodiscard]] bool IsMusic(const AudioClip& clip);

// Makes room for a voice: while a spoken clip plays, the mixer lowers the music by kDuckDb,
// and brings it back when the last voice has ended. The volumes the sources carry are not
// touched; the trace shows the duck as a line of its own (kind "duck", its level in dB).
class AudioMix {
 public:
  static constexpr float kDuckDb = -8;

  // A voice started that plays until `endsAt` (unscaled seconds); returns its ticket (> 0).
  int VoiceStarted(double endsAt);
  void VoiceStopped(int ticket);
  // Once a frame: lets go of the voices whose time is up, and tells the device when the music
  // is to go down or come back.
  void Update(double now, AudioDevice& device, Trace& trace);
  [[nodiscard]] bool ducked() const { return ducked_; }

 private:
  std::map<int, double> voices_;  // ticket -> when it ends
  int nextTicket_ = 1;
  bool ducked_ = false;
};

}  // namespace eng
