#include "engine/backends/sdl/sdl_renderer.h"

#include "engine/backends/sdl/text_measure.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace eng {

namespace {

// The calligraphy is rendered once, large, and scaled down into its rectangle.
constexpr int kCalligraphyPx = 160;
constexpr int kMaxTextureSide = 4096;
constexpr std::size_t kMaxOpenFonts = 32;
// A text that changes size is drawn anew at most once in this many frames.
constexpr std::uint64_t kRedrawAfterFrames = 4;
// Rows of a baked picture decoded and uploaded between two looks at the clock while preparing:
// about a millisecond of a 1440-pixel backdrop on a slow phone.
constexpr int kBandRows = 32;
// A picture of a text stands in for the same text within a tenth of its size either way in
// both directions: the same lines, a little larger or smaller.
constexpr double kMaxStretch = 0.1;

// A clip in whole pixels, as SDL takes it.
SDL_Rect PixelRect(const RectF& c) {
  const int x0 = static_cast<int>(std::lround(c.x));
  const int y0 = static_cast<int>(std::lround(c.y));
  return {x0, y0, static_cast<int>(std::lround(c.x + c.w)) - x0,
          static_cast<int>(std::lround(c.y + c.h)) - y0};
}

bool Empty(const SDL_Rect& r) {
  return r.w <= 0 || r.h <= 0;
}

Uint8 ToByte(float v) {
  return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

int FaceIndex(FontFace f) {
  return static_cast<int>(f);
}

bool IsRightToLeft(bool requested, FontFace face) {
  // Arabic is never shaped left to right: the letters would come out in reverse.
  return requested || face == FontFace::Arabic;
}

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, Assets& assets, Assets::LogFn log,
                         std::size_t textureBudget)
    : renderer_(renderer), assets_(assets), log_(std::move(log)), budget_(textureBudget) {
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
}

SdlRenderer::~SdlRenderer() {
  DropBandedPicture();
  for (auto& [key, t] : textures_) SDL_DestroyTexture(t.texture);
  for (auto& [key, f] : fonts_) TTF_CloseFont(f.font);
  for (auto& [face, m] : measuring_)
    if (m.font) TTF_CloseFont(m.font);
}

int SdlRenderer::SvgBucketWidth(float neededWidth) {
  if (!(neededWidth > 0)) return 0;
  constexpr double kBase = 32;
  if (neededWidth <= kBase) return static_cast<int>(kBase);
  // Steps of 2^(1/8), about 9 %: a scale tween rasterises a handful of times, not every frame.
  const double steps = std::ceil(std::log2(neededWidth / kBase) * 8.0 - 1e-6);
  return std::max(static_cast<int>(std::ceil(kBase * std::exp2(steps / 8.0))),
                  static_cast<int>(std::ceil(neededWidth)));
}

void SdlRenderer::LogOnce(const std::string& line) {
  if (logged_.emplace(line, true).second && log_) log_(line);
}

void SdlRenderer::Draw(const DrawList& list) {
  preparing_ = false;
  DropBandedPicture();
  ++frame_;
  textsDrawnThisFrame_ = 0;
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, ToByte(list.clear.r), ToByte(list.clear.g),
                         ToByte(list.clear.b), ToByte(list.clear.a));
  SDL_RenderClear(renderer_);
  // Most items share one clip (the visible area): it is set again only when it changes, so
  // that the GPU gets a clip change per change, not two per item.
  std::optional<SDL_Rect> clipped;
  for (const DrawItem& item : list.items) {
    std::optional<SDL_Rect> clip;
    if (item.clip) {
      const SDL_Rect r = PixelRect(*item.clip);
      // An empty clip shows nothing; SDL would take it as no clip at all.
      if (Empty(r)) continue;
      clip = r;
    }
    const bool same = clip.has_value() == clipped.has_value() &&
                      (!clip || (clip->x == clipped->x && clip->y == clipped->y &&
                                 clip->w == clipped->w && clip->h == clipped->h));
    if (!same) SDL_RenderSetClipRect(renderer_, clip ? &*clip : nullptr);
    clipped = clip;
    switch (item.kind) {
      case DrawItem::Kind::Picture:
        DrawPicture(item);
        break;
      case DrawItem::Kind::Rect:
        DrawRect(item);
        break;
      case DrawItem::Kind::Text:
        DrawText(item);
        break;
    }
  }
  if (clipped) SDL_RenderSetClipRect(renderer_, nullptr);
}

