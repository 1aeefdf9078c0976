/*
 * Runs the flash-card screen: a row of cards in a V around the centre, its voice-over, music
 * switches, banners and back key. Taps, arrows and the end of a glide all lead to FlowWith, which
 * tweens the cards to their places, limits which ones are active, schedules the spoken name and
 * then updates _current. Dragging and gliding instead shift the cards directly and leave _current
 * alone until the row snaps. Most of the other methods read _current, so it has to change at the
 * right point in FlowWith. The stressbutton flag locks out further taps and arrow presses for a
 * moment after each one.
 */
#include "flashcards/flow_view.h"

#include <cfloat>
#include <cmath>
#include <cstdlib>

#include "app/learning_keeper.h"
#include "app/parental_gate.h"
#include "app/product_links.h"
#include "app/vorn_init.h"
#include "audio/background_music.h"
#include "engine/scene/camera.h"
#include "engine/scene/engine.h"
#include "engine/scene/idle_animation.h"

namespace {
constexpr std::int32_t kLastCardIndex = 98;  // the window's fixed upper limit: a deck of 99
constexpr eng::Color kOnColour{1, 1, 1, 1};
constexpr eng::Color kOffColour{0.65f, 0.65f, 0.65f, 1};
}  // namespace

// ------------------------------------------------------------------ carousel

void FlowView::SetNewClamp() {
  // With Offset 1 and 99 cards this is 100. It depends on the card count, so it must be computed
  // again after the deck is filled.
  _clamp = Offset * count() + 1;
}

// Compares squared distances from the deck's origin, which is enough to rank them. On a tie the
// lower index wins; with no cards the result is -1, which Flow() ignores.
std::int32_t FlowView::GetClosestIndex() const {
  float best = FLT_MAX;
  std::int32_t index = -1;
  for (std::int32_t i = 0; i < count(); ++i) {
    const eng::GameObject* card = Views[static_cast<std::size_t>(i)].get();
    if (!card) continue;
    const float d = card->localPosition.sqrMagnitude();
    if (d < best) {
      best = d;
      index = i;
    }
  }
  return index;
}

void FlowView::Flow() {
  const std::int32_t closest = GetClosestIndex();
  if (closest >= 0) Flow(closest);
}

void FlowView::Flow(std::int32_t target) {
  FlowWith(target, eng::Ease::Spring);
}

void FlowView::FlowButton(std::int32_t target) {
  FlowWith(target, eng::Ease::EaseInOutQuad);
}

// Sends each card to x = Offset * (i - target) and z = Offset * |i - target|. With Offset 1 and
// target 3, card 1 goes to x -2, z 2 and card 3 to the origin, which gives the V shape. A target
// outside the deck is ignored, and the methods called from here rely on that check.
void FlowView::FlowWith(std::int32_t target, eng::Ease ease) {
  if (target < 0 || target >= count()) return;
  for (std::int32_t i = 0; i < count(); ++i) {
    eng::GameObject* card = Views[static_cast<std::size_t>(i)].get();
    if (!card) continue;
    const std::int32_t x = Offset * (i - target);
    const std::int32_t z = Offset * std::abs(i - target);
    engine().tweens().Start({.target = card,
                             .to = {static_cast<float>(x), 0, static_cast<float>(z)},
                             .duration = Time,
                             .ease = ease});
  }
  // Must run before _current changes, because it stops the idle animation of the card being left
  // by that index. HideButtonOnMinMax comes last, as it needs the new value.
  ViewControlMemory(target);
  _current = target;
  HideButtonOnMinMax();
}

// Flowing to the card already in the centre would only restart its tweens and voice-over, so that
// case is dropped, as is a card that isn't in the deck.
void FlowView::Flow(eng::GameObject& targetCard) {
  const std::int32_t index = GetIndex(targetCard);
  if (index >= 0 && index != _current) Flow(index);
}

std::int32_t FlowView::GetIndex(const eng::GameObject& card) const {
  for (std::int32_t i = 0; i < count(); ++i)
    if (Views[static_cast<std::size_t>(i)].get() == &card) return i;
  return -1;
}

bool FlowView::CurrentCard(const eng::GameObject& card) const {
  const std::int32_t index = GetIndex(card);
  return index >= 0 && index == _current;
}

