/*
 * Keeps a review schedule and practice history for a fixed set of names, mirrored in a text store.
 * The constructor loads what it can parse; Heard and Answered then change one name, save it and
 * mark the day as practised. Operations that depend on the date call Today first, because it may
 * shift due days and practised days after a clock change. observed_ tells which names have a
 * record, and practised_ stays sorted and free of duplicates because the searches and the window
 * rely on that.
 */
#include "app/learning_record.h"

#include <algorithm>
#include <charconv>
#include <sstream>
#include <string_view>
#include <utility>

namespace {

constexpr const char* kDayKey = "day";
constexpr const char* kPractisedKey = "practised";
constexpr std::string_view kNamePrefix = "name.";
constexpr const char* kNeverDue = "-";

// Index 0 gives "name.01" and index 98 gives "name.99". The padding is part of the key, so
// "name.7" in the file matches no name.
std::string NameKey(int index) {
  const int number = index + 1;
  return std::string(kNamePrefix) + (number < 10 ? "0" : "") + std::to_string(number);
}

// Accepts a whole non-negative number only: "3x" leaves text over, "-2" is negative and a value
// beyond 32 bits is out of range, so all three give nullopt.
std::optional<std::int32_t> Count(const std::string& text) {
  std::int32_t value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ec != std::errc() || ptr != end || value < 0) return std::nullopt;
  return value;
}

// Two separators in a row give an empty field, which makes the field count wrong for a name entry;
// a single separator at the very end adds none.
std::vector<std::string> Fields(const std::string& text, char separator) {
  std::vector<std::string> out;
  std::string field;
  std::istringstream in(text);
  while (std::getline(in, field, separator)) out.push_back(field);
  return out;
}

// Stops at the maximum instead of overflowing, which would be undefined and could store a number
// that Count refuses.
std::int32_t OneMore(std::int32_t count) {
  return count < INT32_MAX ? count + 1 : count;
}

}  // namespace

// A name heard once but never asked becomes "0 - 0 0 0 1". ParseNameText has to accept whatever
// this writes, so change the two together.
std::string LearningRecord::FormatNameText(const Name& n) {
  return std::to_string(n.box) + " " + (n.box > 0 ? DayText(n.dueDay) : std::string(kNeverDue)) +
         " " + std::to_string(n.right) + " " + std::to_string(n.wrong) + " " +
         std::to_string(n.skipped) + " " + std::to_string(n.heard);
}

eng::Result<LearningRecord::Name> LearningRecord::ParseNameText(const std::string& text) {
  const std::vector<std::string> f = Fields(text, ' ');
  if (f.size() != 6) return eng::Failure{"needs 6 fields, has " + std::to_string(f.size())};
  const auto box = Count(f[0]);
  if (!box || *box > kTopBox) return eng::Failure{"box is not 0 to 5: '" + f[0] + "'"};
  Name n;
  n.box = *box;
  // Box and due day must agree: a box above 0 needs a date, and box 0 needs the dash.
  if (n.box > 0) {
    const auto due = ParseDayText(f[1]);
    if (!due) return eng::Failure{"due day is not a date: '" + f[1] + "'"};
    n.dueDay = *due;
  } else if (f[1] != kNeverDue) {
    return eng::Failure{"a name never asked has no due day: '" + f[1] + "'"};
  }
  // The order of these pointers is the order of fields 2 to 5 in the text.
  std::int32_t* counts[] = {&n.right, &n.wrong, &n.skipped, &n.heard};
  for (std::size_t i = 0; i < 4; ++i) {
    const auto c = Count(f[i + 2]);
    if (!c)
      return eng::Failure{"count " + std::to_string(i + 1) + " is not a count: '" + f[i + 2] + "'"};
    *counts[i] = *c;
  }
  return n;
}

