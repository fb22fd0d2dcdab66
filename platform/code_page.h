// Text from today's keyboards (UTF-8) as the PC's characters: code page 437, the order of
// the font's glyphs.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace fs::platform {

// The code page 437 character of a Unicode character, 32..126 or 128..255; 0 when it has
// none (a control character, or a letter the code page lacks).
uint8_t Cp437FromUnicode(char32_t c);

// The characters of UTF-8 text that code page 437 has, in order; the others, and malformed
// bytes, are left out.
std::string Cp437FromUtf8(std::string_view text);

}  // namespace fs::platform
