/*
 * Runs a real SdlBackend with an Engine on SDL's dummy drivers and checks how SDL events become
 * touches, keys and pauses. Most tests build an event by hand, pass it straight to HandleEvent and
 * step the engine a frame before reading its input. The pump test goes through SDL's own queue
 * instead. The window is 360 by 640, which the expected pixel positions rely on.
 */
#include "engine/backends/sdl/sdl_backend.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/backends/headless/headless_backend.h"
#include "engine/scene/engine.h"
#include "tests/support/temp_dir.h"

namespace eng {
namespace {

namespace fs = std::filesystem;

// The height is capped at 1280 and fractions are cut off: 1000 gives 900 high and 900 * 9 / 16 =
// 506.25, so 506 wide; 768 gives 691 by 388. At 1440, 90% is 1296, over the cap. A usable height
// of 0 gives the full 720 by 1280.
TEST(DesktopWindowSizeTest, DefaultFitsNinetyPercentOfTheUsableHeightKeepingNineBySixteen) {
  struct Case {
    int usableHeight, w, h;
  } cases[] = {
      {0, 720, 1280}, {1440, 720, 1280}, {2160, 720, 1280}, {1000, 506, 900}, {768, 388, 691}};
  for (const Case& c : cases)
    EXPECT_EQ(SdlBackend::DefaultWindowSize(c.usableHeight), std::make_pair(c.w, c.h))
        << c.usableHeight;
}

// A real backend on SDL's dummy drivers: a window with no screen, sound with no device.
class SdlBackendTest : public ::testing::Test {
 protected:
  // The drivers go into the environment first because SDL reads them when video and audio start.
  // If opening fails, the assertion leaves SetUp with both pointers null, and the test body is
  // skipped while TearDown still runs.
  void SetUp() override {
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    SdlOptions options;
    options.assetRoot = VORN_ASSET_DIR;
    options.width = 360;
    options.height = 640;
    options.log = [this](const std::string& l) { log_.push_back(l); };
    Result<std::unique_ptr<SdlBackend>> opened = SdlBackend::Open(options, bridge_);
    ASSERT_TRUE(opened) << opened.error();
    backend_ = std::move(opened).value();
    EngineConfig config;
    config.assetRoot = VORN_ASSET_DIR;
    config.prefsPath = dir_ + "/prefs.txt";
    config.dataDir = dir_;
    engine_ = std::make_unique<Engine>(*backend_, config);
    engine_->Step(0);
  }
  void TearDown() override {
    // The engine was built on a reference to the backend, so it has to go first.
    engine_.reset();
    backend_.reset();
    ::unsetenv("SDL_VIDEODRIVER");
    ::unsetenv("SDL_AUDIODRIVER");
  }

  // Bypasses SDL's queue, so the event is handled before this returns.
  bool Send(const SDL_Event& e) { return backend_->HandleEvent(*engine_, e); }
  void Frame() { engine_->Step(1.0 / 60); }
  // SDL_Event is a union: motion and button events keep their position in different members, so
  // the type decides which one is filled in.
  static SDL_Event Mouse(Uint32 type, int x, int y, Uint32 state = 0) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = x;
      e.motion.y = y;
      e.motion.state = state;
    } else {
      e.button.button = SDL_BUTTON_LEFT;
      e.button.x = x;
      e.button.y = y;
    }
    return e;
  }
  // SDL gives finger positions as fractions of the window from 0 to 1, not in pixels.
  static SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
  }
  static SDL_Event Keyboard(Uint32 type, SDL_Keycode key) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = key;
    return e;
  }
  static SDL_Event Window(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    return e;
  }
  // Points into the engine's own touch list, so look the touch up again after a frame instead of
  // keeping the pointer.
  [[nodiscard]] const Touch* TouchWithId(int id) const {
    for (const Touch& t : engine_->input().touches())
      if (t.id == id) return &t;
    return nullptr;
  }

  testsupport::TempDir tmp_{"desktop-backend"};
  const std::string dir_ = tmp_.path();
  std::vector<std::string> log_;
  // Declared before the backend that is opened with it, so it is destroyed after it.
  HeadlessBridge bridge_;
  std::unique_ptr<SdlBackend> backend_;
  std::unique_ptr<Engine> engine_;
};

TEST_F(SdlBackendTest, ScreenIsTheRendererOutputAndAFrameCanBePresented) {
  EXPECT_EQ(backend_->screenSize().x, 360);
  EXPECT_EQ(backend_->screenSize().y, 640);
  backend_->DrawFrame(engine_->BuildDrawList());
}

