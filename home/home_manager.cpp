/*
 * Runs the home screen: it lifts the curtain on arrival, decides whether to ask for a rating,
 * slides the information panel in and out, and leaves for other scenes or the exit. Button presses
 * land in short methods that start a tween or fade and then a routine that waits it out before
 * hiding an object, loading a scene or quitting. Dialog answers take a longer path: they are
 * posted to an inbox that Update drains. The rating cycle is spread over stored preferences, which
 * outlive a launch, and a record in the engine's context that Start must fill before days are
 * counted.
 */
#include "home/home_manager.h"

#include <algorithm>
#include <optional>

#include "app/curtain.h"
#include "app/parental_gate.h"
#include "app/product_links.h"
#include "app/scene_names.h"
#include "app/store_links.h"
#include "app/vorn_init.h"
#include "audio/background_music.h"
#include "dialogs/native_dialog_manager.h"
#include "engine/scene/engine.h"
#include "home/social_links.h"

// Plays the arrival when another screen left the transition flag set. The flag is cleared at once
// so that one departure gives one arrival, and the curtain is moved to the centre before it starts
// to open.
void HomeManager::Awake() {
  if (!TransitionEffect::Of(engine()).isTransitioning) return;
  TransitionEffect::Of(engine()).isTransitioning = false;
  if (SifatraTransition) SifatraTransition->localPosition = {0, 0, 0};
  FromSifatra();
}

// The curtain opens in 0.75 s and is put away at 1.0 s, so the movement has ended before the
// object goes.
void HomeManager::FromSifatra() {
  if (SifatraTransition) curtain::Open(*SifatraTransition, 0.75, 0);
  StartRoutine(DelayDeactivateTransition(1.0f));
}

eng::Routine HomeManager::DelayDeactivateTransition(float delay) {
  return curtain::PutAwayAfter(engine(), SifatraTransition, delay);
}

// The order matters: SetStartDate fills the shared start date, GetDaysPassed subtracts it from
// today, and RatingDue compares the result with the stored cycle.
void HomeManager::Start() {
  Vorn_Init::Of(engine()).sceneNum = 1;
  ReportScreen(engine(), "Homepage");
  SetStartDate();
  DayPassed = GetDaysPassed(engine());
  // Only a missing cycle is seeded with one day; a longer one chosen earlier survives the restart.
  if (!engine().prefs().HasKey(prefs_keys::kRatingCyclePopup))
    engine().prefs().SetInt(prefs_keys::kRatingCyclePopup, 1);
  if (RatingDue()) ShowRatingPrompt();
}

void HomeManager::FixedUpdate() {
  if (!engine().input().GetKeyUp(eng::Key::Escape)) return;
  // The grown-up gate and the rating prompt are ours, over the screen: the back key closes the
  // one on top first, as a phone's back closes its top sheet. The information panel is the
  // screen's own and stays open under the exit question.
  if (ParentalGate::CloseOpenGate(engine())) return;
  // Back on the prompt counts as "Later": it restarts the cycle as well as hiding the prompt.
  if (RatingPrompt && RatingPrompt->activeSelf()) {
    LaterFromPrompt();
    return;
  }
  ExitAppPopup();
}

void HomeManager::Update() {
  inbox_->Drain();
}

void HomeManager::OnDestroy() {
  dialogs_.CloseAll();
}

// ---------------------------------------------------------------- information panel

void HomeManager::InfoOpen() {
  ReportEvent(engine(), "Homepage", "Infobox Popup");
  AnimTime = 0.5f;
  if (InfoBox) {
    InfoBox->SetActive(true);
    // The target is in world space because the scene's holder stands at x 200: a local x of 0
    // would stop the panel 200 units right of the centre. InfoClose returns it to local x 600, its
    // resting place.
    engine().tweens().Start({.target = InfoBox.get(),
                             .space = eng::Space::World,
                             .axes = eng::Axes::X(),
                             .to = {0, 0, 0},
                             .duration = AnimTime,
                             .ease = eng::Ease::EaseOutExpo});
  }
  OpenPopup(AnimTime);
}