void SdlRenderer::DropBandedPicture() {
  if (!banded_) return;
  SDL_DestroyTexture(banded_->texture);
  banded_.reset();
}

bool SdlRenderer::Prepare(const DrawList& list, double seconds) {
  if (!preparing_) {
    // One frame stamp for every call until the list is drawn: what is made stays.
    preparing_ = true;
    ++frame_;
  }
  deadline_ = SDL_GetPerformanceCounter() +
              static_cast<std::uint64_t>(std::max(0.0, seconds) *
                                         static_cast<double>(SDL_GetPerformanceFrequency()));
  textsDrawnThisFrame_ = 0;
  const int madeBefore = rasterisations_;
  if (banded_) banded_->wanted = false;
  for (std::size_t i = 0; i < list.items.size(); ++i) {
    const DrawItem& item = list.items[i];
    if (item.clip && Empty(PixelRect(*item.clip))) continue;  // drawn nowhere, as Draw skips it
    if (item.kind == DrawItem::Kind::Picture) PictureTexture(item);
    if (item.kind == DrawItem::Kind::Text && !item.text.empty() && item.fontPx > 0)
      TextTexture(item);
    if (banded_ && banded_->wanted) return false;  // the time ran out in the middle of a picture
    // Something made in every call, so that each gets on; what is made already costs little.
    if (rasterisations_ != madeBefore && i + 1 < list.items.size() &&
        SDL_GetPerformanceCounter() >= deadline_)
      return false;
  }
  DropBandedPicture();  // a picture the list no longer draws
  return true;
}

void SdlRenderer::DrawRect(const DrawItem& item) {
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(renderer_, ToByte(item.color.r), ToByte(item.color.g),
                         ToByte(item.color.b), ToByte(item.color.a));
  const SDL_FRect r{item.dest.x, item.dest.y, item.dest.w, item.dest.h};
  SDL_RenderFillRectF(renderer_, &r);
}

const SdlRenderer::Texture* SdlRenderer::PictureTexture(const DrawItem& item) {
  if (!item.sprite || item.sprite->missing) return nullptr;
  const RectF& d = item.dest;
  if (!(d.w > 0) || !(d.h > 0)) return nullptr;
  if (item.sprite->kind == SpriteAsset::Kind::Svg) return SvgTexture(*item.sprite, d);
  return CalligraphyTexture(*item.sprite);
}

void SdlRenderer::DrawPicture(const DrawItem& item) {
  const Texture* t = PictureTexture(item);
  if (!t) return;
  const RectF& d = item.dest;
  if (item.sprite->kind == SpriteAsset::Kind::Svg) {
    CopyTexture(*t, d, item);
    return;
  }
  const float k = std::min(d.w / static_cast<float>(t->w), d.h / static_cast<float>(t->h));
  const float w = static_cast<float>(t->w) * k, h = static_cast<float>(t->h) * k;
  CopyTexture(*t, {d.x + (d.w - w) / 2, d.y + (d.h - h) / 2, w, h}, item);
}

void SdlRenderer::DrawText(const DrawItem& item) {
  if (item.text.empty() || !(item.fontPx > 0)) return;
  const TextPicture p = TextTexture(item);
  if (!p.texture) return;
  const RectF& d = item.dest;
  float x = d.x + (d.w - p.w) / 2;
  if (item.align == TextAlign::Left) x = d.x;
  if (item.align == TextAlign::Right) x = d.x + d.w - p.w;
  CopyTexture(*p.texture, {x, d.y + (d.h - p.h) / 2, p.w, p.h}, item);
}

void SdlRenderer::CopyTexture(const Texture& t, const RectF& dst, const DrawItem& item) {
  SDL_SetTextureColorMod(t.texture, ToByte(item.color.r), ToByte(item.color.g),
                         ToByte(item.color.b));
  SDL_SetTextureAlphaMod(t.texture, ToByte(item.color.a));
  const SDL_FRect r{dst.x, dst.y, dst.w, dst.h};
  if (item.rotation == 0) {
    SDL_RenderCopyF(renderer_, t.texture, nullptr, &r);
    return;
  }
  // Turn about the item's own centre, which for a text is not the centre of its texture.
  const SDL_FPoint centre{item.dest.x + item.dest.w / 2 - dst.x,
                          item.dest.y + item.dest.h / 2 - dst.y};
  SDL_RenderCopyExF(renderer_, t.texture, nullptr, &r, item.rotation, &centre, SDL_FLIP_NONE);
}

