/*
 * Draws small item lists through the SDL backend and checks the pixels that come out. Some tests
 * go through `SaveScreenshot`: `Shoot` saves a list to its own PNG, reads it back as a `Picture`,
 * and the test probes single colours or counts dark pixels in a region. The others drive an
 * `SdlRenderer` over a surface in memory and compare its running counters before and after frames,
 * which shows when pictures are made, reused, fitted again or freed. Two of those also compare
 * whole surfaces with a second renderer that starts with nothing cached.
 */
#include "engine/backends/sdl/screenshot.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/backends/sdl/sdl_renderer.h"
#include "tests/support/temp_dir.h"

namespace eng {
namespace {

namespace fs = std::filesystem;

const Color kClear{0, 0, 1, 1};  // blue
const Color kRed{1, 0, 0, 1};

struct Rgba {
  int r, g, b, a;
};

// A saved screenshot read back.
class Picture {
 public:
  // A file that fails to load leaves the surface null, so `ok()` must hold before the size or a
  // pixel is read. The loaded surface is converted to one fixed format, whatever the PNG decoder
  // chose, because `At` indexes raw bytes.
  explicit Picture(const std::string& png) {
    SDL_Surface* loaded = IMG_Load(png.c_str());
    if (!loaded) return;
    surface_ = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
  }
  ~Picture() { SDL_FreeSurface(surface_); }
  // The surface is freed in the destructor, so a copy would free it twice.
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;

  [[nodiscard]] bool ok() const { return surface_ != nullptr; }
  [[nodiscard]] int width() const { return surface_->w; }
  [[nodiscard]] int height() const { return surface_->h; }
  [[nodiscard]] Rgba At(int x, int y) const {
    // Rows are stepped by the pitch in bytes, which may be more than four times the width. RGBA32
    // puts the bytes in the order r, g, b, a on either endianness, so no shifting is needed.
    const auto* row = static_cast<const Uint8*>(surface_->pixels) + y * surface_->pitch;
    const Uint8* p = row + x * 4;
    return {p[0], p[1], p[2], p[3]};
  }
  // Pixels in [x0, x1) x [y0, y1) that are darker than a mid grey.
  [[nodiscard]] int DarkIn(int x0, int y0, int x1, int y1) const {
    int n = 0;
    // The region is clamped to the picture, so a caller may pass one that reaches past the edges.
    // Alpha is not looked at.
    for (int y = std::max(0, y0); y < std::min(height(), y1); ++y)
      for (int x = std::max(0, x0); x < std::min(width(), x1); ++x) {
        const Rgba c = At(x, y);
        // A sum below 384 means a channel average below 128. Pure blue sums to 255 and so counts
        // as dark, which is why the ink tests clear to white and not to `kClear`.
        n += c.r + c.g + c.b < 3 * 128 ? 1 : 0;
      }
    return n;
  }
  [[nodiscard]] int DarkOutside(int x0, int y0, int x1, int y1) const {
    // Counts the whole picture and takes away the part inside, so a result of zero proves that no
    // ink left the rectangle.
    return DarkIn(0, 0, width(), height()) - DarkIn(x0, y0, x1, y1);
  }

