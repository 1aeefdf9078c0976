#pragma once
#include <string>

#include "app/names_catalog.h"
#include "engine/core/result.h"
#include "engine/io/assets.h"

namespace eng {
class Engine;
}

// The names in the asset folder, or why they cannot be used. Start-up reads them first and
// stops on bad content, before any screen shows.
[[nodiscard]] eng::Result<NamesCatalog> ReadNamesContent(const std::string& assetRoot);
// The names as every screen uses them, read once a launch from the engine's asset folder; none
// when the content is bad.
[[nodiscard]] const NamesCatalog& NamesContent(eng::Engine& engine);
// "names/017": the clip of the spoken name at card index i (0-based).
[[nodiscard]] std::string NameClipName(int index);
// The spoken meaning of name `index` (0..98) in English or Malay: "meanings/en_001".
[[nodiscard]] std::string MeaningClipName(int index, bool english);
// The calligraphy picture of a name, drawn from its Arabic text (the same for every screen).
[[nodiscard]] eng::Sprite CalligraphySprite(eng::Assets& assets, const DivineName& name);
