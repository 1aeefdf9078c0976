/*
 * Splits script text into commands with their words and checks each through the driver's command
 * table, so a Script returned from here holds only known commands in a form they accept. The first
 * bad line ends the reading, and no partial Script is returned.
 */
#include "driver/script.h"

#include <sstream>
#include <string_view>

#include "driver/driver_commands.h"

namespace {

constexpr const char* kSpace = " \t\n\v\f\r";  // what separates words

}  // namespace

eng::Result<Script> ParseScript(const std::string& file, const std::string& text) {
  Script script{file, {}};
  std::istringstream in(text);
  std::string raw;
  int number = 0;
  while (std::getline(in, raw)) {
    // Counts blank and comment lines too, so messages match the file.
    ++number;
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    // A '#' that starts a word starts a comment, also after a command.
    for (std::size_t at = raw.find('#'); at != std::string::npos; at = raw.find('#', at + 1)) {
      // In "go a#1 # x" the first '#' follows 'a' and stays; the second follows a blank and cuts
      // the line there.
      if (at == 0 || raw[at - 1] == ' ' || raw[at - 1] == '\t') {
        raw.erase(at);
        break;
      }
    }
    if (raw.find_first_not_of(" \t") == std::string::npos) continue;
    raw.erase(raw.find_last_not_of(" \t") + 1);
    ScriptLine line{number, {}, {}};
    std::string_view rest;
    if (const std::size_t begin = raw.find_first_not_of(kSpace); begin != std::string::npos) {
      const std::size_t end = raw.find_first_of(kSpace, begin);
      line.command = raw.substr(begin, end == std::string::npos ? end : end - begin);
      // rest points into raw, which must stay unchanged until the words are split.
      if (end != std::string::npos) rest = std::string_view(raw).substr(end);
    }
    const DriverCommand* command = FindDriverCommand(line.command);
    eng::Result<void> fits = eng::Failure{"unknown command '" + line.command + "'"};
    if (command) {
      line.args = command->words ? command->words(rest) : SplitWords(rest);
      fits = command->form(line.args);
    }
    if (!fits) return eng::Failure{file + ":" + std::to_string(number) + ": " + fits.error()};
    script.lines.push_back(std::move(line));
  }
  return script;
}
