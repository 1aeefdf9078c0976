#include "flashcards/flashcard_scene.h"

#include "app/names_content.h"
#include "app/parental_gate_content.h"
#include "app/product_links.h"
#include "app/scene_kit.h"
#include "audio/click_sound.h"
#include "engine/scene/camera.h"
#include "engine/scene/collider.h"
#include "engine/scene/idle_animation.h"
#include "engine/scene/pan_gesture.h"
#include "flashcards/card_gestures.h"
#include "flashcards/contents.h"
#include "flashcards/flow_view.h"

namespace {

constexpr eng::Color kInk{0.055f, 0.30f, 0.36f, 1};     // dark teal on the ivory card
constexpr eng::Color kInkSoft{0.22f, 0.29f, 0.32f, 1};  // the meaning line, 7:1 on ivory
// Whiter than the cream: the hint stands over the lighter teal of the sky's lower half.
constexpr eng::Color kHintWhite{1.0f, 0.99f, 0.96f, 1};
constexpr float kCardUnitsPerPixel = 1.0f / 400.0f;  // 560 px of art make a card 1.4 wide

// The card template: its children stand in the places the deck builder fills.
eng::GameObject& MakeCardTemplate(eng::Engine& e, eng::GameObject& holder) {
  eng::GameObject& card = e.CreateObject("Card", &holder);
  card.size = {560, 760};
  card.localScale = {kCardUnitsPerPixel, kCardUnitsPerPixel, kCardUnitsPerPixel};
  auto& button = card.AddComponent<eng::Button>();
  button.dragThreshold = 12;  // the same as the pan's: a touch is either a tap or a drag
  auto& tap = card.AddComponent<DetectTap>();
  auto& scaler = card.AddComponent<eng::ScaleTween>();
  scaler.duration = 0.12;
  card.AddComponent<eng::DepthSorted>();
  card.AddComponent<eng::Collider>().halfExtents = {0.05f, 0.5f, 0.05f};
  VORN_BIND(button.onPress, tap, DetectTap, CardPress);
  VORN_BIND(button.onRelease, tap, DetectTap, CardRelease);
  VORN_BIND(button.onClick, tap, DetectTap, CardSelected);

  kit::Picture(e, &card, "Face", "card_face", {0, 0, 0}, {560, 760});  // 0
  eng::GameObject& pack = e.CreateObject("CloudPack", &card);          // 1
  pack.localPosition = {0, 372, 0};
  kit::Picture(e, &pack, "Clouds", "cloud_pack", {0, 0, 0}, {420, 150})
      .AddComponent<eng::IdleAnimation>()
      .amplitude = {10, 5, 0};
  // The arrow buttons overlap the current card's sides at the height of the name's lower half:
  // the calligraphy keeps to the gap between them, so no long name (84, 85) goes under one. A
  // single-word name is narrower than the gap and keeps its full height.
  eng::GameObject& calligraphy = e.CreateObject("Calligraphy", &card);  // 2
  calligraphy.localPosition = {0, 95, 0};
  calligraphy.size = {320, 260};
  auto& calligraphyImage = calligraphy.AddComponent<eng::Image>();
  calligraphyImage.preserveAspect = true;
  calligraphyImage.color = kInk;
  // The texts keep a margin inside the face's inner gold rim (480 wide), not touching it.
  kit::Label(e, &card, "Transliteration", "", {0, -112, 0}, {440, 70}, 46, kInk);  // 3
  kit::Label(e, &card, "Meaning", "", {0, -225, 0}, {440, 130}, 36, kInkSoft,      // 4
             eng::FontFace::RoundedMedium);
  eng::GameObject& number =
      kit::Picture(e, &card, "Number", "medallion", {0, 335, 0}, {120, 120});  // 5
  auto& digits = number.AddComponent<eng::Text>();
  digits.fontSize = 40;
  digits.minFontSize = 30;
  digits.color = kInk;
  digits.raycastTarget = false;
  return card;
}

}  // namespace