// The store gets its own copy of log, so the constructor can still use it after loading.
LearningRecord::LearningRecord(std::string path, eng::PrefsStore::LogFn log)
    : store_(std::move(path), log) {
  Load();
  if (!log) return;
  // A line that the store read but that is not a learning entry is left out and named once.
  std::vector<std::string> bad;
  for (const auto& [key, entry] : store_.entries()) {
    if (key == kDayKey || key == kPractisedKey) continue;
    const bool isName = key.rfind(kNamePrefix, 0) == 0;
    bool used = false;
    // An entry counts as used only if its key is exactly one of the 99 and its text parsed, so
    // "name.100" is reported, and so is "name.07" with a bad value.
    for (int i = 0; i < kNameCount && isName && !used; ++i)
      used = key == NameKey(i) && observed_[i];
    if (!used) bad.push_back(key);
  }
  if (!bad.empty()) {
    std::string keys;
    for (const auto& k : bad) {
      if (!keys.empty()) keys += ", ";
      keys += k;
    }
    log("learning: " + store_.path() + ": left out entries that do not read: " + keys);
  }
}

void LearningRecord::Load() {
  for (int i = 0; i < kNameCount; ++i) {
    const std::string key = NameKey(i);
    if (!store_.HasKey(key)) continue;
    // An entry that doesn't parse leaves the name at its defaults and unobserved; its text stays
    // in the store until the name is saved or StartOver deletes it.
    if (const auto n = ParseNameText(store_.GetString(key))) {
      names_[i] = *n;
      observed_[i] = true;
    }
  }
  lastDay_ = ParseDayText(store_.GetString(kDayKey));
  if (store_.HasKey(kPractisedKey))
    for (const std::string& d : Fields(store_.GetString(kPractisedKey), ','))
      if (const auto day = ParseDayText(d)) practised_.push_back(*day);
  // The file's order isn't relied on: MarkPractised searches this list by bisection, which needs
  // it ascending, and a repeated day would count twice in Summarise.
  std::sort(practised_.begin(), practised_.end());
  practised_.erase(std::unique(practised_.begin(), practised_.end()), practised_.end());
}

// Out-of-range boxes are clamped, so box 0 gives 1 day and box 9 gives 16.
std::int64_t LearningRecord::IntervalDays(int box) {
  static constexpr std::int64_t kIntervals[kTopBox] = {1, 2, 4, 8, 16};
  return kIntervals[std::clamp(box, 1, kTopBox) - 1];
}

// Whole days of local time, so 00:05 and 23:55 on one date give the same number and differences
// count calendar days, not spans of 24 hours.
std::int64_t LearningRecord::CalendarDay(const eng::LocalDateTime& t) {
  const std::int64_t local = std::clamp<std::int64_t>(t.localTicks(), 0, eng::kMaxTicks);
  return local / eng::kTicksPerDay;
}

std::string LearningRecord::DayText(std::int64_t day) {
  const eng::CivilDateTime c = eng::ToCivil(eng::LocalDateTime{day * eng::kTicksPerDay, 0});
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", static_cast<int>(c.year), c.month, c.day);
  return text;
}

// The inverse of DayText. The shape is checked first, so the fixed positions below are within the
// text; the digit test refuses signs and spaces, and IsValidCivil judges the date itself.
std::optional<std::int64_t> LearningRecord::ParseDayText(const std::string& text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  const auto number = [&](std::size_t at, std::size_t length) -> std::optional<int> {
    int value = 0;
    for (std::size_t i = at; i < at + length; ++i) {
      if (text[i] < '0' || text[i] > '9') return std::nullopt;
      value = value * 10 + (text[i] - '0');
    }
    return value;
  };
  const auto y = number(0, 4), m = number(5, 2), d = number(8, 2);
  if (!y || !m || !d || !eng::IsValidCivil(*y, *m, *d, 0, 0, 0, 0)) return std::nullopt;
  return CalendarDay(eng::LocalDateTime::fromCivil(*y, *m, *d, 0, 0, 0, 0, 0));
}

