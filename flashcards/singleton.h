#pragma once
#include <string>

#include "engine/scene/engine.h"

// Single-instance access for a screen component: finds the one active instance in the loaded
// scenes and remembers it, in the engine's context, until it is destroyed.
template <class T>
class Singleton {
 public:
  static T* Instance(eng::Engine& engine) {
    eng::Ref<T>& instance = engine.context().Get<Found>().instance;
    if (!instance) instance = engine.FindObjectOfType<T>();
    if (!instance)
      engine.log().Error(std::string("An instance of ") + T::kTypeName +
                         " is needed in the scene, but there is none.");
    return instance.get();
  }

 private:
  struct Found {
    eng::Ref<T> instance;
  };
};
