#include "app/scene_kit.h"
#include "app/scene_list.h"
#include "home/home_manager.h"

namespace {
// A big pill button with an icon and a label.
eng::Button& MenuButton(eng::Engine& e, eng::GameObject* parent, const std::string& name,
                        const std::string& icon, const std::string& english,
                        const std::string& malay, float y) {
  eng::Button& b = kit::ButtonPicture(e, parent, name, "button_pill", {0, y, 0});
  eng::GameObject& o = b.gameObject();
  kit::Picture(e, &o, "Icon", icon, {-140, 0, 0}, {110, 110})
      .GetComponent<eng::Image>()
      ->raycastTarget = false;
  kit::Label2(e, &o, "Label", english, malay, {50, 0, 0}, {260, 90}, 44, kit::kNight);
  return b;
}
}  // namespace

void BuildHomeScene(eng::Engine& e) {
  eng::GameObject& canvas = e.CreateObject("Canvas");
  kit::Backdrop(e, &canvas, "home_bg");
  kit::Label2(e, &canvas, "Title", "99 Names of Allah", "99 Nama Allah", {0, 560, 0}, {680, 80},
              56);
  kit::Label(e, &canvas, "Subtitle", "أَسْمَاءُ ٱللَّهِ ٱلْحُسْنَىٰ", {0, 480, 0}, {600, 80}, 48, kit::kGold,
             eng::FontFace::Arabic)
      .GetComponent<eng::Text>()
      ->rightToLeft = true;
  eng::GameObject& mosqueGroup = e.CreateObject("MosqueGroup", &canvas);
  mosqueGroup.localPosition = {0, 230, 0};
  kit::Picture(e, &mosqueGroup, "Mosque", "mosque", {0, -7, 0});

  eng::Button& cards =
      MenuButton(e, &canvas, "FlashCardButton", "icon_cards", "Flash Cards", "Kad Imbas", -90);
  eng::Button& quiz =
      MenuButton(e, &canvas, "MiniGameButton", "icon_quiz", "Mini Game", "Kuiz Mini", -270);

  eng::GameObject& sparkles = e.CreateObject("SprinkleEffectManager", &canvas);

  // The curtain rests out of view; an arrival through it places it over the screen first.
  eng::GameObject& curtainObj = kit::Curtain(e, &canvas, "SifatraTransition", 1000);

  kit::Music(e, "music/home", 0.8f);

  eng::GameObject& managerObj = e.CreateObject("HomeManager");
  auto& manager = managerObj.AddComponent<HomeManager>();
  manager.SifatraTransition = &curtainObj;
  manager.SprinkleEffectManager = &sparkles;
  VORN_BIND(cards.onClick, manager, HomeManager, Sifatra);
  VORN_BIND(quiz.onClick, manager, HomeManager, PopupMiniGame);
}
