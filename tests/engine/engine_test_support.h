#pragma once
// Shared set-up of the engine tests: a headless engine on the virtual clock, a journal that
// components write their lifecycle calls into, and frame stepping at 60 frames a second.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/backends/headless/headless_backend.h"
#include "engine/scene/engine.h"
#include "tests/support/temp_dir.h"

namespace eng::test {

inline constexpr double kFrame = 1.0 / 60;

inline EngineConfig ConfigIn(const std::string& dir) {
  EngineConfig config;
  config.assetRoot = dir;
  config.prefsPath = dir + "/prefs.txt";
  return config;
}

// What the components of a test did, in the order they did it.
using Journal = std::vector<std::string>;

// Writes every lifecycle call it gets into the journal as "<label>.<Call>".
class Probe : public Component {
  VORN_COMPONENT(Probe)
  Probe() = default;
  Probe(Journal& j, std::string l) : journal(&j), label(std::move(l)) {}

  Journal* journal = nullptr;
  std::string label;
  bool logFrames = true;  // FixedUpdate and Update too
  int fixedTicks = 0;
  int updates = 0;

  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void FixedUpdate() override {
    ++fixedTicks;
    if (logFrames) Note("FixedUpdate");
  }
  void Update() override {
    ++updates;
    if (logFrames) Note("Update");
  }
  void OnDisable() override { Note("OnDisable"); }
  void OnApplicationPause(bool paused) override {
    Note(paused ? "OnApplicationPause(true)" : "OnApplicationPause(false)");
  }
  void OnApplicationQuit() override { Note("OnApplicationQuit"); }
  void OnDestroy() override { Note("OnDestroy"); }

 private:
  void Note(const char* call) {
    if (journal) journal->push_back(label + "." + call);
  }
};

class EngineTest : public ::testing::Test {
 protected:
  EngineTest()
      : journal_(),
        backend_({720, 1280}, LocalDateTime::fromCivil(2026, 1, 1, 10, 0, 0, 0, 480)),
        engine_(backend_, ConfigIn(dir_)) {
    backend_.virtualClock().Follow(&engine_.time());
    engine_.trace().SetRecording(true);
  }

  // A build list of one scene, "Main", and its first frame (which loads it at time 0).
  void Run(std::function<void(Engine&)> build) {
    engine_.SetBuildList({{"Main", std::move(build)}});
    Frames(1);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine_.Step(kFrame);
  }
  // Steps whole frames until `seconds` more game time has passed (to the nearest frame).
  void Seconds(double seconds) { Frames(static_cast<int>(std::lround(seconds / kFrame))); }

  [[nodiscard]] std::vector<std::string> LogLines() {
    std::vector<std::string> out;
    for (const auto& e : engine_.trace().OfKind("log")) out.push_back(e["text"].str());
    return out;
  }

  [[nodiscard]] static Journal Only(const Journal& j, const std::string& call) {
    Journal out;
    for (const auto& line : j)
      if (line.size() > call.size() && line.ends_with("." + call)) out.push_back(line);
    return out;
  }

  Journal journal_;  // before the engine: its teardown still writes here
  testsupport::TempDir tmp_{"engine-test"};
  const std::string dir_ = tmp_.path();
  HeadlessBackend backend_;
  Engine engine_;
};

}  // namespace eng::test
