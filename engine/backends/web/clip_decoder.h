#pragma once
#include <cstddef>
#include <functional>
#include <map>
#include <string>

#include "engine/backends/sdl/sdl_audio.h"
#include "engine/backends/web/audio_gate.h"

// Decodes sound files with the browser's own decoder, which works off the page's thread, and
// hands the samples to the mixer in its format. The samples are copied into the app's memory a
// slice at a time, so no task of the page grows long.
class ClipDecoder : public ClipLoader {
 public:
  using ArrivedFn = std::function<void(const std::string& file)>;
  ClipDecoder(eng::SdlAudio& mixer, ArrivedFn arrived)
      : mixer_(mixer), arrived_(std::move(arrived)) {}

  [[nodiscard]] bool Ready(const std::string& file) const override;
  void Request(const std::string& file) override;
  void DecodingInFrame(const std::string& file) override;

  // The page's answers for request ID: the decoded length (room for the samples is returned,
  // or null), the samples written, or a failure.
  void* Decoded(int id, int frames);
  void Filled(int id);
  void Failed(int id);

 private:
  struct Pending {
    std::string file;
    void* samples = nullptr;
    std::size_t bytes = 0;
  };
  void Finish(int id);

  eng::SdlAudio& mixer_;
  ArrivedFn arrived_;
  int nextId_ = 1;
  std::map<int, Pending> pending_;
};
