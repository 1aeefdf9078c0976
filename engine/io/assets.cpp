/*
 * Turns names into pictures, sounds and font paths under one root folder, and remembers each
 * answer. Pictures and rendered texts share one map keyed by name, while clips come from a list
 * that is read on the first question about sounds. Failed lookups are remembered too, so a missing
 * file or an unknown sound is logged once and not searched for again. Pictures and clips are
 * handed out as shared pointers, so a holder keeps its object even if the map entry is replaced.
 */
#include "engine/io/assets.h"

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string_view>

#include "engine/io/clip_list.h"

namespace eng {

namespace {
// Reads width/height (or the viewBox) of the root <svg> element.
bool ReadSvgSize(const std::string& file, float& w, float& h) {
  // Only the first 4096 bytes are read, so the root tag has to start within them. A shorter file
  // is no error: gcount() trims the buffer to what arrived.
  std::ifstream in(file);
  if (!in) return false;
  std::string head(4096, '\0');
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  head.resize(static_cast<std::size_t>(in.gcount()));
  const auto svgAt = head.find("<svg");
  if (svgAt == std::string::npos) return false;
  const auto end = head.find('>', svgAt);
  const std::string tag =
      head.substr(svgAt, end == std::string::npos ? std::string::npos : end - svgAt);
  // The value of the first ` key = "value"` (spaces around the `=` allowed) in the tag. Found
  // by hand: compiling a regular expression for each picture was most of building a screen.
  auto attr = [&](std::string_view key) -> std::string {
    auto space = [](char c) {
      return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
    };
    const std::string_view t = tag;
    // Starting at 1 keeps t[at - 1] in range. The character before the key must be a space, so a
    // search for "width" passes over "stroke-width" and tries the next match.
    for (std::size_t at = t.find(key, 1); at != std::string_view::npos; at = t.find(key, at + 1)) {
      if (!space(t[at - 1])) continue;
      std::size_t i = at + key.size();
      while (i < t.size() && space(t[i])) ++i;
      if (i >= t.size() || t[i] != '=') continue;
      ++i;
      while (i < t.size() && space(t[i])) ++i;
      if (i >= t.size() || t[i] != '"') continue;
      const std::size_t close = t.find('"', i + 1);
      if (close == std::string_view::npos) continue;
      return std::string(t.substr(i + 1, close - i - 1));
    }
    return {};
  };
  // A length may carry a unit ("96px"): the number it starts with is the size.
  auto number = [](const std::string& s, float& out) {
    errno = 0;
    char* rest = nullptr;
    const float value = std::strtof(s.c_str(), &rest);
    // No digits at all, or a value outside the range of a float, counts as no size.
    if (rest == s.c_str() || errno == ERANGE) return false;
    out = value;
    return out > 0;
  };
  // Both must be positive numbers. If either fails, the pair is taken from the viewBox, which
  // overwrites whatever was already stored in w.
  if (number(attr("width"), w) && number(attr("height"), h)) return true;
  std::istringstream vb(attr("viewBox"));
  // The viewBox holds x, y, width, height: "0 0 24 32" gives 24 by 32. The first two are read only
  // to get past them.
  float x = 0, y = 0;
  return static_cast<bool>(vb >> x >> y >> w >> h) && w > 0 && h > 0;
}
}  // namespace

Assets::Assets(std::string root, LogFn log) : root_(std::move(root)), log_(std::move(log)) {}

Sprite Assets::GetSprite(const std::string& name) {
  // A missing picture is found here as well on later calls, which is what limits it to one log
  // line.
  if (auto it = sprites_.find(name); it != sprites_.end()) return it->second;
  auto s = std::make_shared<SpriteAsset>();
  s->name = name;
  s->file = root_ + "/art/" + name + ".svg";
  if (!ReadSvgSize(s->file, s->width, s->height)) {
    s->missing = true;
    if (log_) log_("Missing picture: " + s->file + " (drawn as nothing)");
  }
  sprites_[name] = s;
  return s;
}

std::vector<std::string> Assets::PictureNames() const {
  std::vector<std::string> names;
  // The map is sorted, so the names come out in order.
  for (const auto& [name, sprite] : sprites_)
    if (sprite->kind == SpriteAsset::Kind::Svg) names.push_back(name);
  return names;
}

Sprite Assets::MakeTextSprite(const std::string& name, const std::string& text, FontFace font,
                              float fontSize, bool rightToLeft) {
  // Every visit to a screen asks again: the same text keeps its picture (and its cached texture).
  if (auto it = sprites_.find(name); it != sprites_.end()) {
    // The entry may be an SVG picture or an older text under the same name. Unless the kind and
    // all four text properties match, a new sprite takes its place in the map, and sprites already
    // handed out stay as they were.
    const SpriteAsset& known = *it->second;
    if (known.kind == SpriteAsset::Kind::RenderedText && known.text == text && known.font == font &&
        known.fontSize == fontSize && known.rightToLeft == rightToLeft)
      return it->second;
  }
  auto s = std::make_shared<SpriteAsset>();
  s->name = name;
  s->kind = SpriteAsset::Kind::RenderedText;
  s->text = text;
  s->font = font;
  s->fontSize = fontSize;
  s->rightToLeft = rightToLeft;
  sprites_[name] = s;
  return s;
}

void Assets::LoadClipManifest() {
  // Set before reading, so a list that cannot be read is tried and logged once, not at each
  // request.
  manifestLoaded_ = true;
  const std::string path = root_ + "/audio/clips.tsv";
  const Result<ClipList> list = ReadClipList(path);
  if (!list) {
    if (log_) log_(list.error() + " (the app stays silent)");
    return;
  }
  if (log_)
    for (const std::string& row : list->skippedRows) log_(path + ": " + row + ", skipped");
  for (const ClipListEntry& entry : list->clips) {
    auto c = std::make_shared<AudioClip>();
    c->name = entry.name;
    c->file = root_ + "/audio/" + entry.file;
    c->length = entry.seconds;
    // With two rows of the same name, the later one wins.
    clips_[c->name] = c;
  }
}

Clip Assets::GetClip(const std::string& name) {
  if (!manifestLoaded_) LoadClipManifest();
  // Noted before the lookup, so unknown names count as asked for too.
  asked_.insert(name);
  if (auto it = clips_.find(name); it != clips_.end()) return it->second;
  if (log_) log_("Missing sound: " + name + " (silent)");
  // The null entry makes the next request for this name return silently from the lookup above.
  // ClipNames() has to skip such entries, since the list never named them.
  clips_[name] = nullptr;
  return nullptr;
}

std::vector<std::string> Assets::ClipNames() {
  if (!manifestLoaded_) LoadClipManifest();
  std::vector<std::string> names;
  for (const auto& [name, clip] : clips_)
    if (clip) names.push_back(name);
  return names;
}

std::string Assets::FontPath(FontFace face) const {
  switch (face) {
    case FontFace::RoundedBold:
      return root_ + "/fonts/Quicksand-Bold.ttf";
    case FontFace::RoundedMedium:
      return root_ + "/fonts/Quicksand-Medium.ttf";
    case FontFace::Arabic:
      return root_ + "/fonts/AmiriQuran.ttf";
  }
  // Reached only by a value outside the three listed faces.
  return {};
}

}  // namespace eng
