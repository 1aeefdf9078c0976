#pragma once
#include <cstdint>
#include <vector>

#include "app/curtain.h"
#include "engine/io/assets.h"
#include "engine/scene/audio.h"
#include "engine/scene/tween.h"
#include "engine/scene/ui.h"
#include "flashcards/singleton.h"

// The flash-card screen's controller. The carousel half lays the 99 cards out as a cover flow
// and moves them; the screen half speaks the names, keeps the sound switches, swaps the
// promotion banners and leads home.
class FlowView : public CurtainScreen, public Singleton<FlowView> {
  VORN_COMPONENT(FlowView)

  // ---- carousel
  float Time = 0.333f;                           // seconds of a flow to a card
  std::int32_t Offset = 1;                       // spacing along x and depth per card of distance
  bool Clamp = true;                             // hold a drag back at both ends
  std::vector<eng::Ref<eng::GameObject>> Views;  // card i at index i
  std::vector<eng::Ref<eng::GameObject>> CloudPacks;  // card i's cloud pack
  std::int32_t _current = 0;
  eng::Ref<eng::GameObject> LeftButton, RightButton;
  bool stressbutton = false;  // true for 0.275 s after an arrow press or a card tap

  void SetNewClamp();
  [[nodiscard]] std::int32_t GetClosestIndex() const;
  void Flow();
  void Flow(std::int32_t target);
  void FlowButton(std::int32_t target);
  void Flow(eng::GameObject& targetCard);
  [[nodiscard]] std::int32_t GetIndex(const eng::GameObject& card) const;
  [[nodiscard]] bool CurrentCard(const eng::GameObject& card) const;
  void Flow(float offset);
  [[nodiscard]] float ClampXMin(std::int32_t index, bool negative) const;
  [[nodiscard]] float ClampXMax(std::int32_t index, bool negative) const;
  void Inertia(float velocity);
  void StopInertia();
  void ViewControlMemory(std::int32_t target);
  void HideButtonOnMinMax();
  void MoveRight();
  void MoveLeft();
  void ReleaseButtonStress() { stressbutton = false; }

  // ---- screen
  eng::Ref<eng::AudioSource> CardFlipSfx;
  std::vector<eng::Ref<eng::GameObject>> VellumoBanner;
  eng::Ref<eng::AudioSource> ClickSfx;
  std::vector<eng::Clip> VO_FlashCard;                  // card i's spoken name; empty: silence
  std::vector<eng::Clip> VO_Meaning_EN, VO_Meaning_MY;  // card i's meaning, spoken
  eng::Ref<eng::Image> MusicButton, VOButton;
  // Shown over a toggle that is off: off is seen by its shape, not only by the greyed colour.
  eng::Ref<eng::GameObject> MusicOffMark, VOOffMark;
  eng::Ref<eng::AudioSource> BackGroundMusics;

  void Awake() override;  // the creation step
  void Start() override;  // runs the start routine
  void FixedUpdate() override;
  eng::Routine StartSequence();
  eng::Routine VO_Play();
  void PlayVO();
  void PlayMeaning();  // the current card's meaning, in the app's language
  void ToggleMusic();
  void ToggleVoiceOver();
  void ShowVellumoBanner();
  void ProductSelect(int i);

  [[nodiscard]] bool tablet() const { return isTablet; }
  [[nodiscard]] std::int32_t clampExtent() const { return _clamp; }
  [[nodiscard]] eng::AudioSource* voiceOver() const { return VoiceOver.get(); }
  [[nodiscard]] std::int32_t currentBanner() const { return CurrentBanner; }

 private:
  void NoteHeard();  // the name on card _current was spoken
  void FlowWith(std::int32_t target, eng::Ease ease);
  [[nodiscard]] std::int32_t count() const { return static_cast<std::int32_t>(Views.size()); }
  void SetIdle(std::int32_t index, bool running);

  std::int32_t _clamp = 0;
  eng::TweenId _tweenInertia = 0;
  bool isTablet = false;
  std::int32_t rand_banner = 0;
  std::int32_t CurrentBanner = -1;
  eng::Ref<eng::AudioSource> VoiceOver;
  float Init_VO_Level = 1;
  float Init_BGM_Level = 1;
  std::int32_t nativeback = 0;
};
