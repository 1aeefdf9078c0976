#include "app/parental_gate.h"

#include "app/vorn_init.h"
#include "engine/engine.h"

namespace {

constexpr const char* kEnglishNumbers[] = {"zero", "one", "two",   "three", "four",
                                           "five", "six", "seven", "eight", "nine"};
constexpr const char* kMalayNumbers[] = {"kosong", "satu", "dua",   "tiga",  "empat",
                                         "lima",   "enam", "tujuh", "lapan", "sembilan"};

}  // namespace

bool ParentalGate::isOpen() const {
  return Panel && Panel->activeSelf();
}

std::string ParentalGate::QuestionText() const {
  if (Vorn_Init::isEnglish)
    return std::string("Ask a grown-up: what is ") + kEnglishNumbers[a_] +
           (times_ ? " times " : " plus ") + kEnglishNumbers[b_] + "?";
  return std::string("Minta bantuan orang dewasa: berapakah ") + kMalayNumbers[a_] +
         (times_ ? " darab " : " tambah ") + kMalayNumbers[b_] + "?";
}

void ParentalGate::NewQuestion() {
  // Two-digit answers only, so the length of the answer gives nothing away; never the same
  // question twice in a row.
  const int lastA = a_, lastB = b_;
  const bool lastTimes = times_;
  do {
    times_ = engine().random().Range(0, 2) == 1;
    a_ = engine().random().Range(2, 10);
    b_ = engine().random().Range(2, 10);
    expected_ = times_ ? a_ * b_ : a_ + b_;
  } while (expected_ < 10 || (a_ == lastA && b_ == lastB && times_ == lastTimes));
}

void ParentalGate::Ask(std::function<void()> onPassed) {
  onPassed_ = std::move(onPassed);
  typed_.clear();
  NewQuestion();
  if (Question) Question->text = QuestionText();
  ShowTyped();
  if (!Panel) return;
  Panel->SetActive(true);
  // Grows gently into place; from the same size every time, whatever a closing cut short.
  Panel->localScale = {0.9f, 0.9f, 1};
  engine().tweens().Start({.target = Panel.get(),
                           .property = eng::TweenProperty::Scale,
                           .axes = eng::Axes::XY(),
                           .to = {1, 1, 1},
                           .duration = 0.35,
                           .ease = eng::Ease::EaseOutExpo});
}

void ParentalGate::Digit(int d) {
  if (!isOpen() || d < 0 || d > 9 || typed_.size() >= kMaxDigits) return;
  typed_ += static_cast<char>('0' + d);
  ShowTyped();
}

void ParentalGate::Erase() {
  if (!isOpen() || typed_.empty()) return;
  typed_.pop_back();
  ShowTyped();
}

void ParentalGate::Confirm() {
  if (!isOpen() || typed_.empty()) return;
  const bool right = std::stoi(typed_) == expected_;
  std::function<void()> passed = std::move(onPassed_);
  Close();
  // Closed first: the operation may open the gate again or leave the scene.
  if (right && passed) passed();
}

void ParentalGate::Close() {
  onPassed_ = nullptr;
  typed_.clear();
  if (Panel) {
    engine().tweens().CancelAll(*Panel);
    Panel->localScale = {1, 1, 1};
    Panel->SetActive(false);
  }
}

void ParentalGate::ShowTyped() {
  if (!Answer) return;
  std::string shown;
  for (std::size_t i = 0; i < kMaxDigits; ++i) {
    if (i) shown += ' ';
    shown += i < typed_.size() ? typed_[i] : '_';
  }
  Answer->text = shown;
}

void GatedCall::Ask() {
  if (!gate) return;  // no gate, no way out
  const eng::Ref<GatedCall> self(this);
  gate->Ask([self] {
    if (self) self->onPassed.Invoke();
  });
}
