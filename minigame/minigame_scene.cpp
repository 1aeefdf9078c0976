#include "minigame/minigame_scene.h"

#include "app/names_content.h"
#include "app/scene_kit.h"
#include "engine/scene/particles.h"
#include "minigame/minigame_manager.h"
#include "minigame/minigame_options.h"

namespace {

constexpr eng::Color kInk{0.055f, 0.30f, 0.36f, 1};   // dark teal on ivory
constexpr eng::Color kBrown{0.45f, 0.27f, 0.05f, 1};  // letters on the gold stamp
constexpr float kOptionScale = 0.33f;                 // option art is authored at 3x
// Swept to x -600, an answer's right edge (600 - 1440 / 2 x 0.33 = 362.4) is past the canvas.
constexpr float kOptionWidth = 1440;
constexpr float kSlotY[MiniGame_Manager::kOptionCount] = {-150, -295, -440};

// Touching a decoration should not hide a button under it.
eng::GameObject& Decoration(eng::Engine& e, eng::GameObject* parent, std::string name,
                            const std::string& sprite, eng::Vec3 pos, eng::Vec2 size = {}) {
  eng::GameObject& o = kit::Picture(e, parent, std::move(name), sprite, pos, size);
  o.GetComponent<eng::Image>()->raycastTarget = false;
  return o;
}

// A button whose child 0 is its English label and child 1 its Malay label.
eng::Button& TwoLanguageButton(eng::Engine& e, eng::GameObject* parent, std::string name,
                               const std::string& sprite, eng::Vec3 pos, eng::Vec2 size,
                               const char* english, const char* malay, float fontSize) {
  eng::Button& b = kit::ButtonPicture(e, parent, std::move(name), sprite, pos, size);
  const eng::Vec2 textSize{size.x - 24, size.y - 20};
  kit::Label(e, &b.gameObject(), "English", english, {0, 3, 0}, textSize, fontSize, kit::kNight);
  kit::Label(e, &b.gameObject(), "Malay", malay, {0, 3, 0}, textSize, fontSize, kit::kNight);
  return b;
}

eng::Button& RoundIconButton(eng::Engine& e, eng::GameObject* parent, std::string name,
                             const std::string& icon, eng::Vec3 pos, float size) {
  eng::Button& b =
      kit::ButtonPicture(e, parent, std::move(name), "button_round", pos, {size, size});
  Decoration(e, &b.gameObject(), "Icon", icon, {0, 2, 0}, {size * 0.76f, size * 0.76f});
  return b;
}

eng::Text& TextOf(eng::GameObject& o) {
  return *o.GetComponent<eng::Text>();
}

// A round icon with its word beside it: child 0 the English word, child 1 the Malay word.
eng::Button& WayButton(eng::Engine& e, eng::GameObject& parent, std::string name,
                       const std::string& icon, float x, const char* english, const char* malay) {
  // Wide enough for "Ulang Kaji" in one line at its own size.
  eng::Button& b =
      kit::ButtonPicture(e, &parent, std::move(name), "button_chip", {x, 0, 0}, {220, 84});
  for (const char* word : {english, malay}) {
    eng::GameObject& l = kit::Label(e, &b.gameObject(), word == english ? "English" : "Malay", word,
                                    {32, 3, 0}, {124, 60}, 24, kit::kNight);
    TextOf(l).minFontSize = 18;
  }
  Decoration(e, &b.gameObject(), "Icon", icon, {-75, 2, 0}, {70, 70});
  return b;
}

// One row of the game-over panel: the label on the left, the value on the right.
void ResultRow(eng::Engine& e, eng::GameObject& panel, const std::string& name, float y,
               eng::Ref<eng::Text>& label, eng::Ref<eng::Text>& value) {
  eng::GameObject& l = kit::Label(e, &panel, name + "Label", "", {-85, y, 0}, {330, 52}, 32, kInk,
                                  eng::FontFace::RoundedMedium);
  TextOf(l).align = eng::TextAlign::Left;
  eng::GameObject& v = kit::Label(e, &panel, name, "", {165, y, 0}, {170, 52}, 36, kInk);
  TextOf(v).align = eng::TextAlign::Right;
  label = &TextOf(l);
  value = &TextOf(v);
}

void MakeConfetti(eng::Engine& e, eng::GameObject& canvas, MiniGame_Manager& manager) {
  eng::GameObject& layer = e.CreateObject("ConfettiLayer", &canvas);
  layer.localPosition = {0, 560, 0};
  eng::GameObject& burst = e.CreateObject("Confetti", &layer);
  auto& fx = burst.AddComponent<eng::ParticleEffect>();
  fx.colors = {kit::kGold,
               kit::kCream,
               {0.36f, 0.78f, 0.80f, 1},
               {0.96f, 0.55f, 0.62f, 1},
               {0.55f, 0.80f, 0.45f, 1}};
  fx.burst = 70;
  fx.rate = 24;
  fx.emitDuration = 3;
  fx.lifetime = 4.5;
  fx.speedMin = 120;
  fx.speedMax = 430;
  fx.gravity = -240;
  fx.sizeStart = 18;
  fx.sizeEnd = 11;
  burst.SetActive(false);  // a template: each burst is a copy
  manager.ConfettiParticles = &burst;
}

}  // namespace

