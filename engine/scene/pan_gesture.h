#pragma once
#include <functional>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/scene/component.h"

namespace eng {

class GameObject;

enum class PanState { Possible = 0, Began = 1, Changed = 2, Ended = 3, Cancelled = 4, Failed = 5 };

struct PanEvent {
  PanState state = PanState::Possible;
  Vec3 localDelta{};
  Vec3 localCentre{};
  Vec3 previousLocalCentre{};
};

// Recognises a one-finger pan that starts on this object (or on anything under one of `alsoFrom`)
// and reports its state changes. Positions are in the local space of this object's parent, on the
// plane through the object (through the main camera for world-space objects).
class PanGesture : public Component {
  VORN_COMPONENT(PanGesture)
  float movementThreshold = 12;  // screen pixels at the design scale before the pan begins
  std::vector<Ref<GameObject>> alsoFrom;

  using Handler = std::function<void(PanGesture& sender, const PanEvent& e)>;
  int Subscribe(Handler h);
  void Unsubscribe(int id);

  void Update() override;
  void OnDisable() override;

 private:
  [[nodiscard]] Vec3 ToLocal(Vec2 screen) const;
  void Report(PanState s, Vec3 delta);

  std::vector<std::pair<int, Handler>> handlers_;
  int nextId_ = 1;
  int finger_ = -1;
  bool began_ = false;
  Vec2 startScreen_{};
  Vec3 centre_{}, previousCentre_{}, lastReported_{};
};

}  // namespace eng
