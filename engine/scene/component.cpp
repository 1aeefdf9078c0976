/*
 * Passes a component's requests on to the engine of the object it belongs to, with routines and
 * delayed calls going to the engine's scheduler.
 */
#include "engine/scene/component.h"

#include "engine/scene/engine.h"
#include "engine/scene/game_object.h"

namespace eng {

Engine& Component::engine() const {
  return object_->engine();
}

void Component::SetEnabled(bool on) {
  // Setting the same value again returns here, so OnEnable and OnDisable can't repeat.
  if (enabled_ == on) return;
  enabled_ = on;
  engine().NotifyEnabled(*this, on);
}

bool Component::isActiveAndEnabled() const {
  // object_ is null until the component is attached, which counts as inactive.
  return enabled_ && object_ && object_->activeInHierarchy();
}

void Component::StartRoutine(Routine routine) {
  engine().scheduler().Start(*this, std::move(routine));
}

void Component::StopAllRoutines() {
  engine().scheduler().StopAll(*this);
}

void Component::ScheduleCallErased(OperationKey key, std::function<void(Component&)> fn,
                                   double delay, double rate) {
  engine().scheduler().Schedule(*this, std::move(key), std::move(fn), delay, rate);
}

void Component::CancelCalls(const OperationKey& key) {
  engine().scheduler().Cancel(*this, key);
}

bool Component::HasCalls(const OperationKey& key) const {
  return engine().scheduler().Has(*this, key);
}

}  // namespace eng
