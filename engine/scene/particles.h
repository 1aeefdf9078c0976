#pragma once
#include <cstdint>
#include <random>
#include <vector>

#include "engine/core/math.h"
#include "engine/io/assets.h"
#include "engine/scene/component.h"

namespace eng {

// A small particle effect: emits a burst and/or a stream of sprites that fly, fall and fade.
class ParticleEffect : public Component {
  VORN_COMPONENT(ParticleEffect)
  Sprite sprite;  // none: small squares of colour
  std::vector<Color> colors{{1, 1, 1, 1}};
  int burst = 12;                       // particles at the start
  float rate = 0;                       // particles per second while emitting
  double emitDuration = 0;              // seconds of stream after the burst
  double lifetime = 0.8;                // seconds per particle
  float speedMin = 60, speedMax = 180;  // local units per second
  float gravity = -120;                 // local units per second squared (y up)
  float sizeStart = 18, sizeEnd = 4;
  bool playOnAwake = true;
  std::uint32_t seed = 1;

  struct Particle {
    Vec3 position, velocity;
    double age = 0;
    Color color;
  };

  void Awake() override;
  void Update() override;
  void Play();
  [[nodiscard]] bool IsAlive() const;  // particles left or still emitting
  [[nodiscard]] bool isEmitting() const { return emitting_; }
  [[nodiscard]] const std::vector<Particle>& particles() const { return particles_; }
  [[nodiscard]] float SizeAt(const Particle& p) const;

 private:
  void Emit(int n);
  std::vector<Particle> particles_;
  bool emitting_ = false;
  double emitted_ = 0;
  double elapsed_ = 0;
  std::mt19937 rng_{1};
};

}  // namespace eng
