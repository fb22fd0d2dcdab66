// The VGA fonts, 256 glyphs in the PC's code page 437 order, one byte a glyph row
// (bit 7 is the leftmost pixel). Made at build time from the console fonts.
#pragma once

#include <cstdint>

namespace fs::platform {

struct Font {
  int height;             // 8 or 16
  const uint8_t* glyphs;  // 256 * height bytes
};

const Font& Font8x8();
const Font& Font8x16();

}  // namespace fs::platform
