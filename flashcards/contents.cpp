/*
 * Fills the deck from parallel lists, in which entry i belongs to card i, and passes the finished
 * cards to the FlowView on the same object. Awake builds first and lays out afterwards, since the
 * clamp and the flow depend on the card count. A language switch rewrites the existing cards in
 * place instead of building them again.
 */
#include "flashcards/contents.h"

#include "app/card_request.h"
#include "app/vorn_init.h"
#include "engine/scene/engine.h"
#include "flashcards/flow_view.h"

namespace {
// The parts of a card, by their place under the card's root.
constexpr std::size_t kCloudPack = 1;
constexpr std::size_t kCalligraphy = 2;
constexpr std::size_t kTransliteration = 3;
constexpr std::size_t kMeaning = 4;
constexpr std::size_t kNumber = 5;

template <class T>
T* Part(eng::GameObject& cardObject, std::size_t index) {
  eng::GameObject* child = cardObject.child(index);
  return child ? child->GetComponent<T>() : nullptr;
}
}  // namespace

void Contents::Awake() {
  flowScript = gameObject().GetComponent<FlowView>();
  MakeCards();
  if (!flowScript) return;
  flowScript->SetNewClamp();
  // The copies still share one position, so they tie for closest and the first, card 0, is
  // centred.
  flowScript->Flow();
  // Opened at a name chosen on another screen (the sky of names): the deck flows to it.
  if (CardRequest::Of(engine()).index >= 0) {
    flowScript->Flow(CardRequest::Of(engine()).index);
    // Cleared once used, or the next visit would open at the same name again.
    CardRequest::Of(engine()).index = -1;
  }
}

void Contents::MakeCards() {
  if (!flowScript || !card) return;
  const auto n = static_cast<std::size_t>(std::max(0, cardNumbers));
  std::vector<eng::Ref<eng::GameObject>> views(n);
  std::vector<eng::Ref<eng::GameObject>> packs(n);
  // The cards go under child 2, so the order in which the screen's children are created matters.
  eng::GameObject* deck = gameObject().child(2);
  for (std::size_t i = 0; i < views.size(); ++i) {
    eng::GameObject& copy = engine().Instantiate(*card);
    if (auto* img = Part<eng::Image>(copy, kCalligraphy); img && i < arabText.size())
      img->sprite = arabText[i];
    if (auto* meaning = Part<eng::Text>(copy, kMeaning)) {
      const auto& texts = Vorn_Init::Of(engine()).isEnglish ? trans_en : trans_my;
      if (i < texts.size()) meaning->text = texts[i];
    }
    if (LangToggle) LangToggle->sprite = Vorn_Init::Of(engine()).isEnglish ? English : Malay;
    if (auto* phonetic = Part<eng::Text>(copy, kTransliteration); phonetic && i < phonetics.size())
      phonetic->text = phonetics[i];
    if (auto* number = Part<eng::Text>(copy, kNumber)) number->text = std::to_string(i + 1);
    copy.SetParent(deck, true);
    packs[i] = copy.child(kCloudPack);
    views[i] = &copy;
  }
  // Both lists have one slot per card, so an index means the same card in Views and CloudPacks.
  flowScript->Views = std::move(views);
  flowScript->CloudPacks = std::move(packs);
}

void Contents::ToggleLanguage() {
  // PlayMeaning reads the same flag, so the spoken meaning changes language together with the
  // text.
  Vorn_Init::Of(engine()).isEnglish = !Vorn_Init::Of(engine()).isEnglish;
  const auto& texts = Vorn_Init::Of(engine()).isEnglish ? trans_en : trans_my;
  if (flowScript) {
    for (std::size_t i = 0; i < flowScript->Views.size(); ++i) {
      eng::GameObject* c = flowScript->Views[i].get();
      if (!c) continue;
      if (auto* meaning = Part<eng::Text>(*c, kMeaning); meaning && i < texts.size())
        meaning->text = texts[i];
    }
  }
  if (LangToggle) LangToggle->sprite = Vorn_Init::Of(engine()).isEnglish ? English : Malay;
}
