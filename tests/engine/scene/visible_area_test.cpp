#include <gtest/gtest.h>

#include "engine/scene/ui.h"
#include "tests/engine/engine_test_support.h"

namespace eng::test {
namespace {

// Whatever the window's shape, the scene shows and takes touches on the canvas only; beyond
// it, only what is made to fill the window.
const Vec2 kScreens[] = {{720, 1280}, {1080, 2400}, {1200, 1600}, {1600, 1000}, {2560, 1080}};

class Clicks : public Component {
  VORN_COMPONENT(Clicks)
  [[nodiscard]] bool NeedsFrameCalls() const override { return false; }
  void Count() { ++count; }
  int count = 0;
};

class VisibleArea : public EngineTest {
 protected:
  // A button of `size` at canvas position `at`, over a backdrop; returns how often it was
  // clicked by a touch on the screen point at its centre.
  void Place(Vec2 at, Vec2 size) {
    Run([&](Engine& e) {
      GameObject& back = e.CreateObject("Backdrop");
      back.size = {720, 1280};
      auto& img = back.AddComponent<Image>();
      auto sprite = std::make_shared<SpriteAsset>();
      sprite->width = 720;
      sprite->height = 1280;
      img.sprite = sprite;
      img.coverScreen = true;
      img.raycastTarget = false;
      GameObject& b = e.CreateObject("Button");
      b.localPosition = {at.x, at.y, 0};
      b.size = size;
      b.AddComponent<Image>();
      button_ = &b;
      clicks_ = &b.AddComponent<Clicks>();
      VORN_BIND(b.AddComponent<Button>().onClick, *clicks_, Clicks, Count);
    });
  }
  void TapCentre() {
    const Vec2 p = engine_.CanvasToScreen({button_->localPosition.x, button_->localPosition.y});
    engine_.input().PointerDown(1, p);
    Frames(1);
    engine_.input().PointerUp(1, p);
    Frames(1);
  }
  GameObject* button_ = nullptr;
  Clicks* clicks_ = nullptr;
};

TEST_F(VisibleArea, IsTheCanvasOnEveryWindow) {
  for (const Vec2 s : kScreens) {
    backend_.SetScreenSize(s);
    const RectF area = engine_.VisibleArea();
    const Vec2 topLeft = engine_.CanvasToScreen({-360, 640});
    EXPECT_NEAR(area.x, topLeft.x, 0.5f) << s.x << "x" << s.y;
    EXPECT_NEAR(area.y, topLeft.y, 0.5f) << s.x << "x" << s.y;
    EXPECT_NEAR(area.w, 720 * engine_.canvasScale(), 0.5f) << s.x << "x" << s.y;
    EXPECT_NEAR(area.h, 1280 * engine_.canvasScale(), 0.5f) << s.x << "x" << s.y;
  }
}

TEST_F(VisibleArea, WhatLiesBeyondItIsNotDrawnAndTakesNoTouch) {
  // On a landscape window, but beyond the canvas.
  backend_.SetScreenSize({1600, 1000});
  Place({-600, 0}, {200, 200});
  const RectF area = engine_.VisibleArea();
  const Vec2 centre = engine_.CanvasToScreen({-600, 0});
  ASSERT_GT(centre.x, 0);  // on the window
  EXPECT_EQ(engine_.HitTest(centre), nullptr);
  TapCentre();
  EXPECT_EQ(clicks_->count, 0);

  const DrawList list = engine_.BuildDrawList();
  ASSERT_EQ(list.items.size(), 2u);
  // The backdrop covers the whole window; the button is drawn only within the visible area,
  // which it does not reach.
  EXPECT_FALSE(list.items[0].clip);
  EXPECT_EQ(list.items[0].dest.w, 1600);
  ASSERT_TRUE(list.items[1].clip);
  EXPECT_LE(list.items[1].dest.x + list.items[1].dest.w, list.items[1].clip->x);
  EXPECT_NEAR(list.items[1].clip->x, area.x, 0.01f);
}

TEST_F(VisibleArea, ThePartOfAThingInsideItStillTakesTouches) {
  backend_.SetScreenSize({1200, 1600});
  Place({-350, 0}, {200, 200});  // spans -450..-250: most of it is in view
  EXPECT_EQ(engine_.HitTest(engine_.CanvasToScreen({-300, 0})), button_);
  EXPECT_EQ(engine_.HitTest(engine_.CanvasToScreen({-400, 0})), nullptr);
  // Made to fill the window, it shows and takes touches beyond the canvas too.
  button_->GetComponent<Image>()->fillsWindow = true;
  EXPECT_EQ(engine_.HitTest(engine_.CanvasToScreen({-400, 0})), button_);
  EXPECT_FALSE(engine_.BuildDrawList().items.back().clip);
}

}  // namespace
}  // namespace eng::test
