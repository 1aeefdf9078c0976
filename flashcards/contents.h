#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/io/assets.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/ui.h"

class FlowView;

// Builds the 99 cards from the card template, hands them to the carousel and lays the deck
// out; also switches the language of every card.
class Contents : public eng::Component {
  VORN_COMPONENT(Contents)
  std::vector<eng::Sprite> arabText;   // calligraphy of card i
  std::vector<std::string> phonetics;  // transliteration of card i
  std::vector<std::string> trans_en;   // English meaning of card i
  std::vector<std::string> trans_my;   // Malay meaning of card i
  eng::Ref<eng::GameObject> card;      // the card template
  std::int32_t cardNumbers = 99;
  eng::Ref<eng::Image> LangToggle;
  eng::Sprite English, Malay;

  void Awake() override;
  void MakeCards();
  void ToggleLanguage();

 private:
  eng::Ref<FlowView> flowScript;
};