void HomeManager::InfoClose() {
  AnimTime = 0.5f;
  if (InfoBox)
    engine().tweens().Start({.target = InfoBox.get(),
                             .axes = eng::Axes::X(),
                             .to = {600, 0, 0},
                             .duration = AnimTime,
                             .ease = eng::Ease::EaseOutExpo});
  // The panel stays active for the length of its slide; deactivating it here would make it vanish
  // instead of moving out.
  StartRoutine(delayCloseInfo(AnimTime));
  ClosePopup(AnimTime);
}

eng::Routine HomeManager::delayCloseInfo(float time) {
  co_await eng::WaitSeconds{time};
  if (InfoBox) InfoBox->SetActive(false);
}

// Both pages stay active and the last sibling is drawn on top, so choosing a tab just reorders
// them. This relies on each page having an opaque, touch-catching sheet.
void HomeManager::SwitchContent_01() {
  if (Info_Tab1) Info_Tab1->SetAsLastSibling();
}

void HomeManager::SwitchContent_02() {
  if (Info_Tab2) Info_Tab2->SetAsLastSibling();
}

// The flag makes a repeated call harmless and is set even when there is no dim layer. The
// zero-length fade sets the starting alpha to 0, so the second one runs from clear to 0.65 in half
// a second.
void HomeManager::OpenPopup(float /*time*/) {
  if (isOpenPopup) return;
  isOpenPopup = true;
  if (!BlackBackgroundPopup) return;
  BlackBackgroundPopup->gameObject().SetActive(true);
  BlackBackgroundPopup->CrossFadeAlpha(0, 0, true);
  BlackBackgroundPopup->CrossFadeAlpha(0.65f, 0.5, true);
}

void HomeManager::ClosePopup(float time) {
  if (!isOpenPopup) return;
  if (BlackBackgroundPopup) {
    BlackBackgroundPopup->CrossFadeAlpha(0.65f, 0, true);
    BlackBackgroundPopup->CrossFadeAlpha(0, 0.5, true);
  }
  StartRoutine(DelayClosePopup(time));
}

// Ends what ClosePopup began: the layer is switched off once the wait is over, and isOpenPopup
// stays true until then.
eng::Routine HomeManager::DelayClosePopup(float timefade) {
  co_await eng::WaitSeconds{timefade};
  if (BlackBackgroundPopup) BlackBackgroundPopup->gameObject().SetActive(false);
  isOpenPopup = false;
}

// ---------------------------------------------------------------- outbound links

void HomeManager::ProductSelect(int i) {
  const std::string name = OpenPromotedProduct(engine(), i);
  ReportEvent(engine(), "Infobox", name);
}

void HomeManager::GoToToylume() {
  ReportEvent(engine(), "Infobox", "Vellumo Toylume Website");
  engine().bridge().OpenURL(store_links::kWebsite);
}

void HomeManager::FollowFacebook() {
  if (checkPackageAppIsPresent(social_links::kFacebookPackage))
    engine().bridge().OpenURL(social_links::kFacebookAppPage);
  else
    engine().bridge().OpenURL(social_links::kFacebookWebPage);
}

bool HomeManager::checkPackageAppIsPresent(const std::string& package) {
  // Asked afresh every time: apps come and go while the app runs.
  for (const std::string& installed : engine().bridge().InstalledPackages())
    if (installed == package) return true;
  return false;
}

// ---------------------------------------------------------------- decorations

void HomeManager::FlyMosque() {
  if (MosqueInAction) return;
  MosqueInAction = true;
  if (Mosque)
    engine().tweens().Start({.target = Mosque.get(),
                             .axes = eng::Axes::Y(),
                             .to = {0, 98, 0},
                             .duration = 8,
                             .delay = 5,
                             .ease = eng::Ease::Linear});
}

// The scene binds a tap to this and then to FlyMosque, in that order: clearing the flag here is
// what lets the next rise start. The bounce takes 1 s and the new rise waits 5 s, so the two do
// not compete for y.
void HomeManager::ReleaseMosque() {
  if (!MosqueInAction) return;
  if (Mosque) {
    // Without this a rise still pending or under way would go on driving y against the fall.
    engine().tweens().CancelAll(*Mosque);
    engine().tweens().Start({.target = Mosque.get(),
                             .axes = eng::Axes::Y(),
                             .to = {0, -7, 0},
                             .duration = 1,
                             .ease = eng::Ease::EaseOutBounce});
  }
  MosqueInAction = false;
}