// Callers must take today from here before reading or setting due days, since this may move them.
// A later date simply becomes the new last day.
std::int64_t LearningRecord::Today(const eng::LocalDateTime& now) {
  const std::int64_t calendar = CalendarDay(now);
  if (lastDay_ && calendar < *lastDay_) {
    // With a last day of 100, calendar day 98 is still held and 100 is returned; day 97 is 3 back
    // and goes on to the shift.
    if (*lastDay_ - calendar <= kHeldDays) return *lastDay_;
    // The clock was set ahead before and is right now: the whole schedule moves back with it.
    const std::int64_t shift = calendar - *lastDay_;
    // Each scheduled name moves by the same amount: from last day 100 to calendar day 70 the shift
    // is -30, so a name due on 104 is now due on 74 and still has 4 days to go. Box 0 has no due
    // day to move.
    for (int i = 0; i < kNameCount; ++i) {
      if (!observed_[i] || names_[i].box == 0) continue;
      names_[i].dueDay += shift;
      Save(i);
    }
    // An equal shift keeps the list ascending, so it needs no new sort.
    for (std::int64_t& d : practised_) d += shift;
    SavePractised();
  }
  if (!lastDay_ || calendar != *lastDay_) {
    lastDay_ = calendar;
    store_.SetString(kDayKey, DayText(calendar));
  }
  return calendar;
}

void LearningRecord::Save(int index) {
  store_.SetString(NameKey(index), FormatNameText(names_[index]));
}

void LearningRecord::SavePractised() {
  std::string text;
  // Appended piece by piece: GCC 12 at -O3 misreads `"," + text` as an overlapping copy.
  for (const std::int64_t d : practised_) {
    if (!text.empty()) text += ',';
    text += DayText(d);
  }
  store_.SetString(kPractisedKey, text);
}

// Drops days outside the window and adds this one if it's new. For day 100 the oldest day kept is
// 73, which makes 28 days with both ends counted.
void LearningRecord::MarkPractised(std::int64_t day) {
  const std::int64_t oldest = day - (kPractisedWindowDays - 1);
  const auto before = practised_;
  std::erase_if(practised_, [&](std::int64_t d) { return d < oldest; });
  if (!std::binary_search(practised_.begin(), practised_.end(), day)) {
    practised_.insert(std::upper_bound(practised_.begin(), practised_.end(), day), day);
  }
  // Further observations on the same day usually change nothing here, so the store is left alone.
  if (practised_ != before) SavePractised();
}

void LearningRecord::Heard(int index, const eng::LocalDateTime& now) {
  if (index < 0 || index >= kNameCount) return;
  const std::int64_t today = Today(now);
  names_[index].heard = OneMore(names_[index].heard);
  observed_[index] = true;
  Save(index);
  MarkPractised(today);
}

// Updates the counter for the answer, then box and due day, and saves them together. An index out
// of range returns before Today can touch the record.
void LearningRecord::Answered(int index, Answer answer, const eng::LocalDateTime& now) {
  if (index < 0 || index >= kNameCount) return;
  const std::int64_t today = Today(now);
  Name& n = names_[index];
  switch (answer) {
    case Answer::kRightFirst:
      n.right = OneMore(n.right);
      // A first question counts as box 1 before the step up, so a new name answered right lands in
      // box 2, due in 2 days. From box 2 on day 100 it goes to box 3, due on 104; box 5 stays at
      // 5, due 16 days later.
      n.box = std::min(std::max(n.box, 1) + 1, kTopBox);
      n.dueDay = today + IntervalDays(n.box);
      break;
    case Answer::kWrong:
      n.wrong = OneMore(n.wrong);
      n.box = 1;
      n.dueDay = today + IntervalDays(1);
      break;
    case Answer::kSkipped:
      n.skipped = OneMore(n.skipped);
      // From box 1 up, a skip leaves box and due day alone, so a name that was due stays due.
      if (n.box == 0) {
        // Asked now, so it is in the schedule: due at once, like any name still to learn.
        n.box = 1;
        n.dueDay = today;
      }
      break;
  }
  observed_[index] = true;
  Save(index);
  MarkPractised(today);
}

