#pragma once
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "engine/core/object.h"
#include "engine/time/routine.h"

namespace eng {

class Engine;
class GameObject;
class Collider;

// Declares the type name (used in dumps and error lines), the copy used when a template
// object is copied, and the delayed calls, which must name an operation of this very class.
#define VORN_COMPONENT(Type)                                                               \
 public:                                                                                   \
  static constexpr const char* kTypeName = #Type;                                          \
  [[nodiscard]] const char* typeName() const override {                                    \
    return #Type;                                                                          \
  }                                                                                        \
  template <class T>                                                                       \
  void Invoke(void (T::*operation)(), double afterSeconds) {                               \
    ScheduleOwnCall<Type>(operation, afterSeconds, -1);                                    \
  }                                                                                        \
  template <class T>                                                                       \
  void InvokeRepeating(void (T::*operation)(), double afterSeconds, double everySeconds) { \
    ScheduleOwnCall<Type>(operation, afterSeconds, everySeconds);                          \
  }                                                                                        \
                                                                                           \
 protected:                                                                                \
  [[nodiscard]] std::unique_ptr<::eng::Component> CloneImpl() const override {             \
    return std::make_unique<Type>(*this);                                                  \
  }                                                                                        \
                                                                                           \
 public:

// Identifies a delayed or repeated call by the operation it calls.
struct OperationKey {
  std::string bytes;
  friend bool operator==(const OperationKey&, const OperationKey&) = default;

  template <class T>
  static OperationKey Of(void (T::*fn)()) {
    OperationKey k;
    k.bytes = typeid(T).name();
    k.bytes.append(reinterpret_cast<const char*>(&fn), sizeof fn);
    return k;
  }
};

class Component : public Object {
 public:
  Component() = default;
  Component(const Component& other) : Object(other), enabled_(other.enabled_) {}
  Component& operator=(const Component&) = delete;
  ~Component() override = default;

  [[nodiscard]] virtual const char* typeName() const = 0;

  [[nodiscard]] GameObject& gameObject() const { return *object_; }
  [[nodiscard]] Engine& engine() const;
  [[nodiscard]] bool enabled() const { return enabled_; }
  void SetEnabled(bool on);
  // Enabled and on an object that is active in the hierarchy.
  [[nodiscard]] bool isActiveAndEnabled() const;

  // Lifecycle, called by the engine in the order the scene content made the components.
  virtual void Awake() {}        // created: its object is active in a loaded scene
  virtual void OnEnable() {}     // after Awake, and whenever it becomes active and enabled again
  virtual void Start() {}        // before its first frame
  virtual void FixedUpdate() {}  // 50 times a second of game time
  virtual void Update() {}       // every frame
  virtual void OnDisable() {}    // deactivated, disabled, or before destruction
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationQuit() {}
  virtual void OnDestroy() {}
  // False for components whose Start, FixedUpdate and Update do nothing (pictures, texts,
  // buttons, colliders): the frame loop then skips them.
  [[nodiscard]] virtual bool NeedsFrameCalls() const { return true; }
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  // After a copy of a template: point references into the copied tree at the copies.
  virtual void RemapReferences(const CloneMap& /*map*/) {}

  // Routines run by this component; they end with it or when its object is deactivated.
  void StartRoutine(Routine routine);
  void StopAllRoutines();

  // Delayed and repeated calls (Invoke, InvokeRepeating: declared by VORN_COMPONENT), named by
  // the operation so that they can be cancelled.
  template <class T>
  void CancelInvoke(void (T::*fn)()) {
    CancelCalls(OperationKey::Of(fn));
  }
  template <class T>
  [[nodiscard]] bool IsInvoking(void (T::*fn)()) const {
    return HasCalls(OperationKey::Of(fn));
  }

  [[nodiscard]] std::unique_ptr<Component> Clone() const { return CloneImpl(); }

 protected:
  [[nodiscard]] virtual std::unique_ptr<Component> CloneImpl() const = 0;

  // The call later runs on this object, so the operation must belong to its class or a base.
  template <class Self, class T>
  void ScheduleOwnCall(void (T::*fn)(), double delay, double rate) {
    static_assert(std::is_base_of_v<T, Self>,
                  "Invoke and InvokeRepeating take an operation of the calling component's own "
                  "class (or a base of it): the call runs on this object, never on another");
    ScheduleCall(
        OperationKey::Of(fn), [fn](Component& c) { (static_cast<Self&>(c).*fn)(); }, delay, rate);
  }

 private:
  friend class GameObject;
  friend class Engine;

  template <class F>
  void ScheduleCall(OperationKey key, F&& fn, double delay, double rate) {
    ScheduleCallErased(std::move(key), std::function<void(Component&)>(std::forward<F>(fn)), delay,
                       rate);
  }
  void ScheduleCallErased(OperationKey key, std::function<void(Component&)> fn, double delay,
                          double rate);
  void CancelCalls(const OperationKey& key);
  [[nodiscard]] bool HasCalls(const OperationKey& key) const;

  GameObject* object_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enableNotified_ = false;  // OnEnable was called and OnDisable not yet
  bool destroyed_ = false;
  std::size_t registryIndex_ = 0;
  bool frameCalls_ = true;
  std::size_t frameIndex_ = 0;  // place among the components with frame calls
};

}  // namespace eng
