/*
 * Plays the real app headless with seeded random input and gathers broken rules as text.
 * RunRandomPlay builds a Player, whose constructor launches the session and waits out the start.
 * Play then follows each random event with Check, which inspects the current screen, and at
 * intervals with Rest, which compares object counts and music once things are still. Scene events
 * from the session's trace tell Check when a new screen began; eventNo_ and last_ label each
 * violation.
 */
#include "tools/random_play/random_play.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <random>
#include <set>

#include "app/scene_names.h"
#include "audio/background_music.h"
#include "driver/headless_session.h"
#include "engine/scene/audio.h"
#include "engine/scene/idle_animation.h"
#include "engine/scene/ui.h"
#include "flashcards/flow_view.h"
#include "minigame/minigame_manager.h"
#include "minigame/minigame_options.h"

namespace {

// Seconds without input after which every screen has finished its motions, fades and sounds.
constexpr double kRestSeconds = 8;
// Rests follow events 40, 80, 120 and so on, since each one adds a wait of kRestSeconds.
constexpr long kEventsBetweenRests = 40;
constexpr double kScreenStartSeconds = 2;
// Ends a run early. One event can add several violations, so the final list may be a little longer
// than 20.
constexpr int kMaxViolations = 20;

void Walk(const eng::GameObject& o, const std::function<void(const eng::GameObject&)>& f) {
  f(o);
  for (std::size_t i = 0; i < o.childCount(); ++i) Walk(*o.child(i), f);
}

void WalkAll(const eng::Engine& e, const std::function<void(const eng::GameObject&)>& f) {
  for (const auto& root : e.roots()) Walk(*root, f);
}

class Player {
 public:
  explicit Player(const RandomPlayOptions& o) : options_(o), rng_(o.seed) {
    LaunchOptions launch;
    launch.headless = true;
    launch.dataDir = o.dataDir;
    launch.assetDir = o.assetDir.empty() ? VORN_DEFAULT_ASSET_DIR : o.assetDir;
    launch.clock = "2026-12-22T09:00:00+08:00";
    launch.seed = o.seed;
    launch.scene = o.scene;
    session_ = std::make_unique<HeadlessSession>(launch);
    // The callback holds this, so the Player must stay at its address while the session lives. It
    // counts scene events, and Check notices a new one by comparing with seenLoads_.
    session_->Launch([this](const eng::TraceEvent& e) { sceneLoads_ += e.kind == "scene"; });
    session_->Frame();
    session_->Wait(4);  // the splash and the curtain
  }

  RandomPlayResult Play() {
    const auto start = std::chrono::steady_clock::now();
    RandomPlayResult result;
    for (long i = 0; i < options_.events && result.violations.size() < kMaxViolations; ++i) {
      eventNo_ = i + 1;
      OneEvent();
      Check(result);
      if (eventNo_ % kEventsBetweenRests == 0) Rest(result);
      // An event that finishes the session is left out of the total: if event 57 ends it,
      // result.events stays 56.
      if (session_->finished()) break;
      result.events = eventNo_;
    }
    result.wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return result;
  }

 private:
  eng::Engine& engine() { return session_->engine(); }

  bool Run(std::string command, std::vector<std::string> args) {
    // The label is built first, because the Execute call below moves command and args away.
    last_ = command;
    for (const auto& a : args) last_ += " " + a;
    return static_cast<bool>(session_->Execute({0, std::move(command), std::move(args)}));
  }

  static std::string Num(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3f", v);
    return buf;
  }
  double Uniform(double lo, double hi) { return std::uniform_real_distribution<>(lo, hi)(rng_); }
  int Pick(int n) { return std::uniform_int_distribution<>(0, n - 1)(rng_); }

  // The centres of every button a finger could press now.
  std::vector<eng::Vec2> Buttons() {
    std::vector<eng::Vec2> out;
    WalkAll(engine(), [&](const eng::GameObject& o) {
      if (!o.activeInHierarchy() || !o.GetComponent<eng::Button>()) return;
      const eng::RectF r = engine().ScreenRect(o);
      out.push_back({r.x + r.w / 2, r.y + r.h / 2});
    });
    return out;
  }

