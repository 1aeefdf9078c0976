#pragma once
#include <optional>
#include <string>

#include "analytics/analytics_tracker.h"
#include "engine/core/object.h"
#include "engine/scene/component.h"

// Lets scene content report a screen view or an event without code of its own, through the
// analytics client on the object tagged "GA".
class TrackEventManager : public eng::Component {
  VORN_COMPONENT(TrackEventManager)

  bool TrackScreen = false;  // send ScreenName when created
  std::string ScreenName;
  std::optional<std::string> Category;  // of the events GASendEvent sends
  std::optional<std::string> Action;

  void Awake() override;
  [[nodiscard]] bool NeedsFrameCalls() const override { return false; }

  void GASendScreen(const std::string& TrackScreenName);
  // Sends while at least one of Category, Action and label is given; the rest stay unset.
  void GASendEvent(const std::optional<std::string>& label);

 private:
  eng::Ref<AnalyticsTracker> GoogleAnalytics_Sifatra;  // looked up once, when created
};
