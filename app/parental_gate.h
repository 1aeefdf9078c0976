#pragma once
#include <functional>
#include <string>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/ui.h"

// A question for grown-ups that stands before everything that leaves the app (web pages, store
// pages, the rating): a sum or a product of two numbers written in words, answered on a number
// pad. A pre-reader cannot read it, and a guess is right once in about ninety tries; a wrong
// answer or the close button shuts the gate and nothing is opened.
class ParentalGate : public eng::Component {
  VORN_COMPONENT(ParentalGate)
  eng::Ref<eng::GameObject> Panel;  // the whole gate; inactive while closed
  eng::Ref<eng::Text> Question;
  eng::Ref<eng::Text> Answer;

  // Shows a new question; `onPassed` runs once if the right answer is given.
  void Ask(std::function<void()> onPassed);
  void Digit(int d);
  void Erase();
  void Confirm();
  void Close();

  [[nodiscard]] bool isOpen() const;
  [[nodiscard]] int expected() const { return expected_; }
  [[nodiscard]] const std::string& typed() const { return typed_; }
  [[nodiscard]] std::string QuestionText() const;

  static constexpr std::size_t kMaxDigits = 2;

 private:
  void NewQuestion();
  void ShowTyped();

  std::function<void()> onPassed_;
  int a_ = 0, b_ = 0;
  bool times_ = false;
  int expected_ = -1;
  std::string typed_;
};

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
