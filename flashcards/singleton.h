#pragma once
#include <string>

#include "engine/scene/engine.h"

// Single-instance access for a screen component: finds the one active instance in the loaded
// scenes and remembers it until it is destroyed.
template <class T>
class Singleton {
 public:
  static T* Instance(eng::Engine& engine) {
    if (!instance_) instance_ = engine.FindObjectOfType<T>();
    if (!instance_)
      engine.log().Error(std::string("An instance of ") + T::kTypeName +
                         " is needed in the scene, but there is none.");
    return instance_.get();
  }

 private:
  static inline eng::Ref<T> instance_;
};