// Shifts the row at once, without tweens, and keeps each card on the V by deriving z from the new
// x. It changes neither _current nor the active cards; the snap that follows does that.
void FlowView::Flow(float offset) {
  for (std::int32_t i = 0; i < count(); ++i) {
    eng::GameObject* card = Views[static_cast<std::size_t>(i)].get();
    if (!card) continue;
    const eng::Vec3 p = card->localPosition;
    const float moved = p.x + offset;
    float x = moved, z = std::fabs(moved);
    if (Clamp) {
      const bool negative = moved < 0;
      const float lo = ClampXMin(i, negative), hi = ClampXMax(i, negative);
      x = std::clamp(moved, lo, hi);
      z = std::clamp(std::fabs(moved), 0.0f, hi);
    }
    card->localPosition = {x, p.y, z};
  }
}

// Gives each card its own limit, so that the row stops as a whole. With Offset 1 and 99 cards
// (_clamp 100), card 0 can go right to 100 - 98 = 2 and card 1 to 3, keeping their spacing. On the
// left side the count runs from the other end: card 98 stops at -2.
float FlowView::ClampXMax(std::int32_t index, bool negative) const {
  const std::int32_t j = negative ? index : count() - 1 - index;
  return static_cast<float>(_clamp) - static_cast<float>(j) * static_cast<float>(Offset);
}

float FlowView::ClampXMin(std::int32_t index, bool negative) const {
  return -ClampXMax(index, negative);
}

// Lets the row glide on after a release. The tween runs a bare value from the release speed to 0
// over half a second, and each update shifts the row by that value. When it ends, Flow() snaps to
// whichever card is then closest, which also narrows the active cards again.
void FlowView::Inertia(float velocity) {
  eng::Ref<FlowView> self(this);
  _tweenInertia = engine().tweens().Start({.target = &gameObject(),
                                           .property = eng::TweenProperty::Value,
                                           .fromValue = velocity,
                                           .toValue = 0,
                                           .duration = 0.5,
                                           .ease = eng::Ease::EaseInExpo,
                                           .onUpdate =
                                               [self](float v) {
                                                 if (self) self->Flow(v);
                                               },
                                           .onComplete =
                                               [self] {
                                                 if (self) self->Flow();
                                               }});
  // Wake the cards the glide will bring in, on the side they come from.
  if (velocity > 0) {
    // A faster glide passes more cards, so it wakes more of them. At 0.7, m is 16 and the 15 cards
    // below _current are woken; from card 5 only cards 4 to 0 exist. A positive speed moves the
    // row right, so the lower indexes come into view.
    const int m = velocity > 1 ? 25 : velocity > 0.5f ? 16 : 10;
    for (std::int32_t k = _current - 1; k >= _current - (m - 1); --k)
      if (k >= 0 && k < count()) Views[static_cast<std::size_t>(k)]->SetActive(true);
  } else if (velocity < 0) {
    const int m = velocity < -1 ? 25 : velocity < -0.5f ? 16 : 10;
    for (std::int32_t k = _current + 1; k <= _current + (m - 1); ++k)
      if (k <= kLastCardIndex && k < count()) Views[static_cast<std::size_t>(k)]->SetActive(true);
  }
}

void FlowView::StopInertia() {
  engine().tweens().Cancel(_tweenInertia);
}

// The animation sits on the pack's first child. Indexes outside the list are ignored, so callers
// can pass _current without checking it.
void FlowView::SetIdle(std::int32_t index, bool running) {
  if (index < 0 || index >= static_cast<std::int32_t>(CloudPacks.size())) return;
  eng::GameObject* pack = CloudPacks[static_cast<std::size_t>(index)].get();
  if (!pack || pack->childCount() == 0) return;
  if (auto* anim = pack->child(0)->GetComponent<eng::IdleAnimation>()) anim->running = running;
}

