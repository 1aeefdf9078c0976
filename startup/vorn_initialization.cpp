/*
 * Runs the start-up sequence as a chain: Start hands over the tracker and starts ShowSplashLogos,
 * which waits, shows the logos and starts LoadNextScene. That one restores the sound switches
 * before it asks for the next scene, so the scene opens with them already set.
 */
#include "startup/vorn_initialization.h"

#include "app/scene_names.h"
#include "app/vorn_init.h"
#include "engine/scene/engine.h"

Vorn_Initialization::HandOver& Vorn_Initialization::HandOverOf(eng::Engine& engine) {
  return engine.context().Get<HandOver>();
}

void Vorn_Initialization::Start() {
  StartRoutine(ShowSplashLogos());
  Vorn_Init& state = Vorn_Init::Of(engine());
  // Stored before the report below, because ReportScreen is given only the engine and not the
  // tracker.
  state.AnalyticTracker = GoogleAnalytics_Sifatra;
  if (state.AnalyticTracker) ReportScreen(engine(), "Vellumo Toylume Splash Screen");
}

eng::Routine Vorn_Initialization::ShowSplashLogos() {
  co_await eng::WaitSeconds{0.5};
  if (bigBoysGroup) bigBoysGroup->SetActive(true);
  StartRoutine(LoadNextScene());
}

eng::Routine Vorn_Initialization::LoadNextScene() {
  co_await eng::WaitSeconds{DelayTime};
  // Both switches are stored with 0 for on, so a stored 0 becomes true and any other number false.
  eng::PrefsStore& prefs = engine().prefs();
  // A stored value that is not a number counts as missing: the switch keeps its value.
  if (auto music = prefs.GetIntIfPresent(prefs_keys::kBackgroundMusic))
    Vorn_Init::Of(engine()).VORN_BGM = *music == 0;
  if (auto voice = prefs.GetIntIfPresent(prefs_keys::kVoiceOver))
    Vorn_Init::Of(engine()).VORN_VO = *voice == 0;
  engine().log().Info("Loading next scene");
  const std::string& sceneAfterStartup = HandOverOf(engine()).sceneAfterStartup;
  // The result of LoadScene is tested too: a name it refuses falls through to the next scene in
  // the build list.
  if (!sceneAfterStartup.empty() && engine().LoadScene(sceneAfterStartup)) {
    // Entered as from the home screen, through the curtain, so the screen shows as it would.
    if (sceneAfterStartup != scene_names::kHomepage)
      TransitionEffect::Of(engine()).isTransitioning = true;
    co_return;
  }
  engine().LoadScene(engine().activeSceneIndex() + 1);
}

void Splash::OpenNextScene() {
  if (!nextSceneOverride.empty() && engine().IsSceneLoaded(nextSceneOverride)) {
    engine().LoadScene(nextSceneOverride);
    return;
  }
  engine().LoadScene(engine().activeSceneIndex() + 1);
}
