#pragma once
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace eng {

enum class FontFace { RoundedBold, RoundedMedium, Arabic };

// A picture: an SVG drawing of ours, or a text rendered once into a picture (the calligraphy
// of the names). Its intrinsic size is known without drawing it.
struct SpriteAsset {
  enum class Kind { Svg, RenderedText };
  std::string name;
  Kind kind = Kind::Svg;
  std::string file;  // Svg: absolute path
  std::string text;  // RenderedText: the text drawn, e.g. the Arabic name
  FontFace font = FontFace::Arabic;
  float fontSize = 0;  // RenderedText: design units
  bool rightToLeft = false;
  float width = 0, height = 0;  // design units; 0 when unknown
  bool missing = false;         // the file could not be read: draws nothing
};
using Sprite = std::shared_ptr<const SpriteAsset>;

struct AudioClip {
  std::string name;   // e.g. "names/017", "music/home"
  std::string file;   // absolute path
  double length = 0;  // seconds
};
using Clip = std::shared_ptr<const AudioClip>;

// Where the app's pictures, sounds and fonts live, and what is known of each.
class Assets {
 public:
  using LogFn = std::function<void(const std::string&)>;
  explicit Assets(std::string root, LogFn log = {});

  [[nodiscard]] const std::string& root() const { return root_; }
  // "card_face" -> <root>/art/card_face.svg. A missing file gives a sprite that draws nothing,
  // with one log line.
  [[nodiscard]] Sprite GetSprite(const std::string& name);
  // Every picture (not text) anything has asked for, found or not.
  [[nodiscard]] std::vector<std::string> PictureNames() const;
  [[nodiscard]] Sprite MakeTextSprite(const std::string& name, const std::string& text,
                                      FontFace font, float fontSize, bool rightToLeft);
  // Clips come from <root>/audio/clips.tsv (name, file, seconds). An unknown clip is silent.
  [[nodiscard]] Clip GetClip(const std::string& name);
  // Every clip the manifest lists, and whether anything has asked for it: a clip that nothing
  // asks for is made and shipped for nothing.
  [[nodiscard]] std::vector<std::string> ClipNames();
  [[nodiscard]] bool AskedFor(const std::string& name) const { return asked_.contains(name); }
  [[nodiscard]] std::string FontPath(FontFace face) const;

 private:
  void LoadClipManifest();

  std::string root_;
  LogFn log_;
  std::map<std::string, Sprite> sprites_;
  std::map<std::string, Clip> clips_;
  std::set<std::string> asked_;
  bool manifestLoaded_ = false;
};

}  // namespace eng
