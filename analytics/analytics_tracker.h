#pragma once
#include <optional>
#include <string>

#include "engine/scene/component.h"

// An analytics event as the client takes it: category, action and an optional label.
class EventHitBuilder {
 public:
  EventHitBuilder& SetEventCategory(std::string c) {
    category = std::move(c);
    return *this;
  }
  EventHitBuilder& SetEventAction(std::string a) {
    action = std::move(a);
    return *this;
  }
  EventHitBuilder& SetEventLabel(std::string l) {
    label = std::move(l);
    return *this;
  }
  std::optional<std::string> category, action, label;
};

// The analytics client of the app. Each hit is one JSON line in analytics.jsonl in the data
// folder (and a trace event). Nothing that identifies the child or the device is recorded.
// A hit that cannot be written is dropped; the first of a run of such failures is logged.
class AnalyticsTracker : public eng::Component {
  VORN_COMPONENT(AnalyticsTracker)
  void Awake() override;  // keeps its object alive across scene loads
  void LogScreen(const std::string& screenName);
  void LogEvent(const EventHitBuilder& hit);

 private:
  void Append(const std::string& line);
  [[nodiscard]] std::string ReportPath() const;

  bool failing_ = false;  // the last write failed and was logged
};
