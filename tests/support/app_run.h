#pragma once
// A whole app on the headless virtual clock, with every trace event kept from the very first
// (also what the engine logs while it opens the store).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/vorn_init.h"
#include "driver/headless_session.h"
#include "engine/scene/engine.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_launch.h"

namespace apptest {

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void WriteFile(const std::string& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
}

inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

class App {
 public:
  explicit App(const LaunchOptions& o) : s_(o) {}

  // Launches; `beforeFirstFrame` may replace the build list or touch the engine first.
  void Start(const std::function<void(eng::Engine&)>& beforeFirstFrame = {}) {
    s_.Launch([this](const eng::TraceEvent& e) { events_.push_back(e); });
    if (beforeFirstFrame) beforeFirstFrame(s_.engine());
    s_.Frame();
  }
  // Launches and waits until the home screen has started (its first frame has run).
  void StartAtHome() {
    Start();
    s_.Wait(2.6);
  }

  void Run(const std::string& command, std::vector<std::string> args = {}) {
    const eng::Result<void> done = s_.Execute({0, command, std::move(args)});
    ASSERT_TRUE(done) << command << ": " << done.error();
  }
  void Wait(double seconds) { s_.Wait(seconds); }
  void Frame() { s_.Frame(); }
  // Steps frames until `done` holds (checked after each frame); the time then, or -1.
  double FrameUntil(const std::function<bool()>& done, double limit = 10) {
    const double end = now() + limit;
    while (now() < end && !s_.finished()) {
      s_.Frame();
      if (done()) return now();
    }
    return -1;
  }

  [[nodiscard]] double now() { return s_.engine().time().time; }
  [[nodiscard]] HeadlessSession& session() { return s_; }
  [[nodiscard]] eng::Engine& engine() { return s_.engine(); }
  [[nodiscard]] eng::GameObject* At(const std::string& path) {
    return s_.engine().FindByPath(path);
  }

  [[nodiscard]] std::vector<eng::TraceEvent> Of(const std::string& kind, double after = -1) const {
    std::vector<eng::TraceEvent> out;
    for (const auto& e : events_)
      if (e.kind == kind && e.t > after) out.push_back(e);
    return out;
  }
  // When scene `name` was loaded (after `after`), or -1.
  [[nodiscard]] double SceneLoadedAt(const std::string& name, double after = -1) const {
    for (const auto& e : Of("scene", after))
      if (e["name"].str() == name) return e.t;
    return -1;
  }
  [[nodiscard]] int CountScenes(const std::string& name, double after = -1) const {
    int n = 0;
    for (const auto& e : Of("scene", after)) n += e["name"].str() == name;
    return n;
  }
  [[nodiscard]] std::vector<std::string> LogTexts(double after = -1) const {
    std::vector<std::string> out;
    for (const auto& e : Of("log", after)) out.push_back(e["text"].str());
    return out;
  }
  [[nodiscard]] const std::vector<eng::TraceEvent>& events() const { return events_; }

 private:
  std::vector<eng::TraceEvent> events_;  // declared first: the quit step still reaches it
  HeadlessSession s_;
};

inline constexpr double kFrame = HeadlessSession::kFrame;
// Game times come from summed frames; a step may land one frame either side.
inline constexpr double kOneFrame = HeadlessSession::kFrame + 1e-6;

}  // namespace apptest
