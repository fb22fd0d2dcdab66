// The screen as the canvas's image data takes it: bytes R, G, B, A for each pixel.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/backend.h"
#include "platform/host/frame_convert.h"

namespace fs::platform {

// 0xAABBGGRR, which little-endian memory holds as R, G, B, A.
constexpr uint32_t ToRgba(Rgb6 c) {
  return 0xFF000000u | uint32_t{Expand6(c.b)} << 16 | uint32_t{Expand6(c.g)} << 8 |
         uint32_t{Expand6(c.r)};
}

// Writes the frame's width x height pixels into `out`. Allocates nothing.
inline void FrameToRgba(const Frame& frame, uint32_t* out) {
  std::array<uint32_t, 256> colours;
  for (size_t i = 0; i < colours.size(); ++i) colours[i] = ToRgba((*frame.palette)[i]);
  const size_t count = static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height);
  for (size_t i = 0; i < count; ++i) out[i] = colours[frame.pixels[i]];
}

}  // namespace fs::platform
