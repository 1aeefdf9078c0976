/*
 * Builds the star sky in code: the manager, the stars on their spiral, the hidden name card, the
 * curtain and the music. The manager's references are filled as the objects are made, and the
 * buttons are bound to its methods. Star i, the tap argument i and entry i of each content list
 * belong together, so the star loop and the catalog loop must run in the same order.
 */
#include "sky/star_sky_scene.h"

#include <cmath>
#include <string>

#include "app/names_content.h"
#include "app/scene_kit.h"
#include "sky/star_sky_manager.h"

namespace {

constexpr eng::Color kInk{0.055f, 0.30f, 0.36f, 1};
constexpr float kStarSize = 58;
// The stars lie on a sunflower spiral: each one turned by the golden angle from the one
// before, at a distance that grows with the square root of its number, so that they fill a
// disc evenly and name 1 is at the heart of the sky.
constexpr float kGoldenAngle = 2.39996323f;
constexpr float kSpiralStep = 31.5f;
// Lies 110 above the middle to leave room for the card: the outermost star reaches down to about
// 110 - 342 = -232 at most, and the card's top edge is at -455 + 150 = -305.
constexpr eng::Vec3 kSkyCentre{0, 110, 0};

eng::Vec3 StarPlace(int index) {
  // The 0.6 keeps star 0 off the exact centre, at 31.5 * sqrt(0.6), about 24. The last star, index
  // 98, lies at 31.5 * sqrt(98.6), about 313, so with half a star of 29 the sky reaches about 342
  // from its centre.
  const float r = kSpiralStep * std::sqrt(static_cast<float>(index) + 0.6f);
  // The added 1.5708 is a quarter turn: star 0 has angle 90 degrees and stands straight above the
  // centre, at about (0, 134).
  const float a = kGoldenAngle * static_cast<float>(index) + 1.5708f;
  return {kSkyCentre.x + r * std::cos(a), kSkyCentre.y + r * std::sin(a), 0};
}

// Dereferences without a check, so the object must carry a Text; the callers here pass labels made
// by kit::Label.
eng::Text& TextOf(eng::GameObject& o) {
  return *o.GetComponent<eng::Text>();
}

eng::Button& RoundIconButton(eng::Engine& e, eng::GameObject* parent, std::string name,
                             const std::string& icon, eng::Vec3 pos, float size) {
  eng::Button& b =
      kit::ButtonPicture(e, parent, std::move(name), "button_round", pos, {size, size});
  eng::GameObject& i =
      kit::Picture(e, &b.gameObject(), "Icon", icon, {0, 2, 0}, {size * 0.76f, size * 0.76f});
  // The icon lies on top of the button, so it must not take the touches meant for the button.
  i.GetComponent<eng::Image>()->raycastTarget = false;
  return b;
}

}  // namespace

void BuildStarSkyScene(eng::Engine& e) {
  const NamesCatalog& names = NamesContent(e);

  eng::GameObject& managerObj = e.CreateObject("StarSky_Manager");
  auto& voice = managerObj.AddComponent<eng::AudioSource>();
  auto& manager = managerObj.AddComponent<StarSky_Manager>();
  manager.Voice = &voice;

  eng::GameObject& canvas = e.CreateObject("Canvas");
  kit::Backdrop(e, &canvas, "flash_bg");
  kit::Label2(e, &canvas, "Title", "Sky of Names", "Langit Nama", {40, 566, 0}, {460, 80}, 50);
  eng::Button& back = RoundIconButton(e, &canvas, "BackButton", "icon_back", {-282, 566, 0}, 104);

  eng::GameObject& sky = e.CreateObject("Sky", &canvas);
  for (int i = 0; i < StarSky_Manager::kNameCount; ++i) {
    eng::Button& b = kit::ButtonPicture(e, &sky, "Star" + std::to_string(i + 1), "star",
                                        StarPlace(i), {kStarSize, kStarSize});
    eng::GameObject& number = kit::Label(e, &b.gameObject(), "Number", std::to_string(i + 1),
                                         {0, -3, 0}, {34, 24}, 19, kit::kNight);
    TextOf(number).minFontSize = 14;
    // The bound index counts from 0, while the object's name and its label count from 1: the star
    // labelled 1 calls TapStar(0).
    VORN_BIND_ARG(b.onClick, manager, StarSky_Manager, TapStar, i);
    // Pushed in loop order, because PaintStars pairs Stars[i] with entry i of the learning record.
    manager.Stars.push_back(b.gameObject().GetComponent<eng::Image>());
  }

  // ---- the card of the star tapped, at the foot of the sky
  eng::GameObject& card = e.CreateObject("NameCard", &canvas);
  card.localPosition = {0, -455, 0};
  // The face takes touches itself, so a tap beside the card's buttons stops at the card.
  kit::Picture(e, &card, "Face", "question_card", {0, 0, 0}, {640, 300})
      .GetComponent<eng::Image>()
      ->raycastTarget = true;
  eng::GameObject& medallion =
      kit::Picture(e, &card, "Medallion", "medallion", {-250, 95, 0}, {84, 84});
  // The card's texts start empty; TapStar fills them before it shows the card.
  eng::GameObject& number = kit::Label(e, &medallion, "Digits", "", {0, 0, 0}, {64, 46}, 32, kInk);
  eng::GameObject& calligraphy = e.CreateObject("Calligraphy", &card);
  calligraphy.localPosition = {0, 62, 0};
  calligraphy.size = {420, 130};
  auto& arabic = calligraphy.AddComponent<eng::Image>();
  arabic.preserveAspect = true;
  arabic.color = kInk;
  arabic.raycastTarget = false;
  eng::GameObject& phonic =
      kit::Label(e, &card, "Transliteration", "", {0, -24, 0}, {440, 50}, 38, kInk);
  eng::GameObject& meaning = kit::Label(e, &card, "Meaning", "", {-40, -86, 0}, {420, 56}, 30, kInk,
                                        eng::FontFace::RoundedMedium);
  TextOf(meaning).minFontSize = 22;
  eng::Button& open = RoundIconButton(e, &card, "OpenCardButton", "icon_cards", {236, -78, 0}, 96);
  eng::Button& close = RoundIconButton(e, &card, "CloseButton", "icon_close", {262, 100, 0}, 72);
  card.SetActive(false);

  eng::GameObject& curtainObj = kit::Curtain(e, &canvas, "SlidingEffect", 0);
  kit::Music(e, "music/home", 0.8f);

  manager.SlidingEffect = &curtainObj;
  manager.NameCard = &card;
  manager.CardCalligraphy = &arabic;
  manager.CardNumber = &TextOf(number);
  manager.CardTransliteration = &TextOf(phonic);
  manager.CardMeaning = &TextOf(meaning);
  VORN_BIND(back.onClick, manager, StarSky_Manager, GoHome);
  VORN_BIND(open.onClick, manager, StarSky_Manager, OpenFlashCards);
  VORN_BIND(close.onClick, manager, StarSky_Manager, CloseCard);

  // The catalog must be in number order for entry i to be the name numbered i + 1. The clip name
  // is asked for by the index from 0, so name 1 passes 0.
  for (const DivineName& n : names.names) {
    manager.arabText.push_back(CalligraphySprite(e.assets(), n));
    manager.phonetics.push_back(n.transliteration);
    manager.trans_en.push_back(n.english);
    manager.trans_my.push_back(n.malay);
    manager.VO_Names.push_back(e.assets().GetClip(NameClipName(n.number - 1)));
  }
}
