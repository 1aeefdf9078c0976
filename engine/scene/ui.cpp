/*
 * Colour fades here need no frame call: starting one records its colours and clock time, and the
 * tint is worked out from the clock when someone asks for it. Button events call their bound
 * operations in order, and can be pointed at cloned components. The scale tween does step every
 * frame, moving its progress by the frame time.
 */
#include "engine/scene/ui.h"

#include <algorithm>

#include "engine/scene/engine.h"
#include "engine/scene/game_object.h"

namespace eng {

namespace {
Color Mix(Color a, Color b, float t) {
  return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t)};
}
}  // namespace

void Graphic::CrossFadeColor(Color target, double duration, bool ignoreTimeScale, bool useAlpha) {
  // Starting from the tint as it stands now lets a new fade take over from a running one without a
  // jump.
  const Color now = tint();
  Color to = now;
  to.r = target.r;
  to.g = target.g;
  to.b = target.b;
  if (useAlpha) to.a = target.a;
  const Time& t = engine().time();
  fade_ = {now,
           to,
           ignoreTimeScale ? t.unscaledTime : t.time,
           duration,
           ignoreTimeScale,
           duration > 0,
           true,
           useAlpha};
  // Such a fade is never active, so the final tint must be stored here.
  if (duration <= 0) tint_ = to;
}

void Graphic::CrossFadeAlpha(float alpha, double duration, bool ignoreTimeScale) {
  const Color now = tint();
  Color to = now;
  to.a = alpha;
  const Time& t = engine().time();
  fade_ = {now,
           to,
           ignoreTimeScale ? t.unscaledTime : t.time,
           duration,
           ignoreTimeScale,
           duration > 0,
           false,
           true};
  if (duration <= 0) tint_ = to;
}

Color Graphic::tint() const {
  if (!fade_.active) return tint_;
  const Time& t = const_cast<Graphic*>(this)->engine().time();
  const double now = fade_.unscaled ? t.unscaledTime : t.time;
  // Only a duration above 0 makes a fade active, so this cannot divide by zero. Start 2, duration
  // 4 and now 3 give 0.25.
  const double k = std::clamp((now - fade_.start) / fade_.duration, 0.0, 1.0);
  const Color c = Mix(fade_.from, fade_.to, static_cast<float>(k));
  if (k >= 1) {
    auto* self = const_cast<Graphic*>(this);
    // The finished fade is folded into the stored tint, and later calls return early.
    self->tint_ = fade_.to;
    self->fade_.active = false;
  }
  return c;
}

Color Graphic::effectiveColor() const {
  const Color t = tint();
  return {color.r * t.r, color.g * t.g, color.b * t.b, color.a * t.a};
}

void ButtonEvent::Invoke() const {
  // Copy: an operation may rebind the button it was called from.
  const auto list = bindings_;
  // Bindings whose component has gone are skipped.
  for (const auto& b : list)
    if (Component* c = b.target.get()) b.call(*c);
}

void ButtonEvent::Remap(const CloneMap& map) {
  for (auto& b : bindings_) {
    auto it = map.find(b.target.get());
    // A target that is not in the map was not cloned, and keeps its binding.
    if (it != map.end()) b.target = Ref<Component>(static_cast<Component*>(it->second));
  }
}

void Button::RemapReferences(const CloneMap& map) {
  onPress.Remap(map);
  onRelease.Remap(map);
  onClick.Remap(map);
}

void ScaleTween::PlayForward() {
  // Progress is kept, so turning round midway continues from there. At the end already, the next
  // Update clamps back to 1.
  direction_ = 1;
}
void ScaleTween::PlayReverse() {
  direction_ = -1;
}

void ScaleTween::Update() {
  if (direction_ == 0) return;
  const double dt = engine().time().deltaTime;
  // A frame of 0.03 with duration 0.15 moves progress by 0.2; a duration of 0 or less covers the
  // whole way in one frame.
  progress_ +=
      static_cast<float>(duration > 0 ? dt / duration : 1.0) * static_cast<float>(direction_);
  // Summed float steps stop a hair short of the end: that counts as arrived, not one more frame.
  constexpr float kArrived = 1e-5f;
  if ((direction_ > 0 && progress_ >= 1 - kArrived) || (direction_ < 0 && progress_ <= kArrived)) {
    progress_ = direction_ > 0 ? 1.0f : 0.0f;
    direction_ = 0;
  }
  const float e = Evaluate(curve, progress_);
  gameObject().localScale = {Lerp(from.x, to.x, e), Lerp(from.y, to.y, e), Lerp(from.z, to.z, e)};
}

}  // namespace eng
