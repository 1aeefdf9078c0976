/*
 * Derives the page's language and label from the engine's current state on every call and keeps
 * nothing between calls. Describe in web_main.cpp compares the result with the last one and tells
 * the page only of a change.
 */
#include "web/page_label.h"

#include "app/names_content.h"
#include "app/scene_names.h"
#include "app/vorn_init.h"
#include "engine/scene/engine.h"
#include "flashcards/flow_view.h"

PageDescription DescribePage(eng::Engine& engine) {
  const bool english = Vorn_Init::Of(engine).isEnglish;
  PageDescription d;
  d.language = english ? "en" : "ms";
  const std::string scene = engine.activeSceneName();
  if (scene == scene_names::kHomepage) {
    d.label = english ? "99 Names of Allah: home" : "99 Nama Allah: laman utama";
  } else if (scene == scene_names::kMiniGame) {
    d.label = english ? "Mini Game" : "Kuiz Mini";
  } else if (scene == scene_names::kStarSky) {
    d.label = english ? "Sky of Names" : "Langit Nama";
  } else if (scene == scene_names::kFlashCard) {
    d.label = english ? "Flash Cards" : "Kad Imbas";
    const FlowView* view = engine.FindObjectOfType<FlowView>();
    const auto& names = NamesContent(engine).names;
    // Without a view, or with an index outside the list, the label stays the plain screen title.
    if (view && view->_current >= 0 && view->_current < static_cast<int>(names.size())) {
      const DivineName& n = names[static_cast<std::size_t>(view->_current)];
      d.label += english ? ": name " : ": nama ";
      // The number spoken is the entry's own, not its index in the list.
      d.label += std::to_string(n.number) + (english ? " of " : " daripada ") +
                 std::to_string(names.size()) + ", " + n.transliteration + ", " +
                 (english ? n.english : n.malay);
    }
  } else {
    d.label = english ? "99 Names of Allah" : "99 Nama Allah";
  }
  return d;
}
