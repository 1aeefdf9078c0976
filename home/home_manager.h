#pragma once
#include <cstdint>
#include <string>

#include "engine/component.h"
#include "engine/date_time.h"
#include "engine/game_object.h"
#include "engine/ui.h"

// The home screen's controller: reports the screen, keeps the rating-cycle bookkeeping, asks
// before the back key leaves the app, and opens the flash cards or the mini game through the
// curtain.
class HomeManager : public eng::Component {
  VORN_COMPONENT(HomeManager)
  eng::Ref<eng::GameObject> SifatraTransition;      // the curtain
  eng::Ref<eng::GameObject> SprinkleEffectManager;  // touch sparkles, removed when leaving

  void Awake() override;  // arrival through the curtain
  void Start() override;
  void FixedUpdate() override;

  void Sifatra();
  void MiniGame();
  void PopupMiniGame() { MiniGame(); }
  void ExitAppPopup();
  void OnDialogClose();

  void FromSifatra();
  eng::Routine DelayDeactivateTransition(float delay);
  eng::Routine DelaySifatra(float time);
  eng::Routine DelayMiniGame(float time);
  eng::Routine OnExitApp();
  void RemoveBackgroundMusic();

  // Rating-reminder cycle.
  void SetStartDate();
  [[nodiscard]] static std::int32_t GetDaysPassed(const eng::Engine& engine);
  void RemindMeLater();
  void RateNow();
  void RateApps() {}

  static inline eng::LocalDateTime startDate = eng::LocalDateTime::zero();
  static inline eng::LocalDateTime today = eng::LocalDateTime::zero();
  [[nodiscard]] std::int32_t dayPassed() const { return DayPassed; }

 private:
  void Leave(const std::string& action, bool toFlashCards);

  float AnimTime = 0.5f;
  std::int32_t DayPassed = 0;
  std::string androidAppUrl = "market://details?id=com.vellumotoylume.names99";
  std::string appleId = "0000000000";
};
