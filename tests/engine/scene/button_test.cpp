/*
 * Checks how touches become presses, releases and clicks on buttons, and which object receives a
 * touch when several overlap. Each button carries a Clicker that counts the operations bound to
 * it. Tests send pointer events through the engine's input and advance a frame after them, because
 * the bindings run during a frame and not when the event is sent. The last tests cover the
 * bindings themselves: their names, inherited operations and copied objects.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/ui.h"
#include "tests/engine/engine_test_support.h"

namespace eng::test {
namespace {

class Clicker : public Component {
  // picked starts at -1, so an operation that was never called differs from one called with 0.
  VORN_COMPONENT(Clicker)
  int presses = 0, releases = 0, clicks = 0, picked = -1;
  void Press() { ++presses; }
  void Release() { ++releases; }
  void Click() { ++clicks; }
  void Pick(int i) { picked = i; }
};

// A button that binds an operation its class inherits.
class SpecialClicker : public Clicker {
  VORN_COMPONENT(SpecialClicker)
};

Vec2 Centre(RectF r) {
  return {r.x + r.w / 2, r.y + r.h / 2};
}

class Buttons : public EngineTest {
 protected:
  void SetUp() override {
    Run([&](Engine& e) {
      button_ = &MakeButton(e, "Play", {0, 0, 0});
      clicker_ = button_->GetComponent<Clicker>();
    });
  }
  // The Image gives the object an area that can be hit. The bindings point at the object's own
  // Clicker, so with several buttons the counts show which of them took the touch.
  static GameObject& MakeButton(Engine& e, const char* name, Vec3 at,
                                GameObject* parent = nullptr) {
    GameObject& o = e.CreateObject(name, parent);
    o.localPosition = at;
    o.size = {200, 100};
    o.AddComponent<Image>();
    Clicker& c = o.AddComponent<Clicker>();
    Button& b = o.AddComponent<Button>();
    VORN_BIND(b.onPress, c, Clicker, Press);
    VORN_BIND(b.onRelease, c, Clicker, Release);
    VORN_BIND(b.onClick, c, Clicker, Click);
    return o;
  }
  // Down, moves, up: one frame each.
  void Touch(Vec2 down, std::vector<Vec2> moves, Vec2 up) {
    engine_.input().PointerDown(0, down);
    Frames(1);
    for (Vec2 m : moves) {
      engine_.input().PointerMove(0, m);
      Frames(1);
    }
    engine_.input().PointerUp(0, up);
    Frames(1);
  }
  // A touch without moves: two frames, one for the press and one for the release.
  void Tap(Vec2 at) { Touch(at, {}, at); }
  // In screen pixels, as pointer events are, so a tap still lands when the screen size or the
  // object's place changes.
  Vec2 CentreOf(const GameObject& o) const { return Centre(engine_.ScreenRect(o)); }

  GameObject* button_ = nullptr;
  Clicker* clicker_ = nullptr;
};

TEST_F(Buttons, ATapPressesReleasesAndClicks) {
  const Vec2 c = CentreOf(*button_);
  engine_.input().PointerDown(0, c);
  Frames(1);
  EXPECT_EQ(clicker_->presses, 1);
  EXPECT_EQ(clicker_->releases, 0);
  engine_.input().PointerUp(0, c);
  Frames(1);
  EXPECT_EQ(clicker_->releases, 1);
  EXPECT_EQ(clicker_->clicks, 1);
}

TEST_F(Buttons, APressAndReleaseWithinOneFrameStillClick) {
  const Vec2 c = CentreOf(*button_);
  engine_.input().PointerDown(0, c);
  engine_.input().PointerUp(0, c);
  Frames(1);
  EXPECT_EQ(clicker_->presses, 1);
  // The input spreads the two events over two frames, so the click comes only with the second.
  EXPECT_EQ(clicker_->clicks, 0);
  Frames(1);
  EXPECT_EQ(clicker_->clicks, 1);
}

struct DragCase {
  const char* name;
  float dx;  // screen pixels, at the design scale
  // Measured from the button's centre like dx, not from the last move, so 0 means the finger came
  // back.
  float upDx;
  int clicks;
};

// Buttons already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class ButtonDrags : public Buttons, public ::testing::WithParamInterface<DragCase> {};

TEST_P(ButtonDrags, ClickOnlyWhenNotDraggedAwayAndReleasedOverTheButton) {
  const Vec2 c = CentreOf(*button_);
  Touch(c, {{c.x + GetParam().dx, c.y}}, {c.x + GetParam().upDx, c.y});
  EXPECT_EQ(clicker_->presses, 1);
  EXPECT_EQ(clicker_->releases, 1);
  EXPECT_EQ(clicker_->clicks, GetParam().clicks);
}

// A drag of 20 keeps the click and one of 40 loses it. The button is 200 wide, so 40 from the
// centre is still on it and the drag alone decides. Once the finger has gone too far, returning to
// the centre does not bring the click back.
INSTANTIATE_TEST_SUITE_P(Buttons, ButtonDrags,
                         ::testing::Values(DragCase{"Still", 0, 0, 1},
                                           DragCase{"WithinThreshold", 20, 20, 1},
                                           DragCase{"BeyondThresholdAndBack", 40, 0, 0},
                                           DragCase{"BeyondThreshold", 40, 40, 0}),
                         [](const auto& c) { return std::string(c.param.name); });

TEST_F(Buttons, AReleaseOffTheButtonDoesNotClickEvenWithoutADrag) {
  // Half the width is now 10, so a release 15 from the centre is off the button, yet still a
  // shorter way than the 20 that counts as no drag.
  button_->size = {20, 20};
  const Vec2 c = CentreOf(*button_);
  Touch(c, {}, {c.x + 15, c.y});
  EXPECT_EQ(clicker_->releases, 1);
  EXPECT_EQ(clicker_->clicks, 0);
}

TEST_F(Buttons, TheDragThresholdScalesWithTheScreen) {
  // Twice the design size of 720 by 1280. The 40 pixels that cancel a click at the design scale
  // are now half as far.
  backend_.SetScreenSize({1440, 2560});
  const Vec2 c = CentreOf(*button_);
  Touch(c, {{c.x + 40, c.y}}, {c.x + 40, c.y});  // 20 design units
  EXPECT_EQ(clicker_->clicks, 1);
}

TEST_F(Buttons, AButtonThatCannotBePressedHoldsTheTouchFromTheButtonUnderIt) {
  GameObject& inner = engine_.CreateObject("Inner", button_);
  inner.size = {100, 50};
  inner.AddComponent<Image>();
  inner.AddComponent<Button>().interactable = false;
  // The inner button lies on top at this point. It takes the touch without acting on it, so the
  // outer one sees neither press nor click.
  Tap(CentreOf(inner));
  EXPECT_EQ(clicker_->clicks, 0);
  EXPECT_EQ(clicker_->presses, 0);
}

TEST_F(Buttons, ACoveringImageWithoutAButtonSwallowsTheTouch) {
  GameObject& cover = engine_.CreateObject("Dim");
  cover.size = {720, 1280};
  Image& dim = cover.AddComponent<Image>();
  Tap(CentreOf(*button_));
  EXPECT_EQ(clicker_->presses, 0);

  // An image that is no raycast target is skipped by the hit test, so the same tap now reaches the
  // button below.
  dim.raycastTarget = false;
  Tap(CentreOf(*button_));
  EXPECT_EQ(clicker_->clicks, 1);
}

TEST_F(Buttons, TheTopmostOfOverlappingButtonsWins) {
  GameObject& over = MakeButton(engine_, "Over", {50, 0, 0});
  // The first button spans -100 to 100 and the other, moved by 50, spans -50 to 150, so 0 lies in
  // both. The one created later is on top.
  Tap(CentreOf(*button_));  // inside both
  EXPECT_EQ(clicker_->clicks, 0);
  EXPECT_EQ(over.GetComponent<Clicker>()->clicks, 1);
}

TEST_F(Buttons, InactiveObjectsAreNotHit) {
  GameObject& over = MakeButton(engine_, "Over", {0, 0, 0});
  over.SetActive(false);
  Tap(CentreOf(*button_));
  EXPECT_EQ(clicker_->clicks, 1);
  // Both buttons share one place, so the hit test must pass over the inactive one and return the
  // one beneath.
  EXPECT_EQ(engine_.HitTest(CentreOf(over)), button_);
}

TEST_F(Buttons, AChildsGraphicPressesItsParentsButton) {
  GameObject& label = engine_.CreateObject("Label", button_);
  label.size = {50, 20};
  label.AddComponent<Text>().text = "Play";
  // The label has no button of its own, so the touch goes up to the nearest parent that has one.
  Tap(CentreOf(label));
  EXPECT_EQ(clicker_->clicks, 1);
}

TEST_F(Buttons, BindingsCarryTheOperationsName) {
  Button& b = *button_->GetComponent<Button>();
  ASSERT_EQ(b.onClick.bindings().size(), 1u);
  EXPECT_EQ(b.onClick.bindings()[0].name, "Clicker.Click");
  VORN_BIND_ARG(b.onClick, *clicker_, Clicker, Pick, 7);
  // The argument is part of the name, and the new binding goes after the existing one, which keeps
  // index 0.
  EXPECT_EQ(b.onClick.bindings()[1].name, "Clicker.Pick(7)");
  Tap(CentreOf(*button_));
  EXPECT_EQ(clicker_->picked, 7);
}

TEST_F(Buttons, BindingsMayNameAnInheritedOperation) {
  SpecialClicker& special = button_->AddComponent<SpecialClicker>();
  Button& b = *button_->GetComponent<Button>();
  // The name given is the derived class although Click is declared in its base; the call must
  // reach this object and not the plain Clicker beside it.
  VORN_BIND(b.onClick, special, SpecialClicker, Click);
  Tap(CentreOf(*button_));
  EXPECT_EQ(special.clicks, 1);
}

TEST_F(Buttons, ACopiedTemplateCallsItsOwnComponents) {
  GameObject& outside = engine_.CreateObject("Outside");
  Clicker& shared = outside.AddComponent<Clicker>();
  VORN_BIND(button_->GetComponent<Button>()->onClick, shared, Clicker, Click);

  GameObject& copy = engine_.Instantiate(*button_);
  // Moved clear of the original, which is only 100 high, so the tap can hit the copy alone.
  copy.localPosition = {0, 300, 0};
  EXPECT_EQ(copy.name, "Play(Clone)");
  Tap(CentreOf(copy));
  // The binding to the template's own Clicker now points at the copy's Clicker, so the original's
  // count stays 0.
  EXPECT_EQ(copy.GetComponent<Clicker>()->clicks, 1);
  EXPECT_EQ(clicker_->clicks, 0);
  EXPECT_EQ(shared.clicks, 1);  // references outside the copied tree stay as they were
}

}  // namespace
}  // namespace eng::test
