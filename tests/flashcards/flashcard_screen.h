#pragma once
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/vorn_init.h"
#include "engine/scene/audio.h"
#include "engine/scene/ui.h"
#include "flashcards/flow_view.h"
#include "tests/support/screen_test.h"

// The app on the virtual clock, opened straight on the flash cards after the start-up scene.
struct ScreenSetup {
  int width = 720;
  int height = 1280;
  bool throughHome = false;  // tap the home screen's button and come in through the curtain
  std::vector<std::pair<std::string, int>> storedPrefs;  // as a previous run left them
};

class FlashCardScreen : public testsupport::ScreenTest {
 protected:
  // Launches and runs until the first frame of the flash-card scene.
  void Open(const ScreenSetup& setup = {}) {
    LaunchOptions o = FreshLaunch(7);
    o.scene = setup.throughHome ? "" : "2_FlashCard";
    o.screenWidth = setup.width;
    o.screenHeight = setup.height;
    NewSession(o);
    for (const auto& [key, value] : setup.storedPrefs)
      Run("pref", {key, "int", std::to_string(value)});
    Launch();
    Frame();
    if (setup.throughHome) {
      RunUntilScene("1_Homepage");
      Wait(0.5);
      Tap("Canvas/FlashCardButton");
    }
    RunUntilScene("2_FlashCard");
    openedAt_ = now();
    flow_ = FlowView::Instance(engine());
    ASSERT_NE(flow_, nullptr);
  }

  FlowView& flow() { return *flow_; }
  // Seconds since the flash-card scene was loaded (its objects created).
  [[nodiscard]] double sinceOpen() { return now() - openedAt_; }
  // Game time at which the screen's start routine ran.
  [[nodiscard]] double startedAt() {
    for (const auto& e : engine().trace().OfKind("screen_view"))
      if (e["name"].str() == "Flash Cards") return e.t;
    ADD_FAILURE() << "the screen has not started";
    return 0;
  }
  // Past the start sequence, with the first card's name spoken to its end.
  void Settle() {
    Frame();
    RunUntil(startedAt() + 2.0);
  }

  eng::GameObject& Card(int i) { return *flow().Views.at(static_cast<std::size_t>(i)); }

  // Audio events of one source, from game time `after` on.
  std::vector<eng::TraceEvent> Audio(const std::string& source, const std::string& action,
                                     double after = 0) {
    std::vector<eng::TraceEvent> out;
    for (const auto& e : Of("audio", after))
      if (e["source"].str() == source && e["action"].str() == action) out.push_back(e);
    return out;
  }
  std::vector<std::string> VoicePlays(double after = 0) {
    std::vector<std::string> clips;
    for (const auto& e : Audio("FlowView", "play", after))
      clips.push_back(e["clip"].isNull() ? "" : e["clip"].str());
    return clips;
  }
  std::vector<int> ActiveCards() {
    std::vector<int> active;
    for (int i = 0; i < static_cast<int>(flow().Views.size()); ++i)
      if (Card(i).activeSelf()) active.push_back(i);
    return active;
  }

 private:
  FlowView* flow_ = nullptr;
  double openedAt_ = 0;
};
