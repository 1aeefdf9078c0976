#include "engine/backends/web/web_backend.h"

#include <SDL.h>
#include <emscripten.h>

#include <iostream>

namespace {

// clang-format off
// The software renderer's frame onto the canvas, pixel for pixel: the canvas holds the device's
// pixels, while SDL's own framebuffer for a canvas has only its CSS pixels.
EM_JS(void, vorn_show_pixels, (const unsigned char* pixels, int w, int h, int pitch), {
  var canvas = Module["canvas"];
  var s = Module.vornSoftware || (Module.vornSoftware = {});
  if (!s.ctx || s.canvas !== canvas) {
    s.ctx = canvas.getContext("2d", { alpha: false });
    s.canvas = canvas;
  }
  if (!s.ctx) return;
  if (!s.image || s.image.width !== w || s.image.height !== h) s.image = new ImageData(w, h);
  var row = w * 4;
  if (pitch === row) {
    s.image.data.set(HEAPU8.subarray(pixels, pixels + row * h));
  } else {
    for (var y = 0; y < h; ++y)
      s.image.data.set(HEAPU8.subarray(pixels + y * pitch, pixels + y * pitch + row), y * row);
  }
  s.ctx.putImageData(s.image, 0, 0);
});
// clang-format on

eng::SdlOptions InThePage(eng::SdlOptions options) {
  options.showSoftwareFrame = [](const SDL_Surface& frame) {
    vorn_show_pixels(static_cast<const unsigned char*>(frame.pixels), frame.w, frame.h,
                     frame.pitch);
  };
  // No sound plays before the first touch, nor before the sounds have come after the first
  // frame: the device can wait for that frame (web_main opens it).
  options.openSoundLater = true;
  return options;
}

}  // namespace

eng::Result<std::unique_ptr<WebBackend>> WebBackend::Open(
    const eng::SdlOptions& options, const std::string& dataDir,
    const std::vector<std::string>& allowedUrls) {
  std::unique_ptr<WebBackend> backend(new WebBackend(options, dataDir, allowedUrls));
  eng::Result<std::unique_ptr<eng::SdlBackend>> sdl =
      eng::SdlBackend::Open(InThePage(options), backend->bridge_);
  if (!sdl) return eng::Failure{sdl.error()};
  backend->Attach(std::move(sdl).value());
  return backend;
}

WebBackend::WebBackend(const eng::SdlOptions& options, const std::string& dataDir,
                       const std::vector<std::string>& allowedUrls)
    : bridge_(
          dataDir, allowedUrls,
          options.log ? options.log : [](const std::string& line) { std::cerr << line << '\n'; }) {}

void WebBackend::Attach(std::unique_ptr<eng::SdlBackend> sdl) {
  sdl_ = std::move(sdl);
  decoder_ = std::make_unique<ClipDecoder>(
      sdl_->mixer(), [this](const std::string& file) { gate_->ClipArrived(file); });
  gate_ = std::make_unique<AudioGate>(sdl_->audio(), decoder_.get());
  gate_->AwaitSounds();  // the page fetches them after the first frame
}
