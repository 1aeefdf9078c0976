#pragma once
#include <string>

#include "app/names_catalog.h"
#include "engine/assets.h"

// The names as both screens use them, read once from the asset folder.
// Bad content is reported by CheckNamesContent at start-up, before any screen shows.
[[nodiscard]] const NamesCatalog& NamesContent(const std::string& assetRoot);
// Empty when the names file is sound; otherwise the error naming file, row and field.
[[nodiscard]] std::string CheckNamesContent(const std::string& assetRoot);
// "names/017": the clip of the spoken name at card index i (0-based).
[[nodiscard]] std::string NameClipName(int index);
// The calligraphy picture of a name, drawn from its Arabic text (the same for every screen).
[[nodiscard]] eng::Sprite CalligraphySprite(eng::Assets& assets, const DivineName& name);
