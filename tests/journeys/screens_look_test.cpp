#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "app/names_content.h"
#include "app/parental_gate.h"
#include "app/vorn_init.h"
#include "driver/headless_session.h"
#include "engine/backends/sdl/screenshot.h"
#include "engine/backends/sdl/text_measure.h"
#include "engine/io/assets.h"
#include "engine/scene/camera.h"
#include "engine/scene/render_order.h"
#include "engine/scene/ui.h"
#include "flashcards/flow_view.h"
#include "minigame/minigame_manager.h"
#include "minigame/minigame_options.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_launch.h"

namespace {

// The screens as a family sees them, on the screen shapes a child may hold.
class ScreensLook : public ::testing::Test {
 protected:
  void Launch(int width, int height) {
    s_.reset();
    tmp_.emplace("vorn_journey_look");
    dir_ = tmp_->path();
    LaunchOptions o = testsupport::HeadlessLaunch(dir_);
    o.screenWidth = width;
    o.screenHeight = height;
    s_ = std::make_unique<HeadlessSession>(o);
    s_->Launch();
    s_->engine().trace().SetRecording(true);
    s_->Frame();
    s_->Wait(2.6);
  }
  void TearDown() override { s_.reset(); }
  void Run(const std::string& command, std::vector<std::string> args = {}) {
    const eng::Result<void> done = s_->Execute({0, command, std::move(args)});
    ASSERT_TRUE(done) << command << ": " << done.error();
  }
  void Shot() { Run("screenshot", {dir_ + "/shot" + std::to_string(shots_++) + ".png"}); }
  eng::GameObject& At(const std::string& path) {
    eng::GameObject* o = s_->engine().FindByPath(path);
    if (!o) throw std::runtime_error("no object " + path);
    return *o;
  }
  [[nodiscard]] std::vector<std::string> Overflows() {
    std::vector<std::string> out;
    for (const auto& e : s_->engine().trace().OfKind("log"))
      if (e["text"].str().find("does not fit") != std::string::npos) out.push_back(e["text"].str());
    return out;
  }