void BuildMiniGameScene(eng::Engine& e) {
  const NamesCatalog& names = NamesContent(e);

  eng::GameObject& managerObj = e.CreateObject("MiniGame_Manager");
  managerObj.AddComponent<eng::AudioSource>();  // the spoken cheers and names
  auto& manager = managerObj.AddComponent<MiniGame_Manager>();

  eng::GameObject& canvas = e.CreateObject("Canvas");
  kit::Backdrop(e, &canvas, "flash_bg");

  // ---- the question card
  eng::GameObject& cards = e.CreateObject("Cards", &canvas);
  cards.localPosition = {0, 20, 0};
  Decoration(e, &cards, "Face", "question_card", {0, 270, 0}, {620, 400});
  eng::GameObject& calligraphy = e.CreateObject("Calligraphy", &cards);
  calligraphy.localPosition = {0, 305, 0};
  calligraphy.size = {540, 190};
  auto& arabic = calligraphy.AddComponent<eng::Image>();
  arabic.preserveAspect = true;
  arabic.color = kInk;
  arabic.raycastTarget = false;
  eng::GameObject& phonic =
      kit::Label(e, &cards, "Transliteration", "", {-30, 140, 0}, {430, 64}, 46, kInk);
  eng::GameObject& medallion =
      Decoration(e, &cards, "Number", "medallion", {0, 455, 0}, {104, 104});
  eng::GameObject& number = kit::Label(e, &medallion, "Digits", "", {0, 0, 0}, {80, 60}, 40, kInk);
  eng::Button& speak = RoundIconButton(e, &cards, "SpeakButton", "icon_voice", {240, 140, 0}, 96);
  // In listen-and-find the name is heard, not read: a big speaker stands where it is written.
  eng::Button& listenBadge =
      RoundIconButton(e, &cards, "ListenBadge", "icon_voice", {0, 250, 0}, 210);
  listenBadge.gameObject().SetActive(false);

  // ---- the mascot and its speech bubble
  Decoration(e, &canvas, "Mascot", "mascot", {-262, -8, 0}, {130, 150});
  eng::GameObject& bubble = Decoration(e, &canvas, "SpeechBubble", "speech_bubble", {20, -5, 0});
  bubble.localScale = {0, 0, 1};
  eng::GameObject& cheer =
      kit::Label(e, &bubble, "Cheer", "", {0, 18, 0}, {360, 110}, 54, kit::kNight);

  // ---- the answers
  eng::GameObject& panel = e.CreateObject("OptionsPanel", &canvas);
  for (int k = 0; k < MiniGame_Manager::kOptionCount; ++k) {
    eng::Button& b = kit::ButtonPicture(e, &panel, "Option" + std::to_string(k), "option_button",
                                        {0, kSlotY[k], 0}, {kOptionWidth, 390});
    eng::GameObject& o = b.gameObject();
    o.localScale = {kOptionScale, kOptionScale, 1};
    // Inside the inner gold rim (y 70 to 302 of the 390-high art, the meaning centred 9 above
    // the button's middle) and between the stars at its ends: two lines at the smallest size.
    eng::GameObject& meaning = kit::Label(e, &o, "Meaning", "", {0, 9, 0}, {1030, 216}, 108,
                                          kit::kNight, eng::FontFace::RoundedBold);
    TextOf(meaning).minFontSize = 80;
    // Listen-and-find answers with the name's calligraphy instead of its meaning.
    eng::GameObject& art = e.CreateObject("Calligraphy", &o);
    art.localPosition = {0, 8, 0};
    art.size = {1000, 350};
    auto& artImage = art.AddComponent<eng::Image>();
    artImage.preserveAspect = true;
    artImage.color = kit::kNight;
    artImage.raycastTarget = false;
    art.SetActive(false);
    manager.OptionArt[static_cast<std::size_t>(k)] = &artImage;
    // On the button's right end, over the star there, clear of the meaning's box.
    Decoration(e, &o, "RightMark", "answer_mark", {kOptionWidth / 2 - 104, 9, 0}, {180, 180})
        .SetActive(false);
    auto& option = o.AddComponent<MiniGame_Options>();
    option.Manager = &manager;
    VORN_BIND(b.onPress, option, MiniGame_Options, PressButton);
    VORN_BIND(b.onClick, option, MiniGame_Options, CheckOption);
    manager.Options[static_cast<std::size_t>(k)] = &o;
  }

  // ---- the status bar
  eng::GameObject& bar = e.CreateObject("Statusbar", &canvas);
  bar.localPosition = {0, 566, 0};
  eng::GameObject& word =
      kit::Label(e, &bar, "QuestionWord", "", {-152, 24, 0}, {136, 36}, 26, kit::kGold);
  eng::GameObject& counter =
      kit::Label(e, &bar, "QuestionNumber", "1", {-152, -16, 0}, {136, 48}, 38);
  // Moved right for a graded round, the chip keeps as far from the right edge as the back
  // button from the left; the language button keeps 16 units (9 dp on a 412-dp phone) from it.
  eng::Button& lang = kit::ButtonPicture(e, &bar, "LangToggle", "lang_en", {-16, 0, 0}, {130, 96});
  lang.gameObject().GetComponent<eng::Image>()->preserveAspect = true;
  eng::Button& perform = TwoLanguageButton(e, &bar, "Performance", "button_chip", {140, 0, 0},
                                           {150, 96}, "Test me", "Uji saya", 30);
  eng::Button& skip = TwoLanguageButton(e, &bar, "Skip", "button_chip", {140, 0, 0}, {150, 96},
                                        "Skip", "Langkau", 28);
  skip.gameObject().SetActive(false);
  eng::Button& back = RoundIconButton(e, &canvas, "BackButton", "icon_back", {-282, 566, 0}, 104);

  // ---- the other ways to play, below the answers: an icon a child knows again, a spoken
  // prompt when it is chosen, and a short word for those who read
  eng::GameObject& ways = e.CreateObject("Ways", &canvas);
  ways.localPosition = {0, -566, 0};
  // 20 units (11 dp on a 412-dp phone) between the two: a finger meant for one misses the other.
  eng::Button& review =
      WayButton(e, ways, "ReviewButton", "icon_review", -120, "Review", "Ulang Kaji");
  eng::Button& listen = WayButton(e, ways, "ListenButton", "icon_listen", 120, "Listen", "Dengar");

  // ---- game over
  eng::GameObject& dim =
      kit::WindowFill(e, &canvas, "GameOverBackground", {0.02f, 0.08f, 0.13f, 1});
  eng::GameObject& frame = Decoration(e, &dim, "Frame", "gameover_frame", {0, 30, 0}, {1200, 1500});
  frame.localScale = {0, 0, 1};
  dim.SetActive(false);

  eng::GameObject& over = e.CreateObject("GameOverPanel", &canvas);
  over.localPosition = {750, 0, 0};
  eng::GameObject& titleEn =
      kit::Label(e, &over, "TitleEnglish", "Well done!", {0, 300, 0}, {420, 70}, 56, kit::kTeal);
  eng::GameObject& titleMy =
      kit::Label(e, &over, "TitleMalay", "Syabas!", {0, 300, 0}, {420, 70}, 56, kit::kTeal);
  eng::GameObject& stamp = Decoration(e, &over, "Grading", "grade_stamp", {0, 165, 0});
  stamp.localScale = {0.11f, 0.11f, 0};
  const char* grades[] = {"A+", "A", "B", "C", "D"};
  for (int g = 0; g < 5; ++g) {
    eng::GameObject& letter = kit::Label(e, &stamp, std::string("Grade_") + grades[g], grades[g],
                                         {0, 20, 0}, {1300, 900}, 760, kBrown);
    TextOf(letter).minFontSize = 500;
    letter.SetActive(false);
    manager.Grades[static_cast<std::size_t>(g)] = &letter;
  }
  stamp.SetActive(false);
  ResultRow(e, over, "TotalUserMarks", 25, manager.MarkahKeseluruhan, manager.TotalUserMarks);
  ResultRow(e, over, "DisplayQuestionAnswered", -35, manager.SoalanDijawab,
            manager.DisplayQuestionAnswered);
  ResultRow(e, over, "TotalWrong", -95, manager.JumlahKesalahan, manager.TotalWrong);
  ResultRow(e, over, "TimeTaken", -155, manager.Masa, manager.TimeTaken);
  eng::Button& retry = TwoLanguageButton(e, &over, "RetryBtn", "button_pill", {-128, -232, 0},
                                         {240, 96}, "Try Again", "Cuba Lagi", 32);
  eng::Button& endless = TwoLanguageButton(e, &over, "EndlessBtn", "button_pill", {128, -232, 0},
                                           {240, 96}, "Endless", "Latihan", 32);
  eng::GameObject& tikoHolder = e.CreateObject("TikoHolder", &over);
  // The mascot walks in from the left edge under the frame; it starts far enough in that the
  // panel resting at x 750 shows none of it.
  tikoHolder.localPosition = {-315, -455, 0};
  eng::GameObject& tiko = Decoration(e, &tikoHolder, "Tiko", "mascot", {0, 0, 0}, {143, 165});
  over.SetActive(false);

  MakeConfetti(e, canvas, manager);

  // Arrivals start covered; the reveal lifts the curtain from here.
  eng::GameObject& curtainObj = kit::Curtain(e, &canvas, "SlidingEffect", 0);

  kit::Music(e, "music/minigame", 0.7f);

  eng::GameObject& sfx = e.CreateObject("Sfx");
  auto sound = [&](const char* name, const char* clip) -> eng::AudioSource& {
    auto& s = e.CreateObject(name, &sfx).AddComponent<eng::AudioSource>();
    s.SetClip(e.assets().GetClip(clip));
    return s;
  };
  manager.CorrectSFx = &sound("Correct", "sfx/correct");
  manager.StampSfx = &sound("Stamp", "sfx/magic_short");
  manager.Congrats_ENG = &sound("CongratsEnglish", "cheers/congrats_en");
  manager.Congrats_MY = &sound("CongratsMalay", "cheers/congrats_ms");
  manager.WayPrompt = &sound("WayPrompt", "cheers/review_en");
  manager.ReviewPrompt_ENG = e.assets().GetClip("cheers/review_en");
  manager.ReviewPrompt_MY = e.assets().GetClip("cheers/review_ms");
  manager.ListenPrompt_ENG = e.assets().GetClip("cheers/listen_en");
  manager.ListenPrompt_MY = e.assets().GetClip("cheers/listen_ms");
  manager.GentleWrongSFx = &sound("GentleWrong", "sfx/wrong");
  manager.ListenBadge = &listenBadge.gameObject();
  manager.SpeakButton = &speak.gameObject();
  manager.ReviewButton = &review.gameObject();
  manager.ListenButton = &listen.gameObject();

  // ---- the controller's references and the bindings
  manager.SlidingEffect = &curtainObj;
  manager.CardNum = &TextOf(number);
  manager.ArabicQuestion = &arabic;
  manager.PhonicQuestion = &TextOf(phonic);
  manager.Difficulty = 10;
  manager.TotalQuestion = 10;
  manager.SpeechBubble = &bubble;
  manager.Cheers = &TextOf(cheer);
  for (int i = 0; i < quiz::kCheerCount; ++i) {
    const auto at = static_cast<std::size_t>(i);
    manager.ENG_VO[at] = e.assets().GetClip("cheers/en_" + std::to_string(i));
    manager.MY_VO[at] = e.assets().GetClip("cheers/ms_" + std::to_string(i));
  }
  manager.OptionsPanel = &panel;
  manager.Cards = &cards;
  manager.Statusbar = &bar;
  manager.QuestionNumber = &TextOf(counter);
  manager.CurrentQuestionText = &TextOf(word);
  manager.Skip = &skip.gameObject();
  manager.Performance = &perform.gameObject();
  manager.Grading = &stamp;
  manager.Tiko_GO = &tiko;
  manager.GameOverBackground = dim.GetComponent<eng::Image>();
  manager.GameOverPanel = &over;
  manager.GameOverTitle_ENG = &titleEn;
  manager.GameOverTitle_MY = &titleMy;
  manager.RetryBtn = &retry.gameObject();
  manager.EndlessBtn = &endless.gameObject();
  manager.LangToggle = lang.gameObject().GetComponent<eng::Image>();
  manager.English = e.assets().GetSprite("lang_en");
  manager.Malay = e.assets().GetSprite("lang_ms");

  VORN_BIND(back.onClick, manager, MiniGame_Manager, BackHome);
  VORN_BIND(lang.onClick, manager, MiniGame_Manager, ToggleLanguage);
  VORN_BIND(speak.onClick, manager, MiniGame_Manager, PlayCurrentCardName);
  VORN_BIND(listenBadge.onClick, manager, MiniGame_Manager, PlayCurrentCardName);
  VORN_BIND(perform.onClick, manager, MiniGame_Manager, SelectPerformance);
  VORN_BIND(skip.onClick, manager, MiniGame_Manager, SkipQuestion);
  VORN_BIND(retry.onClick, manager, MiniGame_Manager, TryAgain);
  VORN_BIND(endless.onClick, manager, MiniGame_Manager, PlayEndless);
  VORN_BIND(review.onClick, manager, MiniGame_Manager, SelectReview);
  VORN_BIND(listen.onClick, manager, MiniGame_Manager, SelectListenAndFind);

  for (const DivineName& n : names.names) {
    manager.arabText.push_back(CalligraphySprite(e.assets(), n));
    manager.phonetics.push_back(n.transliteration);
    manager.trans_en.push_back(n.english);
    manager.trans_my.push_back(n.malay);
    manager.VO_FlashCard.push_back(e.assets().GetClip(NameClipName(n.number - 1)));
  }
}
