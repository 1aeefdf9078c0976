#include "app/scene_kit.h"
#include "app/scene_list.h"
#include "minigame/minigame_manager.h"

void BuildFlashCardScene(eng::Engine& e) {
  eng::GameObject& canvas = e.CreateObject("Canvas");
  kit::Picture(e, &canvas, "Background", "flash_bg", {0, 0, 0}, {720, 1280});
  kit::Label(e, &canvas, "Title", "2_FlashCard", {0, 0, 0}, {680, 80}, 56);
}
