#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/scene/component.h"

namespace eng {

class Engine;

// A named object of the scene tree. Its transform is local to its parent; `size` is the
// rectangle that pictures, texts and touch areas of the object fill, centred on its position.
class GameObject : public Object {
 public:
  GameObject(Engine& engine, std::string name);
  ~GameObject() override;
  // Objects are copied only through Engine::Instantiate, which also copies the children.
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  std::string name;
  std::string tag;
  Vec3 localPosition{};
  Vec3 localScale{1, 1, 1};
  float localRotation = 0;  // degrees about z
  Vec2 size{};

  [[nodiscard]] Engine& engine() const { return *engine_; }

  // Activation.
  [[nodiscard]] bool activeSelf() const { return active_; }
  [[nodiscard]] bool activeInHierarchy() const;
  void SetActive(bool on);

  // Hierarchy.
  [[nodiscard]] GameObject* parent() const { return parent_; }
  [[nodiscard]] std::size_t childCount() const { return children_.size(); }
  [[nodiscard]] GameObject* child(std::size_t i) const;
  [[nodiscard]] GameObject* FindChild(const std::string& childName) const;
  [[nodiscard]] int siblingIndex() const;
  void SetAsLastSibling();
  // Moves under `newParent` (nullptr: a root of the scene). With `worldPositionStays` the
  // object keeps its place on screen.
  void SetParent(GameObject* newParent, bool worldPositionStays = true);
  [[nodiscard]] bool IsDescendantOf(const GameObject& ancestor) const;
  [[nodiscard]] std::string path() const;

  // World transform (position, scale and z rotation composed along the parent chain).
  [[nodiscard]] Vec3 worldPosition() const;
  void SetWorldPosition(Vec3 p);
  [[nodiscard]] Vec3 worldScale() const;
  [[nodiscard]] float worldRotation() const;
  [[nodiscard]] Vec3 TransformPoint(Vec3 local) const;         // local space of this object
  [[nodiscard]] Vec3 InverseTransformPoint(Vec3 world) const;  // into local space of this object

  // Components.
  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *c;
    Attach(std::move(c));
    return ref;
  }
  template <class T>
  [[nodiscard]] T* GetComponent() const {
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) return t;
    return nullptr;
  }
  template <class T>
  [[nodiscard]] T* GetComponentInChildren() const {
    if (auto* t = GetComponent<T>()) return t;
    for (const auto& ch : children_)
      if (auto* t = ch->GetComponentInChildren<T>()) return t;
    return nullptr;
  }
  [[nodiscard]] const std::vector<std::unique_ptr<Component>>& components() const {
    return components_;
  }

  [[nodiscard]] bool dontDestroyOnLoad() const { return dontDestroyOnLoad_; }
  [[nodiscard]] bool destroyPending() const { return destroyPending_; }

 private:
  friend class Engine;
  void Attach(std::unique_ptr<Component> c);
  void EndLifeRecursive();

  Engine* engine_;
  bool active_ = true;
  bool dontDestroyOnLoad_ = false;
  bool destroyPending_ = false;
  GameObject* parent_ = nullptr;
  std::vector<std::unique_ptr<GameObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace eng