  // One draw from 0 to 99 picks the event by threshold: 40% touches, 20% drags, 18% waits, 6% back
  // key, 4% pauses, 4% clock jumps, 2% offset changes and 6% dialog answers or short waits. A kind
  // of 79, say, falls in 78 to 83, the back key. In a one-screen run ReturnToTarget follows,
  // unless the back-key branch returned early.
  void OneEvent() {
    const eng::Vec2 screen = engine().screenSize();
    const int kind = Pick(100);
    if (kind < 40) {
      std::vector<eng::Vec2> buttons = Buttons();
      // The empty test comes first, so Pick is never asked to choose among 0 buttons. With buttons
      // present, one touch in four still lands anywhere on the screen.
      const eng::Vec2 p =
          buttons.empty() || Pick(4) == 0
              ? eng::Vec2{static_cast<float>(Uniform(0, screen.x)),
                          static_cast<float>(Uniform(0, screen.y))}
              : buttons[static_cast<std::size_t>(Pick(static_cast<int>(buttons.size())))];
      Run("touch", {Num(p.x), Num(p.y)});
    } else if (kind < 60) {
      Run("drag", {Num(Uniform(0, screen.x)), Num(Uniform(0, screen.y)), Num(Uniform(0, screen.x)),
                   Num(Uniform(0, screen.y)), Num(Uniform(0.02, 0.6))});
    } else if (kind < 78) {
      Run("wait", {Num(Uniform(0, 1.5))});
    } else if (kind < 84) {
      // Away from the target screen in a one-screen run, the back key leads home and the home
      // screen's own button back again; at home, the back key asks before quitting.
      if (!options_.scene.empty() && options_.scene != scene_names::kHomepage && Pick(3) != 0)
        return;
      Run("key", {"back"});
    } else if (kind < 88) {
      Run("pause", {});
      if (Pick(2) == 0) Run("key", {"back"});  // goes to no one while in the background
      Run("wait", {Num(Uniform(0, 2))});
      Run("resume", {});
    } else if (kind < 92) {
      // The jump is in seconds, from one day back to ten days ahead, so the app also meets a clock
      // that goes backwards.
      Run("clock", {"advance", Num(Uniform(-86400, 10 * 86400))});
    } else if (kind < 94) {
      static const char* offsets[] = {"+08:00", "-05:30", "+00:00", "+14:00", "-12:00"};
      Run("clock", {"offset", offsets[Pick(5)]});
    } else {
      // A dialog that is open is answered, never with the button that quits.
      if (session_->backend().headlessBridge().openDialog())
        Run("dialog", {Pick(2) == 0 ? "negative" : "dismiss"});
      else
        Run("wait", {Num(Uniform(0, 0.3))});
    }
    if (!options_.scene.empty()) ReturnToTarget();
  }

  // Brings a one-screen run back to its scene. From home it taps the target screen's button; when
  // home itself is the target, it presses back. If some other screen is showing, it does nothing
  // and leaves the way home to a later back-key event.
  void ReturnToTarget() {
    const std::string now = engine().activeSceneName();
    if (now == options_.scene || engine().loadPending()) return;
    if (options_.scene == scene_names::kHomepage) {
      session_->Wait(2.5);
      Run("key", {"back"});
      session_->Wait(2.5);
      return;
    }
    if (now != scene_names::kHomepage) return;
    if (session_->backend().headlessBridge().openDialog()) Run("dialog", {"dismiss"});
    session_->Wait(2.5);
    const char* button = options_.scene == scene_names::kFlashCard ? "Canvas/FlashCardButton"
                                                                   : "Canvas/MiniGameButton";
    if (engine().FindByPath(button)) Run("tap", {button});
    session_->Wait(2.5);
  }

  void Violation(RandomPlayResult& r, const std::string& what) {
    r.violations.push_back("event " + std::to_string(eventNo_) + " (" + last_ + ") on " +
                           engine().activeSceneName() + ": " + what);
  }

