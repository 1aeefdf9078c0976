/*
 * Moves a curtain over a leaving screen and off an arriving one, with delayed routines that load
 * the next scene or hide the curtain. CurtainScreen supplies the timings and starts the routines;
 * the functions in the curtain namespace do the work. The two directions share CurtainCover's
 * closing flag, which stops a late put-away from hiding a curtain that is closing, and
 * isTransitioning, which is set just before a load and cleared once the reveal's wait is over.
 */
#include "app/curtain.h"

#include "app/scene_names.h"
#include "app/vorn_init.h"
#include "audio/background_music.h"
#include "engine/scene/engine.h"

// One-way: nothing in this class clears closing_ again. The shield is optional.
void CurtainCover::BeginClosing() {
  closing_ = true;
  if (shield) shield->SetActive(true);
}

namespace curtain {

void Close(eng::GameObject& c, double duration, double delay) {
  c.SetActive(true);
  // A reveal still running would otherwise lift the curtain again once this move is over.
  c.engine().tweens().CancelAll(c);
  if (auto* cover = c.GetComponent<CurtainCover>()) cover->BeginClosing();
  // Started after CancelAll, which would otherwise cancel this move too.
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

// The scene name is taken by value because the routine outlives the call that starts it.
eng::Routine LoadSceneAfter(eng::Engine& engine, double wait, std::string scene) {
  co_await eng::WaitSeconds{wait};
  // Set before the load so that the arriving scene can already read it.
  TransitionEffect::Of(engine).isTransitioning = true;
  engine.LoadScene(scene);
}

eng::Routine PutAwayAfter(eng::Engine& engine, eng::Ref<eng::GameObject> c, double wait) {
  co_await eng::WaitSeconds{wait};
  TransitionEffect::Of(engine).isTransitioning = false;
  // The object may have gone during the wait. The flag is cleared first, so the transition ends
  // even then.
  if (!c) co_return;
  // A screen left during its own reveal keeps its curtain down until the next scene loads.
  if (const auto* cover = c->GetComponent<CurtainCover>(); cover && cover->closing()) co_return;
  c->SetActive(false);
}

}  // namespace curtain

// The curtain takes 0.5 s and the load waits 1.5 s, so the screen stays covered for about a second
// before the scene changes.
void CurtainScreen::BackHome() {
  RemoveBackgroundMusic();
  SlideDownTransition(0);
  StartRoutine(DelayHome(1.5f));
}

void CurtainScreen::SlideDownTransition(float delay) {
  if (SlidingEffect) curtain::Close(*SlidingEffect, 0.5, delay);
}

eng::Routine CurtainScreen::DelayHome(float transitiontime) {
  return curtain::LoadSceneAfter(engine(), transitiontime, scene_names::kHomepage);
}

void CurtainScreen::SlideUpTransition(float delay) {
  if (SlidingEffect) curtain::Open(*SlidingEffect, 0.5, delay);
  // The slide ends 0.5 s after the delay and the put-away comes at delay + 1, which leaves half a
  // second to spare: with a delay of 0.5, at 1.0 s and 1.5 s.
  StartRoutine(DelayDeactivateTransition(delay + 1));
}

eng::Routine CurtainScreen::DelayDeactivateTransition(float delay) {
  return curtain::PutAwayAfter(engine(), SlidingEffect, delay);
}

void CurtainScreen::RemoveBackgroundMusic() {
  ::RemoveBackgroundMusic(engine());
}
