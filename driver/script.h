#pragma once
#include <string>
#include <vector>

#include "engine/core/result.h"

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

// Reads a script and checks the form of every line; a bad line is a failure
// "FILE:LINE: what is wrong".
[[nodiscard]] eng::Result<Script> ParseScript(const std::string& file, const std::string& text);
