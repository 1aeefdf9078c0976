#include <gtest/gtest.h>

#include "engine/ui.h"
#include "tests/engine/engine_test_support.h"

namespace eng::test {
namespace {

// A window of any shape shows the canvas and at most a 3:4 tablet's width and a 9:22 phone's
// height of the scene around it; beyond that only the backdrop.
struct Screen {
  Vec2 pixels;
  float halfWidth, halfHeight;  // visible canvas units either side of the centre
};

const Screen kScreens[] = {
    {{720, 1280}, 360, 640},  {{1080, 2400}, 360, 800}, {{1080, 2640}, 360, 880},
    {{1080, 3000}, 360, 880}, {{1200, 1600}, 480, 640}, {{1600, 1000}, 480, 640},
    {{2560, 1080}, 480, 640},
};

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

TEST_F(VisibleArea, IsTheWindowUpToATabletsWidthAndATallPhonesHeight) {
  for (const Screen& s : kScreens) {
    backend_.SetScreenSize(s.pixels);
    const RectF area = engine_.VisibleArea();
    const float k = engine_.canvasScale();
    EXPECT_NEAR(area.w / k / 2, s.halfWidth, 0.5f) << s.pixels.x << "x" << s.pixels.y;
    EXPECT_NEAR(area.h / k / 2, s.halfHeight, 0.5f) << s.pixels.x << "x" << s.pixels.y;
    EXPECT_NEAR(area.x + area.w / 2, s.pixels.x / 2, 0.5f);
    EXPECT_NEAR(area.y + area.h / 2, s.pixels.y / 2, 0.5f);
  }
}

TEST_F(VisibleArea, WhatLiesBeyondItIsNotDrawnAndTakesNoTouch) {
  // Inside a landscape window, but beyond the widest screen the scene is laid out for.
  backend_.SetScreenSize({1600, 1000});
  Place({-700, 0}, {200, 200});
  const RectF area = engine_.VisibleArea();
  const Vec2 centre = engine_.CanvasToScreen({-700, 0});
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
  Place({-450, 0}, {200, 200});  // spans -550..-350: its right half is in view
  EXPECT_EQ(engine_.HitTest(engine_.CanvasToScreen({-400, 0})), button_);
  EXPECT_EQ(engine_.HitTest(engine_.CanvasToScreen({-500, 0})), nullptr);
}

}  // namespace
}  // namespace eng::test
