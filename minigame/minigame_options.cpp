/*
 * Passes an answer button's click to the manager as a CheckAnswer routine, and separately plays
 * the squash and spring back on press.
 */
#include "minigame/minigame_options.h"

#include "engine/scene/engine.h"
#include "minigame/minigame_manager.h"

void MiniGame_Options::CheckOption() {
  if (isClicked || !Manager) return;
  // Picks during a mode switch are ignored and leave the button pickable.
  if (Manager->modeswitching) return;
  // Set before the routine starts, so a second click on this button stops at the first guard; the
  // other buttons have their own flag.
  isClicked = true;
  StartRoutine(Manager->CheckAnswer(Option_ID, &gameObject()));
}

void MiniGame_Options::PressButton() {
  engine().tweens().Start({.target = &gameObject(),
                           .property = eng::TweenProperty::Scale,
                           .axes = eng::Axes::XY(),
                           .to = {0.3f, 0.25f, 0},
                           .duration = 0.25,
                           .ease = eng::Ease::EaseOutExpo});
  // Timed from the press, not from lifting the finger, and due while the 0.25 s squash is still
  // running.
  Invoke(&MiniGame_Options::ReleaseButton, 0.1);
}

void MiniGame_Options::ReleaseButton() {
  // 0.33 must match kOptionScale, the resting scale the scene gives each option.
  engine().tweens().Start({.target = &gameObject(),
                           .property = eng::TweenProperty::Scale,
                           .axes = eng::Axes::XY(),
                           .to = {0.33f, 0.33f, 0},
                           .duration = 0.75,
                           .ease = eng::Ease::EaseOutElastic});
}