const SdlRenderer::Texture* SdlRenderer::Find(const std::string& key) {
  auto it = textures_.find(key);
  if (it == textures_.end()) return nullptr;
  it->second.lastUsed = frame_;
  return &it->second;
}

const SdlRenderer::Texture* SdlRenderer::Store(const std::string& key, SDL_Surface* surface) {
  if (!surface) return nullptr;
  SDL_Texture* tex = SDL_CreateTextureFromSurface(renderer_, surface);
  const int w = surface->w, h = surface->h;
  SDL_FreeSurface(surface);
  if (!tex) {
    LogOnce("Cannot make a texture for " + key + ": " + SDL_GetError());
    return nullptr;
  }
  return Keep(key, tex, w, h);
}

const SdlRenderer::Texture* SdlRenderer::Keep(const std::string& key, SDL_Texture* tex, int w,
                                              int h) {
  ++rasterisations_;
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
  Texture t{tex, w, h, static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4, frame_};
  if (auto old = textures_.find(key); old != textures_.end()) {
    SDL_DestroyTexture(old->second.texture);
    textureBytes_ -= old->second.bytes;
  }
  textureBytes_ += t.bytes;
  textures_.insert_or_assign(key, t);
  Evict();
  return &textures_.at(key);
}

void SdlRenderer::Evict() {
  while (textureBytes_ > budget_) {
    auto oldest = textures_.end();
    for (auto it = textures_.begin(); it != textures_.end(); ++it) {
      // What this frame draws stays, even over budget: freeing it would rasterise every frame.
      if (it->second.lastUsed == frame_) continue;
      if (oldest == textures_.end() || it->second.lastUsed < oldest->second.lastUsed) oldest = it;
    }
    if (oldest == textures_.end()) return;
    SDL_DestroyTexture(oldest->second.texture);
    textureBytes_ -= oldest->second.bytes;
    textures_.erase(oldest);
  }
}

const SdlRenderer::Texture* SdlRenderer::SvgTexture(const SpriteAsset& s, const RectF& dest) {
  // Rasterised large enough to cover the rectangle in both directions, with the SVG's aspect.
  float needed = dest.w;
  int maxWidth = kMaxTextureSide;
  if (s.width > 0 && s.height > 0) {
    needed = std::max(dest.w, dest.h * s.width / s.height);
    maxWidth = std::min(kMaxTextureSide,
                        static_cast<int>(static_cast<float>(kMaxTextureSide) * s.width / s.height));
  }
  if (const Texture* t = BakedTexture(s, needed)) return t;
  if (banded_ && banded_->key == "qoi:" + s.name) return nullptr;  // still being made
  const int width = std::clamp(SvgBucketWidth(needed), 1, std::max(1, maxWidth));
  const std::string key = "svg:" + s.name + "@" + std::to_string(width);
  if (const Texture* t = Find(key)) return t;
  SDL_RWops* rw = SDL_RWFromFile(s.file.c_str(), "rb");
  if (!rw) {
    LogOnce("Cannot read picture " + s.file + ": " + SDL_GetError());
    return nullptr;
  }
  SDL_Surface* surface = IMG_LoadSizedSVG_RW(rw, width, 0);
  SDL_RWclose(rw);
  if (!surface) {
    LogOnce("Cannot rasterise picture " + s.file + ": " + IMG_GetError());
    return nullptr;
  }
  return Store(key, surface);
}

const SdlRenderer::Texture* SdlRenderer::BakedTexture(const SpriteAsset& s, float neededWidth) {
  auto known = bakedWidth_.find(s.name);
  const std::string file =
      s.file.size() > 4 ? s.file.substr(0, s.file.size() - 4) + ".qoi" : std::string();
  if (known == bakedWidth_.end()) {
    // "qoif", then the width as a big-endian 32-bit number.
    int width = 0;
    if (std::FILE* f = std::fopen(file.c_str(), "rb")) {
      unsigned char head[8] = {};
      if (std::fread(head, 1, 8, f) == 8 && std::memcmp(head, "qoif", 4) == 0)
        width = head[4] << 24 | head[5] << 16 | head[6] << 8 | head[7];
      std::fclose(f);
    }
    known = bakedWidth_.emplace(s.name, width).first;
  }
  // A baked picture drawn much larger than it was baked would look soft: draw the SVG then.
  if (known->second <= 0 || neededWidth > static_cast<float>(known->second) * 1.25f) return nullptr;
  const std::string key = "qoi:" + s.name;
  if (const Texture* t = Find(key)) return t;
  if (preparing_) return BakedTextureInRows(key, file, known->second);
  SDL_Surface* surface = IMG_Load(file.c_str());
  if (!surface) {
    known->second = 0;
    return nullptr;
  }
  return Store(key, surface);
}

