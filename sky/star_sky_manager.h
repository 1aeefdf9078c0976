#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "app/curtain.h"
#include "engine/io/assets.h"
#include "engine/scene/audio.h"
#include "engine/scene/ui.h"

// The sky of 99 stars: each name is a star, dim until first heard, brighter as it climbs the
// learning record's boxes, golden once known. A tap on a star speaks its name and shows its
// card; the card's button opens the flash cards at that name.
class StarSky_Manager : public CurtainScreen {
  VORN_COMPONENT(StarSky_Manager)

 public:
  static constexpr int kNameCount = 99;

  // ---- content: entry i for the name numbered i + 1
  std::vector<eng::Sprite> arabText;
  std::vector<std::string> phonetics, trans_en, trans_my;
  std::vector<eng::Clip> VO_Names;

  std::vector<eng::Ref<eng::Image>> Stars;  // star i's picture; its child 0 shows the number
  eng::Ref<eng::GameObject> NameCard;       // hidden until a star is tapped
  eng::Ref<eng::Image> CardCalligraphy;
  eng::Ref<eng::Text> CardNumber, CardTransliteration, CardMeaning;
  eng::Ref<eng::AudioSource> Voice;

  void Awake() override;
  void Start() override;
  void FixedUpdate() override;

  // Bound to the stars (with their index), the card's buttons and the back button.
  void TapStar(std::int32_t index);
  void OpenFlashCards();
  void CloseCard();
  void GoHome();  // once: the back button and the back key

  // How a star looks for a name in a given box (0 never asked) and whether it was heard.
  struct StarLook {
    eng::Color color;
    float scale;
  };
  [[nodiscard]] static StarLook LookFor(int box, bool heard);
  [[nodiscard]] std::int32_t shownName() const { return shown_; }
  // Paints every star from the learning record.
  void PaintStars();

 private:
  eng::Routine DelayFlashCards(float wait);
  std::int32_t shown_ = -1;
  std::int32_t nativeback = 0;
  bool leaving_ = false;
};
