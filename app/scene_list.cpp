/*
 * Pairs each listed scene's name with the function that builds its content.
 */
#include "app/scene_list.h"

std::vector<eng::SceneDef> AppBuildList() {
  return {
      {"0_Startup", BuildStartupScene},
      {"1_Homepage", BuildHomeScene},
      {"2_FlashCard", BuildFlashCardScene},
      {"3_MiniGame", BuildMiniGameScene},
  };
}