 private:
  SDL_Surface* surface_ = nullptr;
};

void ExpectColour(const Picture& p, int x, int y, Rgba want, const std::string& what) {
  const Rgba got = p.At(x, y);
  // Leaves room for rounding when colours are blended: half of 255 may come out as 127 or 128.
  // Alpha is not compared, though the expected values carry one.
  constexpr int kTolerance = 3;
  EXPECT_NEAR(got.r, want.r, kTolerance) << what << " at " << x << "," << y;
  EXPECT_NEAR(got.g, want.g, kTolerance) << what << " at " << x << "," << y;
  EXPECT_NEAR(got.b, want.b, kTolerance) << what << " at " << x << "," << y;
}

DrawItem RectItem(RectF dest, Color color) {
  DrawItem item;
  item.kind = DrawItem::Kind::Rect;
  item.dest = dest;
  item.color = color;
  return item;
}

// `px` is the size the text would like and `minPx` the smallest it may shrink to. Passing the same
// number for both forbids shrinking, which the alignment and spill tests rely on.
DrawItem TextItem(std::string text, RectF dest, float px, float minPx,
                  TextAlign align = TextAlign::Center) {
  DrawItem item;
  item.kind = DrawItem::Kind::Text;
  item.text = std::move(text);
  item.font = FontFace::RoundedBold;
  item.fontPx = px;
  item.minFontPx = minPx;
  item.align = align;
  item.dest = dest;
  item.color = {0, 0, 0, 1};
  return item;
}

// The default white leaves the picture's own colours alone. Another colour tints it, and an alpha
// below 1 makes it see-through.
DrawItem PictureItem(Sprite sprite, RectF dest, Color color = {1, 1, 1, 1}) {
  DrawItem item;
  item.kind = DrawItem::Kind::Picture;
  item.sprite = std::move(sprite);
  item.dest = dest;
  item.color = color;
  return item;
}

DrawList ListOf(int w, int h, Color clear, std::vector<DrawItem> items) {
  DrawList list;
  list.width = w;
  list.height = h;
  list.clear = clear;
  list.items = std::move(items);
  return list;
}

class SdlScreenshotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here keeps the test body from running, so missing fonts show up as this one
    // message and not as many odd pixel failures.
    ASSERT_TRUE(fs::exists(assets_.FontPath(FontFace::Arabic)))
        << "fonts are copied by the vorn_content target";
  }

  std::unique_ptr<Picture> Shoot(const DrawList& list) {
    // The counter gives each shot of a test its own file, shot0.png, then shot1.png, so a picture
    // read back cannot be left over from an earlier save.
    const std::string path = dir_ + "/shot" + std::to_string(shots_++) + ".png";
    const Result<void> saved = SaveScreenshot(
        list, assets_, path, [this](const std::string& line) { log_.push_back(line); });
    EXPECT_TRUE(saved) << saved.error();
    auto p = std::make_unique<Picture>(path);
    EXPECT_TRUE(p->ok()) << IMG_GetError();
    return p;
  }

  // A square red SVG picture, 10 x 10 units.
  Sprite RedSquareSvg() {
    const std::string file = dir_ + "/red.svg";
    // The stream is a temporary that closes at the end of the statement, so the whole file is on
    // disk before a sprite that names it is drawn.
    std::ofstream(file) << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\" "
                           "viewBox=\"0 0 10 10\"><rect width=\"10\" height=\"10\" "
                           "fill=\"#ff0000\"/></svg>";
    auto s = std::make_shared<SpriteAsset>();
    s->name = "red_square";
    s->file = file;
    s->width = s->height = 10;
    return s;
  }

  // Members are built in the order declared: `dir_` takes its path from `tmp_`, so `tmp_` must
  // stay above it.
  testsupport::TempDir tmp_{"sdl-shot"};
  const std::string dir_ = tmp_.path();
  Assets assets_{VORN_ASSET_DIR};
  std::vector<std::string> log_;
  int shots_ = 0;
};

TEST_F(SdlScreenshotTest, RectsBlendAndClip) {
  DrawItem clipped = RectItem({0, 50, 100, 20}, kRed);
  // The rectangle covers x 0 to 100 and y 50 to 70, the clip x 20 to 40 and y 40 to 80. Only x 20
  // to 40, y 50 to 70 may turn red, so the probes at x 10 and x 60 must stay blue.
  clipped.clip = RectF{20, 40, 20, 40};
  DrawItem emptyClip = RectItem({0, 80, 100, 10}, kRed);
  // A clip of zero width must hide the item. If it were taken to mean no clip at all, the probe at
  // 50,85 would be red.
  emptyClip.clip = RectF{10, 80, 0, 10};
  const auto p = Shoot(ListOf(100, 100, kClear,
                              {RectItem({10, 10, 30, 20}, kRed),
                               RectItem({60, 10, 30, 20}, {1, 0, 0, 0.5f}), clipped, emptyClip}));
  ASSERT_EQ(p->width(), 100);
  ASSERT_EQ(p->height(), 100);
  struct Case {
    const char* what;
    int x, y;
    Rgba want;
  } cases[] = {
      {"inside the rect", 25, 20, {255, 0, 0, 255}},
      {"outside every rect", 50, 5, {0, 0, 255, 255}},
      {"half-transparent red over blue", 75, 20, {128, 0, 127, 255}},
      {"clipped rect inside its clip", 30, 60, {255, 0, 0, 255}},
      {"clipped rect outside its clip", 10, 60, {0, 0, 255, 255}},
      {"clipped rect right of its clip", 60, 60, {0, 0, 255, 255}},
      {"empty clip draws nothing", 50, 85, {0, 0, 255, 255}},
  };
  for (const Case& c : cases) ExpectColour(*p, c.x, c.y, c.want, c.what);
}

