/*
 * Fills and drives a page that shows learning progress and can erase it in two steps. Open and
 * Close both pass through KeepRecord, so an unanswered erase question is gone on the next visit.
 * StartOver goes on only while that question is active, then puts the button back and redraws the
 * texts from the erased record.
 */
#include "home/parent_page.h"

#include "app/learning_keeper.h"
#include "app/vorn_init.h"
#include "engine/scene/engine.h"

namespace {
void SetText(const eng::Ref<eng::Text>& t, std::string s) {
  if (t) t->text = std::move(s);
}
}  // namespace

void ParentPage::Open() {
  ReportEvent(engine(), "Homepage", "Learning Report");
  gameObject().SetActive(true);
  gameObject().SetAsLastSibling();
  KeepRecord();
  Refresh();
}

void ParentPage::Close() {
  KeepRecord();
  gameObject().SetActive(false);
}

void ParentPage::AskStartOver() {
  if (StartOverButton) StartOverButton->SetActive(false);
  if (Confirm) Confirm->SetActive(true);
}

void ParentPage::KeepRecord() {
  if (Confirm) Confirm->SetActive(false);
  if (StartOverButton) StartOverButton->SetActive(true);
}

void ParentPage::StartOver() {
  if (!Confirm || !Confirm->activeSelf()) return;  // only after the question was asked
  if (LearningRecord* record = Learning(engine())) record->StartOver();
  ReportEvent(engine(), "Homepage", "Learning Start Over");
  engine().log().Info("Learning record erased");
  KeepRecord();
  Refresh();
}

void ParentPage::Refresh() {
  LearningRecord* record = Learning(engine());
  const LearningRecord::Summary s =
      record ? record->Summarise(engine().Now()) : LearningRecord::Summary{};
  SetText(Known, std::to_string(s.known) + " / 99");
  SetText(Heard, std::to_string(s.heard) + " / 99");
  SetText(DueToday, std::to_string(s.dueToday));
  SetText(DaysPractised, std::to_string(s.daysPractised) + " / 28");
  for (int i = 0; i < kMissedShown; ++i) {
    // Rows past the end of the list get an empty string, which clears names left by an earlier
    // refresh. Numbers are stored from 0: n = 4 shows as "5", followed by phonetics[4] and the
    // count of wrong answers.
    std::string line;
    if (i < static_cast<int>(s.mostMissed.size())) {
      const int n = s.mostMissed[static_cast<std::size_t>(i)];
      line = std::to_string(n + 1) + "  ";
      if (n < static_cast<int>(phonetics.size())) line += phonetics[static_cast<std::size_t>(n)];
      const int wrong = record ? record->Get(n).wrong : 0;
      line += "  \u00d7" + std::to_string(wrong);
    } else if (i == 0) {
      line = Vorn_Init::Of(engine()).isEnglish ? "None yet" : "Belum ada";
    }
    SetText(Missed[static_cast<std::size_t>(i)], std::move(line));
  }
}
