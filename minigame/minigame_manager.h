#pragma once
#include <cstdint>

#include "app/curtain.h"

// The mini game's controller. For now it carries the way in and out of the screen.
class MiniGame_Manager : public CurtainScreen {
  VORN_COMPONENT(MiniGame_Manager)
  void Start() override;
  void FixedUpdate() override;

 private:
  std::int32_t nativeback = 0;
};
