#pragma once
#include <optional>
#include <string>
#include <vector>

// One line of an automation script.
struct ScriptLine {
  int number = 0;
  std::string command;
  std::vector<std::string> args;
};

struct Script {
  std::string file;
  std::vector<ScriptLine> lines;
};

// Reads a script and checks the form of every line. On a bad line returns nullopt and an error
// "FILE:LINE: what is wrong".
[[nodiscard]] std::optional<Script> ParseScript(const std::string& file, const std::string& text,
                                                std::string* error);
