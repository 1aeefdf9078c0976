#pragma once
#include <optional>
#include <vector>

#include "engine/core/math.h"
#include "engine/platform/draw_list.h"

namespace eng {

class Engine;
class GameObject;
class Graphic;
class ParticleEffect;

// Something the frame shows, in the order it is drawn (back to front).
struct Drawable {
  GameObject* object = nullptr;
  Graphic* graphic = nullptr;           // picture or text
  ParticleEffect* particles = nullptr;  // or a particle effect
  RectF rect;                           // screen pixels
  float pixelsPerUnit = 1;              // screen pixels per local unit of the object
  float rotation = 0;                   // degrees, clockwise on screen
  std::optional<RectF> clip;
};

[[nodiscard]] std::vector<Drawable> CollectDrawables(const Engine& engine);
[[nodiscard]] RectF ComputeScreenRect(const Engine& engine, const GameObject& object);
[[nodiscard]] std::optional<float> ComputeCameraDistance(const Engine& engine,
                                                         const GameObject& object);
[[nodiscard]] DrawList MakeDrawList(const Engine& engine);

}  // namespace eng
