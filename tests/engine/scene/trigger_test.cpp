/*
 * Checks when a trigger volume reports another collider entering it. SetUp puts the volume at the
 * origin and a mover well outside; the tests move or switch the mover directly and count entries.
 * Overlaps are looked at in fixed ticks, so time must pass after each change before it is noticed.
 */
#include "engine/scene/collider.h"

#include <gtest/gtest.h>

#include "tests/engine/engine_test_support.h"

namespace eng::test {
namespace {

class Counter : public Component {
  VORN_COMPONENT(Counter)
  int entries = 0;
  void OnTriggerEnter(Collider&) override { ++entries; }
};

class Triggers : public EngineTest {
 protected:
  void SetUp() override {
    Run([&](Engine& e) {
      GameObject& t = e.CreateObject("Volume");
      t.AddComponent<Collider>().isTrigger = true;
      counter_ = &t.AddComponent<Counter>();
      mover_ = &e.CreateObject("Mover");
      mover_->localPosition = {5, 0, 0};
      mover_->AddComponent<Collider>();
    });
  }
  Counter* counter_ = nullptr;
  GameObject* mover_ = nullptr;
};

TEST_F(Triggers, ReportAnEntryOnceWhileInsideAndAgainAfterLeaving) {
  Seconds(0.5);
  EXPECT_EQ(counter_->entries, 0);
  mover_->localPosition = {0.5f, 0, 0};
  // About 50 ticks pass inside the volume, yet the entry is reported once.
  Seconds(1);
  EXPECT_EQ(counter_->entries, 1);
  mover_->localPosition = {5, 0, 0};
  // Some ticks must see the mover outside, or the next position would count as the same stay.
  Seconds(0.1);
  mover_->localPosition = {-0.5f, 0, 0};
  Seconds(0.1);
  EXPECT_EQ(counter_->entries, 2);
}

TEST_F(Triggers, AnEntryWaitsForAFixedTick) {
  mover_->localPosition = {0, 0, 0};
  engine_.Step(0.01);
  EXPECT_EQ(counter_->entries, 0);
  // Two steps of 0.01 s fill one tick of 0.02 s, and the entry appears with it.
  engine_.Step(0.01);
  EXPECT_EQ(counter_->entries, 1);
}

TEST_F(Triggers, AColliderThatWasSwitchedOffEntersAgain) {
  mover_->localPosition = {0, 0, 0};
  Seconds(0.1);
  // Going inactive ends the overlap, so coming back counts as an entry although the mover never
  // moved.
  mover_->SetActive(false);
  Seconds(0.1);
  mover_->SetActive(true);
  Seconds(0.1);
  EXPECT_EQ(counter_->entries, 2);
}

}  // namespace
}  // namespace eng::test
