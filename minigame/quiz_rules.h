#pragma once
#include <array>
#include <cstdint>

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

// Marks as a percentage of the full score, truncated toward zero (negative marks stay negative).
[[nodiscard]] std::int32_t Percentage(std::int32_t marks);

struct Grade {
  int index;          // into the grade pictures: A+, A, B, C, D
  const char* label;  // the "Grading" report
};
[[nodiscard]] Grade GradeFor(std::int32_t percent);

}  // namespace quiz
