#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/backends/sdl/sdl_backend.h"
#include "engine/backends/web/audio_gate.h"
#include "engine/backends/web/clip_decoder.h"
#include "engine/backends/web/web_bridge.h"
#include "engine/core/result.h"
#include "engine/platform/backend.h"

// The SDL window inside the page (its canvas), with the browser's own answers: sound held until
// the first touch, dialogs and links through the page.
class WebBackend : public eng::Backend {
 public:
  // The canvas's window, or why there is none.
  [[nodiscard]] static eng::Result<std::unique_ptr<WebBackend>> Open(
      const eng::SdlOptions& options, const std::string& dataDir,
      const std::vector<std::string>& allowedUrls);

  [[nodiscard]] eng::AudioDevice& audio() override { return *gate_; }
  [[nodiscard]] eng::PlatformBridge& bridge() override { return bridge_; }
  [[nodiscard]] const eng::DeviceClock& clock() const override { return sdl_->clock(); }
  [[nodiscard]] eng::Vec2 screenSize() const override { return sdl_->screenSize(); }

  [[nodiscard]] eng::SdlBackend& sdl() { return *sdl_; }
  [[nodiscard]] AudioGate& gate() { return *gate_; }
  [[nodiscard]] ClipDecoder& decoder() { return *decoder_; }
  [[nodiscard]] WebBridge& webBridge() { return bridge_; }

 private:
  WebBackend(const eng::SdlOptions& options, const std::string& dataDir,
             const std::vector<std::string>& allowedUrls);
  // The window, and the sound that goes through it, once it is open.
  void Attach(std::unique_ptr<eng::SdlBackend> sdl);

  WebBridge bridge_;  // before the window, which answers through it
  std::unique_ptr<eng::SdlBackend> sdl_;
  std::unique_ptr<ClipDecoder> decoder_;
  std::unique_ptr<AudioGate> gate_;
};