// Puts each name into exactly one of three lists, which keeps the result free of repeats. The
// lists are filled in index order and sorted stably, so ties stay in name order.
std::vector<int> LearningRecord::ReviewOrder(const eng::LocalDateTime& now, int count) {
  const std::int64_t today = Today(now);
  std::vector<int> due, unseen, rest;
  for (int i = 0; i < kNameCount; ++i) {
    const Name& n = names_[i];
    if (n.box == 0)
      unseen.push_back(i);
    else if (n.dueDay <= today)
      due.push_back(i);
    else
      rest.push_back(i);
  }
  std::stable_sort(due.begin(), due.end(),
                   [&](int a, int b) { return names_[a].dueDay < names_[b].dueDay; });
  // The box decides first: box 2 with 3 wrong picks comes before box 2 with 1, and both come
  // before box 3 with 9.
  std::stable_sort(rest.begin(), rest.end(), [&](int a, int b) {
    const Name &x = names_[a], &y = names_[b];
    if (x.box != y.box) return x.box < y.box;
    if (x.wrong != y.wrong) return x.wrong > y.wrong;
    return x.dueDay < y.dueDay;
  });
  // With count 10, 4 due names and 90 never asked, the result is the 4 due and the first 6 unseen.
  // A count of 0 or less gives an empty list.
  std::vector<int> order;
  for (const auto* part : {&due, &unseen, &rest})
    for (const int i : *part)
      if (static_cast<int>(order.size()) < count) order.push_back(i);
  return order;
}

LearningRecord::Summary LearningRecord::Summarise(const eng::LocalDateTime& now) {
  const std::int64_t today = Today(now);
  Summary s;
  std::vector<int> missed;
  for (int i = 0; i < kNameCount; ++i) {
    const Name& n = names_[i];
    if (n.box >= kKnownBox) ++s.known;
    if (n.heard > 0) ++s.heard;
    // Box 0 must be ruled out, because its default due day of 0 would otherwise pass as overdue.
    if (n.box > 0 && n.dueDay <= today) ++s.dueToday;
    if (n.wrong > 0) missed.push_back(i);
  }
  // The window is checked again here because old days are dropped only when something is recorded;
  // after a long break the list still holds them.
  for (const std::int64_t d : practised_)
    if (d <= today && d > today - kPractisedWindowDays) ++s.daysPractised;
  std::stable_sort(missed.begin(), missed.end(),
                   [&](int a, int b) { return names_[a].wrong > names_[b].wrong; });
  if (missed.size() > 5) missed.resize(5);
  s.mostMissed = std::move(missed);
  return s;
}

// The HasKey test also catches entries that failed to parse and so were never marked observed.
void LearningRecord::StartOver() {
  for (int i = 0; i < kNameCount; ++i)
    if (observed_[i] || store_.HasKey(NameKey(i))) store_.DeleteKey(NameKey(i));
  store_.DeleteKey(kPractisedKey);
  names_.fill(Name{});
  observed_.fill(false);
  practised_.clear();
  // The record's clock stays: it only guards the schedule against a clock moved back.
}

// Goes by observed_ rather than by box, so names that were heard but never asked are included.
std::vector<std::pair<int, LearningRecord::Name>> LearningRecord::Observed() const {
  std::vector<std::pair<int, Name>> out;
  for (int i = 0; i < kNameCount; ++i)
    if (observed_[i]) out.emplace_back(i, names_[i]);
  return out;
}

// An index out of range gives an empty record, the same as a name with no observations.
LearningRecord::Name LearningRecord::Get(int index) const {
  return index >= 0 && index < kNameCount ? names_[index] : Name{};
}
