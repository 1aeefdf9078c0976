#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/vorn_init.h"
#include "driver/headless_session.h"
#include "engine/backends/sdl/screenshot.h"
#include "engine/scene/render_order.h"
#include "engine/scene/ui.h"
#include "home/home_manager.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_launch.h"

namespace {

// A saved frame read back as RGBA.
class Frame {
 public:
  explicit Frame(const std::string& png) {
    SDL_Surface* loaded = IMG_Load(png.c_str());
    if (!loaded) return;
    surface_.reset(SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0));
    SDL_FreeSurface(loaded);
  }
  [[nodiscard]] bool ok() const { return surface_ != nullptr; }
  [[nodiscard]] int width() const { return surface_->w; }
  [[nodiscard]] int height() const { return surface_->h; }
  [[nodiscard]] eng::Color At(int x, int y) const {
    const auto* p = static_cast<const Uint8*>(surface_->pixels) + y * surface_->pitch + x * 4;
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1};
  }

 private:
  struct Free {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
  };
  std::unique_ptr<SDL_Surface, Free> surface_;
};

// Relative luminance and contrast ratio as the web's accessibility guidelines define them.
double Luminance(eng::Color c) {
  auto linear = [](double v) {
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
}

double ContrastRatio(eng::Color a, eng::Color b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// What a grown-up reads: the gate, the information panel, the rating prompt and the promotion
// banners. Everything else is a child's.
bool ForGrownUps(const eng::GameObject& o) {
  for (const eng::GameObject* p = &o; p; p = p->parent())
    for (const char* name : {"GrownUpGate", "InfoBox", "RatingPrompt", "Banners"})
      if (p->name == name) return true;
  return false;
}

std::string PathOf(const eng::GameObject& o) {
  std::string path = o.name;
  for (const eng::GameObject* p = o.parent(); p; p = p->parent()) path = p->name + "/" + path;
  return path;
}

// Every text a child or a parent reads stands out from what is drawn behind it: 7:1 for a
// child, 4.5:1 for a grown-up. The text's colour is the scene's; what lies behind each letter
// is read from the frame drawn without its texts, at the pixels the letters cover.
class Contrast : public ::testing::Test {
 protected:
  void SetUp() override {
    LaunchOptions o = testsupport::HeadlessLaunch(dir_.path());
    o.screenWidth = 720;
    o.screenHeight = 1280;
    s_ = std::make_unique<HeadlessSession>(o);
    s_->Launch();
    s_->Frame();
    s_->Wait(2.6);
  }
  void TearDown() override { s_.reset(); }
  void Run(const std::string& command, std::vector<std::string> args = {}) {
    const eng::Result<void> done = s_->Execute({0, command, std::move(args)});
    ASSERT_TRUE(done) << command << ": " << done.error();
  }

  // Checks every text on screen now; `where` names the moment in a failure.
  void ExpectReadable(const std::string& where) {
    eng::Engine& e = s_->engine();
    const eng::DrawList with = e.BuildDrawList();
    eng::DrawList without = with;
    std::erase_if(without.items, [](const auto& i) { return i.kind == eng::DrawItem::Kind::Text; });
    const std::string a = dir_.path() + "/with.png", b = dir_.path() + "/without.png";
    const eng::Result<void> savedWith = eng::SaveScreenshot(with, e.assets(), a);
    ASSERT_TRUE(savedWith) << savedWith.error();
    const eng::Result<void> savedWithout = eng::SaveScreenshot(without, e.assets(), b);
    ASSERT_TRUE(savedWithout) << savedWithout.error();
    const Frame shown(a), behind(b);
    ASSERT_TRUE(shown.ok() && behind.ok());
    const eng::RectF view = e.VisibleArea();
    const std::vector<eng::Drawable> drawn = eng::CollectDrawables(e);
    // A text under a picture drawn after it (a page behind the other, what a dim layer or a
    // panel covers, a card behind the current one) is not there to be read.
    auto covered = [&](std::size_t at) {
      const eng::RectF& r = drawn[at].rect;
      const float cx = r.x + r.w / 2, cy = r.y + r.h / 2;
      for (std::size_t k = at + 1; k < drawn.size(); ++k) {
        const auto* image = dynamic_cast<const eng::Image*>(drawn[k].graphic);
        if (image && image->effectiveColor().a >= 0.3f && drawn[k].rect.contains(cx, cy))
          return true;
      }
      return false;
    };
    for (std::size_t at = 0; at < drawn.size(); ++at) {
      const eng::Drawable& d = drawn[at];
      const auto* text = dynamic_cast<const eng::Text*>(d.graphic);
      if (!text || text->text.empty() || covered(at)) continue;
      const eng::Color ink = text->effectiveColor();
      if (ink.a < 0.5f) continue;  // fading in or out
      const int x0 = std::max(0, static_cast<int>(std::max(d.rect.x, view.x)));
      const int y0 = std::max(0, static_cast<int>(std::max(d.rect.y, view.y)));
      const int x1 =
          std::min(shown.width(), static_cast<int>(std::min(d.rect.x + d.rect.w, view.x + view.w)));
      const int y1 = std::min(shown.height(),
                              static_cast<int>(std::min(d.rect.y + d.rect.h, view.y + view.h)));
      // The letters are where the two frames differ; behind each is what the text hides.
      std::vector<double> ratios;
      for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
          const eng::Color s = shown.At(x, y), h = behind.At(x, y);
          if (std::abs(s.r - h.r) + std::abs(s.g - h.g) + std::abs(s.b - h.b) < 0.25f) continue;
          const eng::Color letter{ink.a * ink.r + (1 - ink.a) * h.r,
                                  ink.a * ink.g + (1 - ink.a) * h.g,
                                  ink.a * ink.b + (1 - ink.a) * h.b, 1};
          ratios.push_back(ContrastRatio(letter, h));
        }
      if (ratios.size() < 30) continue;  // hidden behind something, or out of view
      // Nine letters in ten stand at least this far from what is behind them.
      std::nth_element(ratios.begin(), ratios.begin() + static_cast<long>(ratios.size() / 10),
                       ratios.end());
      const double ratio = ratios[ratios.size() / 10];
      const double needed = ForGrownUps(*d.object) ? 4.5 : 7.0;
      ++checked_;
      EXPECT_GE(ratio, needed) << where << ": \"" << text->text << "\" (" << PathOf(*d.object)
                               << ") stands at " << ratio << ":1";
    }
  }

  testsupport::TempDir dir_{"vorn_contrast"};
  std::unique_ptr<HeadlessSession> s_;
  int checked_ = 0;
};

TEST_F(Contrast, EveryTextStandsOutFromWhatIsBehindIt) {
  for (const bool english : {true, false}) {
    SCOPED_TRACE(english ? "English" : "Malay");
    Vorn_Init::Of(s_->engine()).isEnglish = english;
    Run("wait", {"0.1"});
    ExpectReadable("home");
    s_->engine().FindObjectOfType<HomeManager>()->ShowRatingPrompt();
    Run("wait", {"0.1"});
    ExpectReadable("the rating prompt");
    Run("tap", {"Canvas/RatingPrompt/Card/Later"});
    Run("wait", {"1"});
    Run("tap", {"Canvas/InfoButton"});
    Run("wait", {"0.6"});
    ExpectReadable("the information panel");
    Run("tap", {"Canvas/InfoBoxHolder/InfoBox/Tab2Button"});
    Run("wait", {"1"});  // the touch's sparkles are gone
    ExpectReadable("the panel's apps page");
    Run("tap", {"Canvas/InfoBoxHolder/InfoBox/CloseButton"});
    Run("wait", {"1.1"});
    Run("tap", {"Canvas/WebsiteButton"});
    Run("wait", {"0.5"});
    ExpectReadable("the grown-up gate");
    Run("gate", {"wrong"});
    ExpectReadable("the grown-up gate after a wrong answer");
    Run("gate", {"close"});
    Run("tap", {"Canvas/FlashCardButton"});
    Run("wait", {"2.5"});
    for (int banner = 0; banner < 3; ++banner) {
      ExpectReadable("the flash cards, banner " + std::to_string(banner));
      Run("wait", {"20"});
    }
    Run("key", {"back"});
    Run("wait", {"2.5"});
    Run("tap", {"Canvas/MiniGameButton"});
    Run("wait", {"2.5"});
    ExpectReadable("the mini game");
    Run("tap", {"Canvas/OptionsPanel/Option0"});  // the right answer: a cheer
    Run("wait", {"0.8"});
    ExpectReadable("the mini game's cheer");
    Run("wait", {"3"});
    Run("tap", {"Canvas/Statusbar/Performance"});
    Run("wait", {"1.5"});
    for (int k = 0; k < 10; ++k) {
      Run("tap", {"Canvas/Statusbar/Skip"});
      Run("wait", {"0.7"});
    }
    Run("wait", {"2"});
    ExpectReadable("the game-over panel");
    Run("tap", {"Canvas/GameOverPanel/EndlessBtn"});
    Run("wait", {"1.5"});
    Run("key", {"back"});
    Run("wait", {"2.5"});
  }
  EXPECT_GT(checked_, 50);
}

}  // namespace
