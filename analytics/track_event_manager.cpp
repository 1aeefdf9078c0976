/*
 * Passes screen views and events from scene content to the AnalyticsTracker found on the tagged
 * object. Awake does the lookup once, so that object has to exist by then; otherwise the reference
 * stays empty and later sends only log a message. GASendEvent combines the component's Category
 * and Action with the label given by the caller.
 */
#include "analytics/track_event_manager.h"

#include "engine/scene/engine.h"

void TrackEventManager::Awake() {
  eng::GameObject* ga = engine().FindWithTag("GA");
  if (!ga) {
    engine().log().Info("GA Object not Found");
    return;
  }
  GoogleAnalytics_Sifatra = ga->GetComponent<AnalyticsTracker>();
  if (TrackScreen && GoogleAnalytics_Sifatra) {
    GoogleAnalytics_Sifatra->LogScreen(ScreenName);
    engine().log().Info("LogScreen GA : " + ScreenName);
  }
}

void TrackEventManager::GASendScreen(const std::string& TrackScreenName) {
  if (!GoogleAnalytics_Sifatra) {
    engine().log().Info("GAv3 Component is null");
    return;
  }
  GoogleAnalytics_Sifatra->LogScreen(TrackScreenName);
  engine().log().Info("LogScreen GA : " + TrackScreenName);
}

void TrackEventManager::GASendEvent(const std::optional<std::string>& label) {
  if (!GoogleAnalytics_Sifatra) {
    engine().log().Info("GAv3 Component is null");
    return;
  }
  // Tests presence, not content: a Category set to empty text is enough to send, even without
  // Action and label.
  if (!Category && !Action && !label) {
    engine().log().Info("Category, Action or Label is null");
    return;
  }
  EventHitBuilder hit;
  if (Category) hit.SetEventCategory(*Category);
  if (Action) hit.SetEventAction(*Action);
  if (label) hit.SetEventLabel(*label);
  GoogleAnalytics_Sifatra->LogEvent(hit);
  engine().log().Info("-Event Triggered-");
  // In these log lines an unset value and empty text look the same; the hit itself keeps them
  // apart.
  engine().log().Info("Category : " + Category.value_or(""));
  engine().log().Info("Action : " + Action.value_or(""));
  engine().log().Info("Label : " + label.value_or(""));
}
