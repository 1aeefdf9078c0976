#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/backends/sdl/qoi_rows.h"
#include "engine/backends/sdl/text_measure.h"
#include "engine/io/assets.h"
#include "engine/platform/draw_list.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

namespace eng {

// Draws a DrawList with an SDL_Renderer: the window's, or a software one for screenshots, so both
// show the same pixels. Pictures and texts are rasterised on first use and kept as textures.
class SdlRenderer {
 public:
  // Textures beyond this are freed, least recently used first.
  static constexpr std::size_t kDefaultTextureBudget = 64u << 20;

  // Texts drawn anew in one frame before the ones that changed size are stretched from a near
  // size instead (see TextTexture).
  static constexpr int kDefaultTextsPerFrame = 2;
  static constexpr int kEveryText = 1 << 30;

  // `log` gets one line per thing that cannot be drawn (a font or file that will not open).
  SdlRenderer(SDL_Renderer* renderer, Assets& assets, Assets::LogFn log = {},
              std::size_t textureBudget = kDefaultTextureBudget);
  ~SdlRenderer();
  SdlRenderer(const SdlRenderer&) = delete;
  SdlRenderer& operator=(const SdlRenderer&) = delete;

  void Draw(const DrawList& list);
  // Makes the pictures and texts that drawing `list` needs, for about `seconds`, without drawing:
  // a large picture is decoded and uploaded a band of rows at a time. True once every one is
  // made (or cannot be), so that drawing the list then makes nothing. Called again with the same
  // list until then, with no Draw between.
  bool Prepare(const DrawList& list, double seconds);
  // A screenshot draws every text at its own size: it is one frame, with nothing drawn before.
  void SetTextsPerFrame(int n) { textsPerFrame_ = n; }

  // For the benchmarks and for the cache tests.
  [[nodiscard]] std::size_t textureBytes() const { return textureBytes_; }
  [[nodiscard]] std::size_t textureCount() const { return textures_.size(); }
  [[nodiscard]] int rasterisations() const { return rasterisations_; }
  [[nodiscard]] int fontOpens() const { return fontOpens_; }
  // Texts fitted by measuring (each fit measures one size or more).
  [[nodiscard]] int fits() const { return fits_; }

  // SVG pictures are rasterised at a width rounded up to one of these steps, so that a tween
  // that changes the size a little does not rasterise again every frame.
  [[nodiscard]] static int SvgBucketWidth(float neededWidth);

 private:
  struct Texture {
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;
    std::size_t bytes = 0;
    std::uint64_t lastUsed = 0;
  };

  // The texture a picture or text item is drawn with, made now if it is not yet; null when there
  // is nothing to draw, or (while preparing) when it is still being made.
  const Texture* PictureTexture(const DrawItem& item);
  void DrawPicture(const DrawItem& item);
  void DrawRect(const DrawItem& item);
  void DrawText(const DrawItem& item);
  const Texture* SvgTexture(const SpriteAsset& sprite, const RectF& dest);
  // The picture baked at build time beside the SVG, if it is large enough for `neededWidth`.
  const Texture* BakedTexture(const SpriteAsset& sprite, float neededWidth);
  const Texture* CalligraphyTexture(const SpriteAsset& sprite);
  // A text's texture and the size to draw it at: its own, or that of the text at this size
  // when the texture is a stand-in of a near size.
  struct TextPicture {
    const Texture* texture = nullptr;
    float w = 0, h = 0;
  };
  TextPicture TextTexture(const DrawItem& item);
  // The size a text settles on in its box, and the size of its picture at that size (unknown
  // when SDL_ttf cannot measure it).
  struct Fit {
    int px = 0;
    std::optional<TextExtent> size;
  };
  Fit FitText(const DrawItem& item, const std::string& shape, int wrap, int align);
  // The texture of the same text in the same look drawn at a size near `size`, if there is one.
  // `stretch`, if given, gets how far it is off (the larger of the two sizes' log ratios).
  struct TextSizes;
  const Texture* NearSize(TextSizes& drawn, TextExtent size, double* stretch = nullptr);
  // While preparing: goes on decoding and uploading the baked picture `file` as `key` until the
  // deadline; the texture once it is whole.
  // `bakedWidth` becomes 0 when the file cannot be read: the SVG is drawn instead.
  const Texture* BakedTextureInRows(const std::string& key, const std::string& file,
                                    int& bakedWidth);
  // Frees the picture being made in bands, if any.
  void DropBandedPicture();
  const Texture* Find(const std::string& key);
  // Takes ownership of the surface. Null when it is null or the texture cannot be made.
  const Texture* Store(const std::string& key, SDL_Surface* surface);
  const Texture* Keep(const std::string& key, SDL_Texture* texture, int w, int h);
  void Evict();
  void CopyTexture(const Texture& t, const RectF& dst, const DrawItem& item);
  TTF_Font* OpenFont(FontFace face, int px);
  // A font of this face and size for drawing, kept open while it is in use.
  TTF_Font* Font(FontFace face, int px);
  // One font per face, resized for each measurement: measuring opens no fonts.
  TTF_Font* MeasuringFont(FontFace face, int px);
  // Sets the shaping direction and script of a font before a render; logs once if it fails.
  void PrepareShaping(TTF_Font* font, bool rightToLeft, FontFace face);
  void LogOnce(const std::string& line);

