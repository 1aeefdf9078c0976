#include "app/scene_kit.h"
#include "app/scene_list.h"
#include "minigame/minigame_manager.h"

void BuildMiniGameScene(eng::Engine& e) {
  eng::GameObject& canvas = e.CreateObject("Canvas");
  kit::Backdrop(e, &canvas, "home_bg");
  kit::Label(e, &canvas, "Title", "Mini Game", {0, 200, 0}, {680, 80}, 56);
  kit::Picture(e, &canvas, "Mascot", "mascot", {0, -60, 0});
  eng::Button& back = kit::ButtonPicture(e, &canvas, "BackButton", "icon_back", {-290, 560, 0});
  // Arrivals start covered; the reveal lifts the curtain from here.
  eng::GameObject& curtainObj = kit::Curtain(e, &canvas, "SlidingEffect", 0);

  kit::Music(e, "music/minigame", 0.7f);

  eng::GameObject& managerObj = e.CreateObject("MiniGame_Manager");
  auto& manager = managerObj.AddComponent<MiniGame_Manager>();
  manager.SlidingEffect = &curtainObj;
  VORN_BIND(back.onClick, manager, MiniGame_Manager, BackHome);
}
