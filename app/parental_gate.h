#pragma once
#include <concepts>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/ui.h"

// A question for grown-ups that stands before everything that leaves the app (web pages, store
// pages, the rating, the reminders switch): a sum of two numbers written in words, answered on
// a number pad. A pre-reader cannot read it. Every answer from 10 to 99 is equally likely and
// drawn afresh for each question, so no guess, however often repeated, is right more than once
// in ninety tries. A wrong answer keeps the gate open with a new question; three in a row, also
// across closing and opening the gate, make it refuse for a minute of the device's clock.
class ParentalGate : public eng::Component {
  VORN_COMPONENT(ParentalGate)
  eng::Ref<eng::GameObject> Panel;  // the whole gate; inactive while closed
  eng::Ref<eng::Text> Question;     // the question, or the refusal
  eng::Ref<eng::Text> Answer;
  eng::Ref<eng::GameObject> Title;             // hidden while the notice shows
  eng::Ref<eng::Text> Notice;                  // after a wrong answer, in the title's place
  std::vector<eng::Ref<eng::GameObject>> Pad;  // the keys and the answer field

  // Shows a new question (or the refusal); `onPassed` runs once if the right answer is given.
  void Ask(std::function<void()> onPassed);
  void Digit(int d);
  void Erase();
  void Confirm();
  void Close();
  void Update() override;  // a refusal ends by itself once its minute is over

  [[nodiscard]] bool isOpen() const;
  [[nodiscard]] bool refusing() const;
  [[nodiscard]] int expected() const { return expected_; }
  [[nodiscard]] const std::string& typed() const { return typed_; }
  [[nodiscard]] std::string QuestionText() const;

  // Closes the scene's gate if it is open; true if it was (the back key closes it first).
  static bool CloseOpenGate(eng::Engine& engine);
  // Kept for the launch: closing the gate or leaving the screen does not forget a wrong try.
  struct Tries {
    int wrongInRow = 0;
    std::optional<std::int64_t> refusedSinceTicks;  // device clock, UTC
  };
  [[nodiscard]] static Tries& TriesOf(eng::Engine& engine);

  static constexpr std::size_t kMaxDigits = 2;
  static constexpr int kLowestAnswer = 10;
  static constexpr int kHighestAnswer = 99;
  static constexpr int kWrongAnswersBeforeRefusal = 3;
  static constexpr double kRefusalSeconds = 60;

 private:
  void NewQuestion();
  void ShowQuestion();
  void ShowRefusal();
  void ShowNotice(bool shown);
  void ShowTyped();

  [[nodiscard]] Tries& tries() const;

  std::function<void()> onPassed_;
  int a_ = 0, b_ = 0;
  int expected_ = -1;
  bool showingRefusal_ = false;
  std::string typed_;
};

template <class V, class F>
requires std::same_as<std::remove_const_t<V>, ParentalGate::Tries>
void ForEachField(V& v, F&& f) {
  auto& [wrongInRow, refusedSinceTicks] = v;
  f("wrongInRow", wrongInRow);
  f("refusedSinceTicks", refusedSinceTicks);
}

// Scene content: a control whose operations run only once the grown-up gate has been passed.
// Bind the control's click to `Ask` and the real operations to `onPassed`.
class GatedCall : public eng::Component {
  VORN_COMPONENT(GatedCall)
  [[nodiscard]] bool NeedsFrameCalls() const override { return false; }
  eng::Ref<ParentalGate> gate;
  eng::ButtonEvent onPassed;

  void Ask();
  void RemapReferences(const eng::CloneMap& map) override { onPassed.Remap(map); }
};