void FlowView::ViewControlMemory(std::int32_t target) {
  // The name is spoken once the deck has come to rest: its sound can be made ready meanwhile.
  if (VoiceOver && target >= 0 && target < static_cast<std::int32_t>(VO_FlashCard.size()))
    VoiceOver->Preload(VO_FlashCard[static_cast<std::size_t>(target)]);
  // The routine waits before it reads _current, so it sees the new target although FlowWith sets
  // that only after this call.
  StartRoutine(VO_Play());
  for (auto& card : Views)
    if (card) card->SetActive(false);
  SetIdle(_current, false);
  SetIdle(target, true);
  // Each side keeps two neighbours, or three on a tablet, so at most five or seven cards stay
  // active. Near an end there are fewer: target 1 on a phone leaves cards 0 to 3. The whole deck
  // is switched off first, so the order of these steps matters.
  const std::int32_t window = isTablet ? 3 : 2;
  for (std::int32_t k = 1; k <= window; ++k) {
    if (target - k >= 0 && target - k < count())
      Views[static_cast<std::size_t>(target - k)]->SetActive(true);
    if (target + k <= kLastCardIndex && target + k < count())
      Views[static_cast<std::size_t>(target + k)]->SetActive(true);
  }
  Views[static_cast<std::size_t>(target)]->SetActive(true);
}

// At either end the arrow that leads past it slides away by a relative 600. Anywhere between, both
// arrows go to fixed places at x -185 and 185, however far out they were.
void FlowView::HideButtonOnMinMax() {
  eng::Tweens& tweens = engine().tweens();
  if (_current == 0) {
    if (LeftButton)
      tweens.Start({.target = LeftButton.get(),
                    .space = eng::Space::World,
                    .axes = eng::Axes::X(),
                    .to = {-600, 0, 0},
                    .relative = true,
                    .duration = 0.75,
                    .ease = eng::Ease::EaseOutQuad});
  } else if (_current == count() - 1) {
    if (RightButton)
      tweens.Start({.target = RightButton.get(),
                    .space = eng::Space::World,
                    .axes = eng::Axes::X(),
                    .to = {600, 0, 0},
                    .relative = true,
                    .duration = 0.75,
                    .ease = eng::Ease::EaseOutQuad});
  } else {
    if (LeftButton)
      tweens.Start({.target = LeftButton.get(),
                    .axes = eng::Axes::X(),
                    .to = {-185, 0, 0},
                    .duration = 0.5,
                    .ease = eng::Ease::EaseOutQuad});
    if (RightButton)
      tweens.Start({.target = RightButton.get(),
                    .axes = eng::Axes::X(),
                    .to = {185, 0, 0},
                    .duration = 0.5,
                    .ease = eng::Ease::EaseOutQuad});
  }
}

void FlowView::MoveRight() {
  if (stressbutton) return;
  stressbutton = true;
  Invoke(&FlowView::ReleaseButtonStress, 0.275);
  // Wraps around: from card 98 of 99 the next index, 99, is past the end and becomes 0. MoveLeft
  // does the reverse, from 0 to 98.
  FlowButton(_current + 1 >= count() ? 0 : _current + 1);
}

void FlowView::MoveLeft() {
  if (stressbutton) return;
  stressbutton = true;
  Invoke(&FlowView::ReleaseButtonStress, 0.275);
  FlowButton(_current - 1 < 0 ? count() - 1 : _current - 1);
}

// ------------------------------------------------------------------ screen

void FlowView::Awake() {
  VoiceOver = gameObject().GetComponent<eng::AudioSource>();
  // The levels must be read before the toggles below run: a switch stored as off sets the volume
  // to 0, and that would then be kept as the level to return to.
  if (VoiceOver) Init_VO_Level = VoiceOver->volume();
  if (BackGroundMusics) Init_BGM_Level = BackGroundMusics->volume();

  // Applies the stored switches to the sources and buttons, and stores them again.
  Vorn_Init::Of(engine()).VORN_BGM = !Vorn_Init::Of(engine()).VORN_BGM;
  // The toggle flips the flag back, so the stored value survives: on becomes off in the line above
  // and on again here, with volume, button and off mark brought into line.
  ToggleMusic();
  Vorn_Init::Of(engine()).VORN_VO = !Vorn_Init::Of(engine()).VORN_VO;
  ToggleVoiceOver();
  // The buttons show the stored switches from the first frame; only a press fades them.
  if (MusicButton)
    MusicButton->CrossFadeColor(Vorn_Init::Of(engine()).VORN_BGM ? kOnColour : kOffColour, 0, true,
                                false);
  if (VOButton)
    VOButton->CrossFadeColor(Vorn_Init::Of(engine()).VORN_VO ? kOnColour : kOffColour, 0, true,
                             false);

  const eng::Vec2 screen = engine().screenSize();
  // Height over width, for a portrait screen: 1920 by 1080 gives 1.78 and counts as a phone, 960
  // by 640 gives 1.5 and 1024 by 768 gives 1.33, both tablets. Tablets get a farther clip plane
  // and the wider window of active cards.
  const float ratio = screen.y / screen.x;
  float farClip = 6.5f;
  if (static_cast<double>(ratio) >= 1.7) {
    engine().log().Info("16:9");
    farClip = 5.8f;
    isTablet = false;
  } else if (ratio >= 1.5f) {
    engine().log().Info("3:2");
    isTablet = true;
  } else {
    engine().log().Info("4:3");
    isTablet = true;
  }
  if (eng::Camera* cam = engine().mainCamera()) cam->farClipPlane = farClip;

  // Stays disabled until StartSequence turns it on half a second in, while the deck is first being
  // laid out.
  if (CardFlipSfx) CardFlipSfx->SetEnabled(false);
}

