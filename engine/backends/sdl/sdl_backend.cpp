/*
 * Opens an SDL window with a renderer and a mixer, and translates SDL's events into the engine's
 * pointers, keys and pauses. Open builds the object and runs Start; after that the owner
 * alternates PumpEvents and DrawFrame. Pointer positions are converted to renderer output pixels,
 * the unit screenSize reports. Drawing normally goes to an accelerated renderer; failing that, it
 * goes to SDL's software renderer, or into a surface that is handed to a callback after each
 * frame.
 */
#include "engine/backends/sdl/sdl_backend.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <time.h>

#include <cmath>
#include <iostream>

#include "engine/scene/engine.h"

namespace eng {

namespace {
constexpr int kDefaultWidth = 720, kDefaultHeight = 1280;
constexpr const char* kTitle = "99 Names of Allah";

// SDL_BUTTON_LMASK, without the macro.
constexpr Uint32 kLeftButtonMask = 1u << (SDL_BUTTON_LEFT - 1);
}  // namespace

LocalDateTime SystemClock::Now() const {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  localtime_r(&now.tv_sec, &local);
  const double seconds = static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
  // tm_gmtoff is in seconds east of UTC, daylight saving included: 19800 becomes 330 minutes.
  return LocalDateTime::fromUnixSeconds(seconds, static_cast<int>(local.tm_gmtoff / 60));
}

std::pair<int, int> SdlBackend::DefaultWindowSize(int usableHeight) {
  // A usable height of 1000 gives 900, and so a window of 506 x 900. From 1423 upwards the full
  // 720 x 1280 fits.
  const int fit = usableHeight * 9 / 10;
  if (usableHeight <= 0 || fit >= kDefaultHeight) return {kDefaultWidth, kDefaultHeight};
  return {fit * 9 / 16, fit};
}

Result<std::unique_ptr<SdlBackend>> SdlBackend::Open(SdlOptions options, PlatformBridge& bridge) {
  std::unique_ptr<SdlBackend> backend(new SdlBackend(options, bridge));
  // A failed Start has already undone its own work and left started_ false, so destroying the
  // backend here tears down nothing twice.
  if (Result<void> started = backend->Start(options); !started) return Failure{started.error()};
  return backend;
}

// The callbacks are moved out of options, so Start must not read them from there. log_ is declared
// before assets_, which is built from it.
SdlBackend::SdlBackend(SdlOptions& options, PlatformBridge& bridge)
    : log_(options.log ? std::move(options.log)
                       : [](const std::string& line) { std::cerr << line << '\n'; }),
      assets_(options.assetRoot, log_),
      showSoftwareFrame_(std::move(options.showSoftwareFrame)),
      bridge_(bridge) {}

Result<void> SdlBackend::Start(SdlOptions& options) {
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO | SDL_INIT_EVENTS) != 0) {
    // Sound is optional; a window is not.
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
      return Failure{std::string("cannot open the window: ") + SDL_GetError()};
  }
  if (TTF_Init() != 0) {
    SDL_Quit();
    return Failure{std::string("cannot open the window: SDL_ttf: ") + TTF_GetError()};
  }
  IMG_Init(IMG_INIT_PNG);
  // A touch screen's fingers come as fingers only, not also as a mouse.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");

  int w = options.width, h = options.height;
  // One missing dimension discards the other too: both then come from the display, or are 720 x
  // 1280 when its bounds cannot be read.
  if (w <= 0 || h <= 0) {
    SDL_Rect usable{};
    const int usableHeight = SDL_GetDisplayUsableBounds(0, &usable) == 0 ? usable.h : 0;
    std::tie(w, h) = DefaultWindowSize(usableHeight);
  }
  window_ = SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window_) {
    // Copied first, since the teardown calls below may replace SDL's error text.
    const std::string why = SDL_GetError();
    TTF_Quit();
    SDL_Quit();
    return Failure{"cannot open the window: " + why};
  }
  sdlRenderer_ =
      SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!sdlRenderer_) {
    log_(std::string("No accelerated renderer (") + SDL_GetError() + "): drawing in software");
    // Sets sdlRenderer_, pixelSurface_ and renderer_ together. If it fails, sdlRenderer_ stays
    // null and the check below reports it.
    if (showSoftwareFrame_)
      FollowPixelSize();
    else
      sdlRenderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!sdlRenderer_) {
    const std::string why = SDL_GetError();
    SDL_FreeSurface(pixelSurface_);
    pixelSurface_ = nullptr;
    SDL_DestroyWindow(window_);
    window_ = nullptr;
    TTF_Quit();
    SDL_Quit();
    return Failure{"cannot draw in the window: " + why};
  }
  if (!renderer_) renderer_ = std::make_unique<SdlRenderer>(sdlRenderer_, assets_, log_);
  audio_ = std::make_unique<SdlAudio>(
      log_, SdlAudio::kBufferFrames,
      options.openSoundLater ? SdlAudio::Opening::Later : SdlAudio::Opening::Now);
  // Set last: the destructor dismantles only a backend that started completely.
  started_ = true;
  return {};
}

