// What changed between two presented frames, and a nearest-neighbour scale of an indexed
// frame into a window's 32-bit pixels, so that a window redraws only what changed.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/backend.h"

namespace fs::platform {

struct PixelRect {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const PixelRect&) const = default;
};

// The largest 4:3 rectangle centred in a window of width x height pixels: both screen
// modes fill a 4:3 monitor, so 320 x 200 is shown taller than it is wide, as the VGA did.
PixelRect FitFourByThree(int width, int height);

// Remembers the last frame it saw and tells what differs in the next one.
class FrameChanges {
 public:
  // Bands of changed rows, each as wide as the columns that changed in it, in frame
  // pixels, top to bottom; the whole frame when its size or palette changed or after
  // Forget; nothing when the frame is the same. Remembers `frame`. Allocates only when
  // the frame grows.
  const std::vector<PixelRect>& Update(const Frame& frame);
  // The next Update reports the whole frame.
  void Forget() { known_ = false; }
  // The frame last seen, as kept here; a frame without pixels before the first.
  Frame Last() const;

 private:
  std::vector<uint8_t> pixels_;
  std::array<Rgb6, 256> palette_{};
  int width_ = 0;
  int height_ = 0;
  bool known_ = false;
  std::vector<PixelRect> bands_;
};

// Draws an indexed frame into a rectangle of a window, each frame pixel a block of whole
// window pixels (blocks differ by at most one pixel where the scale is not a whole number).
class NearestScaler {
 public:
  // A frame of width x height pixels shown in `target` (window pixels).
  void Configure(int width, int height, PixelRect target);
  // The window pixels that frame rectangle `r` covers.
  PixelRect Cover(PixelRect r) const;
  // Draws frame rectangle `r` through `colours` (palette index -> window pixel) into the
  // window's pixels, whose rows are `pitch` pixels apart. Allocates nothing.
  void Draw(const Frame& frame, const std::array<uint32_t, 256>& colours, PixelRect r,
            uint32_t* window, int pitch) const;

 private:
  // xs_[c] is the first window column of frame column c, xs_[width] the target's width;
  // ys_ the same for rows. Both relative to the target.
  std::vector<int> xs_;
  std::vector<int> ys_;
  PixelRect target_;
};

}  // namespace fs::platform