TEST_F(SdlScreenshotTest, TextIsDrawnInsideItsRectangle) {
  const RectF box{20, 20, 260, 60};
  const auto p = Shoot(ListOf(300, 100, {1, 1, 1, 1}, {TextItem("Al-Rahman", box, 40, 26)}));
  EXPECT_GT(p->DarkIn(20, 20, 280, 80), 100);
  EXPECT_EQ(p->DarkOutside(20, 20, 280, 80), 0);
}

TEST_F(SdlScreenshotTest, TextAlignsWithinItsRectangle) {
  const RectF box{0, 0, 400, 60};
  struct Case {
    TextAlign align;
    // A third of 400 is 133.3, so the ranges are rounded outwards and neighbours share a pixel
    // column. Ink of the wrong alignment would still land outside its range.
    int inkFrom, inkTo;  // the third of the box where all the ink must be
  } cases[] = {
      {TextAlign::Left, 0, 134}, {TextAlign::Center, 133, 267}, {TextAlign::Right, 266, 400}};
  for (const Case& c : cases) {
    const auto p = Shoot(ListOf(400, 60, {1, 1, 1, 1}, {TextItem("ok", box, 40, 40, c.align)}));
    EXPECT_GT(p->DarkIn(c.inkFrom, 0, c.inkTo, 60), 50) << static_cast<int>(c.align);
    EXPECT_EQ(p->DarkOutside(c.inkFrom, 0, c.inkTo, 60), 0) << static_cast<int>(c.align);
  }
}

TEST_F(SdlScreenshotTest, LongTextWrapsAndShrinksToFitUntilItsSmallestSize) {
  const std::string text = "The Most Gracious, the Most Merciful, the King of all kings";
  const RectF box{10, 60, 280, 80};
  // Room to shrink: it ends up inside the box.
  const auto fits = Shoot(ListOf(300, 200, {1, 1, 1, 1}, {TextItem(text, box, 60, 12)}));
  EXPECT_GT(fits->DarkIn(10, 60, 290, 140), 200);
  EXPECT_EQ(fits->DarkOutside(10, 60, 290, 140), 0);
  // Not allowed below its size: wrapped to the width, it spills above and below.
  const auto spills = Shoot(ListOf(300, 200, {1, 1, 1, 1}, {TextItem(text, box, 40, 40)}));
  EXPECT_GT(spills->DarkIn(0, 0, 300, 60), 0);
  EXPECT_GT(spills->DarkIn(0, 140, 300, 200), 0);
  // The box spans x 10 to 290. The strips checked start two pixels beyond each side, so the text
  // may spill up and down but not sideways.
  EXPECT_EQ(spills->DarkIn(0, 0, 8, 200) + spills->DarkIn(292, 0, 300, 200), 0);
}

TEST_F(SdlScreenshotTest, CalligraphyFitsItsRectangleKeepingItsShape) {
  auto sprite = assets_.MakeTextSprite("name_001", "ٱلرَّحْمَٰنُ", FontFace::Arabic, 90, true);
  // A tall, narrow rectangle: the picture is as wide as the rectangle and centred in height.
  const RectF box{50, 0, 100, 300};
  const auto p = Shoot(ListOf(200, 300, {1, 1, 1, 1}, {PictureItem(sprite, box, {0, 0.4f, 0, 1})}));
  // The box is 100 wide and 300 high with its middle at y 150. Fitted to the width, the
  // calligraphy has to lie within the middle 100 rows; stretched to the box, it would leave ink
  // above and below them.
  EXPECT_GT(p->DarkIn(50, 100, 150, 200), 200);
  EXPECT_EQ(p->DarkOutside(50, 100, 150, 200), 0);
  // Tinted by its colour: the ink is green, never red.
  int green = 0;
  for (int y = 100; y < 200; ++y)
    for (int x = 50; x < 150; ++x) {
      const Rgba c = p->At(x, y);
      // The tint has neither red nor blue, so over white both channels fade by the same amount;
      // the 3 allows for rounding.
      EXPECT_GE(c.r, c.b - 3);
      // Solid ink is about 0,102,0 and passes the margin of 20 easily. The white background does
      // not count, since its green and red are equal.
      green += c.g > c.r + 20 ? 1 : 0;
    }
  EXPECT_GT(green, 100);
}

