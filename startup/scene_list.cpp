#include "startup/scene_list.h"

#include "flashcards/flashcard_scene.h"
#include "home/home_scene.h"
#include "minigame/minigame_scene.h"
#include "sky/star_sky_scene.h"
#include "startup/startup_scene.h"

std::vector<eng::SceneDef> AppBuildList() {
  return {
      {"0_Startup", BuildStartupScene},     {"1_Homepage", BuildHomeScene},
      {"2_FlashCard", BuildFlashCardScene}, {"3_MiniGame", BuildMiniGameScene},
      {"4_StarSky", BuildStarSkyScene},
  };
}
