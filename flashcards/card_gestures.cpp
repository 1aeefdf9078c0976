/*
 * Turns touches on the cards into calls on the scene's FlowView. A pan shifts the row with each
 * step of the finger and, on release, hands over to a glide or a snap. A tap speaks the current
 * card or brings another to the centre, and it shares FlowView's stressbutton lock with the arrow
 * buttons.
 */
#include "flashcards/card_gestures.h"

#include <cmath>

#include "engine/scene/engine.h"
#include "flashcards/flow_view.h"

void DetectSimplePan::OnEnable() {
  if (auto* pan = gameObject().GetComponent<eng::PanGesture>()) {
    eng::Ref<DetectSimplePan> self(this);
    subscription_ = pan->Subscribe([self](eng::PanGesture& sender, const eng::PanEvent& e) {
      if (self) self->HandleSimplePanStateChanged(sender, e);
    });
  }
}

void DetectSimplePan::OnDisable() {
  if (auto* pan = gameObject().GetComponent<eng::PanGesture>()) pan->Unsubscribe(subscription_);
  subscription_ = 0;
}

void DetectSimplePan::HandleSimplePanStateChanged(eng::PanGesture&, const eng::PanEvent& e) {
  FlowView* flow = FlowView::Instance(engine());
  if (!flow) return;
  switch (e.state) {
    case eng::PanState::Began:
    case eng::PanState::Changed:
      if (!(e.localDelta == eng::Vec3{})) flow->Flow(e.localDelta.x * Sensitivity);
      break;
    // Half of the finger's last step decides the release: a step of 0.3 gives 0.15, above the
    // default Threshold of 0.1, and glides; 0.16 gives 0.08 and snaps to the closest card.
    case eng::PanState::Ended: {
      const float v = (e.localCentre.x - e.previousLocalCentre.x) * 0.5f;
      if (std::fabs(v) > Threshold)
        flow->Inertia(v);
      else
        flow->Flow();
      break;
    }
    default:
      break;
  }
}

void DetectTap::Awake() {
  ScalerMethod = gameObject().GetComponent<eng::ScaleTween>();
  InitScale = gameObject().localScale;
}

void DetectTap::CardPress() {
  // Built from the scale saved in Awake, not the live one, so repeated presses don't shrink the
  // card further.
  PostScale = {InitScale.x * ScalingFactor, InitScale.y * ScalingFactor,
               InitScale.z * ScalingFactor};
  if (!ScalerMethod) return;
  ScalerMethod->from = InitScale;
  ScalerMethod->to = PostScale;
  ScalerMethod->PlayForward();
}

void DetectTap::CardRelease() {
  if (ScalerMethod) ScalerMethod->PlayReverse();
}

void DetectTap::CardSelected() {
  FlowView* flow = FlowView::Instance(engine());
  if (!flow || flow->stressbutton) return;
  if (flow->CurrentCard(gameObject())) {
    if (OnMeaning())
      flow->PlayMeaning();
    else
      flow->PlayVO();
    if (flow->ClickSfx) flow->ClickSfx->Play();
  }
  // Changes nothing for the current card. The lock set below ends after 0.275 s, before VO_Play's
  // 0.5 s wait is over, so it doesn't silence the new card's name.
  flow->Flow(gameObject());
  flow->stressbutton = true;
  Invoke(&DetectTap::ReleaseButtonStress, 0.275);
}

bool DetectTap::OnMeaning() const {
  eng::GameObject* meaning = gameObject().child(kMeaningPart);
  if (!meaning) return false;
  const eng::RectF r = engine().ScreenRect(*meaning);
  for (const eng::Touch& t : engine().input().touches()) {
    const eng::Vec2 p = t.position;
    if (p.x >= r.x && p.x <= r.x + r.w && p.y >= r.y && p.y <= r.y + r.h) return true;
  }
  return false;
}

void DetectTap::ReleaseButtonStress() {
  if (FlowView* flow = FlowView::Instance(engine())) flow->stressbutton = false;
}
