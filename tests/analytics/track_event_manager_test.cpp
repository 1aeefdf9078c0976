/*
 * Drives TrackEventManager in a small engine and judges it by the trace alone. Open builds the
 * scenes, with the tagged client object only when asked, and steps the engine; its listener
 * gathers the trace in events_, which Logs and Of then filter. The tests cover the screen view on
 * creation, a client left from an earlier scene, events with null fields and a client that is
 * missing or destroyed.
 */
#include "analytics/track_event_manager.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "analytics/analytics_tracker.h"
#include "engine/backends/headless/headless_backend.h"
#include "engine/core/trace.h"
#include "engine/scene/engine.h"
#include "tests/support/temp_dir.h"

namespace {

using Text = std::optional<std::string>;

// A bare engine on the headless machine whose first scene the test writes.
class TrackEvents : public ::testing::Test {
 protected:
  // Reset by hand, because events_ is declared after engine_ and would otherwise be destroyed
  // first, while the engine's listener could still write to it.
  void TearDown() override { engine_.reset(); }

  // Builds the scenes and runs the first frame; the GA object is made only when asked.
  void Open(bool withGa, const std::function<void(TrackEventManager&)>& setUp,
            bool inLaterScene = false) {
    engine_ = std::make_unique<eng::Engine>(
        backend_, eng::EngineConfig{.assetRoot = VORN_ASSET_DIR,
                                    .prefsPath = dir_ + "/prefs.txt",
                                    .listener = [this](const eng::TraceEvent& e) {
                                      // Store and scene entries are dropped on arrival; the tests
                                      // look only at logs, screen views and events.
                                      if (e.kind != "pref" && e.kind != "scene")
                                        events_.push_back(e);
                                    }});
    // The set-up runs inside the scene's build function, so the fields are in place before the
    // manager starts. It is captured by value because the builder is kept and called later, during
    // a Step.
    auto manager = [this, setUp](eng::Engine& e) {
      auto& m = e.CreateObject("Tracking").AddComponent<TrackEventManager>();
      if (setUp) setUp(m);
      manager_ = &m;
    };
    auto ga = [withGa](eng::Engine& e) {
      if (!withGa) return;
      eng::GameObject& o = e.CreateObject("GoogleAnalytics");
      o.tag = "GA";
      o.AddComponent<AnalyticsTracker>();
    };
    if (inLaterScene)
      engine_->SetBuildList({{"first", ga}, {"second", manager}});
    else
      engine_->SetBuildList({{"only", [=](eng::Engine& e) {
                                // The client is made before the manager, so it is already there
                                // when the manager looks for it.
                                ga(e);
                                manager(e);
                              }}});
    // Opens the first scene. When the manager belongs to the second one, manager_ is still unset
    // for this engine until the Step further down.
    engine_->Step(1.0 / 60);
    if (inLaterScene) {
      ASSERT_TRUE(engine_->LoadScene("second"));
      engine_->Step(1.0 / 60);
    }
    // An ASSERT in a helper ends only the helper, so the calling test goes on after a failure
    // here.
    ASSERT_NE(manager_, nullptr);
  }

  std::vector<std::string> Logs() {
    std::vector<std::string> out;
    for (const auto& e : events_)
      if (e.kind == "log") out.push_back(e["text"].str());
    return out;
  }
  std::vector<eng::TraceEvent> Of(const std::string& kind) {
    std::vector<eng::TraceEvent> out;
    for (const auto& e : events_)
      if (e.kind == kind) out.push_back(e);
    return out;
  }
  // Keeps null and empty apart: a null field gives an optional without a value, and "" gives one
  // that holds an empty text.
  static Text Field(const eng::TraceEvent& e, const char* key) {
    return e[key].isNull() ? Text() : Text(e[key].str());
  }