TEST_F(SdlScreenshotTest, SvgPictureFillsItsRectangleTintedAndTurned) {
  const Sprite red = RedSquareSvg();
  DrawItem turned = PictureItem(red, {120, 20, 60, 60});
  // The turn is about the centre, 150,50. The half diagonal is 30 x 1.414, about 42.4, so the tip
  // reaches up to about y 7.6 and 150,15 is red. The point 123,23 lies 27 away on both axes, 54 in
  // sum and more than 42.4, so it is blue.
  turned.rotation = 45;
  const auto p = Shoot(
      ListOf(200, 100, kClear, {PictureItem(red, {10, 10, 80, 80}, {1, 1, 1, 0.5f}), turned}));
  ExpectColour(*p, 50, 50, {128, 0, 127, 255}, "half-transparent picture");
  ExpectColour(*p, 5, 50, {0, 0, 255, 255}, "left of the picture");
  ExpectColour(*p, 150, 50, {255, 0, 0, 255}, "centre of the turned picture");
  // A square turned by 45 degrees leaves its corners empty and reaches beyond its sides.
  ExpectColour(*p, 123, 23, {0, 0, 255, 255}, "corner of the turned picture");
  ExpectColour(*p, 150, 15, {255, 0, 0, 255}, "tip of the turned picture");
}

TEST_F(SdlScreenshotTest, MissingPictureDrawsNothing) {
  // Two ways to have no picture: a name the assets do not know, which still gives a sprite with
  // its `missing` flag set, and a sprite whose file is not there. Neither may spoil the
  // screenshot, which `Shoot` expects to succeed.
  const Sprite missing = assets_.GetSprite("no_such_picture");
  ASSERT_TRUE(missing->missing);
  auto broken = std::make_shared<SpriteAsset>();
  broken->name = "unreadable";
  broken->file = dir_ + "/not_there.svg";
  broken->width = broken->height = 10;
  const auto p = Shoot(ListOf(
      64, 64, kClear, {PictureItem(missing, {0, 0, 64, 64}), PictureItem(broken, {0, 0, 64, 64})}));
  for (int y = 0; y < 64; y += 7)
    for (int x = 0; x < 64; x += 7) ExpectColour(*p, x, y, {0, 0, 255, 255}, "missing picture");
  EXPECT_EQ(log_.size(), 1u) << "the unreadable file is reported once";
}

TEST_F(SdlScreenshotTest, RepeatedScreenshotsLeaveNothingRunning) {
  const DrawList list = ListOf(120, 60, {1, 1, 1, 1}, {TextItem("again", {0, 0, 120, 60}, 30, 20)});
  for (int i = 0; i < 3; ++i) {
    const auto p = Shoot(list);
    EXPECT_GT(p->DarkIn(0, 0, 120, 60), 20) << "shot " << i;
    // `TTF_WasInit` gives the number of initialisations not yet matched by a quit, so zero after
    // each shot means the screenshot undid its own. This fixture, unlike the cache one, never
    // starts SDL_ttf itself.
    EXPECT_EQ(TTF_WasInit(), 0) << "shot " << i;
  }
}

TEST_F(SdlScreenshotTest, ReportsWhatItCannotDo) {
  // The two failures differ: a folder that does not exist, where the error must name the file, and
  // a list of zero width, where some message is enough. `Shoot` is bypassed because it expects
  // success.
  const Result<void> unwritable =
      SaveScreenshot(ListOf(10, 10, kClear, {}), assets_, dir_ + "/no/such/dir/x.png");
  EXPECT_FALSE(unwritable);
  EXPECT_NE(unwritable.error().find("x.png"), std::string::npos) << unwritable.error();
  const Result<void> empty = SaveScreenshot(ListOf(0, 10, kClear, {}), assets_, dir_ + "/y.png");
  EXPECT_FALSE(empty);
  EXPECT_FALSE(empty.error().empty());
}

