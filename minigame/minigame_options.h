#pragma once
#include <cstdint>

#include "engine/scene/component.h"
#include "engine/scene/tween.h"

class MiniGame_Manager;

// One answer button: it stands for a name, takes the pick and squashes when pressed.
class MiniGame_Options : public eng::Component {
  VORN_COMPONENT(MiniGame_Options)
  eng::Ref<MiniGame_Manager> Manager;
  std::int32_t Option_ID = 0;  // the name index this button stands for
  bool isClicked = false;      // picked for the question on screen

  void CheckOption();    // the pick (click)
  void PressButton();    // the press squash
  void ReleaseButton();  // the spring back

  [[nodiscard]] bool NeedsFrameCalls() const override { return false; }

  // The sideways sweep of the last answer; a new layout stops it so the button stays on its slot.
  eng::TweenId sweep = 0;
};
