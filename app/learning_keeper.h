#pragma once
#include <memory>

#include "app/learning_record.h"
#include "engine/scene/component.h"

namespace eng {
class Engine;
}

// Holds the learning record for the whole run, on an object that survives scene loads (made by
// the start-up scene). The record's file is learning.txt in the data folder.
class LearningKeeper : public eng::Component {
  VORN_COMPONENT(LearningKeeper)

 public:
  void Awake() override;
  [[nodiscard]] LearningRecord* record() const { return record_.get(); }

 private:
  std::shared_ptr<LearningRecord> record_;  // components are copyable
};

// The run's learning record, or nullptr when there is none (a scene opened without the start-up
// scene): then nothing is recorded and review falls back to the names in order.
[[nodiscard]] LearningRecord* Learning(const eng::Engine& engine);
