/*
 * Keeps one catalog in the engine's context for all callers, and builds the asset ids that belong
 * to a name.
 */
#include "app/names_content.h"

#include <cstdio>
#include <optional>

#include "engine/scene/engine.h"

namespace {

// The launch's copy of the names: every screen built in it reads the same one.
struct NamesOfLaunch {
  std::optional<NamesCatalog> names;
};

}  // namespace

eng::Result<NamesCatalog> ReadNamesContent(const std::string& assetRoot) {
  return LoadNamesCatalog(assetRoot + "/content/names.tsv");
}

const NamesCatalog& NamesContent(eng::Engine& engine) {
  NamesOfLaunch& kept = engine.context().Get<NamesOfLaunch>();
  // A failed read is stored as an empty catalog, so later calls return that instead of reading
  // again.
  if (!kept.names) {
    eng::Result<NamesCatalog> read = ReadNamesContent(engine.assets().root());
    kept.names = read ? std::move(*read) : NamesCatalog{};
  }
  return *kept.names;
}

std::string NameClipName(int index) {
  char buf[24];
  // Card indexes start at 0 and clip numbers at 1: index 16 gives "names/017".
  std::snprintf(buf, sizeof buf, "names/%03d", index + 1);
  return buf;
}

std::string MeaningClipName(int index, bool english) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "meanings/%s_%03d", english ? "en" : "ms", index + 1);
  return buf;
}

eng::Sprite CalligraphySprite(eng::Assets& assets, const DivineName& name) {
  char id[24];
  // No + 1 here, unlike the clip names: name.number already starts at 1.
  std::snprintf(id, sizeof id, "calligraphy/%03d", name.number);
  return assets.MakeTextSprite(id, name.arabic, eng::FontFace::Arabic, 150, true);
}
