// Turns an indexed frame into true-colour pixels for a display or an image file.
#pragma once

#include <cstdint>

#include "platform/backend.h"

namespace fs::platform {

// A 6-bit VGA component (0..63) as an 8-bit one, rounded to the nearest: 63 -> 255.
constexpr uint8_t Expand6(uint8_t c) { return static_cast<uint8_t>((c * 255 + 31) / 63); }

// 0xFFRRGGBB, the order of SDL_PIXELFORMAT_ARGB8888.
constexpr uint32_t ToArgb(Rgb6 c) {
  return 0xFF000000u | uint32_t{Expand6(c.r)} << 16 | uint32_t{Expand6(c.g)} << 8 |
         uint32_t{Expand6(c.b)};
}

// Writes frame.width x frame.height pixels as 0xFFRRGGBB into `out`, whose rows are
// `pitch` pixels apart. Allocates nothing. A frame without pixels or palette writes nothing.
void FrameToArgb(const Frame& frame, uint32_t* out, int pitch);

}  // namespace fs::platform