// The streak sweeps from x -245 to 245 in 0.75 s, and DelayShine sets it back at 1.0 s, after the
// tween has ended and before the scene's next call, 4 s apart.
void HomeManager::Shine() {
  if (ToylumeButton)
    engine().tweens().Start({.target = ToylumeButton.get(),
                             .axes = eng::Axes::X(),
                             .to = {245, 0, 0},
                             .duration = 0.75,
                             .ease = eng::Ease::EaseOutExpo});
  StartRoutine(DelayShine());
}

eng::Routine HomeManager::DelayShine() {
  co_await eng::WaitSeconds{1.0};
  if (ToylumeButton) ToylumeButton->localPosition = {-245, 0, 0};
}

// Common way out to the cards and the quiz. Both waits come to 1.0 s (0.5 + 0.5 and 0.5 * 2),
// which leaves half a second after the curtain has closed before the scene is loaded.
void HomeManager::Leave(const std::string& action, bool toFlashCards) {
  ReportEvent(engine(), "Homepage", action);
  if (SprinkleEffectManager) engine().Destroy(*SprinkleEffectManager);
  RemoveBackgroundMusic();
  AnimTime = 0.5f;
  if (SifatraTransition) curtain::Close(*SifatraTransition, AnimTime, 0);
  if (toFlashCards)
    StartRoutine(DelaySifatra(AnimTime + 0.5f));
  else
    StartRoutine(DelayMiniGame(AnimTime * 2));
}

void HomeManager::Sifatra() {
  Leave("99 Names", true);
}
void HomeManager::MiniGame() {
  Leave("Mini Game", false);
}

void HomeManager::StarSky() {
  ReportEvent(engine(), "Homepage", "Star Sky");
  if (SprinkleEffectManager) engine().Destroy(*SprinkleEffectManager);
  RemoveBackgroundMusic();
  AnimTime = 0.5f;
  if (SifatraTransition) curtain::Close(*SifatraTransition, AnimTime, 0);
  StartRoutine(curtain::LoadSceneAfter(engine(), AnimTime + 0.5f, scene_names::kStarSky));
}

eng::Routine HomeManager::DelaySifatra(float time) {
  return curtain::LoadSceneAfter(engine(), time, scene_names::kFlashCard);
}

eng::Routine HomeManager::DelayMiniGame(float time) {
  return curtain::LoadSceneAfter(engine(), time, scene_names::kMiniGame);
}

void HomeManager::RemoveBackgroundMusic() {
  ::RemoveBackgroundMusic(engine());
}

void HomeManager::ExitAppPopup() {
  auto options = std::make_shared<DialogDisplayOptions>();
  const bool english = Vorn_Init::Of(engine()).isEnglish;
  options->title = english ? "Exit application" : "Keluar aplikasi";
  options->message = english ? "Are you sure?" : "Adakah anda pasti?";
  const eng::Ref<HomeManager> self(this);
  eng::Engine* e = &engine();
  // The platform may answer on its own thread; the inbox runs the answer on the main thread.
  const std::weak_ptr<dialogs::MainThreadInbox> inbox = inbox_;
  options->positiveLabel = english ? "Yes" : "Ya";
  // The callback holds the inbox weakly: the screen owns it, so an answer that comes after the
  // screen is gone finds no inbox and is dropped.
  options->onPositive = [inbox, self] {
    if (auto in = inbox.lock())
      in->Post([self] {
        // Tested when the job runs, not when it is posted, since the screen may be destroyed in
        // between.
        if (self) self->OnDialogClose();
      });
  };
  options->negativeLabel = english ? "No" : "Tidak";
  options->onNegative = [inbox, e] {
    if (auto in = inbox.lock()) in->Post([e] { e->log().Info("Canceled exit"); });
  };
  // Kept so that OnDestroy can close a question still open when the screen goes.
  dialogs_.Keep(NativeDialogManager::Display(engine(), options));
}

void HomeManager::OnDialogClose() {
  ReportEvent(engine(), "Homepage", "Exit App by native back button");
  StartRoutine(OnExitApp());
}

eng::Routine HomeManager::OnExitApp() {
  co_await eng::WaitSeconds{0.5};
  engine().Quit();
}