SdlBackend::~SdlBackend() {
  if (!started_) return;
  renderer_.reset();  // its textures and fonts go before the renderer and SDL_ttf
  audio_.reset();
  // The software renderer draws into pixelSurface_, so it goes before the surface, and the window
  // goes after both.
  SDL_DestroyRenderer(sdlRenderer_);
  SDL_FreeSurface(pixelSurface_);
  SDL_DestroyWindow(window_);
  TTF_Quit();
  IMG_Quit();
  SDL_Quit();
}

Vec2 SdlBackend::screenSize() const {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(sdlRenderer_, &w, &h);
  return {static_cast<float>(w), static_cast<float>(h)};
}

Vec2 SdlBackend::ToPixels(int windowX, int windowY) const {
  // On a high-DPI screen the renderer has more pixels than the window has coordinates.
  int ww = 0, wh = 0;
  SDL_GetWindowSize(window_, &ww, &wh);
  const Vec2 out = screenSize();
  // A window 360 wide with 720 output pixels gives a factor of 2, so x 100 becomes 200. A window
  // of size zero keeps the factor at 1.
  const float sx = ww > 0 ? out.x / static_cast<float>(ww) : 1;
  const float sy = wh > 0 ? out.y / static_cast<float>(wh) : 1;
  return {static_cast<float>(windowX) * sx, static_cast<float>(windowY) * sy};
}

int SdlBackend::FingerId(std::int64_t sdlFinger, bool create) {
  if (auto it = fingers_.find(sdlFinger); it != fingers_.end()) return it->second;
  if (!create) return -1;
  // The lowest free id from 1: id 0 is the mouse.
  int id = 1;
  // Tries each id against all fingers that are down: with 1 and 3 in use it stops at 2. The break
  // skips the increment, so id is the free one.
  for (bool taken = true; taken; ++id) {
    taken = false;
    for (const auto& [f, used] : fingers_) taken = taken || used == id;
    if (!taken) break;
  }
  fingers_[sdlFinger] = id;
  return id;
}

void SdlBackend::Pause(Engine& engine, bool paused) {
  // Minimising and entering the background may both report the same pause; the engine and the
  // mixer hear of a change once.
  if (paused_ == paused) return;
  paused_ = paused;
  engine.SetPaused(paused);
  if (audio_) audio_->SetPaused(paused);
}

