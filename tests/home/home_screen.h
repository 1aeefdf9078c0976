#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "home/home_manager.h"
#include "tests/support/screen_test.h"

// The app on the virtual clock, past the start of the home screen.
class HomeScreen : public testsupport::ScreenTest {
 protected:
  void SetUp() override {
    NewSession(FreshLaunch(7));
    Launch();
    Frame();
    for (int i = 0; i < 60 * 5 && !engine().FindObjectOfType<HomeManager>(); ++i) Frame();
    Frame();  // the home screen's first frame: its start steps
    home_ = engine().FindObjectOfType<HomeManager>();
    ASSERT_NE(home_, nullptr);
  }

  HomeManager& home() { return *home_; }
  // Kinds in order from `after` on, of the kinds asked for.
  std::vector<std::string> Sequence(const std::vector<std::string>& kinds, double after) {
    std::vector<std::string> out;
    for (const auto& e : engine().trace().events())
      if (e.t >= after - 1e-9)
        for (const auto& k : kinds)
          if (e.kind == k) out.push_back(k);
    return out;
  }

  static constexpr const char* kInfoBox = "Canvas/InfoBoxHolder/InfoBox";
  static constexpr const char* kDim = "Canvas/BlackBackgroundPopup";
  static constexpr const char* kGate = "Canvas/GrownUpGate";

 private:
  HomeManager* home_ = nullptr;
};