void HomeManager::SetStartDate() {
  eng::PrefsStore& prefs = engine().prefs();
  const eng::LocalDateTime now = engine().Now();
  // A stored date that cannot be read counts as none: the cycle starts again now, rather than
  // in the year 1 (which would make every start look long overdue).
  const eng::Result<eng::LocalDateTime> stored =
      prefs.HasKey(prefs_keys::kDateInitialized)
          ? eng::ParseDateText(prefs.GetString(prefs_keys::kDateInitialized), now.offsetMinutes)
          : eng::Failure{"no start date"};
  // True for a missing or unreadable date; RatingDue then stays quiet for this visit.
  cycleStartedNow_ = !stored;
  eng::LocalDateTime& startDate = SharedOf(engine()).startDate;
  if (stored) {
    startDate = *stored;
    engine().log().Info("Start Date Already Have - " + eng::FormatDateText(startDate));
  } else {
    startDate = now;
    engine().log().Info("Start Date First Time - " + eng::FormatDateText(startDate));
    prefs.SetDate(prefs_keys::kDateInitialized, startDate);
  }
}

HomeManager::Shared& HomeManager::SharedOf(eng::Engine& engine) {
  return engine.context().Get<Shared>();
}

// Also refreshes the shared "today". Call SetStartDate first: until then startDate is the zero
// date and the count means nothing.
std::int32_t HomeManager::GetDaysPassed(eng::Engine& engine) {
  Shared& shared = SharedOf(engine);
  shared.today = engine.Now();
  return eng::WholeDaysBetween(shared.startDate, shared.today);
}

void HomeManager::RemindMeLater() {
  eng::PrefsStore& prefs = engine().prefs();
  eng::LocalDateTime& startDate = SharedOf(engine()).startDate;
  startDate = engine().Now();
  prefs.SetDate(prefs_keys::kDateInitialized, startDate);
  const std::int32_t c = prefs.GetInt(prefs_keys::kRatingCyclePopup, 0);
  // Postponing restarts the count from now with a new length: 1 or 7 gives 7, 30 or 60 gives 60,
  // and a missing or zero cycle gives 1.
  const std::int32_t next = c >= 30 ? 60 : c >= 1 ? 7 : 1;
  prefs.SetInt(prefs_keys::kRatingCyclePopup, next);
  engine().log().Info("Rating Day Cycle Set To: " + std::to_string(next));
}

void HomeManager::RateNow() {
  eng::PrefsStore& prefs = engine().prefs();
  eng::LocalDateTime& startDate = SharedOf(engine()).startDate;
  startDate = engine().Now();
  prefs.SetDate(prefs_keys::kDateInitialized, startDate);
  const std::int32_t c = prefs.GetInt(prefs_keys::kRatingCyclePopup, 0);
  // Rating earns a longer pause than postponing: a cycle of 1 or 7 becomes 30, and 30 or more
  // becomes 60.
  prefs.SetInt(prefs_keys::kRatingCyclePopup, c < 30 ? 30 : 60);
}

// ---------------------------------------------------------------- rating prompt

bool HomeManager::RatingDue() const {
  if (cycleStartedNow_ || Vorn_Init::Of(engine()).ratingPromptShown) return false;
  const std::int32_t cycle = engine().prefs().GetInt(prefs_keys::kRatingCyclePopup, 1);
  // A stored 0 or negative cycle counts as 1, so the prompt cannot come up on the day the cycle
  // began. With a cycle of 7, six days passed is too early and seven is due.
  return DayPassed >= std::max(cycle, 1);
}

void HomeManager::ShowRatingPrompt() {
  // Kept outside this screen, so coming back to the home screen does not ask again.
  Vorn_Init::Of(engine()).ratingPromptShown = true;
  if (RatingPrompt) RatingPrompt->SetActive(true);
}

void HomeManager::HideRatingPrompt() {
  if (RatingPrompt) RatingPrompt->SetActive(false);
}

void HomeManager::RateFromPrompt() {
  HideRatingPrompt();
  engine().bridge().OpenURL(androidAppUrl);
  RateNow();
  ReportEvent(engine(), "Homepage", "Rate Now");
}

// Shared by the "Later" button, the close button and the back key, so each way of dismissing the
// prompt postpones it.
void HomeManager::LaterFromPrompt() {
  HideRatingPrompt();
  RemindMeLater();
  ReportEvent(engine(), "Homepage", "Remind Me Later");
}
