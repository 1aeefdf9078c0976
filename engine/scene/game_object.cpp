/*
 * Implements the scene tree. Each object is owned by its parent's child list, or by the engine's
 * root list when it has no parent, so reordering and reparenting move unique_ptrs between or
 * within those lists. World position, scale and rotation are not stored: they are worked out on
 * request by recursing up the parents, so a change to a local field shows at once in the whole
 * subtree. The engine hears about activation only when an object's effective state flips.
 */
#include "engine/scene/game_object.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/scene/engine.h"

namespace eng {

namespace {
// Turns x and y anticlockwise with y up and keeps z: (1, 0) by 90 degrees gives (0, 1). The zero
// test returns the input exactly, free of rounding.
Vec3 RotateZ(Vec3 v, float degrees) {
  if (degrees == 0) return v;
  const float r = degrees * std::numbers::pi_v<float> / 180.0f;
  const float c = std::cos(r), s = std::sin(r);
  return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}
}  // namespace

GameObject::GameObject(Engine& engine, std::string objectName)
    : name(std::move(objectName)), engine_(&engine) {}

GameObject::~GameObject() = default;

bool GameObject::activeInHierarchy() const {
  for (const GameObject* o = this; o; o = o->parent_)
    if (!o->active_) return false;
  return true;
}

void GameObject::SetActive(bool on) {
  if (active_ == on) return;
  const bool parentActive = !parent_ || parent_->activeInHierarchy();
  active_ = on;
  // Under an inactive ancestor the object stays inactive in effect whichever way its own flag
  // goes, so there is nothing to announce.
  if (parentActive) engine_->NotifyActivation(*this, on);
}

GameObject* GameObject::child(std::size_t i) const {
  return i < children_.size() ? children_[i].get() : nullptr;
}

// Looks at direct children only; among namesakes the earliest sibling wins.
GameObject* GameObject::FindChild(const std::string& childName) const {
  for (const auto& c : children_)
    if (c->name == childName) return c.get();
  return nullptr;
}

int GameObject::siblingIndex() const {
  const auto& list = parent_ ? parent_->children_ : engine_->roots();
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == this) return static_cast<int>(i);
  return -1;
}

void GameObject::SetAsLastSibling() {
  auto& list = parent_ ? parent_->children_
                       : const_cast<std::vector<std::unique_ptr<GameObject>>&>(engine_->roots());
  auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == this; });
  if (it == list.end()) return;
  // The others keep their order: moving B in [A, B, C, D] gives [A, C, D, B].
  std::rotate(it, it + 1, list.end());
}

void GameObject::SetParent(GameObject* newParent, bool worldPositionStays) {
  if (newParent == parent_ || newParent == this) return;
  // Moving an object under its own descendant would close a loop, and the walks along parent_
  // would never end.
  if (newParent && newParent->IsDescendantOf(*this)) return;
  // World values and the effective state must be read before relinking, because they all depend on
  // parent_.
  const Vec3 worldPos = worldPosition();
  const Vec3 worldScl = worldScale();
  const float worldRot = worldRotation();
  const bool wasActive = activeInHierarchy();

  auto& from = parent_ ? parent_->children_
                       : const_cast<std::vector<std::unique_ptr<GameObject>>&>(engine_->roots());
  auto it = std::find_if(from.begin(), from.end(), [&](const auto& p) { return p.get() == this; });
  if (it == from.end()) return;
  // Ownership is taken out first; erasing a slot that still owned the object would destroy it
  // during this call.
  std::unique_ptr<GameObject> self = std::move(*it);
  from.erase(it);
  parent_ = newParent;
  auto& to = newParent ? newParent->children_
                       : const_cast<std::vector<std::unique_ptr<GameObject>>&>(engine_->roots());
  to.push_back(std::move(self));

  if (worldPositionStays) {
    const Vec3 ps = parent_ ? parent_->worldScale() : Vec3{1, 1, 1};
    // Divides the parent's scale out: world scale 2 under a parent of scale 4 becomes local 0.5.
    // An axis where the parent's scale is zero takes the world value instead of dividing by zero.
    localScale = {ps.x != 0 ? worldScl.x / ps.x : worldScl.x,
                  ps.y != 0 ? worldScl.y / ps.y : worldScl.y,
                  ps.z != 0 ? worldScl.z / ps.z : worldScl.z};
    localRotation = worldRot - (parent_ ? parent_->worldRotation() : 0);
    SetWorldPosition(worldPos);
  }
  const bool nowActive = activeInHierarchy();
  if (wasActive != nowActive) engine_->NotifyActivation(*this, nowActive);
}

bool GameObject::IsDescendantOf(const GameObject& ancestor) const {
  for (const GameObject* o = parent_; o; o = o->parent_)
    if (o == &ancestor) return true;
  return false;
}

std::string GameObject::path() const {
  // Siblings that share a name are told apart by their place among the namesakes.
  const auto& list = parent_ ? parent_->children_ : engine_->roots();
  int same = 0, index = 0;
  for (const auto& s : list) {
    if (s->name != name) continue;
    if (s.get() == this) index = same;
    ++same;
  }
  std::string out = parent_ ? parent_->path() : std::string();
  if (parent_) out.push_back('/');
  out.append(name);
  // Only names that occur more than once get an index, so two "Card" children of "Deck" become
  // Deck/Card[0] and Deck/Card[1].
  if (same > 1) {
    out.push_back('[');
    out.append(std::to_string(index));
    out.push_back(']');
  }
  return out;
}

Vec3 GameObject::TransformPoint(Vec3 local) const {
  // Scale, then rotate, then translate. With position (10, 0), scale 2 and rotation 90, local (1,
  // 0) becomes (2, 0), then (0, 2), then (10, 2).
  return worldPosition() + RotateZ(Scale(local, worldScale()), worldRotation());
}

Vec3 GameObject::InverseTransformPoint(Vec3 world) const {
  // Undoes TransformPoint in reverse order: translation, rotation, then scale. An axis with zero
  // scale has no inverse and yields 0.
  const Vec3 d = RotateZ(world - worldPosition(), -worldRotation());
  const Vec3 s = worldScale();
  return {s.x != 0 ? d.x / s.x : 0, s.y != 0 ? d.y / s.y : 0, s.z != 0 ? d.z / s.z : 0};
}

Vec3 GameObject::worldPosition() const {
  return parent_ ? parent_->TransformPoint(localPosition) : localPosition;
}

void GameObject::SetWorldPosition(Vec3 p) {
  localPosition = parent_ ? parent_->InverseTransformPoint(p) : p;
}

Vec3 GameObject::worldScale() const {
  return parent_ ? Scale(parent_->worldScale(), localScale) : localScale;
}

float GameObject::worldRotation() const {
  return (parent_ ? parent_->worldRotation() : 0) + localRotation;
}

void GameObject::Attach(std::unique_ptr<Component> c) {
  // The owner is set before Register, so the engine receives a component that already knows its
  // object. The reference survives the move because only the pointer changes hands.
  c->object_ = this;
  Component& ref = *c;
  components_.push_back(std::move(c));
  engine_->Register(ref);
}

void GameObject::EndLifeRecursive() {
  // Descendants end first, then this object's components, then the object itself.
  for (auto& c : children_) c->EndLifeRecursive();
  for (auto& c : components_) c->EndLife();
  EndLife();
}

}  // namespace eng
