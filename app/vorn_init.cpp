/*
 * Opens store pages, hands out this launch's records from the engine's context and sends analytics
 * reports. The report helpers read the tracker from the Vorn_Init record on every call, so they
 * hold no pointer of their own.
 */
#include "app/vorn_init.h"

#include "app/store_links.h"
#include "engine/scene/engine.h"

void Vorn_Init::Go_Zandoo(eng::Engine& engine) {
  // The prefix ends in id=, so the bare package name completes the link.
  engine.bridge().OpenURL(std::string(store_links::kStoreDetails) + store_links::kZandooPackage);
}

void Vorn_Init::Go_Pellavi(eng::Engine& engine) {
  engine.bridge().OpenURL(std::string(store_links::kStoreDetails) + store_links::kPellaviPackage);
}

void Vorn_Init::Go_Corvani(eng::Engine& engine) {
  engine.bridge().OpenURL(std::string(store_links::kStoreDetails) + store_links::kCorvaniPackage);
}

Vorn_Init& Vorn_Init::Of(eng::Engine& engine) {
  return engine.context().Get<Vorn_Init>();
}

TransitionEffect& TransitionEffect::Of(eng::Engine& engine) {
  return engine.context().Get<TransitionEffect>();
}

void ReportScreen(eng::Engine& engine, const std::string& screenName) {
  if (AnalyticsTracker* t = Vorn_Init::Of(engine).AnalyticTracker.get()) t->LogScreen(screenName);
}

void ReportEvent(eng::Engine& engine, const std::string& category, const std::string& action) {
  if (AnalyticsTracker* t = Vorn_Init::Of(engine).AnalyticTracker.get())
    t->LogEvent(EventHitBuilder().SetEventCategory(category).SetEventAction(action));
}

// A separate overload, so that an event without a label leaves it unset instead of sending an
// empty one.
void ReportEvent(eng::Engine& engine, const std::string& category, const std::string& action,
                 const std::string& label) {
  if (AnalyticsTracker* t = Vorn_Init::Of(engine).AnalyticTracker.get())
    t->LogEvent(
        EventHitBuilder().SetEventCategory(category).SetEventAction(action).SetEventLabel(label));
}
