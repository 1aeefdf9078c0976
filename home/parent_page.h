#pragma once
#include <array>
#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/ui.h"

// The grown-up's page of the information panel, opened through the grown-up gate: how many
// names are known, heard and due today, the days practised in the last four weeks, the five
// names most often missed, and a way to start over that asks again before it erases.
class ParentPage : public eng::Component {
  VORN_COMPONENT(ParentPage)

 public:
  static constexpr int kMissedShown = 5;

  std::vector<std::string> phonetics;  // entry i for the name numbered i + 1
  eng::Ref<eng::Text> Known, Heard, DueToday, DaysPractised;
  std::array<eng::Ref<eng::Text>, kMissedShown> Missed;
  eng::Ref<eng::GameObject> StartOverButton;  // hidden while the question below is asked
  eng::Ref<eng::GameObject> Confirm;          // "Erase everything?" with its two answers

  [[nodiscard]] bool NeedsFrameCalls() const override { return false; }
  void Open();  // bound to the gate's pass
  void Close();
  void AskStartOver();
  void StartOver();  // the second yes: erases the learning record
  void KeepRecord();
  // Shows the record as it is now.
  void Refresh();
};
