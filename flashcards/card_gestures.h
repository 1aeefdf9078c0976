#pragma once
#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/scene/pan_gesture.h"
#include "engine/scene/ui.h"

// Drags the row of cards with a finger and lets it glide or snap when the finger lifts.
class DetectSimplePan : public eng::Component {
  VORN_COMPONENT(DetectSimplePan)
  float Threshold = 0.1f;  // release speed above which the row glides
  float Sensitivity = 1;

  void OnEnable() override;
  void OnDisable() override;
  void HandleSimplePanStateChanged(eng::PanGesture& sender, const eng::PanEvent& e);

 private:
  int subscription_ = 0;
};

// On every card: pressing squashes it a little, a tap brings it to the centre or, on the
// current card, speaks its name again.
class DetectTap : public eng::Component {
  VORN_COMPONENT(DetectTap)
  float ScalingFactor = 0.94f;

  void Awake() override;
  void CardPress();
  void CardRelease();
  void CardSelected();
  void ReleaseButtonStress();

 private:
  static constexpr std::size_t kMeaningPart = 4;  // the card's meaning line, as Contents fills it
  // The finger lifted on the card's meaning: the meaning is spoken instead of the name.
  [[nodiscard]] bool OnMeaning() const;
  eng::Ref<eng::ScaleTween> ScalerMethod;
  eng::Vec3 InitScale{1, 1, 1};
  eng::Vec3 PostScale{1, 1, 1};
};