const SdlRenderer::Texture* SdlRenderer::BakedTextureInRows(const std::string& key,
                                                            const std::string& file,
                                                            int& bakedWidth) {
  if (banded_ && banded_->key != key) DropBandedPicture();
  if (!banded_) {
    Result<QoiRows> rows = QoiRows::Open(file);
    if (!rows) {
      bakedWidth = 0;
      return nullptr;
    }
    SDL_Texture* tex = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32,
                                         SDL_TEXTUREACCESS_STATIC, rows->width(), rows->height());
    if (!tex) {
      // No texture to fill in bands: the whole picture at once, as when drawing.
      rows->DecodeRows(rows->height());
      return Store(key, rows->TakeSurface());
    }
    banded_.emplace(BandedPicture{key, std::move(rows).value(), tex});
  }
  banded_->wanted = true;
  QoiRows& rows = banded_->rows;
  while (!rows.done()) {
    const int first = rows.DecodeRows(kBandRows);
    const SDL_Surface& decoded = rows.surface();
    const SDL_Rect band{0, first, rows.width(), rows.rowsDone() - first};
    SDL_UpdateTexture(banded_->texture, &band,
                      static_cast<const unsigned char*>(decoded.pixels) +
                          static_cast<std::ptrdiff_t>(first) * decoded.pitch,
                      decoded.pitch);
    if (!rows.done() && SDL_GetPerformanceCounter() >= deadline_) return nullptr;
  }
  const BandedPicture whole = std::move(*banded_);
  banded_.reset();
  return Keep(key, whole.texture, whole.rows.width(), whole.rows.height());
}

TTF_Font* SdlRenderer::OpenFont(FontFace face, int px) {
  const std::string path = assets_.FontPath(face);
  TTF_Font* font = TTF_OpenFont(path.c_str(), px);
  if (!font) {
    LogOnce("Cannot open font " + path + ": " + TTF_GetError());
    return nullptr;
  }
  ++fontOpens_;
  // Hinting snaps outlines to the pixel grid, which pulls Arabic marks out of place at large
  // sizes; the text is smooth enough without it.
  TTF_SetFontHinting(font, TTF_HINTING_LIGHT_SUBPIXEL);
  return font;
}

TTF_Font* SdlRenderer::Font(FontFace face, int px) {
  const std::pair<int, int> key{FaceIndex(face), px};
  if (auto it = fonts_.find(key); it != fonts_.end()) {
    it->second.lastUsed = ++fontUses_;
    return it->second.font;
  }
  if (fonts_.size() >= kMaxOpenFonts) {
    // A font keeps the glyphs it has drawn, so the one used longest ago goes.
    auto oldest = std::min_element(fonts_.begin(), fonts_.end(), [](const auto& a, const auto& b) {
      return a.second.lastUsed < b.second.lastUsed;
    });
    TTF_CloseFont(oldest->second.font);
    fonts_.erase(oldest);
  }
  TTF_Font* font = OpenFont(face, px);
  if (font) fonts_[key] = {font, ++fontUses_};
  return font;
}

TTF_Font* SdlRenderer::MeasuringFont(FontFace face, int px) {
  MeasuringFace& m = measuring_[FaceIndex(face)];
  if (!m.font) {
    m.font = OpenFont(face, px);
    m.px = px;
    return m.font;
  }
  if (m.px != px && TTF_SetFontSize(m.font, px) != 0) return nullptr;
  m.px = px;
  return m.font;
}

void SdlRenderer::PrepareShaping(TTF_Font* font, bool rightToLeft, FontFace face) {
  if (!shapingChecked_) {
    shapingChecked_ = true;
    int major = 0, minor = 0, patch = 0;
    TTF_GetHarfBuzzVersion(&major, &minor, &patch);
    if (major == 0 && minor == 0 && patch == 0)
      LogOnce("SDL_ttf was built without HarfBuzz: Arabic letters will not join");
  }
  const bool rtl = IsRightToLeft(rightToLeft, face);
  if (TTF_SetFontDirection(font, rtl ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR) != 0 ||
      TTF_SetFontScriptName(font, rtl ? "Arab" : "Latn") != 0)
    LogOnce(std::string("Cannot set the text direction: ") + TTF_GetError());
}

