/*
 * Follows one finger from press to release and turns its movement into pan events for the
 * subscribed handlers. Update first waits for a touch that begins on an accepted object, then
 * tracks that touch by id until it ends, is cancelled or disappears. Began is reported once the
 * finger has moved past a threshold, and Changed follows as the local point moves.
 */
#include "engine/scene/pan_gesture.h"

#include <algorithm>

#include "engine/scene/camera.h"
#include "engine/scene/engine.h"

namespace eng {

int PanGesture::Subscribe(Handler h) {
  handlers_.emplace_back(nextId_, std::move(h));
  // Ids only count up, so an old id never removes a later subscriber.
  return nextId_++;
}

void PanGesture::Unsubscribe(int id) {
  std::erase_if(handlers_, [id](const auto& p) { return p.first == id; });
}

Vec3 PanGesture::ToLocal(Vec2 screen) const {
  const GameObject& o = gameObject();
  Engine& e = engine();
  Vec3 world;
  if (e.CameraDistance(o)) {
    const Camera* cam = e.mainCamera();
    // The screen point is projected at the object's own depth, measured along z from the camera.
    const float distance = o.worldPosition().z - cam->gameObject().worldPosition().z;
    world = cam->ScreenToWorldPoint(screen, distance);
  } else {
    const Vec2 c = e.ScreenToCanvas(screen);
    world = {c.x, c.y, o.worldPosition().z};
  }
  return o.parent() ? o.parent()->InverseTransformPoint(world) : world;
}

void PanGesture::Report(PanState s, Vec3 delta) {
  const PanEvent ev{s, delta, centre_, previousCentre_};
  // Iterates over a copy so that handlers may subscribe or unsubscribe during the call; one
  // removed midway still receives this event.
  const auto list = handlers_;
  for (const auto& [id, h] : list) h(*this, ev);
}

void PanGesture::Update() {
  Engine& e = engine();
  const auto& touches = e.input().touches();
  if (finger_ < 0) {
    for (const Touch& t : touches) {
      if (t.phase != TouchPhase::Began) continue;
      GameObject* hit = e.HitTest(t.position);
      auto under = [hit](const GameObject* root) {
        return root && (hit == root || hit->IsDescendantOf(*root));
      };
      bool mine = hit && under(&gameObject());
      for (const auto& other : alsoFrom) mine = mine || (hit && under(other.get()));
      if (!mine) continue;
      finger_ = t.id;
      began_ = false;
      startScreen_ = t.position;
      // All three points start at the press, so the first delta covers the whole distance moved
      // before Began.
      centre_ = previousCentre_ = lastReported_ = ToLocal(t.position);
      break;
    }
    return;
  }
  auto it =
      std::find_if(touches.begin(), touches.end(), [&](const Touch& t) { return t.id == finger_; });
  // The touch vanished without a final phase, so a pan already under way is closed as cancelled.
  if (it == touches.end()) {
    if (began_) Report(PanState::Cancelled, {});
    finger_ = -1;
    return;
  }
  const Touch& t = *it;
  if (t.phase == TouchPhase::Moved || t.phase == TouchPhase::Ended) {
    const Vec3 local = ToLocal(t.position);
    const float dx = t.position.x - startScreen_.x, dy = t.position.y - startScreen_.y;
    const float threshold = movementThreshold * e.canvasScale();
    // Compares squared lengths to avoid a square root. With a threshold of 12 and a canvas scale
    // of 2, the finger must travel more than 24 pixels.
    if (!began_ && dx * dx + dy * dy > threshold * threshold) {
      began_ = true;
      previousCentre_ = centre_;
      centre_ = local;
      Report(PanState::Began, local - lastReported_);
      lastReported_ = local;
    } else if (began_ && !(local == centre_)) {
      previousCentre_ = centre_;
      centre_ = local;
      Report(PanState::Changed, local - lastReported_);
      lastReported_ = local;
    }
  }
  // Runs after the movement step, so a touch that ends in a new place reports that move before
  // Ended. A touch that never passed the threshold reports Failed.
  if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
    if (began_)
      Report(t.phase == TouchPhase::Ended ? PanState::Ended : PanState::Cancelled, {});
    else
      Report(PanState::Failed, {});
    finger_ = -1;
    began_ = false;
  }
}

void PanGesture::OnDisable() {
  finger_ = -1;
  began_ = false;
}

}  // namespace eng
