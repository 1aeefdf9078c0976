/*
 * Creates the learning record at start-up and lets other code find it through the engine. Without
 * a data folder no record is made, and Learning then returns nullptr just as it does without a
 * keeper, so callers must check.
 */
#include "app/learning_keeper.h"

#include "engine/scene/engine.h"

void LearningKeeper::Awake() {
  engine().DontDestroyOnLoad(gameObject());
  const std::string& folder = engine().config().dataDir;
  if (folder.empty()) return;
  eng::Log& log = engine().log();
  // The callback keeps a reference to the engine's log, so the log must outlive the record.
  record_ = std::make_shared<LearningRecord>(folder + "/learning.txt",
                                             [&log](const std::string& line) { log.Info(line); });
}

LearningRecord* Learning(const eng::Engine& engine) {
  const auto* keeper = engine.FindObjectOfType<LearningKeeper>();
  return keeper ? keeper->record() : nullptr;
}
