#pragma once
#include <cstdint>
#include <string>

#include "analytics/analytics_tracker.h"
#include "engine/core/object.h"

namespace eng {
class Engine;
}

// The app's global state, kept for the whole run (never saved as a whole).
struct Vorn_Init {
  static inline bool VORN_BGM = true;  // flash-card music on
  static inline bool VORN_VO = true;   // flash-card voice-over on
  static inline eng::Ref<AnalyticsTracker> AnalyticTracker;
  static inline bool isEnglish = true;  // interface language; not stored
  static inline bool BannerAds_NotLoaded = true;
  static inline std::int32_t sceneNum = 0;
  static inline bool ratingPromptShown = false;  // the home screen asked for a rating this run

  // Store pages of the maker's other apps.
  static void Go_Zandoo(eng::Engine& engine);
  static void Go_Pellavi(eng::Engine& engine);
  static void Go_Corvani(eng::Engine& engine);

  // Back to the values of a fresh launch (each test starts from there).
  static void ResetForNewRun();
};

// Set by a screen that closed its curtain, just before it loads the next scene.
struct TransitionEffect {
  static inline bool isTransitioning = false;
};

// The preference keys the app keeps.
namespace prefs_keys {
inline constexpr const char* kBackgroundMusic = "isBackgroundMusic";
inline constexpr const char* kVoiceOver = "isVoiceOver";
inline constexpr const char* kTotalActivityTime = "TotalActivityTime";
inline constexpr const char* kRatingCyclePopup = "RatingCyclePopup";
inline constexpr const char* kDateInitialized = "DateInitialized";
inline constexpr const char* kReminders = "isReminders";  // 0 on, any other value off
}  // namespace prefs_keys

// Sends a screen view or an event through the global tracker; skipped while there is none.
void ReportScreen(const std::string& screenName);
void ReportEvent(const std::string& category, const std::string& action);
void ReportEvent(const std::string& category, const std::string& action, const std::string& label);
