#pragma once
#include <concepts>
#include <cstdint>
#include <string>
#include <type_traits>

#include "analytics/analytics_tracker.h"
#include "engine/core/object.h"

namespace eng {
class Engine;
}

// The app's global state, kept for one launch (never saved as a whole): one record in the
// engine's context, so a second launch in the same process starts from these values again.
struct Vorn_Init {
  bool VORN_BGM = true;  // flash-card music on
  bool VORN_VO = true;   // flash-card voice-over on
  eng::Ref<AnalyticsTracker> AnalyticTracker;
  bool isEnglish = true;  // interface language; not stored
  bool BannerAds_NotLoaded = true;
  std::int32_t sceneNum = 0;
  bool ratingPromptShown = false;  // the home screen asked for a rating this launch

  // This launch's record.
  [[nodiscard]] static Vorn_Init& Of(eng::Engine& engine);

  // Store pages of the maker's other apps.
  static void Go_Zandoo(eng::Engine& engine);
  static void Go_Pellavi(eng::Engine& engine);
  static void Go_Corvani(eng::Engine& engine);
};

// Set by a screen that closed its curtain, just before it loads the next scene.
struct TransitionEffect {
  bool isTransitioning = false;

  [[nodiscard]] static TransitionEffect& Of(eng::Engine& engine);
};

// Every field by its name, in order: the driver's `state` and the tests read them from here.
// The binding does not compile when a field is added to the record without a name here.
template <class V, class F>
requires std::same_as<std::remove_const_t<V>, Vorn_Init>
void ForEachField(V& v, F&& f) {
  auto& [bgm, vo, tracker, english, banner, scene, rating] = v;
  f("VORN_BGM", bgm);
  f("VORN_VO", vo);
  f("AnalyticTracker", tracker);
  f("isEnglish", english);
  f("BannerAds_NotLoaded", banner);
  f("sceneNum", scene);
  f("ratingPromptShown", rating);
}

template <class V, class F>
requires std::same_as<std::remove_const_t<V>, TransitionEffect>
void ForEachField(V& v, F&& f) {
  auto& [transitioning] = v;
  f("isTransitioning", transitioning);
}

// The preference keys the app keeps.
namespace prefs_keys {
inline constexpr const char* kBackgroundMusic = "isBackgroundMusic";
inline constexpr const char* kVoiceOver = "isVoiceOver";
inline constexpr const char* kTotalActivityTime = "TotalActivityTime";
inline constexpr const char* kRatingCyclePopup = "RatingCyclePopup";
inline constexpr const char* kDateInitialized = "DateInitialized";
inline constexpr const char* kReminders = "isReminders";  // 0 on, any other value off
}  // namespace prefs_keys

// Sends a screen view or an event through the launch's tracker; skipped while there is none.
void ReportScreen(eng::Engine& engine, const std::string& screenName);
void ReportEvent(eng::Engine& engine, const std::string& category, const std::string& action);
void ReportEvent(eng::Engine& engine, const std::string& category, const std::string& action,
                 const std::string& label);