  std::optional<testsupport::TempDir> tmp_;  // one fresh folder per launch
  std::string dir_;
  std::unique_ptr<HeadlessSession> s_;
  int shots_ = 0;
};

// Phones from 9:16 to 9:22 (360 x 800 @3, 390 x 844 @3, 412 x 915 @2.625), tablets at 3:4,
// and landscape windows from a phone on its side (844 x 390 @3) to a 4:3 desktop.
constexpr std::pair<int, int> kFamilyShapes[] = {
    {720, 1280},  {1080, 2340}, {1080, 2400}, {1170, 2532}, {1082, 2402},
    {1200, 1600}, {1536, 2048}, {1600, 1000}, {2532, 1170}, {1024, 768}};

bool Overlap(const eng::RectF& a, const eng::RectF& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// Every text under a card, but for the buttons' labels: a label keeps to its button, whose
// picture may reach the rim (the tabs).
std::vector<eng::GameObject*> TextsOutsideButtons(eng::GameObject& card) {
  std::vector<eng::GameObject*> texts;
  std::vector<eng::GameObject*> open{&card};
  while (!open.empty()) {
    eng::GameObject* o = open.back();
    open.pop_back();
    for (std::size_t i = 0; i < o->childCount(); ++i) open.push_back(o->child(i));
    if (o->GetComponent<eng::Text>() && !o->parent()->GetComponent<eng::Button>())
      texts.push_back(o);
  }
  return texts;
}

// Every text on the home screen (with and without the panel, both pages), the flash cards and
// the mini game fits its box, in English and in Malay.
TEST_F(ScreensLook, EveryTextFitsItsBoxInBothLanguages) {
  for (const auto& [w, h] : {std::pair{720, 1280}, std::pair{1080, 2400}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    Launch(w, h);
    auto home = [&] {
      Shot();
      Run("tap", {"Canvas/InfoButton"});
      Run("wait", {"0.6"});
      Shot();
      Run("tap", {"Canvas/InfoBoxHolder/InfoBox/Tab2Button"});
      Run("wait", {"0.2"});
      Shot();
      Run("tap", {"Canvas/InfoBoxHolder/InfoBox/CloseButton"});
      Run("wait", {"1.1"});
    };
    home();
    Run("tap", {"Canvas/FlashCardButton"});
    Run("wait", {"2.5"});
    Shot();
    Run("tap", {"UI/LangToggle"});
    Run("wait", {"0.3"});
    ASSERT_FALSE(Vorn_Init::Of(s_->engine()).isEnglish);
    Shot();
    Run("key", {"back"});
    Run("wait", {"2.5"});
    home();
    Run("tap", {"Canvas/MiniGameButton"});
    Run("wait", {"2.5"});
    Shot();
    Run("tap", {"Canvas/Statusbar/LangToggle"});
    Run("wait", {"0.3"});
    ASSERT_TRUE(Vorn_Init::Of(s_->engine()).isEnglish);
    Shot();
    EXPECT_EQ(Overflows(), std::vector<std::string>{});
  }
}

// Every card's transliteration and meaning fit their boxes, in English and in Malay: the names
// content may hold a text no shorter than its column allows, and the card shows it whole.
TEST_F(ScreensLook, EveryCardsTextsFitInBothLanguages) {
  Launch(720, 1280);
  Run("tap", {"Canvas/FlashCardButton"});
  Run("wait", {"2.5"});
  auto* flow = s_->engine().FindObjectOfType<FlowView>();
  ASSERT_NE(flow, nullptr);
  const int cards = static_cast<int>(flow->Views.size());
  ASSERT_EQ(cards, 99);
  const std::string shot = dir_ + "/card.png";
  for (const char* arrow : {"UI/RightButton", "UI/LeftButton"}) {
    for (int k = 0; k < cards; ++k) {
      Run("screenshot", {shot});
      if (k + 1 < cards) {
        Run("tap", {arrow});
        Run("wait", {"0.3"});
      }
    }
    Run("tap", {"UI/LangToggle"});
    Run("wait", {"0.3"});
  }
  EXPECT_EQ(flow->_current, 0);
  EXPECT_EQ(Overflows(), std::vector<std::string>{});
}

// The sky's card shows the longest names and meanings whole, in both languages; the grown-up's
// page, its question and listen-and-find's answers fit too.
TEST_F(ScreensLook, TheSkysCardTheProgressPageAndListenAndFindFitInBothLanguages) {
  Launch(720, 1280);
  Run("tap", {"Canvas/StarSkyButton"});
  Run("wait", {"2.5"});
  const std::string shot = dir_ + "/sky.png";
  // The names with the most letters in each text of the card (texts are drawn in one line).
  const NamesCatalog& names = NamesContent(s_->engine());
  std::vector<int> longest;
  for (auto field : {&DivineName::transliteration, &DivineName::english, &DivineName::malay}) {
    const auto it = std::max_element(names.names.begin(), names.names.end(),
                                     [&](const DivineName& a, const DivineName& b) {
                                       return (a.*field).size() < (b.*field).size();
                                     });
    longest.push_back(it->number);
  }
  for (const bool english : {true, false}) {
    Vorn_Init::Of(s_->engine()).isEnglish = english;
    for (const int n : longest) {
      Run("tap", {"Canvas/Sky/Star" + std::to_string(n)});
      Run("screenshot", {shot});
    }
    Run("key", {"back"});
    Run("wait", {"2.5"});
    Run("tap", {"Canvas/InfoButton"});
    Run("wait", {"0.6"});
    Run("tap", {"Canvas/InfoBoxHolder/InfoBox/Pages/AboutPage/ProgressButton"});
    Run("gate", {"answer"});
    Run("tap", {"Canvas/InfoBoxHolder/InfoBox/ParentPage/StartOver"});
    Run("screenshot", {shot});
    Run("tap", {"Canvas/InfoBoxHolder/InfoBox/CloseButton"});
    Run("wait", {"1.1"});
    Run("tap", {"Canvas/MiniGameButton"});
    Run("wait", {"2.5"});
    Run("tap", {"Canvas/Ways/ListenButton"});
    Run("wait", {"1.5"});
    Run("screenshot", {shot});
    Run("key", {"back"});
    Run("wait", {"2.5"});
    Run("tap", {"Canvas/StarSkyButton"});
    Run("wait", {"2.5"});
  }
  Vorn_Init::Of(s_->engine()).isEnglish = true;
  EXPECT_EQ(Overflows(), std::vector<std::string>{});
}

// The arrow buttons overlap the current card's sides: the name's calligraphy keeps to the gap
// between them, also on the card of the longest name (85), and the texts keep inside the face's
// inner gold rim (x 40 to 520 of the 560-wide art), on every screen shape.
TEST_F(ScreensLook, TheCurrentCardsNameKeepsClearOfTheArrowsAndInsideTheRim) {
  for (const auto& [w, h] : kFamilyShapes) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    Launch(w, h);
    eng::Engine& e = s_->engine();
    Run("tap", {"Canvas/FlashCardButton"});
    Run("wait", {"2.5"});
    auto* flow = e.FindObjectOfType<FlowView>();
    ASSERT_NE(flow, nullptr);
    while (flow->_current < 84) {
      Run("tap", {"UI/RightButton"});
      Run("wait", {"0.3"});
    }
    Run("wait", {"1"});
    eng::GameObject& card = *flow->Views.at(84);
    const eng::RectF face = e.ScreenRect(*card.child(0));
    const float unit = face.w / 560;
    const eng::RectF calligraphy = e.ScreenRect(*card.child(2));
    for (const char* arrow : {"UI/LeftButton", "UI/RightButton"})
      EXPECT_FALSE(Overlap(calligraphy, e.ScreenRect(At(arrow)))) << arrow;
    for (std::size_t text : {3u, 4u}) {
      const eng::RectF r = e.ScreenRect(*card.child(text));
      EXPECT_GE(r.x, face.x + 50 * unit) << card.child(text)->name;
      EXPECT_LE(r.x + r.w, face.x + 510 * unit) << card.child(text)->name;
    }
  }
}

// The crescent is on the canvas beside the titles, so no window shape brings it onto them.
TEST_F(ScreensLook, TheCrescentKeepsClearOfTheTitlesOnEveryScreen) {
  for (const auto& [w, h] : kFamilyShapes) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    Launch(w, h);
    eng::Engine& e = s_->engine();
    const eng::RectF moon = e.ScreenRect(At("Canvas/Crescent"));
    // The moon itself fills the middle 110 x 116 of its 240 x 240 picture; the rest is glow.
    const eng::RectF body{moon.x + moon.w * 65 / 240, moon.y + moon.h * 62 / 240,
                          moon.w * 110 / 240, moon.h * 116 / 240};
    EXPECT_FALSE(Overlap(body, e.ScreenRect(At("Canvas/Title"))));
    EXPECT_FALSE(Overlap(body, e.ScreenRect(At("Canvas/Subtitle"))));
    EXPECT_EQ(Overflows(), std::vector<std::string>{});
  }
}

// The boxes of the cream sparkles drawn in an SVG picture, in the picture's own units.
std::vector<eng::RectF> SparklesIn(const std::string& file) {
  std::ifstream in(file);
  const std::string svg{std::istreambuf_iterator<char>(in), {}};
  std::vector<eng::RectF> out;
  const std::regex polygon(R"re(<polygon points="([^"]+)" fill="#FFF5DE")re");
  for (auto m = std::sregex_iterator(svg.begin(), svg.end(), polygon); m != std::sregex_iterator();
       ++m) {
    std::istringstream points((*m)[1].str());
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f, x, y;
    char comma;
    while (points >> x >> comma >> y) {
      x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    }
    out.push_back({x0, y0, x1 - x0, y1 - y0});
  }
  return out;
}

// The sparkles of the home sky never land on the titles: the backdrop grows with the window,
// so each window shape brings another part of the sky behind them.
TEST_F(ScreensLook, TheSkysSparklesKeepClearOfTheTitlesOnEveryScreen) {
  for (const auto& [w, h] : kFamilyShapes) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    Launch(w, h);
    eng::Engine& e = s_->engine();
    const eng::DrawList list = e.BuildDrawList();
    const auto backdrop = std::find_if(list.items.begin(), list.items.end(), [](const auto& i) {
      return i.kind == eng::DrawItem::Kind::Picture && i.sprite && i.sprite->name == "home_bg";
    });
    ASSERT_NE(backdrop, list.items.end());
    const std::vector<eng::RectF> sparkles = SparklesIn(backdrop->sprite->file);
    const float k = backdrop->dest.w / 720;  // the art is drawn 720 x 1280
    for (const eng::RectF& a : sparkles) {
      const eng::RectF shown{backdrop->dest.x + a.x * k, backdrop->dest.y + a.y * k, a.w * k,
                             a.h * k};
      for (const char* title : {"Canvas/Title", "Canvas/Subtitle"})
        EXPECT_FALSE(Overlap(shown, e.ScreenRect(At(title))))
            << "the sparkle at " << a.x << "," << a.y << " of the art is on " << title;
    }
    EXPECT_FALSE(sparkles.empty());
  }
}

// The cards of the rating prompt, the grown-up gate and the information panel share one art: every
// text written on them keeps a margin inside its inner gold rim (x 34 to 566 of the 600-wide art),
// in both languages.
TEST_F(ScreensLook, TheTextsOfThePanelsKeepInsideTheirRim) {
  Launch(1080, 2400);
  eng::Engine& e = s_->engine();
  Run("tap", {"Canvas/InfoButton"});
  Run("wait", {"1"});
  for (const bool english : {true, false}) {
    Vorn_Init::Of(s_->engine()).isEnglish = english;
    s_->Frame();  // the labels follow the language
    for (const char* path :
         {"Canvas/RatingPrompt/Card", "Canvas/GrownUpGate/Card", "Canvas/InfoBoxHolder/InfoBox"}) {
      const eng::RectF card = e.ScreenRect(At(path));
      const float unit = card.w / 600;
      for (eng::GameObject* o : TextsOutsideButtons(At(path))) {
        const eng::RectF r = e.ScreenRect(*o);
        EXPECT_GE(r.x, card.x + (34 + 20) * unit) << path << " " << o->name << " " << english;
        EXPECT_LE(r.x + r.w, card.x + (566 - 20) * unit)
            << path << " " << o->name << " " << english;
      }
    }
  }
  Vorn_Init::Of(s_->engine()).isEnglish = true;
  EXPECT_EQ(Overflows(), std::vector<std::string>{});
}

// No text on those cards runs under their close button, in either language: the gate's notice
// after a wrong answer wraps to two lines in Malay and reaches as far as its box allows.
TEST_F(ScreensLook, TheTextsOfThePanelsKeepClearOfTheirCloseButton) {
  Launch(1080, 2400);
  eng::Engine& e = s_->engine();
  for (const bool english : {true, false}) {
    Vorn_Init::Of(s_->engine()).isEnglish = english;
    s_->Frame();
    for (const auto& [path, close] : {std::pair{"Canvas/RatingPrompt/Card", "Close"},
                                      std::pair{"Canvas/GrownUpGate/Card", "Close"},
                                      std::pair{"Canvas/InfoBoxHolder/InfoBox", "CloseButton"}}) {
      const eng::RectF button = e.ScreenRect(At(std::string(path) + "/" + close));
      for (eng::GameObject* o : TextsOutsideButtons(At(path)))
        EXPECT_FALSE(Overlap(e.ScreenRect(*o), button)) << path << " " << o->name << " " << english;
    }
  }
  Vorn_Init::Of(s_->engine()).isEnglish = true;
}

// The mini game's small buttons say their word in one line at its own size, in both languages:
// a label that wraps in a chip this small is squeezed against its rim.
TEST_F(ScreensLook, TheMiniGamesChipsSayTheirWordInOneLine) {
  Launch(720, 1280);  // one design unit is one pixel
  Run("tap", {"Canvas/MiniGameButton"});
  Run("wait", {"2.5"});
  ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
  const eng::Assets assets{VORN_ASSET_DIR};
  for (const char* chip : {"Canvas/Ways/ReviewButton", "Canvas/Ways/ListenButton",
                           "Canvas/Statusbar/Performance", "Canvas/Statusbar/Skip",
                           "Canvas/GameOverPanel/RetryBtn", "Canvas/GameOverPanel/EndlessBtn"}) {
    for (const char* language : {"English", "Malay"}) {
      const eng::GameObject& label = At(std::string(chip) + "/" + language);
      const auto* text = label.GetComponent<eng::Text>();
      ASSERT_NE(text, nullptr);
      TTF_Font* font =
          TTF_OpenFont(assets.FontPath(text->font).c_str(), static_cast<int>(text->fontSize));
      ASSERT_NE(font, nullptr) << TTF_GetError();
      TTF_SetFontHinting(font, TTF_HINTING_LIGHT_SUBPIXEL);
      const std::optional<eng::TextExtent> line = eng::MeasureText(font, text->text, 0, false);
      TTF_CloseFont(font);
      ASSERT_TRUE(line.has_value());
      EXPECT_LE(static_cast<float>(line->w), label.size.x) << chip << " " << text->text;
    }
  }
  TTF_Quit();
}

// The tick on a right answer keeps clear of the answer's text: long meanings fill their box.
TEST_F(ScreensLook, TheRightAnswersTickKeepsClearOfItsMeaning) {
  Launch(1080, 2400);
  eng::Engine& e = s_->engine();
  Run("tap", {"Canvas/MiniGameButton"});
  Run("wait", {"2.5"});
  for (int k = 0; k < MiniGame_Manager::kOptionCount; ++k) {
    const std::string option = "Canvas/OptionsPanel/Option" + std::to_string(k);
    eng::GameObject& mark = At(option + "/RightMark");
    mark.SetActive(true);  // as a right pick shows it
    EXPECT_FALSE(Overlap(e.ScreenRect(mark), e.ScreenRect(At(option + "/Meaning")))) << option;
    mark.SetActive(false);
  }
}

// Every meaning of the 99 names, in English and in Malay, laid out as an answer fits its box, and
// the box keeps inside the answer button's inner gold rim (y 70 to 302 of the 1500 x 390 art,
// its straight part from x 192 to 1308), clear of the stars in its round ends, on phone, tall phone
// and landscape screens.
TEST_F(ScreensLook, EveryMeaningFitsInsideTheAnswerButtonsRimInBothLanguages) {
  for (const auto& [w, h] : {std::pair{720, 1280}, std::pair{1080, 2400}, std::pair{2532, 1170}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    Launch(w, h);
    eng::Engine& e = s_->engine();
    Run("tap", {"Canvas/MiniGameButton"});
    Run("wait", {"2.5"});
    auto* game = e.FindObjectOfType<MiniGame_Manager>();
    ASSERT_NE(game, nullptr);
    std::vector<std::string> meanings = game->trans_en;
    meanings.insert(meanings.end(), game->trans_my.begin(), game->trans_my.end());
    ASSERT_EQ(meanings.size(), 198u);
    for (int k = 0; k < MiniGame_Manager::kOptionCount; ++k) {
      const std::string option = "Canvas/OptionsPanel/Option" + std::to_string(k);
      const eng::RectF art = e.ScreenRect(At(option));
      const float x = art.w / 1500, y = art.h / 390;
      const eng::RectF box = e.ScreenRect(At(option + "/Meaning"));
      EXPECT_GE(box.x, art.x + 200 * x) << option;  // the left star ends at 181
      EXPECT_LE(box.x + box.w, art.x + 1300 * x) << option;
      EXPECT_GE(box.y, art.y + 70 * y) << option;
      EXPECT_LE(box.y + box.h, art.y + 302 * y) << option;
    }
    // One frame with every meaning in the answer's box, drawn as the window draws it.
    const std::string shown =
        At("Canvas/OptionsPanel/Option0/Meaning").GetComponent<eng::Text>()->text;
    const eng::DrawList frame = e.BuildDrawList();
    const auto answer = std::find_if(frame.items.begin(), frame.items.end(), [&](const auto& i) {
      return i.kind == eng::DrawItem::Kind::Text && i.text == shown;
    });
    ASSERT_NE(answer, frame.items.end());
    eng::DrawList all;
    all.width = frame.width;
    all.height = frame.height;
    for (const std::string& meaning : meanings) {
      all.items.push_back(*answer);
      all.items.back().text = meaning;
    }
    std::vector<std::string> overflows;
    const eng::Result<void> saved =
        eng::SaveScreenshot(all, e.assets(), dir_ + "/answers.png",
                            [&](const std::string& line) { overflows.push_back(line); });
    ASSERT_TRUE(saved) << saved.error();
    EXPECT_EQ(overflows, std::vector<std::string>{});
    EXPECT_EQ(Overflows(), std::vector<std::string>{});
  }
}

// The sparkles drawn in the promotion banners keep clear of the taglines, on the information
// panel and on the flash cards, in both languages.
TEST_F(ScreensLook, TheBannersSparklesKeepClearOfTheirTaglines) {
  Launch(1080, 2400);
  eng::Engine& e = s_->engine();
  Run("tap", {"Canvas/InfoButton"});
  Run("wait", {"1"});
  std::vector<std::string> banners;
  for (const char* name : {"Zandoo", "Pellavi", "Corvani"})
    banners.push_back(std::string("Canvas/InfoBoxHolder/InfoBox/Pages/AppsPage/Product_") + name);
  auto check = [&] {
    for (const std::string& path : banners) {
      eng::GameObject& banner = At(path);
      const eng::RectF r = e.ScreenRect(banner);
      const eng::Sprite& art = banner.GetComponent<eng::Image>()->sprite;
      ASSERT_TRUE(art);
      const float k = r.w / art->width;
      const std::vector<eng::RectF> sparkles = SparklesIn(art->file);
      EXPECT_FALSE(sparkles.empty()) << path;
      for (const eng::RectF& a : sparkles)
        EXPECT_FALSE(Overlap({r.x + a.x * k, r.y + a.y * k, a.w * k, a.h * k},
                             e.ScreenRect(At(path + "/Line"))))
            << "the sparkle at " << a.x << "," << a.y << " of " << path << " is on its tagline";
    }
  };
  check();
  Run("tap", {"Canvas/InfoBoxHolder/InfoBox/CloseButton"});
  Run("wait", {"1"});
  Run("tap", {"Canvas/FlashCardButton"});
  Run("wait", {"3"});
  banners.clear();
  for (const char* name : {"Zandoo", "Pellavi", "Corvani"})
    banners.push_back(std::string("UI/Banners/Banner_") + name);
  check();
}

// The shine's streak shows only on the website button's cream face, all through its sweep.
TEST_F(ScreensLook, TheShineStaysOnTheWebsiteButtonsFace) {
  Launch(720, 1280);
  eng::Engine& e = s_->engine();
  const eng::RectF button = e.ScreenRect(At("Canvas/WebsiteButton"));
  // The pill art is 440 x 140; its cream face is 396 x 100 at (22, 16).
  const eng::RectF face{button.x + button.w * 22 / 440, button.y + button.h * 16 / 140,
                        button.w * 396 / 440, button.h * 100 / 140};
  eng::GameObject& shine = At("Canvas/WebsiteButton/ShineFace/Shine");
  int seen = 0;
  for (int frame = 0; frame < 60 * 5; ++frame) {
    s_->Frame();
    for (const eng::Drawable& d : eng::CollectDrawables(e)) {
      if (d.object != &shine) continue;
      ASSERT_TRUE(d.clip);
      const eng::RectF shown = *d.clip;
      if (shown.w <= 0 || shown.h <= 0 || !Overlap(shown, d.rect)) continue;
      ++seen;
      EXPECT_GE(shown.x, face.x - 0.5f);
      EXPECT_GE(shown.y, face.y - 0.5f);
      EXPECT_LE(shown.x + shown.w, face.x + face.w + 0.5f);
      EXPECT_LE(shown.y + shown.h, face.y + face.h + 0.5f);
    }
  }
  EXPECT_GT(seen, 0) << "the shine never swept";
}

// The buttons along the top keep at least as far from the window's edges as the back button
// from the left one, on the flash cards and in both modes of the mini game.
TEST_F(ScreensLook, TheTopButtonsKeepClearOfTheEdges) {
  for (const auto& [w, h] : kFamilyShapes) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    Launch(w, h);
    eng::Engine& e = s_->engine();
    auto expectClear = [&](const std::string& back, const std::vector<std::string>& row) {
      const eng::RectF view = e.VisibleArea();
      const float margin = e.ScreenRect(At(back)).x - view.x;
      const float slack = 2 * view.w / 720;  // two canvas units
      EXPECT_GT(margin, 0.0f);
      for (const std::string& path : row) {
        const eng::RectF r = e.ScreenRect(At(path));
        EXPECT_GE(r.x - view.x, margin - slack) << path;
        EXPECT_GE(view.x + view.w - (r.x + r.w), margin - slack) << path;
      }
    };
    Run("tap", {"Canvas/FlashCardButton"});
    Run("wait", {"2.5"});
    expectClear("UI/BackButton", {"UI/LangToggle", "UI/MusicButton", "UI/VOButton"});
    Run("key", {"back"});
    Run("wait", {"2.5"});
    Run("tap", {"Canvas/MiniGameButton"});
    Run("wait", {"2.5"});
    expectClear("Canvas/BackButton",
                {"Canvas/Statusbar/LangToggle", "Canvas/Statusbar/Performance"});
    Run("tap", {"Canvas/Statusbar/Performance"});
    Run("wait", {"1.5"});
    expectClear("Canvas/BackButton", {"Canvas/Statusbar/LangToggle", "Canvas/Statusbar/Skip"});
  }
}

// What a move carries out of its place is out of view on every screen shape and takes no touch
// there: the left arrow on card 1, the banner swapped away, the answers swept aside.
TEST_F(ScreensLook, WhatIsMovedOutOfPlaceIsOutOfViewAndTakesNoTouch) {
  for (const auto& shape : kFamilyShapes) {
    const int w = shape.first;  // plain names: clang 14 cannot capture a structured binding
    const int h = shape.second;
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    Launch(w, h);
    eng::Engine& e = s_->engine();
    auto outOfView = [&](const eng::GameObject& o) {
      return !Overlap(e.ScreenRect(o), e.VisibleArea());
    };
    auto touchAt = [&](const eng::GameObject& o) {
      const eng::RectF r = e.ScreenRect(o);
      const float x = std::clamp(r.x + r.w / 2, 0.0f, static_cast<float>(w - 1));
      const float y = std::clamp(r.y + r.h / 2, 0.0f, static_cast<float>(h - 1));
      Run("touch", {std::to_string(x), std::to_string(y)});
    };

    Run("tap", {"Canvas/FlashCardButton"});
    Run("wait", {"2.5"});
    auto* flow = e.FindObjectOfType<FlowView>();
    ASSERT_NE(flow, nullptr);
    eng::GameObject& left = At("UI/LeftButton");
    EXPECT_TRUE(outOfView(left));
    touchAt(left);
    Run("wait", {"1"});
    EXPECT_EQ(flow->_current, 0) << "a touch where the left arrow went wrapped the row";

    const double before = e.time().time;
    Run("wait", {"20.5"});  // the first banner swaps out to x -600
    Run("wait", {"0.6"});
    int away = 0;
    for (std::size_t i = 0; i < At("UI/Banners").childCount(); ++i) {
      eng::GameObject& b = *At("UI/Banners").child(i);
      const auto shown = static_cast<std::size_t>(flow->currentBanner());
      if (!b.activeSelf() || flow->VellumoBanner.at(shown).get() == &b) continue;
      ++away;
      EXPECT_TRUE(outOfView(b)) << b.name;
      touchAt(b);
    }
    EXPECT_EQ(away, 1);
    Run("wait", {"0.5"});
    const auto* gate = e.FindObjectOfType<ParentalGate>();
    EXPECT_FALSE(gate && gate->isOpen()) << "a hidden banner asked the way out";
    for (const auto& ev : e.trace().OfKind("event"))
      EXPECT_FALSE(ev.t > before && ev["action"].str() == "Banner Ads") << "a hidden banner opened";

    Run("key", {"back"});
    Run("wait", {"2.5"});
    Run("tap", {"Canvas/MiniGameButton"});
    Run("wait", {"2.5"});
    auto* game = e.FindObjectOfType<MiniGame_Manager>();
    ASSERT_NE(game, nullptr);
    Run("tap", {"Canvas/OptionsPanel/Option0"});  // option 0 holds the right answer
    Run("wait", {"1.0"});
    for (int k = 1; k < MiniGame_Manager::kOptionCount; ++k) {
      eng::GameObject& o = At("Canvas/OptionsPanel/Option" + std::to_string(k));
      EXPECT_TRUE(outOfView(o)) << o.name;
      touchAt(o);
      EXPECT_FALSE(o.GetComponent<MiniGame_Options>()->isClicked) << o.name << " took a touch";
    }
    EXPECT_EQ(Overflows(), std::vector<std::string>{});
  }
}

// The buttons a finger can reach now: active, on the canvas, each the topmost thing at its own
// centre (what an overlay covers is out of reach), and no bigger than the window (dim layers that
// close a panel). The flash cards' deck is a row in depth whose cards overlap by design.
std::vector<std::pair<std::string, eng::RectF>> ReachableButtons(const eng::Engine& e) {
  std::vector<std::pair<std::string, eng::RectF>> out;
  const eng::RectF view = e.VisibleArea();
  for (const eng::Drawable& d : eng::CollectDrawables(e)) {
    auto* button = d.object->GetComponent<eng::Button>();
    if (!button || !button->isActiveAndEnabled() || !button->interactable) continue;
    bool inWorld = false;
    for (const eng::GameObject* o = d.object; o; o = o->parent())
      inWorld = inWorld || o->GetComponent<eng::WorldSpace>();
    if (inWorld || d.rect.w >= view.w || !Overlap(d.rect, view)) continue;
    const eng::GameObject* hit = e.HitTest({d.rect.x + d.rect.w / 2, d.rect.y + d.rect.h / 2});
    while (hit && !hit->GetComponent<eng::Button>()) hit = hit->parent();
    if (hit != d.object) continue;
    std::string path = d.object->name;
    for (const eng::GameObject* o = d.object->parent(); o; o = o->parent())
      path = o->name + "/" + path;
    out.emplace_back(path, d.rect);
  }
  return out;
}

// Neighbouring buttons keep at least 8 dp apart on a 412-dp phone (1080 px wide), so that a
// child's finger meant for one does not land on the other: on every screen and panel, and in
// both modes of the mini game.
TEST_F(ScreensLook, ButtonsKeepAtLeastEightDpApart) {
  Launch(1080, 2400);
  const float minimum = 8 * 1080.0f / 412;
  int checked = 0;
  auto expectApart = [&](const std::string& where) {
    const auto buttons = ReachableButtons(s_->engine());
    EXPECT_GE(buttons.size(), 2u) << where;
    for (std::size_t i = 0; i < buttons.size(); ++i)
      for (std::size_t j = i + 1; j < buttons.size(); ++j) {
        const eng::RectF& a = buttons[i].second;
        const eng::RectF& b = buttons[j].second;
        const float dx = std::max({b.x - (a.x + a.w), a.x - (b.x + b.w), 0.0f});
        const float dy = std::max({b.y - (a.y + a.h), a.y - (b.y + b.h), 0.0f});
        ++checked;
        EXPECT_GE(std::hypot(dx, dy), minimum)
            << where << ": " << buttons[i].first << " and " << buttons[j].first << " are "
            << std::hypot(dx, dy) * 412 / 1080 << " dp apart";
      }
  };
  expectApart("home");
  Run("tap", {"Canvas/InfoButton"});
  Run("wait", {"0.6"});
  expectApart("the information panel");
  Run("tap", {"Canvas/InfoBoxHolder/InfoBox/Tab2Button"});
  Run("wait", {"0.2"});
  expectApart("the panel's apps page");
  Run("tap", {"Canvas/InfoBoxHolder/InfoBox/CloseButton"});
  Run("wait", {"1.1"});
  Run("tap", {"Canvas/WebsiteButton"});
  Run("wait", {"0.5"});
  expectApart("the grown-up gate");
  Run("gate", {"close"});
  Run("tap", {"Canvas/FlashCardButton"});
  Run("wait", {"2.5"});
  expectApart("the flash cards");
  Run("key", {"back"});
  Run("wait", {"2.5"});
  Run("tap", {"Canvas/MiniGameButton"});
  Run("wait", {"2.5"});
  expectApart("the mini game's practice");
  Run("tap", {"Canvas/Statusbar/Performance"});
  Run("wait", {"1.5"});
  expectApart("the mini game's graded round");
  for (int k = 0; k < 10; ++k) {
    Run("tap", {"Canvas/Statusbar/Skip"});
    Run("wait", {"0.7"});
  }
  Run("wait", {"2"});
  ASSERT_TRUE(At("Canvas/GameOverPanel").activeSelf());
  expectApart("the game-over panel");
  EXPECT_GT(checked, 0);
}

}  // namespace
