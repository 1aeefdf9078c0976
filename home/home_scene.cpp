#include "home/home_scene.h"

#include "app/names_content.h"
#include "app/parental_gate_content.h"
#include "app/product_links.h"
#include "app/scene_kit.h"
#include "engine/scene/particles.h"
#include "home/home_manager.h"
#include "home/parent_page.h"
#include "home/scene_calls.h"
#include "home/touch_effect.h"
#include "notifications/reminder_switch.h"

namespace {

constexpr eng::Color kInk{0.05f, 0.22f, 0.29f, 1};
// Greyed but opaque: the cream label on the tab not chosen still reads at 4.5:1.
constexpr eng::Color kTabIdle{0.62f, 0.66f, 0.66f, 1};
// The cream face of the 380 x 120 website pill (the pill art is 440 x 140, its face
// 396 x 100 at y 16): its height and how far its centre sits above the button's.
constexpr float kPillFaceHeight = 100.0f * 120 / 140;
constexpr float kPillFaceY = (70.0f - 66) * 120 / 140;

eng::GameObject& Icon(eng::Engine& e, eng::GameObject* parent, const std::string& sprite,
                      eng::Vec3 pos, eng::Vec2 size) {
  eng::GameObject& o = kit::Picture(e, parent, "Icon", sprite, pos, size);
  o.GetComponent<eng::Image>()->raycastTarget = false;
  return o;
}

// A big pill button with an icon and a label.
eng::Button& MenuButton(eng::Engine& e, eng::GameObject* parent, const std::string& name,
                        const std::string& icon, const std::string& english,
                        const std::string& malay, float y) {
  eng::Button& b = kit::ButtonPicture(e, parent, name, "button_pill", {0, y, 0});
  eng::GameObject& o = b.gameObject();
  Icon(e, &o, icon, {-140, 0, 0}, {110, 110});
  kit::Label2(e, &o, "Label", english, malay, {50, 0, 0}, {260, 90}, 44, kit::kNight);
  return b;
}

// A smaller pill with an icon at its left, for the panel's links.
eng::Button& LinkButton(eng::Engine& e, eng::GameObject* parent, const std::string& name,
                        const std::string& icon, const std::string& english,
                        const std::string& malay, eng::Vec3 pos, eng::Vec2 size) {
  eng::Button& b = kit::ButtonPicture(e, parent, name, "button_pill", pos, size);
  eng::GameObject& o = b.gameObject();
  const float iconSize = size.y * 0.62f;
  Icon(e, &o, icon, {-size.x / 2 + size.y * 0.55f, 0, 0}, {iconSize, iconSize});
  kit::Label2(e, &o, "Label", english, malay, {size.y * 0.3f, 0, 0},
              {size.x - size.y * 1.2f, size.y * 0.7f}, 34, kit::kNight);
  return b;
}

eng::Button& RoundButton(eng::Engine& e, eng::GameObject* parent, const std::string& name,
                         const std::string& icon, eng::Vec3 pos, float size) {
  eng::Button& b = kit::ButtonPicture(e, parent, name, "button_round", pos, {size, size});
  Icon(e, &b.gameObject(), icon, {0, 2, 0}, {size * 0.72f, size * 0.72f});
  return b;
}

// Tabs: their pictures belong to the pages, so the page in front also shows which tab is
// chosen; the touch areas and labels sit above both pages.
constexpr float kTabY = 318;
constexpr float kTabX[] = {-160, 76};
constexpr eng::Vec2 kTabSize{220, 80};

eng::GameObject& Page(eng::Engine& e, eng::GameObject* parent, const std::string& name,
                      int chosenTab) {
  eng::GameObject& page = e.CreateObject(name, parent);
  for (int i = 0; i < 2; ++i) {
    eng::GameObject& tab = kit::Picture(e, &page, "Tab" + std::to_string(i + 1), "tab",
                                        {kTabX[i], kTabY - (i == chosenTab ? 0 : 6), 0}, kTabSize);
    auto* img = tab.GetComponent<eng::Image>();
    img->raycastTarget = false;
    if (i != chosenTab) img->color = kTabIdle;
  }
  // Opaque and touch-catching: the page behind can neither be seen nor pressed.
  kit::Picture(e, &page, "Sheet", "info_page", {0, -48, 0}, {532, 648});
  return page;
}

void AboutPage(eng::Engine& e, eng::GameObject& page, HomeManager& manager, ParentalGate& gate) {
  kit::Picture(e, &page, "MakerLogo", "maker_logo", {0, 205, 0}, {120, 120})
      .GetComponent<eng::Image>()
      ->raycastTarget = false;
  kit::Label(e, &page, "Maker", "Vellumo Toylume", {0, 105, 0}, {480, 56}, 42, kit::kTeal);
  // Three lines between the maker's name and the website button; the Malay line is the longer.
  kit::Label2(e, &page, "About",
              "Learn the 99 beautiful Names of Allah with flash cards and a fun quiz.",
              "Belajar 99 Nama Allah yang indah dengan kad imbas dan kuiz yang seronok.",
              {0, 20, 0}, {480, 104}, 30, kInk, eng::FontFace::RoundedMedium);
  eng::Button& web = LinkButton(e, &page, "WebsiteLink", "icon_globe", "Our website",
                                "Laman web kami", {0, -90, 0}, {380, 96});
  VORN_BIND(kit::Gated(web, gate).onPassed, manager, HomeManager, GoToToylume);
  eng::Button& fb = LinkButton(e, &page, "FacebookLink", "icon_heart", "Follow us", "Ikuti kami",
                               {0, -202, 0}, {380, 96});
  VORN_BIND(kit::Gated(fb, gate).onPassed, manager, HomeManager, FollowFacebook);
  // The parent's switch for the reminders: a grown-up's setting, so it asks the gate first.
  eng::Button& bell = LinkButton(e, &page, "RemindersSwitch", "icon_bell", "Reminders",
                                 "Peringatan", {0, -314, 0}, {440, 96});
  eng::GameObject& label = *bell.gameObject().FindChild("Label");
  label.localPosition.x -= 30;
  auto& knob = kit::Picture(e, &bell.gameObject(), "Switch", "switch_on", {150, 0, 0}, {110, 62});
  knob.GetComponent<eng::Image>()->raycastTarget = false;
  auto& reminders = bell.gameObject().AddComponent<ReminderSwitch>();
  reminders.Knob = knob.GetComponent<eng::Image>();
  reminders.On = e.assets().GetSprite("switch_on");
  reminders.Off = e.assets().GetSprite("switch_off");
  VORN_BIND(kit::Gated(bell, gate).onPassed, reminders, ReminderSwitch, Toggle);
}

void AppsPage(eng::Engine& e, eng::GameObject& page, HomeManager& manager, ParentalGate& gate) {
  kit::Label2(e, &page, "Heading", "More apps for little learners", "Lagi aplikasi untuk si kecil",
              {0, 226, 0}, {480, 60}, 34, kInk);
  for (int i = 0; i < 3; ++i) {
    const PromotedProduct& p = kPromotedProducts[i];
    eng::Button& b = kit::ButtonPicture(e, &page, std::string("Product_") + p.title, p.banner,
                                        {0, 110 - 141.0f * static_cast<float>(i), 0}, {500, 125});
    kit::Label(e, &b.gameObject(), "Name", p.title, {58, 20, 0}, {330, 50}, 38);
    // The taglines take the banner's whole width right of its picture: the Malay ones are long.
    kit::Label2(e, &b.gameObject(), "Line", p.line, p.lineMalay, {60, -26, 0}, {356, 40}, 27,
                kit::kCream, eng::FontFace::RoundedMedium);
    VORN_BIND_ARG(kit::Gated(b, gate).onPassed, manager, HomeManager, ProductSelect, i);
  }
  // Wide enough for the Malay label on one line.
  eng::Button& all = LinkButton(e, &page, "AllApps", "icon_cards", "All our apps",
                                "Semua aplikasi kami", {0, -305, 0}, {440, 100});
  VORN_BIND_ARG(kit::Gated(all, gate).onPassed, manager, HomeManager, ProductSelect, 3);
}

// One row of the grown-up's page: what on the left, how many on the right.
eng::Text& CountRow(eng::Engine& e, eng::GameObject& page, const std::string& name, float y,
                    const char* english, const char* malay) {
  eng::GameObject& l = kit::Label2(e, &page, name + "Label", english, malay, {-62, y, 0}, {360, 44},
                                   28, kInk, eng::FontFace::RoundedMedium);
  l.GetComponent<eng::Text>()->align = eng::TextAlign::Left;
  l.GetComponent<eng::Text>()->minFontSize = 20;
  eng::GameObject& v = kit::Label(e, &page, name, "", {178, y, 0}, {120, 44}, 30, kit::kTeal);
  v.GetComponent<eng::Text>()->align = eng::TextAlign::Right;
  return *v.GetComponent<eng::Text>();
}

// The grown-up's page: over the panel's pages, under its tabs' labels and close button.
ParentPage& ParentPageContent(eng::Engine& e, eng::GameObject& infoBox) {
  eng::GameObject& page = e.CreateObject("ParentPage", &infoBox);
  kit::Picture(e, &page, "Sheet", "info_page", {0, -48, 0}, {532, 648});
  auto& parent = page.AddComponent<ParentPage>();
  kit::Label2(e, &page, "Heading", "Learning so far", "Kemajuan belajar", {0, 228, 0}, {480, 56},
              36, kit::kTeal);
  parent.Known = &CountRow(e, page, "Known", 170, "Names known", "Nama yang dikuasai");
  parent.Heard = &CountRow(e, page, "Heard", 126, "Names heard", "Nama yang didengar");
  parent.DueToday = &CountRow(e, page, "DueToday", 82, "Due today", "Perlu diulang hari ini");
  parent.DaysPractised =
      &CountRow(e, page, "DaysPractised", 38, "Days practised, 4 weeks", "Hari berlatih, 4 minggu");
  kit::Label2(e, &page, "MissedHeading", "Most often missed", "Paling kerap tersilap", {0, -14, 0},
              {480, 44}, 30, kInk);
  for (int i = 0; i < ParentPage::kMissedShown; ++i) {
    eng::GameObject& line = kit::Label(e, &page, "Missed" + std::to_string(i + 1), "",
                                       {0, -56 - 36.0f * static_cast<float>(i), 0}, {440, 36}, 26,
                                       kInk, eng::FontFace::RoundedMedium);
    parent.Missed[static_cast<std::size_t>(i)] = line.GetComponent<eng::Text>();
  }
  eng::Button& startOver = LinkButton(e, &page, "StartOver", "icon_erase", "Start over",
                                      "Mula semula", {0, -306, 0}, {380, 90});
  eng::GameObject& confirm = e.CreateObject("Confirm", &page);
  kit::Label2(e, &confirm, "Question", "Erase all that was learned?",
              "Padam semua yang dipelajari?", {0, -252, 0}, {480, 40}, 27, kit::kTeal);
  eng::Button& erase =
      kit::ButtonPicture(e, &confirm, "Erase", "button_pill", {-115, -310, 0}, {210, 84});
  kit::Label2(e, &erase.gameObject(), "Label", "Erase", "Padam", {0, 2, 0}, {170, 56}, 32,
              kit::kNight);
  eng::Button& keep =
      kit::ButtonPicture(e, &confirm, "Keep", "button_pill", {115, -310, 0}, {210, 84});
  kit::Label2(e, &keep.gameObject(), "Label", "Keep", "Simpan", {0, 2, 0}, {170, 56}, 32,
              kit::kNight);
  confirm.SetActive(false);
  parent.StartOverButton = &startOver.gameObject();
  parent.Confirm = &confirm;
  VORN_BIND(startOver.onClick, parent, ParentPage, AskStartOver);
  VORN_BIND(erase.onClick, parent, ParentPage, StartOver);
  VORN_BIND(keep.onClick, parent, ParentPage, KeepRecord);
  for (const DivineName& n : NamesContent(e).names) parent.phonetics.push_back(n.transliteration);
  page.SetActive(false);
  return parent;
}

eng::GameObject& SparkleTemplate(eng::Engine& e, eng::GameObject& parent) {
  eng::GameObject& o = e.CreateObject("Sparkle", &parent);
  o.size = {1, 1};
  auto& fx = o.AddComponent<eng::ParticleEffect>();
  fx.sprite = e.assets().GetSprite("sparkle");
  fx.colors = {{1.0f, 0.93f, 0.62f, 1}, {1, 1, 1, 1}, {0.62f, 0.93f, 0.90f, 1}, kit::kGold};
  fx.burst = 9;
  fx.lifetime = 0.7;
  fx.speedMin = 50;
  fx.speedMax = 170;
  fx.gravity = -140;
  fx.sizeStart = 42;
  fx.sizeEnd = 6;
  o.AddComponent<ParticleSystemAutoDestroy>();
  // A template: only its copies sparkle.
  o.SetActive(false);
  return o;
}

// The parent's rating prompt over a dim layer, hidden until a cycle is over.
struct RatingPromptParts {
  eng::GameObject* root;
  eng::Button *rate, *later, *close;
};

RatingPromptParts RatingPromptPanel(eng::Engine& e, eng::GameObject& canvas) {
  eng::GameObject& root = kit::WindowFill(e, &canvas, "RatingPrompt", {0.02f, 0.08f, 0.12f, 0.7f});
  eng::GameObject& card = kit::Picture(e, &root, "Card", "panel", {0, 20, 0}, {600, 760});
  kit::Picture(e, &card, "Stars", "rate_stars", {0, 250, 0}, {300, 131})
      .GetComponent<eng::Image>()
      ->raycastTarget = false;
  kit::Label2(e, &card, "Title", "Enjoying the app?", "Suka aplikasi ini?", {0, 125, 0}, {470, 70},
              46, kit::kTeal);
  kit::Label2(e, &card, "Message", "A kind rating helps other families find us.",
              "Penilaian anda membantu keluarga lain menemui kami.", {0, 20, 0}, {460, 110}, 32,
              kInk, eng::FontFace::RoundedMedium);
  eng::Button& rate = kit::ButtonPicture(e, &card, "Rate", "button_pill", {0, -120, 0}, {400, 120});
  kit::Label2(e, &rate.gameObject(), "Label", "Rate us", "Beri penilaian", {0, 2, 0}, {320, 80}, 42,
              kit::kNight);
  eng::Button& later = kit::ButtonPicture(e, &card, "Later", "tab", {0, -260, 0}, {300, 104});
  kit::Label2(e, &later.gameObject(), "Label", "Later", "Nanti", {0, 4, 0}, {240, 70}, 38,
              kit::kCream);
  eng::Button& close = RoundButton(e, &card, "Close", "icon_close", {236, 318, 0}, 100);
  root.SetActive(false);
  return {&root, &rate, &later, &close};
}

}  // namespace

