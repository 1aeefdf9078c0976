#pragma once
#include <concepts>
#include <string>
#include <type_traits>

#include "analytics/analytics_tracker.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

// The start-up scene's controller: hands over the analytics tracker, shows the splash logos,
// restores the sound switches and opens the home screen.
class Vorn_Initialization : public eng::Component {
  VORN_COMPONENT(Vorn_Initialization)
  eng::Ref<AnalyticsTracker> GoogleAnalytics_Sifatra;
  eng::Ref<eng::GameObject> bigBoysGroup;  // the splash logos, inactive until shown
  float DelayTime = 2.0f;                  // seconds the logos stay

  void Start() override;
  eng::Routine ShowSplashLogos();
  eng::Routine LoadNextScene();

  // What the launch hands over, one record in the engine's context.
  struct HandOver {
    // For development and tests: the scene to open instead of the next one in the build list.
    std::string sceneAfterStartup;
  };
  [[nodiscard]] static HandOver& HandOverOf(eng::Engine& engine);
};

template <class V, class F>
requires std::same_as<std::remove_const_t<V>, Vorn_Initialization::HandOver>
void ForEachField(V& v, F&& f) {
  auto& [sceneAfterStartup] = v;
  f("sceneAfterStartup", sceneAfterStartup);
}

// Opens the next scene on request (bound by scene content; no code calls it).
class Splash : public eng::Component {
  VORN_COMPONENT(Splash)
  void OpenNextScene();
  std::string nextSceneOverride;
};
