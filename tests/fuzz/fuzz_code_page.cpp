// Fuzzes the window's text input as the code page's characters (Cp437FromUtf8).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/code_page.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::string typed = fs::platform::Cp437FromUtf8(text);
  // Never more characters than bytes, never a control character.
  if (typed.size() > text.size()) __builtin_trap();
  for (const char c : typed) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 32 || u == 127) __builtin_trap();
  }
  // Printable ASCII comes through unchanged.
  bool ascii = true;
  for (const char c : text) ascii = ascii && c >= 32 && c < 127;
  if (ascii && typed != text) __builtin_trap();
  return 0;
}
