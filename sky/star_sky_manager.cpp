/*
 * Colours and sizes the stars from the learning record, and runs the card that a tapped star
 * opens. A tap keeps the star's index in shown_, which the flash card button later hands on
 * through CardRequest; closing the card sets it back to -1. Both ways out of the screen set
 * leaving_, after which taps on stars and further exits do nothing.
 */
#include "sky/star_sky_manager.h"

#include "app/card_request.h"
#include "app/learning_keeper.h"
#include "app/scene_names.h"
#include "app/vorn_init.h"
#include "audio/background_music.h"
#include "engine/scene/engine.h"

namespace {
constexpr eng::Color kDim{0.60f, 0.67f, 0.82f, 0.55f};
constexpr eng::Color kHeard{0.80f, 0.86f, 0.96f, 0.80f};
constexpr eng::Color kLearning{1.0f, 1.0f, 1.0f, 1.0f};
constexpr eng::Color kKnown{1.0f, 0.82f, 0.35f, 1.0f};
}  // namespace

// Tested from the highest box down, so the first match wins. Box 2 gives scale 1.0 and box 3, if
// still below kKnownBox, 1.05; box 0 gives 0.9 once heard and 0.8 before that.
StarSky_Manager::StarLook StarSky_Manager::LookFor(int box, bool heard) {
  if (box >= LearningRecord::kKnownBox) return {kKnown, 1.2f};
  if (box >= 2) return {kLearning, 1.0f + 0.05f * static_cast<float>(box - 2)};
  if (box == 1 || heard) return {kHeard, 0.9f};
  return {kDim, 0.8f};
}

void StarSky_Manager::Awake() {
  PaintStars();
}

void StarSky_Manager::Start() {
  Vorn_Init::Of(engine()).sceneNum = 4;
  ReportScreen(engine(), "Star Sky");
  // There is a curtain to open only when the screen before this one left through it.
  if (TransitionEffect::Of(engine()).isTransitioning) SlideUpTransition(0.05f);
}

void StarSky_Manager::FixedUpdate() {
  if (!engine().input().GetKeyUp(eng::Key::Escape)) return;
  // The counter lets just the first back key through. OpenFlashCards sets it to 1, so a key
  // pressed during that exit is ignored too.
  if (nativeback++ == 0) GoHome();
}

void StarSky_Manager::GoHome() {
  if (leaving_) return;
  leaving_ = true;
  nativeback = 1;
  BackHome();
}

void StarSky_Manager::PaintStars() {
  const LearningRecord* record = Learning(engine());
  for (std::size_t i = 0; i < Stars.size(); ++i) {
    eng::Image* star = Stars[i].get();
    if (!star) continue;
    const LearningRecord::Name n =
        record ? record->Get(static_cast<int>(i)) : LearningRecord::Name{};
    const StarLook look = LookFor(n.box, n.heard > 0);
    star->color = look.color;
    star->gameObject().localScale = {look.scale, look.scale, 1};
  }
}

void StarSky_Manager::TapStar(std::int32_t index) {
  if (index < 0 || index >= kNameCount || leaving_) return;
  const auto at = static_cast<std::size_t>(index);
  shown_ = index;
  if (Voice && at < VO_Names.size()) {
    Voice->SetClip(VO_Names[at]);
    Voice->Play();
    // The hearing is recorded before the repaint, because the look of a star in box 0 depends on
    // its heard count.
    if (LearningRecord* record = Learning(engine())) record->Heard(index, engine().Now());
    PaintStars();
  }
  if (CardNumber) CardNumber->text = std::to_string(index + 1);
  // Each list is checked against its own length, so an entry that is missing from one does not
  // stop the rest of the card.
  if (CardCalligraphy && at < arabText.size()) CardCalligraphy->sprite = arabText[at];
  if (CardTransliteration && at < phonetics.size()) CardTransliteration->text = phonetics[at];
  const auto& meanings = Vorn_Init::Of(engine()).isEnglish ? trans_en : trans_my;
  if (CardMeaning && at < meanings.size()) CardMeaning->text = meanings[at];
  if (NameCard) {
    NameCard->SetActive(true);
    NameCard->localScale = {0.6f, 0.6f, 1};
    engine().tweens().Start({.target = NameCard.get(),
                             .property = eng::TweenProperty::Scale,
                             .axes = eng::Axes::XY(),
                             .to = {1, 1, 1},
                             .duration = 0.35,
                             .ease = eng::Ease::EaseOutQuad});
  }
  ReportEvent(engine(), "Star Sky", "Star", std::to_string(index + 1));
}

void StarSky_Manager::CloseCard() {
  shown_ = -1;
  if (NameCard) NameCard->SetActive(false);
}

void StarSky_Manager::OpenFlashCards() {
  if (shown_ < 0 || leaving_) return;
  leaving_ = true;
  nativeback = 1;  // the way out is taken
  CardRequest::Of(engine()).index = shown_;
  ReportEvent(engine(), "Star Sky", "Open Card", std::to_string(shown_ + 1));
  RemoveBackgroundMusic();
  SlideDownTransition(0);
  // The load waits 1.5 seconds, which gives the curtain started above time to move.
  StartRoutine(DelayFlashCards(1.5f));
}

eng::Routine StarSky_Manager::DelayFlashCards(float wait) {
  return curtain::LoadSceneAfter(engine(), wait, scene_names::kFlashCard);
}
