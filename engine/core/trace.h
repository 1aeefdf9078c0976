#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/json.h"

namespace eng {

// What the app does that a person or a test may want to see: log lines, analytics hits,
// preference writes, bridge calls, scene loads, audio. The automation driver prints each
// event as one JSON line; tests read them back.
struct TraceEvent {
  double t = 0;      // game seconds since launch
  std::string kind;  // "log", "screen_view", "event", "pref", "bridge", "scene", "audio", ...
  Json::Object fields;

  [[nodiscard]] const Json& operator[](const std::string& key) const;
  [[nodiscard]] std::string toJsonLine() const;
};

class Trace {
 public:
  using Listener = std::function<void(const TraceEvent&)>;

  void Emit(std::string kind, Json::Object fields);
  void SetClock(std::function<double()> now) { now_ = std::move(now); }
  int AddListener(Listener l);
  void RemoveListener(int id);

  // Recording is off by default so long desktop runs don't grow without bound.
  void SetRecording(bool on) { recording_ = on; }
  [[nodiscard]] const std::vector<TraceEvent>& events() const { return events_; }
  [[nodiscard]] std::vector<TraceEvent> OfKind(const std::string& kind) const;
  void Clear() { events_.clear(); }

 private:
  std::function<double()> now_;
  std::vector<std::pair<int, Listener>> listeners_;
  int nextId_ = 1;
  bool recording_ = false;
  std::vector<TraceEvent> events_;
};

// The log: plain lines, echoed to the trace as kind "log".
class Log {
 public:
  explicit Log(Trace& trace) : trace_(trace) {}
  void Info(const std::string& text);
  void Error(const std::string& text);

 private:
  Trace& trace_;
};

}  // namespace eng
