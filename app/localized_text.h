#pragma once
#include <string>

#include "engine/scene/component.h"

// Scene content: a label that follows the app's language, English or Malay.
class LocalizedText : public eng::Component {
  VORN_COMPONENT(LocalizedText)
  std::string english;
  std::string malay;

  void OnEnable() override;
  void Update() override;

 private:
  void Apply();
  int shown_ = -1;  // the language last applied: 1 English, 0 Malay
};