const SdlRenderer::Texture* SdlRenderer::CalligraphyTexture(const SpriteAsset& s) {
  const std::string key = "cal:" + std::to_string(FaceIndex(s.font)) + ":" + s.text;
  if (const Texture* t = Find(key)) return t;
  if (s.text.empty()) return nullptr;
  TTF_Font* font = Font(s.font, kCalligraphyPx);
  if (!font) return nullptr;
  PrepareShaping(font, s.rightToLeft, s.font);
  SDL_Surface* surface =
      TTF_RenderUTF8_Blended(font, s.text.c_str(), SDL_Color{255, 255, 255, 255});
  if (!surface) {
    LogOnce("Cannot render " + s.name + ": " + TTF_GetError());
    return nullptr;
  }
  return Store(key, surface);
}

SdlRenderer::TextPicture SdlRenderer::TextTexture(const DrawItem& item) {
  const int wrap = std::max(0, static_cast<int>(std::floor(item.dest.w)));
  const bool rtl = IsRightToLeft(item.rightToLeft, item.font);
  const int align = item.align == TextAlign::Left    ? TTF_WRAPPED_ALIGN_LEFT
                    : item.align == TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                     : TTF_WRAPPED_ALIGN_CENTER;
  // The same text in the same face and layout, at any size and wrap.
  const std::string look =
      std::to_string(FaceIndex(item.font)) + (rtl ? "r" : "l") + std::to_string(align) + ":";
  const std::string lookKey = look + item.text;
  TextSizes& drawn = textSizes_[lookKey];
  // A text on a card that moves in depth has a new size every frame. Measuring and drawing it
  // anew each time costs more than a frame has: while it moves, a picture of a near size is
  // stretched to the size it would have. Once it holds still it is fitted and drawn exactly.
  // It is drawn anew a few a frame when its stand-in is off by more than half the stretch
  // allowed, so that a card's texts are not all due in the same frame.
  // Preparing a screen makes every text at its own size.
  if (const std::optional<TextExtent> scaled = preparing_ ? std::nullopt : ScaledFit(item, drawn)) {
    double stretch = 0;
    const Texture* s = NearSize(drawn, *scaled, &stretch);
    if (s && (stretch <= kMaxStretch / 2 || textsDrawnThisFrame_ >= textsPerFrame_))
      return {s, static_cast<float>(scaled->w), static_cast<float>(scaled->h)};
  }
  const std::string shape = look + "w" + std::to_string(wrap) + ":";
  const Fit fit = FitText(item, shape, wrap, align);
  if (fit.size) {
    drawn.fitPx = item.fontPx;
    drawn.fitW = item.dest.w;
    drawn.fitH = item.dest.h;
    drawn.fitSize = fit.size;
  }
  const std::string key = "txt:" + std::to_string(fit.px) + "/" + shape + item.text;
  if (const Texture* t = Find(key)) return {t, static_cast<float>(t->w), static_cast<float>(t->h)};

  // Beyond a few a frame, or when this text was drawn a moment ago, the picture of a size near
  // this one is stretched to this size until a later frame draws it.
  const bool drawnLately = drawn.lastDrawn > 0 && frame_ - drawn.lastDrawn < kRedrawAfterFrames;
  if (!preparing_ && fit.size && (textsDrawnThisFrame_ >= textsPerFrame_ || drawnLately)) {
    if (const Texture* s = NearSize(drawn, *fit.size))
      return {s, static_cast<float>(fit.size->w), static_cast<float>(fit.size->h)};
  }
  TTF_Font* font = Font(item.font, fit.px);
  if (!font) return {};
  PrepareShaping(font, item.rightToLeft, item.font);
  TTF_SetFontWrappedAlign(font, align);
  const SDL_Color white{255, 255, 255, 255};
  SDL_Surface* surface = wrap > 0 ? TTF_RenderUTF8_Blended_Wrapped(font, item.text.c_str(), white,
                                                                   static_cast<Uint32>(wrap))
                                  : TTF_RenderUTF8_Blended(font, item.text.c_str(), white);
  if (!surface) {
    LogOnce("Cannot render text \"" + item.text + "\": " + TTF_GetError());
    return {};
  }
  ++textsDrawnThisFrame_;
  const Texture* t = Store(key, surface);
  if (!t) return {};
  drawn.lastDrawn = frame_;
  // Only the sizes still kept: the others were freed to keep within the budget.
  std::erase_if(drawn.sizes,
                [&](const DrawnSize& d) { return !textures_.count(d.key) || d.key == key; });
  drawn.sizes.push_back({key, t->w, t->h});
  return {t, static_cast<float>(t->w), static_cast<float>(t->h)};
}

