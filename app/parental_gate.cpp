#include "app/parental_gate.h"

#include <charconv>

#include "app/number_words.h"
#include "app/vorn_init.h"
#include "engine/scene/engine.h"

namespace {

constexpr auto kRefusalTicks =
    static_cast<std::int64_t>(ParentalGate::kRefusalSeconds * eng::kTicksPerSecond);

}  // namespace

bool ParentalGate::isOpen() const {
  return Panel && Panel->activeSelf();
}

bool ParentalGate::refusing() const {
  if (!tries().refusedSinceTicks) return false;
  // A clock set back before the refusal began ends it too: a minute must never become an hour.
  const std::int64_t elapsed = engine().Now().utcTicks - *tries().refusedSinceTicks;
  return elapsed >= 0 && elapsed < kRefusalTicks;
}

bool ParentalGate::CloseOpenGate(eng::Engine& engine) {
  auto* gate = engine.FindObjectOfType<ParentalGate>();
  if (!gate || !gate->isOpen()) return false;
  gate->Close();
  return true;
}

ParentalGate::Tries& ParentalGate::TriesOf(eng::Engine& engine) {
  return engine.context().Get<Tries>();
}

ParentalGate::Tries& ParentalGate::tries() const {
  return TriesOf(engine());
}

std::string ParentalGate::QuestionText() const {
  const bool english = Vorn_Init::Of(engine()).isEnglish;
  const std::string a = NumberInWords(a_, english), b = NumberInWords(b_, english);
  if (english) return "Ask a grown-up: what is " + a + " plus " + b + "?";
  return "Minta bantuan orang dewasa: berapakah " + a + " tambah " + b + "?";
}

void ParentalGate::NewQuestion() {
  // The answer first, uniform over every two-digit number and independent of the last one, so
  // that neither a fixed guess nor the last answer is right more often than 1 in 90; then a sum
  // that makes it, never the question just asked.
  const int lastA = a_, lastB = b_;
  expected_ = engine().random().Range(kLowestAnswer, kHighestAnswer + 1);
  do {
    a_ = engine().random().Range(1, expected_);
    b_ = expected_ - a_;
  } while (a_ == lastA && b_ == lastB);
}

void ParentalGate::Ask(std::function<void()> onPassed) {
  onPassed_ = std::move(onPassed);
  typed_.clear();
  ShowNotice(false);
  if (refusing())
    ShowRefusal();
  else
    ShowQuestion();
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

void ParentalGate::ShowQuestion() {
  showingRefusal_ = false;
  tries().refusedSinceTicks.reset();
  NewQuestion();
  if (Question) Question->text = QuestionText();
  for (const auto& part : Pad)
    if (part) part->SetActive(true);
  ShowTyped();
}

void ParentalGate::ShowRefusal() {
  showingRefusal_ = true;
  expected_ = -1;
  typed_.clear();
  if (Question)
    Question->text = Vorn_Init::Of(engine()).isEnglish
                         ? "Too many tries. Please wait a minute, then try again."
                         : "Terlalu banyak cubaan. Sila tunggu seminit, kemudian cuba lagi.";
  // Only the close button is left to press.
  for (const auto& part : Pad)
    if (part) part->SetActive(false);
}

void ParentalGate::ShowNotice(bool shown) {
  if (Notice) {
    Notice->text = Vorn_Init::Of(engine()).isEnglish ? "Not quite, ask a grown-up."
                                                     : "Belum tepat, minta bantuan orang dewasa.";
    Notice->gameObject().SetActive(shown);
  }
  if (Title) Title->SetActive(!shown);
}

void ParentalGate::Update() {
  if (showingRefusal_ && !refusing()) {
    ShowNotice(false);
    ShowQuestion();
  }
}

void ParentalGate::Digit(int d) {
  if (!isOpen() || showingRefusal_ || d < 0 || d > 9 || typed_.size() >= kMaxDigits) return;
  typed_ += static_cast<char>('0' + d);
  ShowTyped();
}

void ParentalGate::Erase() {
  if (!isOpen() || showingRefusal_ || typed_.empty()) return;
  typed_.pop_back();
  ShowTyped();
}

void ParentalGate::Confirm() {
  if (!isOpen() || showingRefusal_ || typed_.empty()) return;
  int answer = -1;
  const auto [end, ec] = std::from_chars(typed_.data(), typed_.data() + typed_.size(), answer);
  if (ec == std::errc() && answer == expected_) {
    tries().wrongInRow = 0;
    std::function<void()> passed = std::move(onPassed_);
    Close();
    // Closed first: the operation may open the gate again or leave the scene.
    if (passed) passed();
    return;
  }
  typed_.clear();
  if (++tries().wrongInRow >= kWrongAnswersBeforeRefusal) {
    tries().wrongInRow = 0;
    tries().refusedSinceTicks = engine().Now().utcTicks;
    engine().log().Info("Grown-up gate: three wrong answers, refusing for a minute");
    ShowNotice(false);
    ShowRefusal();
    return;
  }
  ShowNotice(true);
  ShowQuestion();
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
