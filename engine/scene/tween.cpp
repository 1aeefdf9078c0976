/*
 * Starting a tween stores a record with its start time, and each Update walks those records,
 * capturing the start and end values once the delay has passed and then writing the eased value to
 * the target. Cancelled and finished tweens are only flagged; Update erases them after its walk.
 * Tweens started during the walk wait in a second list, so the references Update holds stay valid.
 */
#include "engine/scene/tween.h"

#include <algorithm>

#include "engine/scene/game_object.h"

namespace eng {

TweenId Tweens::Start(TweenDesc desc) {
  // Braced initialisers run left to right, so the target is read before the description is moved
  // away.
  Running r{nextId_++, Ref<GameObject>(desc.target), std::move(desc), 0};
  // With no clock to follow, the times given to the last Update stand in, or 0 before the first.
  const double gameNow = time_ ? time_->time : lastGameTime_;
  const double unscaledNow = time_ ? time_->unscaledTime : lastUnscaledTime_;
  r.startTime = (r.desc.unscaledTime ? unscaledNow : gameNow) + r.desc.delay;
  const TweenId id = r.id;
  if (updating_)
    added_.push_back(std::move(r));
  else
    running_.push_back(std::move(r));
  return id;
}

void Tweens::Cancel(TweenId id) {
  for (auto* list : {&running_, &added_})
    for (auto& r : *list)
      if (r.id == id) r.cancelled = true;
}

void Tweens::CancelAll(const GameObject& target) {
  for (auto* list : {&running_, &added_})
    for (auto& r : *list)
      if (r.target.get() == &target) r.cancelled = true;
}

bool Tweens::IsRunning(TweenId id) const {
  for (const auto* list : {&running_, &added_})
    for (const auto& r : *list)
      if (r.id == id && r.live()) return true;
  return false;
}

bool Tweens::IsTweening(const GameObject& target) const {
  for (const auto* list : {&running_, &added_})
    for (const auto& r : *list)
      if (r.target.get() == &target && r.live()) return true;
  return false;
}

std::size_t Tweens::count() const {
  std::size_t n = 0;
  for (const auto* list : {&running_, &added_})
    for (const auto& r : *list)
      if (r.live()) ++n;
  return n;
}

namespace {
Vec3 ReadVec(const GameObject& o, const TweenDesc& d) {
  switch (d.property) {
    case TweenProperty::Position:
      return d.space == Space::World ? o.worldPosition() : o.localPosition;
    case TweenProperty::Scale:
      return o.localScale;
    case TweenProperty::Rotation:
      return {0, 0, o.localRotation};
    case TweenProperty::Value:
      return {};
  }
  return {};
}

Vec3 Pick(Vec3 current, Vec3 value, Axes axes) {
  // An axis that is switched off takes the current value, so writing the result back leaves it
  // unchanged.
  return {axes.x ? value.x : current.x, axes.y ? value.y : current.y, axes.z ? value.z : current.z};
}
}  // namespace

void Tweens::Begin(Running& r) {
  r.begun = true;
  if (r.desc.property == TweenProperty::Value) return;
  GameObject* o = r.target.get();
  if (!o) return;
  const Vec3 current = ReadVec(*o, r.desc);
  if (r.desc.fromGiven) {
    // A move from: jump to the given start and travel back to where the object stood.
    r.startVec = Pick(current, r.desc.from, r.desc.axes);
    r.endVec = current;
  } else {
    r.startVec = current;
    // A relative move with current x 2 and `to` x 3 ends at 5; axes left out end where they
    // started.
    r.endVec = Pick(current, r.desc.relative ? current + r.desc.to : r.desc.to, r.desc.axes);
  }
}

void Tweens::Apply(Running& r, float eased) {
  if (r.desc.property == TweenProperty::Value) {
    if (r.desc.onUpdate) r.desc.onUpdate(Lerp(r.desc.fromValue, r.desc.toValue, eased));
    return;
  }
  GameObject* o = r.target.get();
  if (!o) return;
  const Vec3 v{Lerp(r.startVec.x, r.endVec.x, eased), Lerp(r.startVec.y, r.endVec.y, eased),
               Lerp(r.startVec.z, r.endVec.z, eased)};
  // Read again on each step, so an x tween keeps the y that another tween has written since.
  const Vec3 current = ReadVec(*o, r.desc);
  const Vec3 next = Pick(current, v, r.desc.axes);
  switch (r.desc.property) {
    case TweenProperty::Position:
      if (r.desc.space == Space::World)
        o->SetWorldPosition(next);
      else
        o->localPosition = next;
      break;
    case TweenProperty::Scale:
      o->localScale = next;
      break;
    case TweenProperty::Rotation:
      o->localRotation = next.z;
      break;
    case TweenProperty::Value:
      break;
  }
}

void Tweens::Update(double gameTime, double unscaledTime) {
  lastGameTime_ = gameTime;
  lastUnscaledTime_ = unscaledTime;
  updating_ = true;
  // Index loop: callbacks may start or cancel tweens while we walk the list.
  for (std::size_t i = 0; i < running_.size(); ++i) {
    Running& r = running_[i];
    if (r.cancelled) continue;
    // The raw pointer is only compared with null here: it tells a tween that had no target from
    // one whose target has gone.
    if (r.desc.target != nullptr && !r.target) {
      r.cancelled = true;  // its object is gone: the tween dies with it
      continue;
    }
    const double now = r.desc.unscaledTime ? unscaledTime : gameTime;
    if (now + 1e-7 < r.startTime) continue;
    if (!r.begun) Begin(r);
    const double elapsed = now - r.startTime;
    // A duration of 0 or less counts as done at once, which also keeps it out of the division
    // below.
    const bool done = r.desc.duration <= 0 || elapsed + 1e-7 >= r.desc.duration;
    // With duration 0.5 and elapsed 0.2, t is 0.4; the last step uses exactly 1.
    const float t = done ? 1.0f : static_cast<float>(elapsed / r.desc.duration);
    Apply(running_[i], Evaluate(running_[i].desc.ease, t));
    // The update callback may have cancelled this tween, in which case its completion is skipped.
    if (done && !running_[i].cancelled) {
      // Flagged before the completion runs, so IsRunning already answers false inside it.
      running_[i].cancelled = true;
      auto complete = std::move(running_[i].desc.onComplete);
      if (complete) complete();
    }
  }
  updating_ = false;
  std::erase_if(running_, [](const Running& r) { return r.cancelled; });
  // Joined at the end to keep start order. One cancelled while waiting comes along flagged, and
  // the next Update drops it.
  for (auto& r : added_) running_.push_back(std::move(r));
  added_.clear();
}

}  // namespace eng
