// Fuzzes the reading of a typed answer as a number (InputLine / InputInteger).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/number_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  const auto value = fs::platform::ParseNumber(line);
  if (value && !std::isnan(*value)) {
    // Whatever was read must print back as text that reads again.
    const auto again = fs::platform::ParseNumber(fs::platform::NumberText(*value));
    if (std::isfinite(*value) && !again) __builtin_trap();
  }
  return 0;
}
