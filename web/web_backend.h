#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/backends/sdl/desktop_backend.h"
#include "engine/core/result.h"
#include "engine/platform/backend.h"
#include "web/audio_gate.h"
#include "web/clip_decoder.h"
#include "web/web_bridge.h"

// The SDL window inside the page (its canvas), with the browser's own answers: sound held until
// the first touch, dialogs and links through the page.
class WebBackend : public eng::Backend {
 public:
  // The canvas's window, or why there is none.
  [[nodiscard]] static eng::Result<std::unique_ptr<WebBackend>> Open(
      const eng::DesktopOptions& options, const std::vector<std::string>& allowedUrls);

  [[nodiscard]] eng::AudioDevice& audio() override { return gate_; }
  [[nodiscard]] eng::PlatformBridge& bridge() override { return bridge_; }
  [[nodiscard]] const eng::DeviceClock& clock() const override { return sdl_->clock(); }
  [[nodiscard]] eng::Vec2 screenSize() const override { return sdl_->screenSize(); }

  [[nodiscard]] eng::DesktopBackend& sdl() { return *sdl_; }
  [[nodiscard]] AudioGate& gate() { return gate_; }
  [[nodiscard]] ClipDecoder& decoder() { return decoder_; }
  [[nodiscard]] WebBridge& webBridge() { return bridge_; }

 private:
  WebBackend(std::unique_ptr<eng::DesktopBackend> sdl, const eng::DesktopOptions& options,
             const std::vector<std::string>& allowedUrls);

  std::unique_ptr<eng::DesktopBackend> sdl_;
  ClipDecoder decoder_;
  AudioGate gate_;
  WebBridge bridge_;
};
