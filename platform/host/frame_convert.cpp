/*
 * Converts an indexed frame to 32-bit pixels, turning the 256 palette entries into colours once so
 * that each pixel costs one lookup.
 */
#include "platform/host/frame_convert.h"

#include <array>

namespace fs::platform {

void FrameToArgb(const Frame& frame, uint32_t* out, int pitch) {
  if (frame.pixels == nullptr || frame.palette == nullptr || out == nullptr) return;
  std::array<uint32_t, 256> colours;
  for (size_t i = 0; i < colours.size(); ++i) colours[i] = ToArgb((*frame.palette)[i]);
  const uint8_t* in = frame.pixels;
  for (int y = 0; y < frame.height; ++y) {
    // Widened before multiplying, so that y * pitch cannot overflow an int.
    uint32_t* row = out + static_cast<ptrdiff_t>(y) * pitch;
    for (int x = 0; x < frame.width; ++x) row[x] = colours[in[x]];
    in += frame.width;
  }
}

}  // namespace fs::platform
