/*
 * Pairs each scene name with the function that builds it. The order matters: the start-up
 * controller normally loads the active index plus one, so the home screen must directly follow the
 * start-up scene.
 */
#include "startup/scene_list.h"

#include "app/scene_names.h"
#include "flashcards/flashcard_scene.h"
#include "home/home_scene.h"
#include "minigame/minigame_scene.h"
#include "sky/star_sky_scene.h"
#include "startup/startup_scene.h"

std::vector<eng::SceneDef> AppBuildList() {
  return {
      {scene_names::kStartup, BuildStartupScene},     {scene_names::kHomepage, BuildHomeScene},
      {scene_names::kFlashCard, BuildFlashCardScene}, {scene_names::kMiniGame, BuildMiniGameScene},
      {scene_names::kStarSky, BuildStarSkyScene},
  };
}
