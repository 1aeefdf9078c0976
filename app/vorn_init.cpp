#include "app/vorn_init.h"

#include "app/card_request.h"
#include "app/parental_gate.h"
#include "app/store_links.h"
#include "engine/scene/engine.h"

void Vorn_Init::Go_Zandoo(eng::Engine& engine) {
  engine.bridge().OpenURL(std::string(store_links::kStoreDetails) + store_links::kZandooPackage);
}

void Vorn_Init::Go_Pellavi(eng::Engine& engine) {
  engine.bridge().OpenURL(std::string(store_links::kStoreDetails) + store_links::kPellaviPackage);
}

void Vorn_Init::Go_Corvani(eng::Engine& engine) {
  engine.bridge().OpenURL(std::string(store_links::kStoreDetails) + store_links::kCorvaniPackage);
}

void Vorn_Init::ResetForNewRun() {
  VORN_BGM = true;
  VORN_VO = true;
  AnalyticTracker = nullptr;
  isEnglish = true;
  BannerAds_NotLoaded = true;
  sceneNum = 0;
  ratingPromptShown = false;
  ParentalGate::ResetForNewRun();
  TransitionEffect::isTransitioning = false;
  CardRequest::index = -1;
}

void ReportScreen(const std::string& screenName) {
  if (AnalyticsTracker* t = Vorn_Init::AnalyticTracker.get()) t->LogScreen(screenName);
}

void ReportEvent(const std::string& category, const std::string& action) {
  if (AnalyticsTracker* t = Vorn_Init::AnalyticTracker.get())
    t->LogEvent(EventHitBuilder().SetEventCategory(category).SetEventAction(action));
}

void ReportEvent(const std::string& category, const std::string& action, const std::string& label) {
  if (AnalyticsTracker* t = Vorn_Init::AnalyticTracker.get())
    t->LogEvent(
        EventHitBuilder().SetEventCategory(category).SetEventAction(action).SetEventLabel(label));
}
