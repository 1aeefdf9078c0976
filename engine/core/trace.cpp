/*
 * Stamps events with the current clock, passes each one to the listeners in the order they were
 * added, then stores it if recording is on. With neither a listener nor recording, an event is
 * dropped before the clock is read. Log lines take the same path as any other event.
 */
#include "engine/core/trace.h"

#include <algorithm>
#include <cmath>

namespace eng {

const Json& TraceEvent::operator[](const std::string& key) const {
  static const Json kNull;
  // A linear scan, so the first of two fields with one key wins.
  for (const auto& [k, v] : fields)
    if (k == key) return v;
  return kNull;
}

std::string TraceEvent::toJsonLine() const {
  Json::Object o;
  o.reserve(fields.size() + 2);
  // Millisecond resolution keeps lines short and stable across platforms.
  o.emplace_back("t", std::round(t * 1000.0) / 1000.0);
  o.emplace_back("kind", kind);
  for (const auto& f : fields) o.push_back(f);
  return Json(std::move(o)).dump();
}

void Trace::Emit(std::string kind, Json::Object fields) {
  if (listeners_.empty() && !recording_) return;
  TraceEvent e{now_ ? now_() : 0.0, std::move(kind), std::move(fields)};
  for (auto& [id, l] : listeners_) l(e);
  // The move must come last: the listeners above read the same event by reference.
  if (recording_) events_.push_back(std::move(e));
}

int Trace::AddListener(Listener l) {
  listeners_.emplace_back(nextId_, std::move(l));
  return nextId_++;
}

void Trace::RemoveListener(int id) {
  std::erase_if(listeners_, [id](const auto& p) { return p.first == id; });
}

std::vector<TraceEvent> Trace::OfKind(const std::string& kind) const {
  std::vector<TraceEvent> out;
  for (const auto& e : events_)
    if (e.kind == kind) out.push_back(e);
  return out;
}

void Log::Info(const std::string& text) {
  trace_.Emit("log", {{"text", text}});
}

void Log::Error(const std::string& text) {
  trace_.Emit("log", {{"text", text}, {"level", "error"}});
}

}  // namespace eng