TEST_F(SdlBackendTest, LeftMouseIsFingerZeroWhileHeld) {
  // The state of a motion event is a bit mask of held buttons; the left button is number 1 and so
  // bit 0.
  constexpr Uint32 kHeld = 1u << (SDL_BUTTON_LEFT - 1);
  Send(Mouse(SDL_MOUSEMOTION, 5, 5));  // not held: no touch
  Frame();
  EXPECT_EQ(engine_->input().touchCount(), 0);
  Send(Mouse(SDL_MOUSEBUTTONDOWN, 100, 200));
  Frame();
  ASSERT_NE(TouchWithId(0), nullptr);
  EXPECT_EQ(TouchWithId(0)->phase, TouchPhase::Began);
  EXPECT_EQ(TouchWithId(0)->position.x, 100);
  EXPECT_EQ(TouchWithId(0)->position.y, 200);
  Send(Mouse(SDL_MOUSEMOTION, 120, 230, kHeld));
  Frame();
  EXPECT_EQ(TouchWithId(0)->phase, TouchPhase::Moved);
  EXPECT_EQ(TouchWithId(0)->position.y, 230);
  Send(Mouse(SDL_MOUSEBUTTONUP, 130, 240));
  Frame();
  EXPECT_EQ(TouchWithId(0)->phase, TouchPhase::Ended);
  // A mouse the touch screen made up is not a second finger.
  SDL_Event fake = Mouse(SDL_MOUSEBUTTONDOWN, 10, 10);
  // SDL puts this id on mouse events it makes from touches. Taking them as well would count one
  // tap as two fingers.
  fake.button.which = SDL_TOUCH_MOUSEID;
  Send(fake);
  Frame();
  Frame();
  EXPECT_EQ(engine_->input().touchCount(), 0);
}

TEST_F(SdlBackendTest, FingersGetTheLowestFreeIdFromOneInPixels) {
  // SDL's own ids do not reach the game: 9001 becomes 1 and 9002 becomes 2, as 0 belongs to the
  // mouse. In pixels the first is at 0.5 * 360 = 180 and 0.25 * 640 = 160.
  Send(Finger(SDL_FINGERDOWN, 9001, 0.5f, 0.25f));
  Send(Finger(SDL_FINGERDOWN, 9002, 0.1f, 0.1f));
  Frame();
  ASSERT_NE(TouchWithId(1), nullptr);
  ASSERT_NE(TouchWithId(2), nullptr);
  EXPECT_EQ(TouchWithId(1)->position.x, 180);
  EXPECT_EQ(TouchWithId(1)->position.y, 160);
  Send(Finger(SDL_FINGERUP, 9001, 0.5f, 0.25f));
  // Frames pass so that the lifted finger is gone and id 1 is free. 9003 then takes 1, not 3,
  // while 9002 keeps 2.
  Frame();
  Frame();
  Send(Finger(SDL_FINGERDOWN, 9003, 1, 1));
  Frame();
  ASSERT_NE(TouchWithId(1), nullptr);
  EXPECT_EQ(TouchWithId(1)->position.x, 360);
  EXPECT_NE(TouchWithId(2), nullptr);
}

TEST_F(SdlBackendTest, EscapeAndTheBackKeyAreTheBackKey) {
  for (SDL_Keycode key : {SDLK_ESCAPE, SDLK_AC_BACK}) {
    Send(Keyboard(SDL_KEYDOWN, key));
    Frame();
    EXPECT_TRUE(engine_->input().GetKey(Key::Escape)) << key;
    Send(Keyboard(SDL_KEYUP, key));
    // The release shows at once, before the next frame. The two frames after it let it pass, since
    // both keys in this loop drive the same Key::Escape.
    EXPECT_FALSE(engine_->input().GetKey(Key::Escape)) << key;
    EXPECT_TRUE(engine_->input().GetKeyUp(Key::Escape)) << key;
    Frame();
    Frame();
  }
  Send(Keyboard(SDL_KEYDOWN, SDLK_q));
  Frame();
  EXPECT_FALSE(engine_->input().GetKey(Key::Escape));
}

TEST_F(SdlBackendTest, MinimisingOrGoingToTheBackgroundPauses) {
  // The type is the first member of the SDL_Event union, so braces around a bare event constant
  // set just the type.
  struct Case {
    SDL_Event pause, resume;
  } cases[] = {
      {Window(SDL_WINDOWEVENT_MINIMIZED), Window(SDL_WINDOWEVENT_RESTORED)},
      {SDL_Event{SDL_APP_WILLENTERBACKGROUND}, SDL_Event{SDL_APP_DIDENTERFOREGROUND}},
  };
  for (const Case& c : cases) {
    auto& audio = static_cast<SdlAudio&>(backend_->audio());
    Send(c.pause);
    EXPECT_TRUE(engine_->paused());
    EXPECT_TRUE(audio.isPaused()) << "the music stops while the window is minimised";
    Send(c.resume);
    EXPECT_FALSE(engine_->paused());
    EXPECT_FALSE(audio.isPaused());
  }
}

TEST_F(SdlBackendTest, ClosingTheWindowEndsThePump) {
  // With no quit event queued the pump asks to go on; the one pushed next makes it return false.
  EXPECT_TRUE(backend_->PumpEvents(*engine_));
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  EXPECT_FALSE(backend_->PumpEvents(*engine_));
}

}  // namespace
}  // namespace eng
