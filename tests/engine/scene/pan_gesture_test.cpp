/*
 * Feeds touches to a PanGesture and checks the events it reports. SetUp records them in events_
 * and takes the surface's centre on screen as start_; the helpers place the pointer relative to
 * that point and play one frame, so that each input is handled before the next. The surface's
 * parent is scaled by 2, so distances in pixels and in reported units differ by that factor and a
 * mix-up would show.
 */
#include "engine/scene/pan_gesture.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/scene/ui.h"
#include "tests/engine/engine_test_support.h"

namespace eng::test {
namespace {

// A surface under a parent scaled by 2 and moved, on a 720x1280 screen (one pixel per unit).
class Pans : public EngineTest {
 protected:
  void SetUp() override {
    Run([&](Engine& e) {
      GameObject& parent = e.CreateObject("Row");
      parent.localPosition = {100, 0, 0};
      parent.localScale = {2, 2, 1};
      surface_ = &e.CreateObject("Surface", &parent);
      surface_->size = {200, 200};
      surface_->AddComponent<Image>();
      pan_ = &surface_->AddComponent<PanGesture>();
      pan_->Subscribe([this](PanGesture&, const PanEvent& ev) { events_.push_back(ev); });
    });
    const RectF r = engine_.ScreenRect(*surface_);
    start_ = {r.x + r.w / 2, r.y + r.h / 2};
  }
  void Down() {
    engine_.input().PointerDown(0, start_);
    Frames(1);
  }
  // The offset counts from start_, not from the last position: MoveBy(30) followed by MoveBy(50)
  // moves the pointer by 20 pixels.
  void MoveBy(float dx) {
    engine_.input().PointerMove(0, {start_.x + dx, start_.y});
    Frames(1);
  }
  void UpAt(float dx) {
    engine_.input().PointerUp(0, {start_.x + dx, start_.y});
    Frames(1);
  }
  std::vector<PanState> States() const {
    std::vector<PanState> s;
    for (const auto& e : events_) s.push_back(e.state);
    return s;
  }
  GameObject* surface_ = nullptr;
  PanGesture* pan_ = nullptr;
  Vec2 start_{};
  std::vector<PanEvent> events_;
};

TEST_F(Pans, BeginOnlyAfterTheMovementThreshold) {
  Down();
  MoveBy(10);
  EXPECT_TRUE(events_.empty());
  // The first delta counts from where the touch went down. Counted from the earlier 10 pixel move
  // it would be 10 units, not 15.
  MoveBy(30);
  ASSERT_EQ(States(), (std::vector{PanState::Began}));
  // 30 pixels are 15 units in the parent's space.
  EXPECT_NEAR(events_[0].localDelta.x, 15, 1e-4);
}

TEST_F(Pans, ReportChangesWithDeltasAndEndWithTheCentres) {
  Down();
  MoveBy(30);
  MoveBy(50);
  MoveBy(50);  // no movement: no change
  MoveBy(80);
  UpAt(80);
  ASSERT_EQ(States(),
            (std::vector{PanState::Began, PanState::Changed, PanState::Changed, PanState::Ended}));
  // From 30 to 50 pixels is 20 pixels, or 10 units; the later step from 50 to 80 gives 15.
  EXPECT_NEAR(events_[1].localDelta.x, 10, 1e-4);
  EXPECT_NEAR(events_[2].localDelta.x, 15, 1e-4);
  EXPECT_NEAR(events_[3].localCentre.x, events_[2].localCentre.x, 1e-4);
  // Lifting without moving keeps the previous centre of the last change: 40 - 25 = 15.
  EXPECT_NEAR(events_[3].localCentre.x - events_[3].previousLocalCentre.x, 15, 1e-4);
  EXPECT_NEAR(events_[3].localCentre.x, 40, 1e-4);  // (80 px) / 2, the surface started at 0
}

TEST_F(Pans, FailForATouchThatNeverMovedEnough) {
  Down();
  MoveBy(5);
  UpAt(5);
  EXPECT_EQ(States(), (std::vector{PanState::Failed}));
}

TEST_F(Pans, IgnoreTouchesThatBeginElsewhere) {
  // The touch goes down off the surface, so even a move of 195 pixels must not start a pan.
  engine_.input().PointerDown(0, {5, 5});
  Frames(1);
  engine_.input().PointerMove(0, {200, 5});
  Frames(1);
  engine_.input().PointerUp(0, {200, 5});
  Frames(1);
  EXPECT_TRUE(events_.empty());
}

}  // namespace
}  // namespace eng::test