  void Check(RandomPlayResult& r) {
    if (session_->finished()) return;
    auto* flow = engine().FindObjectOfType<FlowView>();
    // Counting loads rather than comparing names restarts the timer even when the same scene is
    // loaded again.
    if (sceneLoads_ != seenLoads_) {
      seenLoads_ = sceneLoads_;
      sceneSince_ = engine().time().time;
    }
    // A screen sets itself up in its first seconds (the cards all move while they flow out, the
    // first question comes after the mode switch): it is checked from then on.
    const bool started = engine().time().time - sceneSince_ > kScreenStartSeconds;
    if (flow && started) {
      int running = 0;
      // Exactly one pack may have a moving first child, so totals of 0 and 2 both fail. Empty
      // packs and children without the animation add nothing.
      for (const auto& pack : flow->CloudPacks)
        if (pack && pack->childCount() > 0)
          if (auto* idle = pack->child(0)->GetComponent<eng::IdleAnimation>())
            running += idle->running;
      if (running != 1) Violation(r, std::to_string(running) + " current cards move");
      if (flow->_current < 0 || flow->_current >= static_cast<int>(flow->Views.size()))
        Violation(r, "current card " + std::to_string(flow->_current) + " is no card");
    }
    auto* quiz = engine().FindObjectOfType<MiniGame_Manager>();
    if (quiz && started) {
      const int listSize = std::min(quiz->poolMax(), MiniGame_Manager::kNameCount);
      // The set drops duplicates: 30 entries with one repeated leave 29, which fails the size test
      // below.
      std::set<int> list(quiz->Questions.begin(), quiz->Questions.begin() + listSize);
      if (static_cast<int>(list.size()) != listSize) Violation(r, "the question list repeats");
      const int q = quiz->currentQuestion();
      // The options are compared only while a listed question is current; a q of -1 or of listSize
      // skips this part.
      if (q >= 0 && q < listSize) {
        std::set<int> shown;
        for (const auto& button : quiz->Options)
          if (button)
            if (auto* option = button->GetComponent<MiniGame_Options>())
              shown.insert(option->Option_ID);
        if (shown.size() != MiniGame_Manager::kOptionCount)
          Violation(r, "the options are not three distinct names");
        if (!shown.count(quiz->Questions[static_cast<std::size_t>(q)]))
          Violation(r, "the right answer is not among the options");
      }
    }
  }

  // Lets the app settle, then looks for leftovers: objects a scene has gained or lost since its
  // first rest, and music tracks sounding together.
  void Rest(RandomPlayResult& r) {
    if (session_->backend().headlessBridge().openDialog()) Run("dialog", {"dismiss"});
    if (engine().paused()) Run("resume", {});
    last_ = "rest";
    session_->Wait(kRestSeconds);
    if (session_->finished() || engine().loadPending()) return;
    int objects = 0;
    int music = 0;
    // Music objects outlive their scene while they fade; they are counted as music.
    WalkAll(engine(), [&](const eng::GameObject& o) {
      bool inMusic = false;
      // The climb starts at the object itself, so a music object and everything below it stay out
      // of the object count.
      for (const eng::GameObject* a = &o; a && !inMusic; a = a->parent())
        inMusic = a->GetComponent<BackgroundMusic>() != nullptr;
      objects += !inMusic;
      if (!o.GetComponent<BackgroundMusic>()) return;
      if (auto* source = o.GetComponent<eng::AudioSource>())
        music += source->isPlaying() && source->volume() > 0;
    });
    const std::string scene = engine().activeSceneName();
    // emplace keeps an existing entry, so the first rest on a scene sets the figure for the whole
    // run: with 120 then, a later 123 or 118 is a violation and 120 stays the measure.
    const auto [it, first] = restCounts_.emplace(scene, objects);
    if (!first && it->second != objects)
      Violation(r, "at rest " + std::to_string(objects) + " objects, earlier " +
                       std::to_string(it->second));
    if (options_.checkMusic && music > 1)
      Violation(r, std::to_string(music) + " music tracks play at once");
  }

  RandomPlayOptions options_;
  std::mt19937 rng_;
  std::unique_ptr<HeadlessSession> session_;
  std::map<std::string, int> restCounts_;
  long sceneLoads_ = 0, seenLoads_ = 0;
  double sceneSince_ = 0;
  long eventNo_ = 0;
  std::string last_;
};

}  // namespace

RandomPlayResult RunRandomPlay(const RandomPlayOptions& options) {
  return Player(options).Play();
}
