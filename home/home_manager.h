#pragma once
#include <concepts>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

#include "app/store_links.h"
#include "dialogs/main_thread_inbox.h"
#include "dialogs/native_dialog_manager.h"
#include "engine/io/date_time.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/tween.h"
#include "engine/scene/ui.h"

// The home screen's controller: reports the screen, keeps the rating-cycle bookkeeping, opens
// the information panel over a dim layer, asks before the back key leaves the app, opens the
// maker's links, moves the decorations, and opens the flash cards or the mini game through the
// curtain.
class HomeManager : public eng::Component {
  VORN_COMPONENT(HomeManager)
  eng::Ref<eng::Image> BlackBackgroundPopup;        // dim layer behind the panel
  eng::Ref<eng::GameObject> SifatraTransition;      // the curtain
  eng::Ref<eng::GameObject> InfoBox;                // information panel
  eng::Ref<eng::GameObject> SprinkleEffectManager;  // touch sparkles, removed when leaving
  eng::Ref<eng::GameObject> Info_Tab1;
  eng::Ref<eng::GameObject> Info_Tab2;
  eng::Ref<eng::GameObject> Mosque;
  eng::Ref<eng::GameObject> ToylumeButton;  // the shine on the website button
  eng::Ref<eng::GameObject> RatingPrompt;   // asks the parent for a rating; inactive until due

  void Awake() override;  // arrival through the curtain
  void Start() override;
  void FixedUpdate() override;
  void Update() override;
  void OnDestroy() override;  // the screen's dialogs close with it

  // Information panel.
  void InfoOpen();
  void InfoClose();
  void SwitchContent_01();
  void SwitchContent_02();
  void OpenPopup(float time);
  void ClosePopup(float time);
  eng::Routine DelayClosePopup(float timefade);
  eng::Routine delayCloseInfo(float time);
  [[nodiscard]] bool popupOpen() const { return isOpenPopup; }

  // Leaving.
  void Sifatra();
  void MiniGame();
  void PopupMiniGame() { MiniGame(); }
  void StarSky();  // the sky of names, through the curtain like the other screens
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
  [[nodiscard]] static std::int32_t GetDaysPassed(eng::Engine& engine);
  void RemindMeLater();
  void RateNow();
  void RateApps() {}
  // The prompt that offers them once a cycle is over: "Rate" (past the grown-up gate) opens
  // the product's store page, "Later" and closing postpone.
  [[nodiscard]] bool RatingDue() const;
  void ShowRatingPrompt();
  void RateFromPrompt();
  void LaterFromPrompt();

  // Outbound links.
  void ProductSelect(int i);
  void GoToToylume();
  void FollowFacebook();
  [[nodiscard]] bool checkPackageAppIsPresent(const std::string& package);

  // Decorations.
  void FlyMosque();
  void ReleaseMosque();
  void Shine();
  eng::Routine DelayShine();
  [[nodiscard]] bool mosqueInAction() const { return MosqueInAction; }

  // Shared by every home screen of a launch: one record in the engine's context.
  struct Shared {
    eng::LocalDateTime startDate = eng::LocalDateTime::zero();
    eng::LocalDateTime today = eng::LocalDateTime::zero();
  };
  [[nodiscard]] static Shared& SharedOf(eng::Engine& engine);
  [[nodiscard]] std::int32_t dayPassed() const { return DayPassed; }

 private:
  void Leave(const std::string& action, bool toFlashCards);
  void HideRatingPrompt();

  bool isOpenPopup = false;
  float AnimTime = 0.5f;
  std::string androidAppUrl = std::string(store_links::kStoreDetails) + store_links::kOwnPackage;
  std::string appleId = "0000000000";
  std::int32_t DayPassed = 0;
  bool cycleStartedNow_ = false;  // this start began the cycle (first launch, or a lost date)
  bool MosqueInAction = false;
  // Dialog answers reach the screen here, on the main thread.
  std::shared_ptr<dialogs::MainThreadInbox> inbox_ = std::make_shared<dialogs::MainThreadInbox>();
  ScreenDialogs dialogs_;
};

template <class V, class F>
requires std::same_as<std::remove_const_t<V>, HomeManager::Shared>
void ForEachField(V& v, F&& f) {
  auto& [startDate, today] = v;
  f("startDate", startDate);
  f("today", today);
}