void BuildHomeScene(eng::Engine& e) {
  eng::GameObject& canvas = e.CreateObject("Canvas");
  kit::Backdrop(e, &canvas, "home_bg");
  // The crescent is placed on the canvas, not drawn in the backdrop: a backdrop grows with a
  // tall window and would bring its moon down onto the title.
  Icon(e, &canvas, "crescent", {262, 430, 0}, {240, 240}).name = "Crescent";
  // The mosque flies up behind the titles.
  eng::GameObject& mosqueGroup = e.CreateObject("MosqueGroup", &canvas);
  mosqueGroup.localPosition = {0, 190, 0};
  eng::Button& mosque =
      kit::ButtonPicture(e, &mosqueGroup, "Mosque", "mosque", {0, -7, 0}, {460, 318});
  kit::Label2(e, &canvas, "Title", "99 Names of Allah", "99 Nama Allah", {0, 560, 0}, {500, 80},
              56);
  kit::Label(e, &canvas, "Subtitle", "أَسْمَاءُ ٱللَّهِ ٱلْحُسْنَىٰ", {0, 480, 0}, {360, 80}, 48, kit::kGold,
             eng::FontFace::Arabic)
      .GetComponent<eng::Text>()
      ->rightToLeft = true;

  eng::Button& cards =
      MenuButton(e, &canvas, "FlashCardButton", "icon_cards", "Flash Cards", "Kad Imbas", -90);
  eng::Button& quiz =
      MenuButton(e, &canvas, "MiniGameButton", "icon_quiz", "Mini Game", "Kuiz Mini", -270);

  // The bottom row: the information panel and the maker's website, well above the bottom edge.
  eng::Button& info = RoundButton(e, &canvas, "InfoButton", "icon_info", {-230, -470, 0}, 120);
  // Beside the moon, 24 units (14 dp on a 412-dp phone) above the resting mosque's button.
  eng::Button& stars = RoundButton(e, &canvas, "StarSkyButton", "icon_stars", {272, 424, 0}, 116);
  eng::Button& website =
      kit::ButtonPicture(e, &canvas, "WebsiteButton", "button_pill", {90, -470, 0}, {380, 120});
  website.gameObject().AddComponent<eng::RectMask>();
  Icon(e, &website.gameObject(), "icon_globe", {-125, 0, 0}, {80, 80});
  kit::Label(e, &website.gameObject(), "Label", "Vellumo Toylume", {36, 0, 0}, {236, 80}, 28,
             kit::kNight);
  // The streak shows only on the button's cream face, not on its rim, shadow or round ends.
  eng::GameObject& face = e.CreateObject("ShineFace", &website.gameObject());
  face.localPosition = {0, kPillFaceY, 0};
  face.size = {280, kPillFaceHeight};
  face.AddComponent<eng::RectMask>();
  eng::GameObject& shine = kit::Picture(e, &face, "Shine", "shine", {-245, 0, 0}, {60, 160});
  shine.GetComponent<eng::Image>()->raycastTarget = false;

  // Dim layer and information panel, hidden until the info button opens them.
  eng::GameObject& dim = kit::WindowFill(e, &canvas, "BlackBackgroundPopup", {0, 0, 0, 1});
  auto& dimClose = dim.AddComponent<eng::Button>();
  dim.SetActive(false);
  // The holder keeps the closed panel (local x 600) fully outside the canvas.
  eng::GameObject& infoHolder = e.CreateObject("InfoBoxHolder", &canvas);
  infoHolder.localPosition = {200, 0, 0};
  eng::GameObject& infoBox = kit::Picture(e, &infoHolder, "InfoBox", "panel", {600, 0, 0});
  eng::GameObject& pages = e.CreateObject("Pages", &infoBox);
  eng::GameObject& about = Page(e, &pages, "AboutPage", 0);
  eng::GameObject& apps = Page(e, &pages, "AppsPage", 1);
  about.SetAsLastSibling();
  eng::Button* tabs[2] = {};
  const char* tabEnglish[] = {"About", "Our Apps"};
  const char* tabMalay[] = {"Tentang", "Aplikasi"};
  for (int i = 0; i < 2; ++i) {
    eng::GameObject& t = e.CreateObject("Tab" + std::to_string(i + 1) + "Button", &infoBox);
    t.localPosition = {kTabX[i], kTabY, 0};
    t.size = {kTabSize.x, 104};
    t.AddComponent<eng::Image>().color = {1, 1, 1, 0};
    tabs[i] = &t.AddComponent<eng::Button>();
    kit::Label2(e, &t, "Label", tabEnglish[i], tabMalay[i], {0, 2, 0}, {200, 60}, 34, kit::kCream);
  }
  ParentPage& parentPage = ParentPageContent(e, infoBox);
  eng::Button& close = RoundButton(e, &infoBox, "CloseButton", "icon_close", {258, 318, 0}, 100);
  infoBox.SetActive(false);

  eng::GameObject& sparkles = e.CreateObject("SprinkleEffectManager", &canvas);
  auto& touch = sparkles.AddComponent<TouchEffect>();
  auto& shortMagic = sparkles.AddComponent<eng::AudioSource>();
  shortMagic.SetClip(e.assets().GetClip("sfx/magic_short"));
  shortMagic.SetVolume(0.6f);
  // A tap on a button that leaves the screen removes this object in the same frame.
  shortMagic.playsToEnd = true;
  eng::GameObject& longObj = e.CreateObject("LongMagic", &sparkles);
  auto& longMagic = longObj.AddComponent<eng::AudioSource>();
  longMagic.SetClip(e.assets().GetClip("sfx/magic_long"));
  longMagic.SetVolume(0.5f);
  touch.particle = &SparkleTemplate(e, sparkles);
  touch.ShortMagic = &shortMagic;
  touch.LongMagic = &longMagic;

  const RatingPromptParts rating = RatingPromptPanel(e, canvas);
  // Everything that leaves the app asks a grown-up first.
  ParentalGate& gate = kit::GrownUpGate(e, &canvas);

  // The curtain rests out of view; an arrival through it places it over the screen first.
  eng::GameObject& curtainObj = kit::Curtain(e, &canvas, "SifatraTransition", 1000);

  kit::Music(e, "music/home", 0.8f);

  eng::GameObject& managerObj = e.CreateObject("HomeManager");
  auto& manager = managerObj.AddComponent<HomeManager>();
  manager.BlackBackgroundPopup = dim.GetComponent<eng::Image>();
  manager.SifatraTransition = &curtainObj;
  manager.InfoBox = &infoBox;
  manager.SprinkleEffectManager = &sparkles;
  manager.Info_Tab1 = &about;
  manager.Info_Tab2 = &apps;
  manager.Mosque = &mosque.gameObject();
  manager.ToylumeButton = &shine;
  manager.RatingPrompt = rating.root;
  VORN_BIND(kit::Gated(*rating.rate, gate).onPassed, manager, HomeManager, RateFromPrompt);
  VORN_BIND(rating.later->onClick, manager, HomeManager, LaterFromPrompt);
  VORN_BIND(rating.close->onClick, manager, HomeManager, LaterFromPrompt);
  VORN_BIND(cards.onClick, manager, HomeManager, Sifatra);
  VORN_BIND(quiz.onClick, manager, HomeManager, PopupMiniGame);
  VORN_BIND(stars.onClick, manager, HomeManager, StarSky);
  VORN_BIND(info.onClick, manager, HomeManager, InfoOpen);
  VORN_BIND(kit::Gated(website, gate).onPassed, manager, HomeManager, GoToToylume);
  VORN_BIND(close.onClick, manager, HomeManager, InfoClose);
  VORN_BIND(dimClose.onClick, manager, HomeManager, InfoClose);
  VORN_BIND(tabs[0]->onClick, manager, HomeManager, SwitchContent_01);
  VORN_BIND(tabs[1]->onClick, manager, HomeManager, SwitchContent_02);
  // A tap drops the flying mosque back with a bounce; a while later it rises again.
  VORN_BIND(mosque.onClick, manager, HomeManager, ReleaseMosque);
  VORN_BIND(mosque.onClick, manager, HomeManager, FlyMosque);
  AboutPage(e, about, manager, gate);
  // The grown-up's page of what has been learned, behind the gate, from the about page; 22 units
  // (12 dp on a 412-dp phone) below the tabs and the close button.
  eng::Button& progress =
      kit::ButtonPicture(e, &about, "ProgressButton", "button_chip", {178, 206, 0}, {168, 76});
  Icon(e, &progress.gameObject(), "icon_stars", {-52, 2, 0}, {58, 58});
  kit::Label2(e, &progress.gameObject(), "Label", "Progress", "Kemajuan", {22, 3, 0}, {96, 50}, 24,
              kit::kNight)
      .GetComponent<eng::Text>()
      ->minFontSize = 18;
  VORN_BIND(kit::Gated(progress, gate).onPassed, parentPage, ParentPage, Open);
  // Whatever else is chosen on the panel puts the grown-up's page away.
  for (eng::Button* b : {tabs[0], tabs[1], &close, &dimClose})
    VORN_BIND((*b).onClick, parentPage, ParentPage, Close);
  AppsPage(e, apps, manager, gate);

  eng::GameObject& decorations = e.CreateObject("Decorations");
  auto& rise = decorations.AddComponent<SceneCalls>();
  VORN_BIND(rise.calls, manager, HomeManager, FlyMosque);
  auto& shineCalls = decorations.AddComponent<SceneCalls>();
  shineCalls.delay = 2;
  shineCalls.interval = 4;
  VORN_BIND(shineCalls.calls, manager, HomeManager, Shine);
}
