#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/scene/audio.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/particles.h"

// Sparkles with a magic sound wherever one finger touches or drags; at most one sparkle every
// 0.05 s.
class TouchEffect : public eng::Component {
  VORN_COMPONENT(TouchEffect)
  eng::Ref<eng::GameObject> particle;  // copied for each sparkle
  eng::Ref<eng::AudioSource> ShortMagic;
  eng::Ref<eng::AudioSource> LongMagic;

  void FixedUpdate() override;
  // `pos`: a screen position in pixels (z unused).
  void checkTouch(eng::Vec3 pos);
  void LimitRelease() { SpawnLimit = false; }
  [[nodiscard]] bool spawnLimited() const { return SpawnLimit; }

 private:
  struct Seen {
    int id;
    eng::Vec2 position;
  };
  bool SpawnLimit = false;
  // Fingers as the last tick saw them: a tick tells a new or moved finger from these, so a tap
  // that begins in a frame without a tick still counts.
  std::vector<Seen> seen_;
  std::uint32_t spawned_ = 0;
};

// Destroys its object once the particle effect on it has finished.
class ParticleSystemAutoDestroy : public eng::Component {
  VORN_COMPONENT(ParticleSystemAutoDestroy)
  void Start() override;
  void Update() override;

 private:
  eng::Ref<eng::ParticleEffect> ps;
};
