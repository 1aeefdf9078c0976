#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/backends/sdl/sdl_audio.h"
#include "engine/backends/sdl/sdl_renderer.h"
#include "engine/core/result.h"
#include "engine/io/assets.h"
#include "engine/platform/backend.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;
union SDL_Event;

namespace eng {

class Engine;

// The machine's own clock, with the UTC offset in force where it runs.
class SystemClock : public DeviceClock {
 public:
  [[nodiscard]] LocalDateTime Now() const override;
};

struct SdlOptions {
  std::string assetRoot;  // fonts and pictures, as for the engine
  // Window size in screen coordinates; 0 picks 720 x 1280, scaled down to fit 90 % of the
  // display's usable height, keeping 9:16.
  int width = 0, height = 0;
  std::function<void(const std::string&)> log;  // default: standard error
  // Where a window's own framebuffer has fewer pixels than the window shows (a browser canvas at
  // a device pixel ratio), the software fallback draws into a surface of the window's pixel size
  // and hands each finished frame here instead.
  std::function<void(const SDL_Surface&)> showSoftwareFrame;
  // The sound device is opened by OpenSound() rather than with the window (in a browser, making
  // it costs the first frame tens of milliseconds on a slow phone).
  bool openSoundLater = false;
};

// A real window with sound: SDL2, SDL_ttf, SDL_image, SDL_mixer, what every platform built on
// SDL shares. The platform's own answers (links, dialogs, reminders) come from `bridge`, which
// outlives it.
class SdlBackend : public Backend {
 public:
  // The window, or why there is none to be had ("cannot open the window: ..." with no display).
  [[nodiscard]] static Result<std::unique_ptr<SdlBackend>> Open(SdlOptions options,
                                                                PlatformBridge& bridge);
  ~SdlBackend() override;
  SdlBackend(const SdlBackend&) = delete;
  SdlBackend& operator=(const SdlBackend&) = delete;

  [[nodiscard]] AudioDevice& audio() override { return *audio_; }
  [[nodiscard]] PlatformBridge& bridge() override { return bridge_; }
  [[nodiscard]] const DeviceClock& clock() const override { return clock_; }
  [[nodiscard]] Vec2 screenSize() const override;  // renderer output pixels

  // Feeds pending window events to the engine. False once the window was closed.
  bool PumpEvents(Engine& engine);
  // Maps one event; the same as PumpEvents does for each. False for a quit.
  bool HandleEvent(Engine& engine, const SDL_Event& event);
  // Draws the frame and shows it.
  void DrawFrame(const DrawList& list);

  [[nodiscard]] SDL_Window* window() const { return window_; }
  [[nodiscard]] SdlAudio& mixer() { return *audio_; }
  void OpenSound() { audio_->Open(); }
  [[nodiscard]] SdlRenderer& renderer() { return *renderer_; }

  // 720 x 1280 scaled down, 9:16 kept, to fit 90 % of a usable height; 0 leaves it as it is.
  [[nodiscard]] static std::pair<int, int> DefaultWindowSize(int usableHeight);

 private:
  SdlBackend(SdlOptions& options, PlatformBridge& bridge);
  // SDL, the window and its renderer; on failure nothing of them is left to tear down.
  Result<void> Start(SdlOptions& options);
  [[nodiscard]] Vec2 ToPixels(int windowX, int windowY) const;
  int FingerId(std::int64_t sdlFinger, bool create);
  void Pause(Engine& engine, bool paused);
  // The software renderer that draws into pixelSurface_, made anew when the window's pixel size
  // changes. False when it cannot be made.
  bool FollowPixelSize();

  std::function<void(const std::string&)> log_;
  Assets assets_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* sdlRenderer_ = nullptr;
  SDL_Surface* pixelSurface_ = nullptr;  // only for showSoftwareFrame_
  std::function<void(const SDL_Surface&)> showSoftwareFrame_;
  std::unique_ptr<SdlRenderer> renderer_;
  std::unique_ptr<SdlAudio> audio_;
  PlatformBridge& bridge_;
  bool started_ = false;
  SystemClock clock_;
  bool mouseHeld_ = false;
  bool paused_ = false;
  std::map<std::int64_t, int> fingers_;
};

}  // namespace eng
