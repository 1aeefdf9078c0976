// One name's entry of the learning file: any bytes give a name or a failure with a reason, never
// a crash, and a name read is written back as a text that reads as the same name.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/learning_record.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const auto name = LearningRecord::ParseNameText(text);
  if (!name) {
    if (name.error().empty()) std::abort();
    return 0;
  }
  if (name->box < 0 || name->box > LearningRecord::kTopBox) std::abort();
  const auto again = LearningRecord::ParseNameText(LearningRecord::FormatNameText(*name));
  if (!again || !(*again == *name)) std::abort();
  return 0;
}
