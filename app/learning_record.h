#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/result.h"
#include "engine/io/date_time.h"
#include "engine/io/prefs_store.h"

// What the app has seen of each name: when it was heard on a card, each quiz answer for it, and
// a Leitner box derived from those answers. Nothing else is kept: no identifier of child or
// device, nothing sent anywhere.
//
// Schedule (Leitner): a name enters box 1 when it is first asked. A right first pick moves it up
// one box and makes it due again after the box's interval (1, 2, 4, 8, 16 days for boxes 1 to
// 5); a wrong pick sends it back to box 1, due the next day; a skip changes no box. Boxes 4 and
// 5 count as known.
//
// Days are the device's calendar days in its time zone. The record keeps the last day it saw:
// a clock that goes back a little (a zone change, at most kHeldDays) holds the record on that
// day, so nothing answered today comes due again; a clock that goes back further was wrong
// before (set ahead), and every due day moves back with it, so nothing waits for that far day.
//
// Kept in a store file of its own (the preferences' file format and safe save): a damaged file
// is set aside and logged, the preferences are not touched.
class LearningRecord {
 public:
  static constexpr int kNameCount = 99;
  static constexpr int kTopBox = 5;
  static constexpr int kKnownBox = 4;
  static constexpr int kHeldDays = 2;
  static constexpr int kPractisedWindowDays = 28;

  enum class Answer { kRightFirst, kWrong, kSkipped };

  struct Name {
    std::int32_t box = 0;     // 0: never asked; 1 .. kTopBox
    std::int64_t dueDay = 0;  // the day it is due again (meaningful when box > 0)
    std::int32_t right = 0;   // right at the first pick
    std::int32_t wrong = 0;   // wrong picks
    std::int32_t skipped = 0;
    std::int32_t heard = 0;  // times spoken on a card
    friend bool operator==(const Name&, const Name&) = default;
  };

  struct Summary {
    int known = 0;
    int heard = 0;
    int dueToday = 0;
    int daysPractised = 0;        // in the last kPractisedWindowDays days, today included
    std::vector<int> mostMissed;  // name indices, most wrong picks first, at most five
  };

  // `path`: the record's file (the app uses <data-dir>/learning.txt).
  explicit LearningRecord(std::string path, eng::PrefsStore::LogFn log = {});

  // Observations; `index` is the name index 0..98 (others are ignored).
  void Heard(int index, const eng::LocalDateTime& now);
  void Answered(int index, Answer answer, const eng::LocalDateTime& now);

  // Up to `count` distinct name indices: the due names (most overdue first), then the names
  // never asked (in name order), then the weakest (lowest box, most missed).
  [[nodiscard]] std::vector<int> ReviewOrder(const eng::LocalDateTime& now, int count);
  [[nodiscard]] Summary Summarise(const eng::LocalDateTime& now);
  // Forgets everything.
  void StartOver();

  // The names observed so far (index, record), in name order.
  [[nodiscard]] std::vector<std::pair<int, Name>> Observed() const;
  [[nodiscard]] Name Get(int index) const;
  // The record's today for `now` (see the clock rules above); moves due days when it must.
  [[nodiscard]] std::int64_t Today(const eng::LocalDateTime& now);

  [[nodiscard]] static std::int64_t IntervalDays(int box);
  [[nodiscard]] static std::int64_t CalendarDay(const eng::LocalDateTime& t);
  [[nodiscard]] static std::string DayText(std::int64_t day);  // "2026-12-24"
  [[nodiscard]] static std::optional<std::int64_t> ParseDayText(const std::string& text);
  // One name's entry in the file: "box due right wrong skipped heard", the due day "-" while
  // the name has never been asked ("2 2026-12-24 3 1 0 5").
  [[nodiscard]] static std::string FormatNameText(const Name& n);
  [[nodiscard]] static eng::Result<Name> ParseNameText(const std::string& text);

  [[nodiscard]] const eng::PrefsStore& store() const { return store_; }

 private:
  void Load();
  void Save(int index);
  void MarkPractised(std::int64_t day);
  void SavePractised();

  eng::PrefsStore store_;
  std::array<Name, kNameCount> names_{};
  std::array<bool, kNameCount> observed_{};
  std::optional<std::int64_t> lastDay_;
  std::vector<std::int64_t> practised_;  // days with an observation, ascending, recent only
};