  SDL_Renderer* renderer_;
  Assets& assets_;
  Assets::LogFn log_;
  std::size_t budget_;
  std::size_t textureBytes_ = 0;
  std::uint64_t frame_ = 0;
  int rasterisations_ = 0;
  std::unordered_map<std::string, Texture> textures_;
  struct OpenedFont {
    TTF_Font* font = nullptr;
    std::uint64_t lastUsed = 0;
  };
  std::map<std::pair<int, int>, OpenedFont> fonts_;  // by face and size
  std::uint64_t fontUses_ = 0;
  struct MeasuringFace {
    TTF_Font* font = nullptr;
    int px = 0;
  };
  std::map<int, MeasuringFace> measuring_;  // by face
  int fontOpens_ = 0;
  int fits_ = 0;
  // The size a text settled on after shrinking to fit, by everything that decides it.
  std::unordered_map<std::string, Fit> fitted_;
  // The textures of each text drawn, by its look (face, direction, alignment, text), and the
  // frame it was last drawn in.
  struct DrawnSize {
    std::string key;
    int w = 0, h = 0;
  };
  struct TextSizes {
    std::vector<DrawnSize> sizes;
    std::uint64_t lastDrawn = 0;
    // Its font size and box the first time it was seen in a frame, and in which frame.
    std::uint64_t seenFrame = 0;
    float seenPx = 0, seenW = 0, seenH = 0;
    // The last fit measured for it, and the font size and box it was measured in.
    float fitPx = 0, fitW = 0, fitH = 0;
    std::optional<TextExtent> fitSize;
  };
  // While the text's font and box grow or shrink together (a card moving in depth), the size
  // its last fit scaled by as much, if a picture of a near size can stand in for it.
  std::optional<TextExtent> ScaledFit(const DrawItem& item, TextSizes& drawn);
  std::unordered_map<std::string, TextSizes> textSizes_;
  int textsPerFrame_ = kDefaultTextsPerFrame;
  int textsDrawnThisFrame_ = 0;
  std::map<std::string, bool> logged_;
  bool shapingChecked_ = false;
  std::unordered_map<std::string, int> bakedWidth_;  // by sprite name; 0 when none
  // Between Prepare calls: whether one is under way (its frame stamps what it makes, so that
  // nothing made for the list is freed before it is drawn), its deadline, and the baked picture
  // being decoded and uploaded in bands.
  bool preparing_ = false;
  std::uint64_t deadline_ = 0;
  struct BandedPicture {
    std::string key;
    QoiRows rows;
    SDL_Texture* texture = nullptr;
    bool wanted = true;  // by the list being prepared
  };
  std::optional<BandedPicture> banded_;
};

}  // namespace eng
