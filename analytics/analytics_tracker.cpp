#include "analytics/analytics_tracker.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/engine.h"

namespace {
eng::Json OrNull(const std::optional<std::string>& s) {
  return s ? eng::Json(*s) : eng::Json();
}
}  // namespace

void AnalyticsTracker::Awake() {
  engine().DontDestroyOnLoad(gameObject());
}

void AnalyticsTracker::LogScreen(const std::string& screenName) {
  engine().trace().Emit("screen_view", {{"name", screenName}});
  Append(eng::Json(eng::Json::Object{{"hit", "screen_view"}, {"name", screenName}}).dump());
}

void AnalyticsTracker::LogEvent(const EventHitBuilder& hit) {
  engine().trace().Emit("event", {{"category", OrNull(hit.category)},
                                  {"action", OrNull(hit.action)},
                                  {"label", OrNull(hit.label)}});
  Append(eng::Json(eng::Json::Object{{"hit", "event"},
                                     {"category", OrNull(hit.category)},
                                     {"action", OrNull(hit.action)},
                                     {"label", OrNull(hit.label)}})
             .dump());
}

void AnalyticsTracker::Append(const std::string& line) {
  const std::string& dir = engine().config().dataDir;
  if (dir.empty()) return;
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  std::ofstream out(dir + "/analytics.jsonl", std::ios::app);
  // The local date, not the time of day: enough for a parent to read, nothing more.
  const auto civil = eng::ToCivil(engine().Now());
  char date[16];
  std::snprintf(date, sizeof date, "%04d-%02d-%02d", static_cast<int>(civil.year), civil.month,
                civil.day);
  out << line.substr(0, line.size() - 1) << ",\"date\":\"" << date << "\"}\n";
  if (!out) engine().log().Error("Couldn't write the usage report " + dir + "/analytics.jsonl");
}
