/*
 * Turns touches into sparkles and sounds by comparing the fingers of each fixed tick with those of
 * the tick before. FixedUpdate decides whether a lone finger is new or has moved and calls
 * checkTouch, which copies the particle object and then blocks further copies until LimitRelease
 * runs. A second component removes an object whose effect has ended.
 */
#include "home/touch_effect.h"

#include <algorithm>

#include "engine/scene/camera.h"
#include "engine/scene/engine.h"

void TouchEffect::FixedUpdate() {
  const auto& touches = engine().input().touches();
  std::vector<Seen> now;
  for (const eng::Touch& t : touches)
    if (t.phase != eng::TouchPhase::Ended && t.phase != eng::TouchPhase::Canceled)
      now.push_back({t.id, t.position});
  // Replaced before the early return below, so the finger left over from a two-finger touch does
  // not count as new.
  const std::vector<Seen> before = std::exchange(seen_, std::move(now));
  if (touches.size() != 1) return;

  const eng::Touch& t = touches.front();
  const auto it =
      std::find_if(before.begin(), before.end(), [&](const Seen& s) { return s.id == t.id; });
  const eng::Vec3 pos{t.position.x, t.position.y, 0};
  if (it == before.end()) {
    checkTouch(pos);
    // The tap sound plays even when the limit holds the sparkle back.
    if (ShortMagic) ShortMagic->Play();
  } else if (it->position.x != t.position.x || it->position.y != t.position.y) {
    checkTouch(pos);
    if (LongMagic && !LongMagic->isPlaying()) LongMagic->Play();
  }
}

void TouchEffect::checkTouch(eng::Vec3 pos) {
  eng::Engine& e = engine();
  if (SpawnLimit || !particle) return;
  const eng::Vec2 screen{pos.x, pos.y};
  const float z = particle->worldPosition().z;
  eng::Vec3 world;
  const eng::Camera* cam = e.mainCamera();
  if (cam && e.CameraDistance(gameObject())) {
    // The depth runs from the camera to the particle's plane: a particle at z 0 and a camera at
    // -10 give 10.
    world = cam->ScreenToWorldPoint(screen, z - cam->gameObject().worldPosition().z);
  } else {
    const eng::Vec2 c = e.ScreenToCanvas(screen);
    world = {c.x, c.y, z};
  }
  eng::GameObject& copy = e.Instantiate(*particle);
  copy.SetWorldPosition({world.x, world.y, z});
  copy.localRotation = 0;
  copy.SetParent(&gameObject(), true);
  // Each sparkle scatters differently; the shared generator is left to the game.
  if (auto* fx = copy.GetComponent<eng::ParticleEffect>()) fx->seed = 7919u * ++spawned_;
  copy.SetActive(true);
  SpawnLimit = true;
  Invoke(&TouchEffect::LimitRelease, 0.05);
}

void ParticleSystemAutoDestroy::Start() {
  ps = gameObject().GetComponent<eng::ParticleEffect>();
}

void ParticleSystemAutoDestroy::Update() {
  if (ps && !ps->IsAlive()) engine().Destroy(gameObject());
}
