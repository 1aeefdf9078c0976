/*
 * Scores a quiz round with plain functions that hold no state: elapsed seconds pick a bonus, and
 * marks become a percentage that picks a grade.
 */
#include "minigame/quiz_rules.h"

#include <algorithm>
#include <limits>

namespace quiz {

// The limits are exclusive: 59 seconds earn 10 marks, 60 earn 5 and 100 earn none.
TimeBonus TimeBonusFor(std::int32_t seconds) {
  constexpr const char* kGreat = "1_Less than a minute. Great Player!";
  if (seconds < 10) return {0, kGreat};
  if (seconds < 60) return {10, kGreat};
  if (seconds < 100) return {5, "2_Less than a minute and half. Moderate Player!"};
  return {0, "3_More than a minute and half. Player need practices!"};
}

std::int32_t SecondsBetween(const eng::LocalDateTime& start, const eng::LocalDateTime& end) {
  // Instants lie within years 1..9999, so their difference fits in 64 bits.
  const std::int64_t seconds = (end.utcTicks - start.utcTicks) / eng::kTicksPerSecond;
  return static_cast<std::int32_t>(
      std::clamp<std::int64_t>(seconds, 0, std::numeric_limits<std::int32_t>::max()));
}

std::int32_t AddPlayedSeconds(std::optional<std::int32_t> stored, std::int32_t played) {
  // Added in 64 bits, so a total past the 32-bit limit is caught by the check below instead of
  // overflowing.
  const std::int64_t total = static_cast<std::int64_t>(stored.value_or(0)) + played;
  if (!stored || *stored < 0 || total > std::numeric_limits<std::int32_t>::max()) return played;
  return static_cast<std::int32_t>(total);
}

std::int32_t Percentage(std::int32_t marks) {
  // 100 marks give 10000 / 110 = 90, which GradeFor rates A, since A+ needs 91.
  return marks * 100 / kFullMarks;
}

Grade GradeFor(std::int32_t percent) {
  if (percent > 90) return {0, "A+"};
  if (percent > 85) return {1, "A"};
  if (percent > 60) return {2, "B"};
  if (percent > 45) return {3, "C"};
  return {4, "D"};
}

}  // namespace quiz
