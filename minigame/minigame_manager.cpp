#include "minigame/minigame_manager.h"

#include "app/vorn_init.h"
#include "engine/engine.h"

void MiniGame_Manager::Start() {
  Vorn_Init::sceneNum = 3;
  ReportScreen("Mini Game");
  if (TransitionEffect::isTransitioning) SlideUpTransition(0.05f);
}

void MiniGame_Manager::FixedUpdate() {
  if (!engine().input().GetKeyUp(eng::Key::Escape)) return;
  if (nativeback++ == 0) BackHome();
}
