/*
 * Checks how long a particle effect counts as alive, for bursts and for streams. An effect is
 * alive while it is emitting or while a particle is left, and each test makes one of these two
 * conditions end at a known time. Settings are made while the scene is built, before the effect
 * plays in the first frame.
 */
#include "engine/scene/particles.h"

#include <gtest/gtest.h>

#include "tests/engine/engine_test_support.h"

namespace eng::test {
namespace {

using Particles = EngineTest;

TEST_F(Particles, ABurstIsAliveUntilItsLastParticleHasLived) {
  ParticleEffect* fx = nullptr;
  Run([&](Engine& e) {
    fx = &e.CreateObject("Sparkle").AddComponent<ParticleEffect>();
    fx->burst = 8;
    fx->lifetime = 0.5;
  });
  EXPECT_EQ(fx->particles().size(), 8u);
  Seconds(0.45);
  EXPECT_TRUE(fx->IsAlive());
  // Emission is over by now; the effect is alive just because its particles are.
  EXPECT_FALSE(fx->isEmitting());
  Seconds(0.1);
  EXPECT_FALSE(fx->IsAlive());
}

TEST_F(Particles, AStreamIsAliveWhileEmittingEvenWithNoParticleLeft) {
  ParticleEffect* fx = nullptr;
  Run([&](Engine& e) {
    fx = &e.CreateObject("Stream").AddComponent<ParticleEffect>();
    fx->burst = 0;
    fx->rate = 0.5f;  // the first particle comes after 2 s
    fx->emitDuration = 1;
    fx->lifetime = 0.2;
  });
  Seconds(0.5);
  EXPECT_TRUE(fx->particles().empty());
  EXPECT_TRUE(fx->IsAlive());
  // At 1.1 s emission has stopped, 0.9 s before the first particle was due, so nothing is left to
  // keep the effect alive.
  Seconds(0.6);
  EXPECT_FALSE(fx->IsAlive());
}

TEST_F(Particles, AStreamEmitsAtItsRateThenFades) {
  ParticleEffect* fx = nullptr;
  Run([&](Engine& e) {
    fx = &e.CreateObject("Stream").AddComponent<ParticleEffect>();
    fx->burst = 0;
    fx->rate = 30;
    fx->emitDuration = 1;
    fx->lifetime = 2;
  });
  Seconds(1);
  // The lifetime of 2 s means none has died yet. The tolerance of 1 allows for a particle falling
  // right on the boundary.
  EXPECT_NEAR(static_cast<double>(fx->particles().size()), 30, 1);
  // The last particle leaves at about 1 s and dies at about 3 s: still alive at 2.9, gone at 3.1.
  Seconds(1.9);
  EXPECT_TRUE(fx->IsAlive());
  Seconds(0.2);
  EXPECT_FALSE(fx->IsAlive());
}

TEST_F(Particles, WaitForPlayWhenNotPlayingOnAwake) {
  ParticleEffect* fx = nullptr;
  Run([&](Engine& e) {
    fx = &e.CreateObject("Idle").AddComponent<ParticleEffect>();
    fx->playOnAwake = false;
  });
  EXPECT_FALSE(fx->IsAlive());
  fx->Play();
  EXPECT_TRUE(fx->IsAlive());
  // Play emits the burst at once, without waiting for a frame; 12 is the burst size when none is
  // set.
  EXPECT_EQ(fx->particles().size(), 12u);
}

}  // namespace
}  // namespace eng::test