std::optional<TextExtent> SdlRenderer::ScaledFit(const DrawItem& item, TextSizes& drawn) {
  const bool firstThisFrame = drawn.seenFrame != frame_;
  const bool seenLastFrame = drawn.seenFrame + 1 == frame_;
  const bool moved =
      drawn.seenPx != item.fontPx || drawn.seenW != item.dest.w || drawn.seenH != item.dest.h;
  if (!firstThisFrame) return std::nullopt;  // the same text twice in a frame: fitted each time
  drawn.seenFrame = frame_;
  drawn.seenPx = item.fontPx;
  drawn.seenW = item.dest.w;
  drawn.seenH = item.dest.h;
  if (!seenLastFrame || !moved || !drawn.fitSize || !(drawn.fitPx > 0)) return std::nullopt;
  // Only a uniform change: a box that changes its shape may fit the text another way.
  const float k = item.fontPx / drawn.fitPx;
  constexpr float kSameScale = 0.01f;
  const auto scaledBy = [&](float now, float then) {
    return then > 0 && std::fabs(now / then - k) <= kSameScale * k;
  };
  if (!scaledBy(item.dest.w, drawn.fitW) || !scaledBy(item.dest.h, drawn.fitH)) return std::nullopt;
  return TextExtent{std::max(1, static_cast<int>(std::lround(drawn.fitSize->w * k))),
                    std::max(1, static_cast<int>(std::lround(drawn.fitSize->h * k)))};
}

const SdlRenderer::Texture* SdlRenderer::NearSize(TextSizes& drawn, TextExtent size,
                                                  double* stretchOut) {
  // The sizes are compared as kept beside the keys; only the one picked is looked up, and one
  // freed since to keep within the budget is forgotten and the next best picked.
  for (;;) {
    auto best = drawn.sizes.end();
    double bestStretch = kMaxStretch;
    for (auto d = drawn.sizes.begin(); d != drawn.sizes.end(); ++d) {
      const double stretch = std::max(std::fabs(std::log(static_cast<double>(d->w) / size.w)),
                                      std::fabs(std::log(static_cast<double>(d->h) / size.h)));
      if (stretch <= bestStretch) {
        best = d;
        bestStretch = stretch;
      }
    }
    if (best == drawn.sizes.end()) return nullptr;
    auto it = textures_.find(best->key);
    if (it == textures_.end()) {
      drawn.sizes.erase(best);
      continue;
    }
    it->second.lastUsed = frame_;
    if (stretchOut) *stretchOut = bestStretch;
    return &it->second;
  }
}

SdlRenderer::Fit SdlRenderer::FitText(const DrawItem& item, const std::string& shape, int wrap,
                                      int align) {
  const int top = std::max(1, static_cast<int>(std::lround(item.fontPx)));
  const int bottom = item.minFontPx > 0
                         ? std::clamp(static_cast<int>(std::ceil(item.minFontPx - 0.01f)), 1, top)
                         : top;
  const std::string fitKey = std::to_string(top) + "-" + std::to_string(bottom) + "h" +
                             std::to_string(std::lround(item.dest.h)) + "/" + shape + item.text;
  if (auto it = fitted_.find(fitKey); it != fitted_.end()) return it->second;

  // The largest size from the top down whose picture fits the box, measured without drawing.
  ++fits_;
  Fit fit{top, std::nullopt};
  for (;; --fit.px) {
    TTF_Font* font = MeasuringFont(item.font, fit.px);
    // SDL_ttf cannot measure it: drawing it at the top size says why, once.
    if (!font) return {top, std::nullopt};
    PrepareShaping(font, item.rightToLeft, item.font);
    fit.size = MeasureText(font, item.text, wrap, align == TTF_WRAPPED_ALIGN_LEFT);
    if (!fit.size) return {top, std::nullopt};
    const bool fits = static_cast<float>(fit.size->h) <= item.dest.h + 0.5f &&
                      static_cast<float>(fit.size->w) <= item.dest.w + 0.5f;
    if (fits) break;
    if (fit.px <= bottom) {
      LogOnce("Text \"" + item.text + "\" does not fit its " +
              std::to_string(std::lround(item.dest.w)) + " x " +
              std::to_string(std::lround(item.dest.h)) + " box");
      break;
    }
  }
  if (fitted_.size() > 4096) fitted_.clear();
  fitted_[fitKey] = fit;
  return fit;
}

}  // namespace eng
