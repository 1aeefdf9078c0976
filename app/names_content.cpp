#include "app/names_content.h"

#include <cstdio>
#include <map>

const eng::Result<NamesCatalog>& ReadNamesContent(const std::string& assetRoot) {
  static std::map<std::string, eng::Result<NamesCatalog>> cache;
  auto it = cache.find(assetRoot);
  if (it == cache.end())
    it = cache.emplace(assetRoot, LoadNamesCatalog(assetRoot + "/content/names.tsv")).first;
  return it->second;
}

const NamesCatalog& NamesContent(const std::string& assetRoot) {
  static const NamesCatalog kNone;
  const eng::Result<NamesCatalog>& read = ReadNamesContent(assetRoot);
  return read ? *read : kNone;
}

std::string NameClipName(int index) {
  char buf[24];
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
  std::snprintf(id, sizeof id, "calligraphy/%03d", name.number);
  return assets.MakeTextSprite(id, name.arabic, eng::FontFace::Arabic, 150, true);
}
