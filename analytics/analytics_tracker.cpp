/*
 * Turns screen views and events into trace events and dated JSON lines in a usage report.
 * LogScreen and LogEvent emit the trace first, then pass a serialized object to Append, which adds
 * the date and writes it through UsageReport. ReportPath is the common switch: without a data
 * folder it is empty, so file work is skipped while tracing goes on. Awake repairs the end of the
 * file before new hits are added to it.
 */
#include "analytics/analytics_tracker.h"

#include <cstdio>
#include <filesystem>

#include "analytics/usage_report.h"

#include "engine/scene/engine.h"

namespace {
// An unset field becomes a default Json value, so it stays distinct from a field set to empty text
// and its key still appears in the line.
eng::Json OrNull(const std::optional<std::string>& s) {
  return s ? eng::Json(*s) : eng::Json();
}
}  // namespace

void AnalyticsTracker::Awake() {
  engine().DontDestroyOnLoad(gameObject());
  const std::string path = ReportPath();
  if (path.empty()) return;
  // Appending goes to the very end of the file, so a torn last line has to go first or the next
  // hit would run into it.
  if (const std::size_t cut = UsageReport(path).CutTornTail(); cut > 0)
    engine().log().Info("Cut an unfinished last line (" + std::to_string(cut) +
                        " bytes) from the usage report " + path);
}

std::string AnalyticsTracker::ReportPath() const {
  const std::string& dir = engine().config().dataDir;
  return dir.empty() ? std::string() : dir + "/analytics.jsonl";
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

// Expects a serialized JSON object with at least one member: the last character is taken to be its
// closing brace.
void AnalyticsTracker::Append(const std::string& line) {
  const std::string path = ReportPath();
  if (path.empty()) return;
  std::error_code ec;
  // The error is ignored here because a folder that could not be made shows up as a failed append
  // below.
  std::filesystem::create_directories(engine().config().dataDir, ec);
  // The local date, not the time of day: enough for a parent to read, nothing more.
  const auto civil = eng::ToCivil(engine().Now());
  char date[16];
  std::snprintf(date, sizeof date, "%04d-%02d-%02d", static_cast<int>(civil.year), civil.month,
                civil.day);
  // Drops the closing brace and adds the date as a last member: {"name":"Home"} becomes
  // {"name":"Home","date":"2026-12-24"}. The date is digits and dashes, so it needs no escaping.
  const eng::Result<void> appended =
      UsageReport(path).Append(line.substr(0, line.size() - 1) + ",\"date\":\"" + date + "\"}");
  if (appended) {
    // A success rearms the log, so a later run of failures is reported once again.
    failing_ = false;
    return;
  }
  if (!failing_)
    engine().log().Error("Couldn't write the usage report " + path + " (" + appended.error() +
                         "); hits are dropped until it can be written again");
  failing_ = true;
}
