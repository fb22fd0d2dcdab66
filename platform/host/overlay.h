// The look inside a running game: over a copy of the screen, each active sprite's number
// and speed, the box of its image and its direction as a short line. Drawn by the host
// for the window (F9), the page and --overlay's shots and clips; the program's own screen
// is never touched, so PIXELCOLOUR, CHECKHIT and every frame stay as they are.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/backend.h"
#include "platform/sprite_probe.h"

namespace fs::platform {

// The overlay's colour (bright yellow) and the ground of its labels (black).
inline constexpr Rgb6 kOverlayInk{63, 63, 0};
inline constexpr Rgb6 kOverlayGround{0, 0, 0};

class Overlay {
 public:
  // The frame with the overlay of `sprites` drawn over it, in buffers of this object (valid
  // until the next call). The ink and the ground take palette entries the frame does not
  // use (the nearest colour when it uses all 256).
  Frame Draw(const Frame& frame, const ProbedSprite* sprites, size_t count);
  // The same with the sprites the library's probe reports (the frame as it is when none).
  Frame Draw(const Frame& frame);

 private:
  void Pixel(int x, int y, uint8_t a);
  void Line(int x1, int y1, int x2, int y2, uint8_t a);
  void Label(int x, int y, const char* text);

  int width_ = 0;
  int height_ = 0;
  std::vector<uint8_t> pixels_;
  std::array<Rgb6, 256> palette_{};
  uint8_t ink_ = 0;
  uint8_t ground_ = 0;
  std::array<ProbedSprite, 91> probed_{};
};

}  // namespace fs::platform
