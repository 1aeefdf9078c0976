/*
 * Opens the SDL backend with a hook that copies software-rendered frames to the canvas, then
 * builds the decoder, the audio gate and the bridge around it.
 */
#include "web/web_backend.h"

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
    // Gives null if the canvas already has a context of another kind, such as WebGL; the frame is
    // then skipped.
    s.ctx = canvas.getContext("2d", { alpha: false });
    s.canvas = canvas;
  }
  if (!s.ctx) return;
  if (!s.image || s.image.width !== w || s.image.height !== h) s.image = new ImageData(w, h);
  var row = w * 4;
  if (pitch === row) {
    s.image.data.set(HEAPU8.subarray(pixels, pixels + row * h));
  } else {
    // ImageData has no padding between rows, so a frame with a wider pitch is copied row by row.
    for (var y = 0; y < h; ++y)
      s.image.data.set(HEAPU8.subarray(pixels + y * pitch, pixels + y * pitch + row), y * row);
  }
  s.ctx.putImageData(s.image, 0, 0);
});
// clang-format on

eng::DesktopOptions WithCanvasFallback(eng::DesktopOptions options) {
  options.showSoftwareFrame = [](const SDL_Surface& frame) {
    vorn_show_pixels(static_cast<const unsigned char*>(frame.pixels), frame.w, frame.h,
                     frame.pitch);
  };
  return options;
}

}  // namespace

eng::Result<std::unique_ptr<WebBackend>> WebBackend::Open(
    const eng::DesktopOptions& options, const std::vector<std::string>& allowedUrls) {
  eng::Result<std::unique_ptr<eng::DesktopBackend>> sdl =
      eng::DesktopBackend::Open(WithCanvasFallback(options));
  if (!sdl) return eng::Failure{sdl.error()};
  // The constructor is private, so std::make_unique could not call it.
  return std::unique_ptr<WebBackend>(new WebBackend(std::move(sdl).value(), options, allowedUrls));
}

// Members are built in the order the class declares them: sdl_ first, since the decoder and the
// gate take its mixer and audio. The decoder's callback uses gate_, which is built after it, so it
// must not run during construction.
WebBackend::WebBackend(std::unique_ptr<eng::DesktopBackend> sdl, const eng::DesktopOptions& options,
                       const std::vector<std::string>& allowedUrls)
    : sdl_(std::move(sdl)),
      decoder_(sdl_->mixer(), [this](const std::string& file) { gate_.ClipArrived(file); }),
      gate_(sdl_->audio(), &decoder_),
      bridge_(
          options.dataDir, allowedUrls,
          options.log ? options.log : [](const std::string& line) { std::cerr << line << '\n'; }) {}