// The texture cache, seen through a renderer that draws into memory.
class SdlRendererCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The renderer under test draws with fonts during the test body, so SDL_ttf is started before
    // it and stopped in `TearDown`, after the test's own `SdlRenderer` has gone.
    ASSERT_EQ(TTF_Init(), 0);
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, 400, 400, 32, SDL_PIXELFORMAT_RGBA32);
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    ASSERT_NE(renderer_, nullptr) << SDL_GetError();
    svg_ = dir_ + "/pic.svg";
    std::ofstream(svg_) << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"20\" height=\"10\">"
                           "<rect width=\"20\" height=\"10\" fill=\"#00ff00\"/></svg>";
  }
  void TearDown() override {
    // The software renderer draws into `surface_`, so it must be destroyed before the surface is
    // freed.
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(surface_);
    TTF_Quit();
  }
  // Sprites made here share one file and differ in name, so a test can ask for several separate
  // pictures without writing more files.
  Sprite Svg(const std::string& name) {
    auto s = std::make_shared<SpriteAsset>();
    s->name = name;
    s->file = svg_;
    s->width = 20;
    s->height = 10;
    return s;
  }

  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  testsupport::TempDir tmp_{"sdl-cache"};
  const std::string dir_ = tmp_.path();
  std::string svg_;
  Assets assets_{VORN_ASSET_DIR};
};

TEST_F(SdlRendererCacheTest, SvgSizesAreBucketedUpwards) {
  int previous = 0;
  // The widths must stay in rising order, because each bucket is compared with the one before. A
  // bucket may exceed its width by a tenth at most, or reach 32 for small ones: 100 may give 100
  // to 110, and 1 may give up to 32.
  for (float w : {1.f, 31.f, 32.f, 33.f, 100.f, 100.5f, 720.f, 1280.f, 3000.f}) {
    const int b = SdlRenderer::SvgBucketWidth(w);
    EXPECT_GE(b, w);
    EXPECT_LE(b, std::max(32.f, w * 1.1f)) << w;
    EXPECT_GE(b, previous);
    previous = b;
  }
  EXPECT_EQ(SdlRenderer::SvgBucketWidth(0), 0);
}

TEST_F(SdlRendererCacheTest, ATweenRasterisesAFewTimesNotEveryFrame) {
  SdlRenderer r(renderer_, assets_);
  const Sprite s = Svg("growing");
  for (int frame = 0; frame <= 60; ++frame) {
    // The width grows by a third of a pixel a frame, so nearly every frame asks for a new size.
    // With sizes rounded up into buckets, the 61 frames share at most three pictures.
    const float w = 200 + static_cast<float>(frame) / 3;  // 200 -> 220 px
    r.Draw(ListOf(400, 400, kClear, {PictureItem(s, {0, 0, w, w / 2})}));
  }
  EXPECT_LE(r.rasterisations(), 3);
  const int before = r.rasterisations();
  const DrawList still =
      ListOf(400, 400, kClear,
             {TextItem("same", {0, 200, 400, 100}, 30, 20),
              PictureItem(assets_.MakeTextSprite("n", "ٱللَّٰهُ", FontFace::Arabic, 90, true),
                          {0, 300, 400, 100})});
  for (int frame = 0; frame < 10; ++frame) r.Draw(still);
  // The first of the ten frames makes the text and the calligraphy, one each; the other nine must
  // find both ready.
  EXPECT_EQ(r.rasterisations(), before + 2);
}

TEST_F(SdlRendererCacheTest, ATextThatShrinksToFitIsDrawnOnlyAtTheSizeItSettlesOn) {
  SdlRenderer r(renderer_, assets_);
  // Wrapped at 200 pixels, it fits 60 pixels of height only some thirty sizes down.
  r.Draw(ListOf(400, 400, kClear,
                {TextItem("The Most Gracious, the Most Merciful", {0, 0, 200, 60}, 60, 10)}));
  EXPECT_EQ(r.rasterisations(), 1);
  EXPECT_LE(r.fontOpens(), 2) << "one font to measure with and one to draw with";
}

