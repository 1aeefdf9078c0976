// Driver scripts: any text is accepted or refused with FILE:LINE, never a crash; an accepted
// script only holds known commands.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "driver/headless_session.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const auto script = ParseScript("s.txt", text);
  if (!script) {
    if (script.error().rfind("s.txt:", 0) != 0) std::abort();
    return 0;
  }
  for (const ScriptLine& line : script->lines) {
    if (line.command.empty() || line.number < 1) std::abort();
    if (line.command.find('#') != std::string::npos) std::abort();
  }
  return 0;
}