void FlowView::Start() {
  StartRoutine(StartSequence());
}

// Brings the screen up in steps: the flip sound at 0.5 s, the first banner at 1 s, and at 1.5 s
// the idle animation is left running on the current card alone.
eng::Routine FlowView::StartSequence() {
  Vorn_Init::Of(engine()).sceneNum = 2;
  ReportScreen(engine(), "Flash Cards");
  if (TransitionEffect::Of(engine()).isTransitioning) {
    if (RightButton)
      engine().tweens().Start({.target = RightButton.get(),
                               .axes = eng::Axes::X(),
                               .to = {185, 0, 0},
                               .duration = 0.5,
                               .delay = 0.75,
                               .ease = eng::Ease::EaseOutQuad});
    SlideUpTransition(0.05f);
  }
  SetNewClamp();
  co_await eng::WaitSeconds{0.5};

  if (CardFlipSfx) CardFlipSfx->SetEnabled(true);
  co_await eng::WaitSeconds{0.5};

  if (Vorn_Init::Of(engine()).BannerAds_NotLoaded && !VellumoBanner.empty()) {
    const auto b = engine().random().Range(0, static_cast<int>(VellumoBanner.size()));
    rand_banner = b;
    CurrentBanner = b;
    if (eng::GameObject* banner = VellumoBanner[static_cast<std::size_t>(b)].get()) {
      banner->SetActive(true);
      engine().tweens().Start({.target = banner,
                               .axes = eng::Axes::Y(),
                               .fromGiven = true,
                               .from = {0, -1000, 0},
                               .duration = 1,
                               .ease = eng::Ease::EaseOutQuad});
    }
    InvokeRepeating(&FlowView::ShowVellumoBanner, 20, 20);
  }

  // The whole deck stays active from here until the next flow to a card, when ViewControlMemory
  // narrows it again.
  for (auto& card : Views)
    if (card) card->SetActive(true);
  co_await eng::WaitSeconds{0.5};

  for (std::int32_t i = 0; i < static_cast<std::int32_t>(CloudPacks.size()); ++i) SetIdle(i, false);
  SetIdle(_current, true);
}

// Speaks the card that is current after the wait, not the one current at the start. When several
// flows follow quickly, their routines all see the same card, and the isPlaying check keeps a
// later one from starting it again.
eng::Routine FlowView::VO_Play() {
  co_await eng::WaitSeconds{0.5};
  if (stressbutton || _current < 0 || _current >= static_cast<std::int32_t>(VO_FlashCard.size()))
    co_return;
  const eng::Clip& clip = VO_FlashCard[static_cast<std::size_t>(_current)];
  if (!clip || !VoiceOver) co_return;
  VoiceOver->SetClip(clip);
  if (VoiceOver->isPlaying()) co_return;
  VoiceOver->Play();
  NoteHeard();
}

// Unlike VO_Play this starts at once, but a tap while something is still being spoken does
// nothing.
void FlowView::PlayVO() {
  if (!VoiceOver || VoiceOver->isPlaying()) return;
  VoiceOver->SetClip(_current >= 0 && _current < static_cast<std::int32_t>(VO_FlashCard.size())
                         ? VO_FlashCard[static_cast<std::size_t>(_current)]
                         : nullptr);
  VoiceOver->Play();
  NoteHeard();
}

