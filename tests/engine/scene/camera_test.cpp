/*
 * Checks culling, projection and screen mapping against a row of cards whose distance from the
 * camera is known. SetUp builds the scene and keeps the camera, so a test can change one setting
 * and then ask the engine what is drawn or where it lands. The expected numbers rest on one sum:
 * card k stands |k| + 3.2 in front of the camera.
 */
#include "engine/scene/camera.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

#include "engine/scene/render_order.h"
#include "engine/scene/ui.h"
#include "tests/engine/engine_test_support.h"

namespace eng::test {
namespace {

// A deck in depth: card k at (k, 0, |k|), the camera at z -3.2.
class Cameras : public EngineTest {
 protected:
  void SetUp() override {
    Run([&](Engine& e) {
      GameObject& cam = e.CreateObject("Camera");
      cam.localPosition = {0, 0, -3.2f};
      camera_ = &cam.AddComponent<Camera>();
      GameObject& world = e.CreateObject("World");
      world.AddComponent<WorldSpace>();
      for (int k = -4; k <= 4; ++k) {
        GameObject& card = e.CreateObject("Card" + std::to_string(k), &world);
        card.localPosition = {static_cast<float>(k), 0, static_cast<float>(std::abs(k))};
        card.size = {1, 1.4f};
        card.AddComponent<Image>();
      }
    });
  }
  std::set<std::string> Drawn() const {
    std::set<std::string> names;
    for (const Drawable& d : CollectDrawables(engine_)) names.insert(d.object->name);
    return names;
  }
  Camera* camera_ = nullptr;
};

struct FarCase {
  float far;
  int lastDrawn;
};

class FarClip : public Cameras, public ::testing::WithParamInterface<FarCase> {};

// Card k stays when |k| + 3.2 lies within the far plane. At 5.8, cards 2 and -2 (distance 5.2) are
// drawn and cards 3 and -3 (6.2) are not.
TEST_P(FarClip, CullsCardsBeyondIt) {
  camera_->farClipPlane = GetParam().far;
  std::set<std::string> expected;
  for (int k = -GetParam().lastDrawn; k <= GetParam().lastDrawn; ++k)
    expected.insert("Card" + std::to_string(k));
  EXPECT_EQ(Drawn(), expected);
  // A set of names would hide a card listed twice, so the item count is compared as well.
  EXPECT_EQ(engine_.BuildDrawList().items.size(), expected.size());
}

INSTANTIATE_TEST_SUITE_P(Cameras, FarClip,
                         ::testing::Values(FarCase{5.8f, 2}, FarCase{6.5f, 3}, FarCase{8, 4}));

TEST_F(Cameras, ScreenToWorldAndBackRoundTrip) {
  for (Vec2 screen : {Vec2{360, 640}, Vec2{100, 200}, Vec2{700, 1250}}) {
    const Vec3 world = camera_->ScreenToWorldPoint(screen, 5);
    // Depth 5 from a camera at z -3.2 gives z 1.8, wherever on the screen the point lies.
    EXPECT_NEAR(world.z, 1.8f, 1e-4);
    const Vec3 canvas = camera_->WorldToCanvas(world);
    EXPECT_NEAR(canvas.z, 5, 1e-4);
    const Vec2 back = engine_.CanvasToScreen({canvas.x, canvas.y});
    EXPECT_NEAR(back.x, screen.x, 1e-2);
    EXPECT_NEAR(back.y, screen.y, 1e-2);
  }
}

TEST_F(Cameras, ScreenRectsShrinkWithDistance) {
  const RectF near = engine_.ScreenRect(*engine_.FindByPath("World/Card0"));
  const RectF far = engine_.ScreenRect(*engine_.FindByPath("World/Card2"));
  // Size on screen goes as 1/distance: 3.2 for Card0 and 5.2 for Card2, a ratio of 1.625.
  EXPECT_NEAR(near.w / far.w, 5.2f / 3.2f, 1e-4);
  EXPECT_NEAR(*engine_.CameraDistance(*engine_.FindByPath("World/Card2")), 5.2f, 1e-4);
  // The distance is optional and the camera's own object yields none, so callers must test it
  // before dereferencing.
  EXPECT_FALSE(engine_.CameraDistance(*engine_.FindByPath("Camera")));
}

TEST_F(Cameras, ScreenToCanvasIsLetterboxed) {
  backend_.SetScreenSize({1080, 1080});  // height limits: 1280 design units fill 1080 pixels
  EXPECT_NEAR(engine_.canvasScale(), 1080.0f / 1280, 1e-6);
  // The canvas origin is the screen centre; 100 units to its right are 84.375 pixels at this
  // scale.
  const Vec2 c = engine_.ScreenToCanvas({540 + 1080.0f / 1280 * 100, 540});
  EXPECT_NEAR(c.x, 100, 1e-3);
  EXPECT_NEAR(c.y, 0, 1e-3);
}

}  // namespace
}  // namespace eng::test
