#pragma once
#include <functional>
#include <optional>
#include <string>

// One native alert dialog: its texts and up to three buttons. A role whose label is absent has
// no button; an empty label still makes one.
struct DialogDisplayOptions {
  std::string title = "Default Title";
  std::string message = "Default Message";
  std::function<void()> onPositive;
  std::function<void()> onNegative;
  std::function<void()> onNeutral;
  std::optional<std::string> negativeLabel;
  std::optional<std::string> positiveLabel;
  std::optional<std::string> neutralLabel;
};