void FlowView::PlayMeaning() {
  if (!VoiceOver) return;
  const auto& clips = Vorn_Init::Of(engine()).isEnglish ? VO_Meaning_EN : VO_Meaning_MY;
  if (_current < 0 || _current >= static_cast<std::int32_t>(clips.size())) return;
  const eng::Clip& clip = clips[static_cast<std::size_t>(_current)];
  // Checked before Stop, so a meaning without a clip doesn't cut off the name being spoken.
  // Meanings are not passed to NoteHeard; only names count as heard.
  if (!clip) return;
  // The child asked for the meaning: it takes the place of a name still being spoken.
  VoiceOver->Stop();
  VoiceOver->SetClip(clip);
  VoiceOver->Play();
}

void FlowView::NoteHeard() {
  // A muted voice-over is not heard.
  if (!Vorn_Init::Of(engine()).VORN_VO) return;
  if (LearningRecord* record = Learning(engine())) record->Heard(_current, engine().Now());
}

void FlowView::ToggleMusic() {
  Vorn_Init::Of(engine()).VORN_BGM = !Vorn_Init::Of(engine()).VORN_BGM;
  const bool on = Vorn_Init::Of(engine()).VORN_BGM;
  // The preference is stored inverted: 0 means on and 1 means off. The same holds for the
  // voice-over.
  engine().prefs().SetInt(prefs_keys::kBackgroundMusic, on ? 0 : 1);
  if (BackGroundMusics) BackGroundMusics->SetVolume(on ? Init_BGM_Level : 0);
  // Off means no music at all, also the tail of the screen before still fading out.
  if (!on) SilenceFadingMusic(engine());
  if (MusicButton) MusicButton->CrossFadeColor(on ? kOnColour : kOffColour, 0.25, true, false);
  if (MusicOffMark) MusicOffMark->SetActive(!on);
}

void FlowView::ToggleVoiceOver() {
  Vorn_Init::Of(engine()).VORN_VO = !Vorn_Init::Of(engine()).VORN_VO;
  const bool on = Vorn_Init::Of(engine()).VORN_VO;
  engine().prefs().SetInt(prefs_keys::kVoiceOver, on ? 0 : 1);
  // Off only mutes the source. A name still plays silently, which is why NoteHeard checks the
  // switch itself.
  if (VoiceOver) VoiceOver->SetVolume(on ? Init_VO_Level : 0);
  if (VOButton) VOButton->CrossFadeColor(on ? kOnColour : kOffColour, 0.25, true, false);
  if (VOOffMark) VOOffMark->SetActive(!on);
}

void FlowView::ShowVellumoBanner() {
  const int n = static_cast<int>(VellumoBanner.size());
  // With a single banner there is nothing to swap to: it simply stays.
  if (n < 2) return;
  eng::Tweens& tweens = engine().tweens();
  if (CurrentBanner >= 0 && CurrentBanner < n)
    if (eng::GameObject* old = VellumoBanner[static_cast<std::size_t>(CurrentBanner)].get())
      tweens.Start({.target = old, .axes = eng::Axes::X(), .to = {-600, 0, 0}, .duration = 1});
  // Draws again until the banner differs from the current one. This can end only with two or more
  // banners, which the early return above ensures.
  do {
    rand_banner = engine().random().Range(0, n);
  } while (rand_banner == CurrentBanner);
  CurrentBanner = rand_banner;
  eng::GameObject* next = VellumoBanner[static_cast<std::size_t>(CurrentBanner)].get();
  if (!next) return;
  next->SetActive(true);
  next->SetAsLastSibling();
  // A banner shown before was left at x -600, so it is put back to the centre before it slides in
  // from 600.
  next->localPosition = {0, next->localPosition.y, 0};
  tweens.Start({.target = next,
                .axes = eng::Axes::X(),
                .fromGiven = true,
                .from = {600, 0, 0},
                .duration = 1});
}

void FlowView::ProductSelect(int i) {
  const std::string name = OpenPromotedProduct(engine(), i);
  ReportEvent(engine(), "Flash Card", "Banner Ads", name);
}

void FlowView::FixedUpdate() {
  if (!engine().input().GetKeyUp(eng::Key::Escape)) return;
  // The grown-up gate is ours, over the screen: the back key closes it first, as a phone's
  // back closes the sheet on top; only the next one leaves.
  if (ParentalGate::CloseOpenGate(engine())) return;
  // The counter lets only the first press leave, so pressing again while the screen is closing
  // doesn't call BackHome twice. A press that closed the gate returned earlier and isn't counted.
  if (nativeback++ == 0) BackHome();
}