  testsupport::TempDir tmp_{"vorn-track"};
  const std::string dir_ = tmp_.path();
  // Starts at a fixed time, so a run does not depend on the machine's clock. It is declared before
  // engine_, which is built on it and must be destroyed first.
  eng::HeadlessBackend backend_{{720, 1280}, eng::LocalDateTime::fromUnixSeconds(1.8e9, 0)};
  std::unique_ptr<eng::Engine> engine_;
  TrackEventManager* manager_ = nullptr;
  std::vector<eng::TraceEvent> events_;
};

TEST_F(TrackEvents, ScreenViewWhenCreatedOnlyIfAsked) {
  for (bool track : {true, false}) {
    // Both rounds share one fixture, so the entries of the first must go before the second is
    // judged.
    events_.clear();
    Open(true, [track](TrackEventManager& m) {
      m.TrackScreen = track;
      m.ScreenName = "Info Panel";
    });
    const auto views = Of("screen_view");
    if (track) {
      ASSERT_EQ(views.size(), 1u);
      EXPECT_EQ(views[0]["name"].str(), "Info Panel");
      EXPECT_EQ(Logs(), std::vector<std::string>{"LogScreen GA : Info Panel"});
    } else {
      EXPECT_TRUE(views.empty());
      // With TrackScreen off the log stays empty as well, so no attempt to send was made.
      EXPECT_TRUE(Logs().empty());
    }
  }
}

// The client is made in the first scene and the manager in the second, so this passes only if the
// client outlives the scene change; the test's own builder does nothing to keep it.
TEST_F(TrackEvents, FindsThePersistentClientFromALaterScene) {
  Open(
      true,
      [](TrackEventManager& m) {
        m.TrackScreen = true;
        m.ScreenName = "Later";
      },
      true);
  ASSERT_EQ(Of("screen_view").size(), 1u);
  manager_->GASendEvent("x");
  EXPECT_EQ(Of("event").size(), 1u);
}

TEST_F(TrackEvents, SendScreenNamesTheViewAndLogsIt) {
  // An empty set-up is skipped by Open and leaves the fields at their defaults. No view is sent on
  // creation then, so the count of 2 below comes from the two calls alone.
  Open(true, {});
  manager_->GASendScreen("Tab 2");
  manager_->GASendScreen("");
  const auto views = Of("screen_view");
  ASSERT_EQ(views.size(), 2u);
  EXPECT_EQ(views[0]["name"].str(), "Tab 2");
  EXPECT_EQ(views[1]["name"].str(), "");
  EXPECT_EQ(Logs(), (std::vector<std::string>{"LogScreen GA : Tab 2", "LogScreen GA : "}));
}

TEST_F(TrackEvents, EventSendsWhateverIsGivenAndRefusesWhenNothingIs) {
  // One field that is not null is enough for an event to be sent, whichever it is. Only the last
  // row, with all three null, is refused.
  struct Case {
    Text category, action, label;
    bool sent;
  } cases[] = {
      {"Infobox", "Website", "Top", true},
      {"Infobox", "Website", {}, true},
      {{}, {}, "Only label", true},
      {"Only category", {}, {}, true},
      {{}, "Only action", {}, true},
      {"", "", "", true},  // empty texts are given texts
      {{}, {}, {}, false},
  };
  Open(true, {});
  for (const Case& c : cases) {
    // Cleared for each row, so that exactly one event can be expected of it.
    events_.clear();
    manager_->Category = c.category;
    manager_->Action = c.action;
    manager_->GASendEvent(c.label);
    const auto sent = Of("event");
    if (!c.sent) {
      EXPECT_TRUE(sent.empty());
      EXPECT_EQ(Logs(), std::vector<std::string>{"Category, Action or Label is null"});
      continue;
    }
    // A dash stands for null in the failure message: the row with only a label reads "-/-/Only
    // label", and the row of empty texts reads "//".
    const std::string what =
        c.category.value_or("-") + "/" + c.action.value_or("-") + "/" + c.label.value_or("-");
    ASSERT_EQ(sent.size(), 1u) << what;
    // Compared as optionals, so a null field must still be null in the hit. The log is looser and
    // shows null as an empty text, as in "Category : ".
    EXPECT_EQ(Field(sent[0], "category"), c.category) << what;
    EXPECT_EQ(Field(sent[0], "action"), c.action) << what;
    EXPECT_EQ(Field(sent[0], "label"), c.label) << what;
    EXPECT_EQ(Logs(), (std::vector<std::string>{
                          "-Event Triggered-", "Category : " + c.category.value_or(""),
                          "Action : " + c.action.value_or(""), "Label : " + c.label.value_or("")}))
        << what;
  }
}

TEST_F(TrackEvents, WithoutAClientNothingIsSent) {
  // No GA object at all, and a GA object whose client is gone.
  for (bool withGa : {false, true}) {
    events_.clear();
    Open(withGa, [](TrackEventManager& m) {
      m.TrackScreen = true;
      m.ScreenName = "Never";
      m.Category = "C";
      m.Action = "A";
    });
    if (withGa) {
      // Destroyed after the manager has started with the client in place, which tests a client
      // that is lost rather than one never found. The Step gives the engine a frame to finish the
      // removal.
      engine_->Destroy(*engine_->FindWithTag("GA"));
      engine_->Step(1.0 / 60);
      // Opening with a client has already sent a view named "Never"; it is dropped so that the
      // checks below see only the later calls.
      events_.clear();
    } else {
      // TrackScreen is on, yet the missing object is the only thing logged: no "LogScreen" text
      // follows it.
      EXPECT_EQ(Logs(), std::vector<std::string>{"GA Object not Found"});
      events_.clear();
    }
    manager_->GASendScreen("Never");
    manager_->GASendEvent("L");
    EXPECT_TRUE(Of("screen_view").empty());
    EXPECT_TRUE(Of("event").empty());
    // One message for each of the two calls. After the start, a client never found and a client
    // lost are reported alike.
    EXPECT_EQ(Logs(),
              (std::vector<std::string>{"GAv3 Component is null", "GAv3 Component is null"}));
  }
}

}  // namespace