// The pixels a renderer drew into its surface.
std::vector<Uint32> PixelsOf(SDL_Renderer* renderer, SDL_Surface* surface) {
  // SDL may hold drawing commands back in a batch, so they are flushed before the memory is read.
  // The copy takes width x height values in one run, which needs rows without padding, as with 400
  // pixels of 4 bytes. The result outlives the surface.
  SDL_RenderFlush(renderer);
  const auto* p = static_cast<const Uint32*>(surface->pixels);
  return {p, p + static_cast<std::size_t>(surface->w) * static_cast<std::size_t>(surface->h)};
}

TEST_F(SdlRendererCacheTest, TextsThatChangeSizeEveryFrameAreDrawnAFewAFrameAndExactlyOnceStill) {
  SdlRenderer r(renderer_, assets_);
  const char* texts[] = {"Ar-Rahman", "The Most Gracious", "Al-Malik",
                         "The King",  "Ar-Rahim",          "12"};
  // Scales box and font together, as when a card comes nearer, while the left edge and the tops
  // stay put. At 1.5 a text asks for 45 pixels in a box of 450 x 75.
  auto frame = [&](float grow) {
    std::vector<DrawItem> items;
    for (int i = 0; i < 6; ++i)
      items.push_back(TextItem(texts[i], {10, 10 + 60.f * i, 300 * grow, 50 * grow}, 30 * grow,
                               20 * grow, TextAlign::Left));
    return ListOf(400, 400, kClear, items);
  };
  r.Draw(frame(1));
  EXPECT_EQ(r.rasterisations(), 6) << "a text seen for the first time is always drawn";
  // Cards coming closer: every text a little larger each frame.
  for (int f = 1; f <= 20; ++f) {
    const int before = r.rasterisations();
    r.Draw(frame(1 + 0.01f * static_cast<float>(f)));
    EXPECT_LE(r.rasterisations() - before, SdlRenderer::kDefaultTextsPerFrame) << "frame " << f;
  }
  // A jump too far to stretch a near size: drawn anew at once, whatever the frame has drawn.
  {
    const int before = r.rasterisations();
    r.Draw(frame(1.5f));
    EXPECT_EQ(r.rasterisations() - before, 6);
  }
  // Held still, every text is soon drawn at its own size: the same pixels as a fresh renderer's.
  r.Draw(frame(1.3f));
  // The step from 1.3 to 1.31 is under one percent, so a picture of the near size could stand in.
  // Six frames for six texts are enough to replace them all even at one text a frame.
  for (int f = 0; f < 6; ++f) r.Draw(frame(1.31f));
  const std::vector<Uint32> settled = PixelsOf(renderer_, surface_);
  SDL_Surface* freshSurface =
      SDL_CreateRGBSurfaceWithFormat(0, 400, 400, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_Renderer* freshRenderer = SDL_CreateSoftwareRenderer(freshSurface);
  {
    SdlRenderer fresh(freshRenderer, assets_);
    // Without a limit per frame, the fresh renderer draws all six at their own size in its single
    // frame, which makes it the reference.
    fresh.SetTextsPerFrame(SdlRenderer::kEveryText);
    fresh.Draw(frame(1.31f));
  }
  EXPECT_TRUE(settled == PixelsOf(freshRenderer, freshSurface));
  SDL_DestroyRenderer(freshRenderer);
  SDL_FreeSurface(freshSurface);
}

TEST_F(SdlRendererCacheTest, APreparedScreenIsDrawnWithNothingMadeAndTheSamePixels) {
  // A backdrop baked as a large picture, a card, calligraphy and texts, as a screen opens with.
  const DrawList screen =
      ListOf(400, 400, kClear,
             {PictureItem(assets_.GetSprite("flash_bg"), {0, 0, 400, 400}),
              PictureItem(assets_.GetSprite("card_face"), {100, 50, 200, 300}),
              PictureItem(assets_.MakeTextSprite("n", "ٱلرَّحْمَٰنُ", FontFace::Arabic, 90, true),
                          {100, 80, 200, 100}),
              TextItem("Ar-Rahman", {100, 200, 200, 40}, 30, 20),
              TextItem("The Most Gracious", {100, 250, 200, 40}, 30, 20)});
  SdlRenderer r(renderer_, assets_);
  // A budget too small for anything: one thing a call, a band of rows of the backdrop at a time.
  int calls = 1;
  while (!r.Prepare(screen, 0) && calls < 100'000) ++calls;
  EXPECT_GT(calls, 10) << "the backdrop is made in bands over several calls";
  EXPECT_LT(calls, 100'000) << "preparing comes to an end";
  const int made = r.rasterisations();
  // One for each of the five items: the backdrop counts once, however many calls its bands took.
  EXPECT_EQ(made, 5);
  r.Draw(screen);
  EXPECT_EQ(r.rasterisations(), made) << "the first frame after preparing makes nothing";
  EXPECT_TRUE(r.Prepare(screen, 0)) << "a list already made is ready at once";

  SDL_Surface* freshSurface =
      SDL_CreateRGBSurfaceWithFormat(0, 400, 400, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_Renderer* freshRenderer = SDL_CreateSoftwareRenderer(freshSurface);
  {
    SdlRenderer fresh(freshRenderer, assets_);
    fresh.Draw(screen);
  }
  // The fresh renderer drew the same list without preparing, so equal pixels show that making
  // things in advance changes nothing on screen.
  EXPECT_TRUE(PixelsOf(renderer_, surface_) == PixelsOf(freshRenderer, freshSurface));
  SDL_DestroyRenderer(freshRenderer);
  SDL_FreeSurface(freshSurface);
}

TEST_F(SdlRendererCacheTest, ATextMovingInDepthIsFittedAgainOnlyWhenItsStandInIsOffTooFar) {
  SdlRenderer r(renderer_, assets_);
  // On a card: the box and the font grow together, a shrinking text as well as a short one.
  auto card = [&](float grow) {
    return ListOf(400, 400, kClear,
                  {TextItem("The Most Gracious, the Most Merciful", {0, 0, 150 * grow, 60 * grow},
                            40 * grow, 10 * grow),
                   TextItem("Ar-Rahman", {0, 100, 200 * grow, 50 * grow}, 30 * grow, 20 * grow)});
  };
  r.Draw(card(1));
  // The counter runs on from the first frame, so it is noted here and only the fits made during
  // the move are judged.
  const int fitted = r.fits();
  for (int f = 1; f <= 30; ++f) r.Draw(card(1 + 0.005f * static_cast<float>(f)));  // to 1.15
  EXPECT_LE(r.fits() - fitted, 2 * 4) << "each fitted a few times over the move, not every frame";

  // A box that changes its shape may fit the text another way: fitted in every frame.
  const int before = r.fits();
  for (int f = 1; f <= 10; ++f)
    r.Draw(ListOf(400, 400, kClear,
                  {TextItem("The Most Gracious, the Most Merciful",
                            {0, 0, 150 - 3 * static_cast<float>(f), 60}, 40, 10)}));
  // The width shrinks from 147 to 120 while the height and font sizes stay, so the proportions
  // differ in each frame and an earlier fit cannot simply be scaled.
  EXPECT_EQ(r.fits() - before, 10);
}

TEST_F(SdlRendererCacheTest, TexturesBeyondTheBudgetAreFreedOldestFirst) {
  // Room for about two 256 x 128 pictures.
  SdlRenderer r(renderer_, assets_, {}, 300'000);
  for (int i = 0; i < 6; ++i)
    r.Draw(ListOf(400, 400, kClear, {PictureItem(Svg("p" + std::to_string(i)), {0, 0, 250, 125})}));
  EXPECT_LE(r.textureBytes(), 300'000u);
  EXPECT_GE(r.textureCount(), 1u);
  // What one frame draws stays even over budget.
  std::vector<DrawItem> many;
  for (int i = 0; i < 4; ++i)
    many.push_back(PictureItem(Svg("q" + std::to_string(i)), {0, 0, 250, 125}));
  r.Draw(ListOf(400, 400, kClear, many));
  EXPECT_GE(r.textureCount(), 4u);
  const int rasterised = r.rasterisations();
  r.Draw(ListOf(400, 400, kClear, many));
  // Four pictures exceed the budget, yet drawing them again makes nothing new. If the cache
  // dropped pictures the current frame uses, a busy screen would make them again in every frame.
  EXPECT_EQ(r.rasterisations(), rasterised);
}

}  // namespace
}  // namespace eng