bool SdlBackend::HandleEvent(Engine& engine, const SDL_Event& e) {
  Input& input = engine.input();
  switch (e.type) {
    case SDL_QUIT:
      return false;
    case SDL_MOUSEBUTTONDOWN:
      // Mouse events that SDL makes from touches are ignored, or one finger would press both as
      // the mouse and as itself.
      if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID) {
        mouseHeld_ = true;
        input.PointerDown(0, ToPixels(e.button.x, e.button.y));
      }
      break;
    case SDL_MOUSEMOTION:
      // A move counts only as part of a drag whose press was seen here; hovering sends nothing.
      if (mouseHeld_ && (e.motion.state & kLeftButtonMask) != 0 &&
          e.motion.which != SDL_TOUCH_MOUSEID)
        input.PointerMove(0, ToPixels(e.motion.x, e.motion.y));
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.button == SDL_BUTTON_LEFT && mouseHeld_ && e.button.which != SDL_TOUCH_MOUSEID) {
        mouseHeld_ = false;
        input.PointerUp(0, ToPixels(e.button.x, e.button.y));
      }
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      const Vec2 out = screenSize();
      // SDL gives finger positions as fractions of the window: 0.5 across 720 pixels is 360.
      const Vec2 p{e.tfinger.x * out.x, e.tfinger.y * out.y};
      const int id = FingerId(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
      // A move or release of a finger whose press was never seen has no id and is dropped.
      if (id < 0) break;
      if (e.type == SDL_FINGERDOWN) input.PointerDown(id, p);
      if (e.type == SDL_FINGERMOTION) input.PointerMove(id, p);
      if (e.type == SDL_FINGERUP) {
        input.PointerUp(id, p);
        // Frees the id for the next finger that comes down.
        fingers_.erase(e.tfinger.fingerId);
      }
      break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const SDL_Keycode k = e.key.keysym.sym;
      // Android's Back button acts as Escape.
      if (k != SDLK_ESCAPE && k != SDLK_AC_BACK) break;
      // A held key repeats in SDL, but the engine gets a single KeyDown.
      if (e.type == SDL_KEYDOWN && e.key.repeat == 0) input.KeyDown(Key::Escape);
      if (e.type == SDL_KEYUP) input.KeyUp(Key::Escape);
      break;
    }
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) Pause(engine, true);
      if (e.window.event == SDL_WINDOWEVENT_RESTORED) Pause(engine, false);
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && pixelSurface_) FollowPixelSize();
      break;
    case SDL_APP_WILLENTERBACKGROUND:
      Pause(engine, true);
      break;
    case SDL_APP_DIDENTERFOREGROUND:
      Pause(engine, false);
      break;
    default:
      break;
  }
  return true;
}

bool SdlBackend::PumpEvents(Engine& engine) {
  SDL_Event e;
  // HandleEvent is called before running is tested, so events queued behind a quit are still
  // delivered, while the result stays false.
  bool running = true;
  while (SDL_PollEvent(&e) != 0) running = HandleEvent(engine, e) && running;
  return running;
}

bool SdlBackend::FollowPixelSize() {
  int w = 0, h = 0;
  SDL_GetWindowSizeInPixels(window_, &w, &h);
  // A window without pixels keeps the surface it has.
  if (w <= 0 || h <= 0) return false;
  if (pixelSurface_ && pixelSurface_->w == w && pixelSurface_->h == h) return true;
  // Bytes in the order R, G, B, A, as a canvas's image data holds them.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ABGR8888);
  SDL_Renderer* software = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
  // The new surface and renderer are both made before the old ones are touched. If either fails,
  // drawing goes on at the old size, and the result is false only when there was no surface
  // before.
  if (!software) {
    SDL_FreeSurface(surface);
    return pixelSurface_ != nullptr;
  }
  // The textures belong to the old renderer: they go first.
  renderer_.reset();
  SDL_DestroyRenderer(sdlRenderer_);
  SDL_FreeSurface(pixelSurface_);
  pixelSurface_ = surface;
  sdlRenderer_ = software;
  renderer_ = std::make_unique<SdlRenderer>(sdlRenderer_, assets_, log_);
  return true;
}

void SdlBackend::DrawFrame(const DrawList& list) {
  // Comes before Draw because it may replace renderer_.
  if (pixelSurface_) FollowPixelSize();
  renderer_->Draw(list);
  // Presenting also flushes SDL's queued drawing into pixelSurface_, so the callback gets a
  // finished frame.
  SDL_RenderPresent(sdlRenderer_);
  // pixelSurface_ is made only when this callback was given, so testing the surface is enough.
  if (pixelSurface_) showSoftwareFrame_(*pixelSurface_);
}

}  // namespace eng
