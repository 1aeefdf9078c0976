#pragma once
// The automation driver's commands: the one table that names them, each with its form check and
// its action. A new command is one entry there (and a line in the README's table).
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "driver/script.h"
#include "engine/core/result.h"

class HeadlessSession;

struct DriverCommand {
  using Action = eng::Result<void> (*)(HeadlessSession& session, const ScriptLine& line);

  std::string_view name;
  // The words after the command, from the rest of its script line; without this, the words
  // separated by blanks.
  std::vector<std::string> (*words)(std::string_view rest) = nullptr;
  // Whether the words fit the command; the failure says what is wrong, as a script error says it.
  eng::Result<void> (*form)(const std::vector<std::string>& args) = nullptr;
  // Carries the command out on the running app; the failure says why it cannot.
  Action run = nullptr;
  // For a command that can run before the app starts: what it does then. Without this, the
  // command starts the app first.
  Action beforeLaunch = nullptr;
  // Script lines before the first command marked so run before the launch, where they can:
  // they describe what a previous run left.
  bool endsSetUp = false;
};

// Every command, in the order the README lists them.
[[nodiscard]] std::span<const DriverCommand> DriverCommands();
// nullptr for a name that is no command.
[[nodiscard]] const DriverCommand* FindDriverCommand(std::string_view name);

// The words of `text` separated by blanks.
[[nodiscard]] std::vector<std::string> SplitWords(std::string_view text);
