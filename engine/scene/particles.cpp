/*
 * Simulates short-lived particles in the effect's local space. Play clears the old ones and emits
 * the burst; Update then adds the stream, moves and fades every particle, and drops those past
 * their lifetime.
 */
#include "engine/scene/particles.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/scene/engine.h"

namespace eng {

void ParticleEffect::Awake() {
  rng_.seed(seed);
  if (playOnAwake) Play();
}

void ParticleEffect::Play() {
  particles_.clear();
  emitting_ = true;
  emitted_ = 0;
  elapsed_ = 0;
  Emit(burst);
}

void ParticleEffect::Emit(int n) {
  std::uniform_real_distribution<float> angle(0, 2 * std::numbers::pi_v<float>);
  // The max keeps the range valid when speedMax is below speedMin.
  std::uniform_real_distribution<float> speed(speedMin, std::max(speedMin, speedMax));
  for (int i = 0; i < n; ++i) {
    const float a = angle(rng_), s = speed(rng_);
    const Color c = colors.empty() ? Color{} : colors[rng_() % colors.size()];
    particles_.push_back({{0, 0, 0}, {std::cos(a) * s, std::sin(a) * s, 0}, 0, c});
  }
}

void ParticleEffect::Update() {
  const double dt = engine().time().deltaTime;
  elapsed_ += dt;
  if (emitting_) {
    if (rate > 0 && elapsed_ <= emitDuration) {
      const double due = elapsed_ * rate;
      // Only whole particles are emitted and the fraction carries over. At rate 10, 0.25 seconds
      // makes 2.5 due, so 2 appear; at 0.35 seconds 3.5 are due, so 1 more does.
      const int n = static_cast<int>(due - emitted_);
      if (n > 0) {
        Emit(n);
        emitted_ += n;
      }
    }
    // With a duration of 0 this ends emission on the first update, leaving just the burst.
    if (elapsed_ >= emitDuration) emitting_ = false;
  }
  for (auto& p : particles_) {
    p.age += dt;
    p.velocity.y += gravity * static_cast<float>(dt);
    p.position = p.position + p.velocity * static_cast<float>(dt);
    p.color.a = std::clamp(1.0f - static_cast<float>(p.age / lifetime), 0.0f, 1.0f);
  }
  std::erase_if(particles_, [&](const Particle& p) { return p.age >= lifetime; });
}

bool ParticleEffect::IsAlive() const {
  return emitting_ || !particles_.empty();
}

float ParticleEffect::SizeAt(const Particle& p) const {
  return Lerp(sizeStart, sizeEnd, std::clamp(static_cast<float>(p.age / lifetime), 0.0f, 1.0f));
}

}  // namespace eng
