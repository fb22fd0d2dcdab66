// Screenshots as PNG files: 8-bit RGB at the screen's own resolution.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/backend.h"

namespace fs::platform {

// Writes the frame as an RGB PNG, each 6-bit component scaled to 8 bits (Expand6).
// false when the file cannot be written or the frame is empty.
bool WritePng(const std::string& path, const Frame& frame);

// An image read back: width x height pixels, three bytes (r, g, b) each, row-major.
struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;
  // The colour of one pixel as 0xRRGGBB.
  uint32_t At(int x, int y) const;
};

// Reads a PNG of any format as 8-bit RGB; nothing when it cannot be read.
std::optional<RgbImage> ReadPng(const std::string& path);

}  // namespace fs::platform
