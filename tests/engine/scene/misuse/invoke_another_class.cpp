// Compiled by the misuse checks in tests/CMakeLists.txt; never linked into a test binary.
// Naming another class's operation must not compile: the call would run on the wrong object.
#include "engine/scene/component.h"

namespace {

class Door : public eng::Component {
  VORN_COMPONENT(Door)
  void Close() {}
};

class Bell : public eng::Component {
  VORN_COMPONENT(Bell)
  void Ring() {}
  void Start() override {
#if defined(VORN_MISUSE_INVOKE)
    Invoke(&Door::Close, 1);
#elif defined(VORN_MISUSE_INVOKE_REPEATING)
    InvokeRepeating(&Door::Close, 1, 1);
#else
    Invoke(&Bell::Ring, 1);
    InvokeRepeating(&Bell::Ring, 1, 1);
#endif
  }
};

}  // namespace
