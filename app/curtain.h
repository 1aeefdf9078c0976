#pragma once
#include <string>

#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

// The curtain that covers every change between the screens: the leaving screen slides it down
// over itself and loads the next scene; the arriving screen slides its own curtain away.
// Sits on a curtain: knows whether the curtain is closing over a leaving screen, and holds the
// clear layer that keeps touches from that screen's buttons meanwhile.
class CurtainCover : public eng::Component {
  VORN_COMPONENT(CurtainCover)
  [[nodiscard]] bool NeedsFrameCalls() const override { return false; }
  eng::Ref<eng::GameObject> shield;
  [[nodiscard]] bool closing() const { return closing_; }
  void BeginClosing();

 private:
  bool closing_ = false;
};

namespace curtain {

inline constexpr float kCoveringY = 0;
inline constexpr float kAwayY = 1000;

// Activates the curtain and slides it down to cover the screen, whatever the reveal had
// done; from here on the screen's buttons take no touch and no put-away hides the curtain.
void Close(eng::GameObject& curtain, double duration, double delay);
// Slides the curtain up and away.
void Open(eng::GameObject& curtain, double duration, double delay);
// Waits, tells the next screen it is entered through the curtain, and loads it.
eng::Routine LoadSceneAfter(eng::Engine& engine, double wait, std::string scene);
// Waits, ends the transition and puts the curtain away, unless it is closing again by then.
eng::Routine PutAwayAfter(eng::Engine& engine, eng::Ref<eng::GameObject> curtain, double wait);

}  // namespace curtain

// The way out and in of the flash-card and mini-game screens: both offer the same operations
// with the same timings.
class CurtainScreen : public eng::Component {
 public:
  eng::Ref<eng::GameObject> SlidingEffect;  // this screen's curtain

  void BackHome();  // music fades, curtain closes, home loads 1.5 s later
  void SlideDownTransition(float delay);
  eng::Routine DelayHome(float transitiontime);
  void SlideUpTransition(float delay);
  eng::Routine DelayDeactivateTransition(float delay);
  void RemoveBackgroundMusic();
};
