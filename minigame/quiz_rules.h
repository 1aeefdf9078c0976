#pragma once
#include <array>
#include <cstdint>
#include <optional>

#include "engine/io/date_time.h"

// The fixed tables of the quiz: cheers, the time bonus and the grades.
namespace quiz {

inline constexpr int kCheerCount = 7;
// Cheer number i in each language; the spoken clips follow the same order.
inline constexpr std::array<const char*, kCheerCount> kCheersEnglish{
    "Excellent!", "Great!", "Keep it up!", "Wow!", "Wonderful!", "Outstanding!", "Awesome!"};
inline constexpr std::array<const char*, kCheerCount> kCheersMalay{
    "Bagus!", "Teruskan!", "Betul!", "Tepat!", "Wow!", "Hebat!", "Terbaik!"};

// Ten right picks and the best time bonus.
inline constexpr std::int32_t kFullMarks = 110;

struct TimeBonus {
  std::int32_t marks;
  const char* label;  // the "Time Taken" report
};
// The bonus for a graded round finished in `seconds`. A round under 10 s earns nothing: it
// can only have been skipped through.
[[nodiscard]] TimeBonus TimeBonusFor(std::int32_t seconds);

// Whole seconds from `start` to `end`, fraction cut off, measured on the instant so that a change
// of time zone between them changes nothing; held within 0 .. the largest 32-bit count.
[[nodiscard]] std::int32_t SecondsBetween(const eng::LocalDateTime& start,
                                          const eng::LocalDateTime& end);
// A round's running total after `played` more seconds. A stored total that no round could have
// left (negative, or too large to add to) counts as missing.
[[nodiscard]] std::int32_t AddPlayedSeconds(std::optional<std::int32_t> stored,
                                            std::int32_t played);

// Marks as a percentage of the full score, truncated toward zero (negative marks stay negative).
[[nodiscard]] std::int32_t Percentage(std::int32_t marks);

struct Grade {
  int index;          // into the grade pictures: A+, A, B, C, D
  const char* label;  // the "Grading" report
};
[[nodiscard]] Grade GradeFor(std::int32_t percent);

}  // namespace quiz
