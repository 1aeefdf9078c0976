#pragma once
#include "engine/core/json.h"

namespace eng {

class GameObject;
class Engine;

// The scene tree as a reader wants to see it: names, paths, activity, transforms, colours,
// pictures, texts, components, button bindings and sound state.
[[nodiscard]] Json DumpObject(const GameObject& object);
[[nodiscard]] Json DumpScene(const Engine& engine);

}  // namespace eng
