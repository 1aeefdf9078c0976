#pragma once
#include <map>
#include <memory>

namespace eng {

// Base of everything a scene holds. Each object carries a life token so that references to it
// can tell when it has been destroyed (a destroyed object reads as empty, never as a dangling
// pointer).
class Object {
 public:
  Object() = default;
  // A copy is a new object with a life of its own.
  Object(const Object&) : alive_(std::make_shared<char>(0)) {}
  Object& operator=(const Object&) { return *this; }
  virtual ~Object() = default;

  [[nodiscard]] std::weak_ptr<char> lifeToken() const { return alive_; }
  // Called by the engine when the object is really destroyed: every Ref to it becomes empty.
  void EndLife() { alive_.reset(); }

 private:
  std::shared_ptr<char> alive_ = std::make_shared<char>(0);
};

// A non-owning reference that becomes empty when its target is destroyed.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) : ptr_(p) {
    if (p) token_ = p->lifeToken();
  }
  Ref(T& p) : Ref(&p) {}
  template <class U>
  requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(other.get()) {}

  [[nodiscard]] T* get() const { return token_.expired() ? nullptr : ptr_; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
  friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

 private:
  T* ptr_ = nullptr;
  std::weak_ptr<char> token_;
};

// Originals to their copies, while a template object is being copied.
using CloneMap = std::map<const Object*, Object*>;

}  // namespace eng
