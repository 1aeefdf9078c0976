#include "app/curtain.h"

#include "app/vorn_init.h"
#include "audio/background_music.h"
#include "engine/engine.h"

namespace curtain {

void Close(eng::GameObject& c, double duration, double delay) {
  c.SetActive(true);
  c.engine().tweens().Start({.target = &c,
                             .axes = eng::Axes::Y(),
                             .to = {0, kCoveringY, 0},
                             .duration = duration,
                             .delay = delay,
                             .ease = eng::Ease::Linear});
}

void Open(eng::GameObject& c, double duration, double delay) {
  c.engine().tweens().Start({.target = &c,
                             .axes = eng::Axes::Y(),
                             .to = {0, kAwayY, 0},
                             .duration = duration,
                             .delay = delay,
                             .ease = eng::Ease::Linear});
}

eng::Routine LoadSceneAfter(eng::Engine& engine, double wait, std::string scene) {
  co_await eng::WaitSeconds{wait};
  TransitionEffect::isTransitioning = true;
  engine.LoadScene(scene);
}

eng::Routine PutAwayAfter(eng::Ref<eng::GameObject> c, double wait) {
  co_await eng::WaitSeconds{wait};
  TransitionEffect::isTransitioning = false;
  if (c) c->SetActive(false);
}

}  // namespace curtain

void CurtainScreen::BackHome() {
  RemoveBackgroundMusic();
  SlideDownTransition(0);
  StartRoutine(DelayHome(1.5f));
}

void CurtainScreen::SlideDownTransition(float delay) {
  if (SlidingEffect) curtain::Close(*SlidingEffect, 0.5, delay);
}

eng::Routine CurtainScreen::DelayHome(float transitiontime) {
  return curtain::LoadSceneAfter(engine(), transitiontime, "1_Homepage");
}

void CurtainScreen::SlideUpTransition(float delay) {
  if (SlidingEffect) curtain::Open(*SlidingEffect, 0.5, delay);
  StartRoutine(DelayDeactivateTransition(delay + 1));
}

eng::Routine CurtainScreen::DelayDeactivateTransition(float delay) {
  return curtain::PutAwayAfter(SlidingEffect, delay);
}

void CurtainScreen::RemoveBackgroundMusic() {
  ::RemoveBackgroundMusic(engine());
}
