#include "home/home_manager.h"

#include "app/curtain.h"
#include "app/vorn_init.h"
#include "audio/background_music.h"
#include "engine/engine.h"

void HomeManager::Awake() {
  if (!TransitionEffect::isTransitioning) return;
  TransitionEffect::isTransitioning = false;
  if (SifatraTransition) SifatraTransition->localPosition = {0, 0, 0};
  FromSifatra();
}

void HomeManager::FromSifatra() {
  if (SifatraTransition) curtain::Open(*SifatraTransition, 0.75, 0);
  StartRoutine(DelayDeactivateTransition(1.0f));
}

eng::Routine HomeManager::DelayDeactivateTransition(float delay) {
  return curtain::PutAwayAfter(SifatraTransition, delay);
}

void HomeManager::Start() {
  Vorn_Init::sceneNum = 1;
  ReportScreen("Homepage");
  SetStartDate();
  DayPassed = GetDaysPassed(engine());
  if (!engine().prefs().HasKey(prefs_keys::kRatingCyclePopup))
    engine().prefs().SetInt(prefs_keys::kRatingCyclePopup, 1);
}

void HomeManager::FixedUpdate() {
  if (engine().input().GetKeyUp(eng::Key::Escape)) ExitAppPopup();
}

void HomeManager::Leave(const std::string& action, bool toFlashCards) {
  ReportEvent("Homepage", action);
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

eng::Routine HomeManager::DelaySifatra(float time) {
  return curtain::LoadSceneAfter(engine(), time, "2_FlashCard");
}

eng::Routine HomeManager::DelayMiniGame(float time) {
  return curtain::LoadSceneAfter(engine(), time, "3_MiniGame");
}

void HomeManager::RemoveBackgroundMusic() {
  ::RemoveBackgroundMusic(engine());
}

void HomeManager::ExitAppPopup() {
  eng::AlertDialogSpec spec{"Exit application", "Are you sure?", "Yes", "No", std::nullopt};
  eng::Ref<HomeManager> self(this);
  eng::Engine* e = &engine();
  engine().bridge().ShowAlertDialog(spec,
                                    [self, e](int, eng::DialogButton b) {
                                      if (b == eng::DialogButton::Positive) {
                                        if (self) self->OnDialogClose();
                                      } else if (b == eng::DialogButton::Negative) {
                                        e->log().Info("Canceled exit");
                                      }
                                    },
                                    {});
}

void HomeManager::OnDialogClose() {
  ReportEvent("Homepage", "Exit App by native back button");
  StartRoutine(OnExitApp());
}

eng::Routine HomeManager::OnExitApp() {
  co_await eng::WaitSeconds{0.5};
  engine().Quit();
}

void HomeManager::SetStartDate() {
  eng::PrefsStore& prefs = engine().prefs();
  const eng::LocalDateTime now = engine().Now();
  if (prefs.HasKey(prefs_keys::kDateInitialized)) {
    startDate =
        prefs.GetDate(prefs_keys::kDateInitialized, eng::LocalDateTime::zero(), now.offsetMinutes);
    engine().log().Info("Start Date Already Have - " + eng::FormatDateText(startDate));
  } else {
    startDate = now;
    engine().log().Info("Start Date First Time - " + eng::FormatDateText(startDate));
    prefs.SetDate(prefs_keys::kDateInitialized, startDate);
  }
}

std::int32_t HomeManager::GetDaysPassed(const eng::Engine& engine) {
  today = engine.Now();
  return eng::WholeDaysBetween(startDate, today);
}

void HomeManager::RemindMeLater() {
  eng::PrefsStore& prefs = engine().prefs();
  startDate = engine().Now();
  prefs.SetDate(prefs_keys::kDateInitialized, startDate);
  const std::int32_t c = prefs.GetInt(prefs_keys::kRatingCyclePopup, 0);
  const std::int32_t next = c >= 30 ? 60 : c >= 1 ? 7 : 1;
  prefs.SetInt(prefs_keys::kRatingCyclePopup, next);
  engine().log().Info("Rating Day Cycle Set To: " + std::to_string(next));
}

void HomeManager::RateNow() {
  eng::PrefsStore& prefs = engine().prefs();
  startDate = engine().Now();
  prefs.SetDate(prefs_keys::kDateInitialized, startDate);
  const std::int32_t c = prefs.GetInt(prefs_keys::kRatingCyclePopup, 0);
  prefs.SetInt(prefs_keys::kRatingCyclePopup, c < 30 ? 30 : 60);
}