void BuildFlashCardScene(eng::Engine& e) {
  const NamesCatalog& names = NamesContent(e);

  eng::GameObject& canvas = e.CreateObject("Canvas");
  kit::Backdrop(e, &canvas, "flash_bg");
  kit::Label2(e, &canvas, "Title", "The 99 Names", "99 Nama Allah", {0, 462, 0}, {600, 70}, 48,
              kit::kGold);

  eng::GameObject& cameraObj = e.CreateObject("Main Camera");
  cameraObj.localPosition = {0, -0.14f, -3.2f};
  auto& camera = cameraObj.AddComponent<eng::Camera>();
  camera.fieldOfView = 66;
  camera.farClipPlane = 5.8f;

  // The screen object: the carousel and the deck builder, in world units under the camera.
  eng::GameObject& screen = e.CreateObject("FlowView");
  screen.AddComponent<eng::WorldSpace>();
  screen.AddComponent<eng::AudioSource>();  // the voice-over, found by the screen itself
  auto& flow = screen.AddComponent<FlowView>();
  auto& contents = screen.AddComponent<Contents>();

  eng::GameObject& surface = e.CreateObject("TouchSurface", &screen);  // child 0
  surface.size = {4.6f, 2.3f};
  surface.AddComponent<eng::Image>().color = {1, 1, 1, 0};
  auto& pan = surface.AddComponent<eng::PanGesture>();
  surface.AddComponent<DetectSimplePan>();

  eng::GameObject& trigger = e.CreateObject("CardFlipTrigger", &screen);  // child 1
  auto& triggerVolume = trigger.AddComponent<eng::Collider>();
  triggerVolume.isTrigger = true;
  triggerVolume.halfExtents = {0.05f, 1, 0.5f};
  auto& flip = trigger.AddComponent<eng::AudioSource>();
  flip.SetClip(e.assets().GetClip("sfx/cardflip"));
  flip.SetVolume(0.5f);
  trigger.AddComponent<ClickSound>();

  eng::GameObject& deck = e.CreateObject("Deck", &screen);  // child 2: the cards go here
  pan.alsoFrom.emplace_back(&deck);

  eng::GameObject& templates = e.CreateObject("Templates");
  templates.SetActive(false);
  eng::GameObject& cardTemplate = MakeCardTemplate(e, templates);

  // Buttons, toggles, banners and the curtain, over the deck.
  eng::GameObject& ui = e.CreateObject("UI");
  eng::Button& back =
      kit::ButtonPicture(e, &ui, "BackButton", "button_round", {-282, 566, 0}, {104, 104});
  kit::Picture(e, &back.gameObject(), "Icon", "icon_back", {0, 2, 0}, {80, 80})
      .GetComponent<eng::Image>()
      ->raycastTarget = false;
  // The last of the row keeps as far from the right edge as the back button from the left:
  // a button at the very edge is hard to reach past a phone's rounded corner.
  eng::Button& lang = kit::ButtonPicture(e, &ui, "LangToggle", "lang_en", {26, 566, 0}, {150, 96});
  eng::Button& music =
      kit::ButtonPicture(e, &ui, "MusicButton", "icon_music_on", {168, 566, 0}, {100, 100});
  eng::Button& vo = kit::ButtonPicture(e, &ui, "VOButton", "icon_voice", {282, 566, 0}, {100, 100});
  // The slash over a toggle that is off; a child of the button, so it is not greyed with it.
  auto offMark = [&](eng::Button& toggle) -> eng::GameObject& {
    eng::GameObject& mark =
        kit::Picture(e, &toggle.gameObject(), "OffMark", "icon_off_slash", {0, 0, 0}, {100, 100});
    mark.GetComponent<eng::Image>()->raycastTarget = false;
    mark.SetActive(false);
    return mark;
  };
  flow.MusicOffMark = &offMark(music);
  flow.VOOffMark = &offMark(vo);
  eng::Button& left =
      kit::ButtonPicture(e, &ui, "LeftButton", "arrow_left", {-185, 40, 0}, {110, 110});
  // Rests off screen: it slides in when the screen is entered through the curtain.
  eng::Button& right =
      kit::ButtonPicture(e, &ui, "RightButton", "arrow_right", {600, 40, 0}, {110, 110});
  // The arrows stand over the cards: a finger that drags from one moves the row instead.
  for (eng::Button* arrow : {&left, &right}) {
    arrow->dragThreshold = 12;
    pan.alsoFrom.emplace_back(&arrow->gameObject());
  }
  kit::Label2(e, &ui, "Hint", "Swipe the cards, or tap one to hear it",
              "Leret kad, atau sentuh untuk mendengar", {0, -330, 0}, {660, 50}, 28, kHintWhite,
              eng::FontFace::RoundedMedium);

  // The banners swap by x 600 but are 600 wide: their group carries each move 1.15 times as
  // far, so that a banner at x -600 or 600 is past the canvas edge; each banner is given the
  // inverse scale and shows at its own size.
  constexpr float kBannerRunway = 1.15f;
  eng::GameObject& banners = e.CreateObject("Banners", &ui);
  // Made now, drawn over everything but the curtain: the banners lead out of the app.
  ParentalGate& gate = kit::GrownUpGate(e, &ui);
  banners.localPosition = {0, -478, 0};
  banners.localScale = {kBannerRunway, 1, 1};
  for (int i = 0; i < 3; ++i) {
    const PromotedProduct& p = kPromotedProducts[i];
    eng::Button& b = kit::ButtonPicture(e, &banners, std::string("Banner_") + p.title, p.banner,
                                        {0, 0, 0}, {600, 150});
    b.gameObject().localScale = {1 / kBannerRunway, 1, 1};
    kit::Label(e, &b.gameObject(), "Name", p.title, {70, 24, 0}, {400, 60}, 44);
    kit::Label2(e, &b.gameObject(), "Line", p.line, p.lineMalay, {70, -30, 0}, {400, 46}, 28,
                kit::kCream, eng::FontFace::RoundedMedium);
    b.gameObject().SetActive(false);
    VORN_BIND_ARG(kit::Gated(b, gate).onPassed, flow, FlowView, ProductSelect, i);
    flow.VellumoBanner.emplace_back(&b.gameObject());
  }
  eng::GameObject& curtainObj = kit::Curtain(e, &ui, "SlidingEffect", 0);

  eng::GameObject& sfx = e.CreateObject("Sfx");
  auto& click = sfx.AddComponent<eng::AudioSource>();
  click.SetClip(e.assets().GetClip("sfx/click"));

  eng::GameObject& bgm = kit::Music(e, "music/flashcards", 0.6f);

  // The carousel and the screen.
  flow.LeftButton = &left.gameObject();
  flow.RightButton = &right.gameObject();
  flow.SlidingEffect = &curtainObj;
  flow.CardFlipSfx = &flip;
  flow.ClickSfx = &click;
  flow.MusicButton = music.gameObject().GetComponent<eng::Image>();
  flow.VOButton = vo.gameObject().GetComponent<eng::Image>();
  flow.BackGroundMusics = bgm.GetComponent<eng::AudioSource>();
  VORN_BIND(back.onClick, flow, FlowView, BackHome);
  VORN_BIND(left.onClick, flow, FlowView, MoveLeft);
  VORN_BIND(right.onClick, flow, FlowView, MoveRight);
  VORN_BIND(music.onClick, flow, FlowView, ToggleMusic);
  VORN_BIND(vo.onClick, flow, FlowView, ToggleVoiceOver);

  // The deck's content: one entry per name, card i for the name numbered i + 1.
  contents.card = &cardTemplate;
  contents.LangToggle = lang.gameObject().GetComponent<eng::Image>();
  contents.English = e.assets().GetSprite("lang_en");
  contents.Malay = e.assets().GetSprite("lang_ms");
  VORN_BIND(lang.onClick, contents, Contents, ToggleLanguage);
  for (const DivineName& n : names.names) {
    contents.arabText.push_back(CalligraphySprite(e.assets(), n));
    contents.phonetics.push_back(n.transliteration);
    contents.trans_en.push_back(n.english);
    contents.trans_my.push_back(n.malay);
    flow.VO_FlashCard.push_back(e.assets().GetClip(NameClipName(n.number - 1)));
    flow.VO_Meaning_EN.push_back(e.assets().GetClip(MeaningClipName(n.number - 1, true)));
    flow.VO_Meaning_MY.push_back(e.assets().GetClip(MeaningClipName(n.number - 1, false)));
  }
  contents.cardNumbers = static_cast<std::int32_t>(names.names.size());
}
