/*
 * Draws each sprite's box, direction, number and speed over a copy of the screen. Draw copies the
 * pixels and palette into the object, picks two palette entries for its colours, and paints
 * through Line and Label, which both end in Pixel. The frame it returns points into the object's
 * own buffers, so it holds until the next Draw or the end of the object. The frame passed in is
 * not changed.
 */
#include "platform/host/overlay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/font.h"
#include "platform/line_points.h"

namespace fs::platform {

namespace {

// Unit steps of the 360 compass degrees, made once: no trigonometry per frame.
struct Compass {
  // 361 entries, so that 360 has its own and needs no wrapping. Degree 0 points up and 90 to the
  // right; the cosine is negated because y grows downwards.
  std::array<float, 361> dx{};
  std::array<float, 361> dy{};
  Compass() {
    for (int d = 0; d <= 360; ++d) {
      const double radians = d * 3.14159265358979323846 / 180.0;
      dx[static_cast<size_t>(d)] = static_cast<float>(std::sin(radians));
      dy[static_cast<size_t>(d)] = static_cast<float>(-std::cos(radians));
    }
  }
};

// The sum of the differences of the three channels: cheap, and enough to rank palette entries.
int Distance(const Rgb6& a, const Rgb6& b) {
  return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

}  // namespace

Frame Overlay::Draw(const Frame& frame) {
  const SpriteProbe probe = GetSpriteProbe();
  // With no probe set the count is 0, and the other Draw still makes its copy but paints no
  // sprite.
  const size_t count = probe != nullptr ? probe(probed_.data(), probed_.size()) : 0;
  return Draw(frame, probed_.data(), count);
}

Frame Overlay::Draw(const Frame& frame, const ProbedSprite* sprites, size_t count) {
  // With nothing to draw on, the frame goes back as it came and the buffers keep their old
  // content.
  if (frame.pixels == nullptr || frame.palette == nullptr) return frame;
  width_ = frame.width;
  height_ = frame.height;
  const size_t size = static_cast<size_t>(width_) * static_cast<size_t>(height_);
  pixels_.assign(frame.pixels, frame.pixels + size);
  palette_ = *frame.palette;
  // Two entries no pixel uses take the overlay's colours, from the top down.
  std::array<bool, 256> used{};
  for (const uint8_t p : pixels_) used[p] = true;
  // -1 stays where the picture leaves no entry free. Changing an entry that no pixel uses cannot
  // alter the picture.
  int free_entries[2] = {-1, -1};
  for (int a = 255, found = 0; a >= 0 && found < 2; --a) {
    if (!used[static_cast<size_t>(a)]) free_entries[found++] = a;
  }
  // Used when the picture needs its entries: the closest existing colour stands in and the palette
  // is left alone. On a tie the lowest entry wins.
  auto nearest = [&](const Rgb6& colour) {
    int best = 0;
    for (int a = 1; a < 256; ++a) {
      if (Distance(palette_[static_cast<size_t>(a)], colour) <
          Distance(palette_[static_cast<size_t>(best)], colour)) {
        best = a;
      }
    }
    return static_cast<uint8_t>(best);
  };
  if (free_entries[0] >= 0) {
    ink_ = static_cast<uint8_t>(free_entries[0]);
    palette_[ink_] = kOverlayInk;
  } else {
    ink_ = nearest(kOverlayInk);
  }
  // Decided apart from the ink: with a single free entry the ink takes it, and the ground makes do
  // with the nearest colour.
  if (free_entries[1] >= 0) {
    ground_ = static_cast<uint8_t>(free_entries[1]);
    palette_[ground_] = kOverlayGround;
  } else {
    ground_ = nearest(kOverlayGround);
  }

  static const Compass compass;
  for (size_t i = 0; i < count; ++i) {
    const ProbedSprite& s = sprites[i];
    // The last column inside the sprite: x 10 and width 16 give 25.
    const int right = s.x + s.width - 1;
    const int bottom = s.y + s.height - 1;
    Line(s.x, s.y, right, s.y, ink_);
    Line(s.x, bottom, right, bottom, ink_);
    Line(s.x, s.y, s.x, bottom, ink_);
    Line(right, s.y, right, bottom, ink_);
    const int cx = s.x + s.width / 2;
    const int cy = s.y + s.height / 2;
    // Keeps a direction outside 0..360 from reading beyond the table; -5 is drawn as 0.
    const auto d = static_cast<size_t>(std::clamp(s.direction, 0, 360));
    // Reaches 6 pixels beyond half the longer side: a 16 x 16 sprite gets 14, so direction 90
    // draws from the centre to 14 pixels right of it.
    const float length = static_cast<float>(std::max(s.width, s.height) / 2 + 6);
    Line(cx, cy, cx + static_cast<int>(std::lround(compass.dx[d] * length)),
         cy + static_cast<int>(std::lround(compass.dy[d] * length)), ink_);
    char text[24];
    std::snprintf(text, sizeof text, "%d s%d", s.number, s.speed);
    // Above the box, or below it at the top of the screen.
    Label(s.x, s.y >= 9 ? s.y - 9 : bottom + 2, text);
  }
  return Frame{width_, height_, pixels_.data(), &palette_};
}

// The one place that clips: a sprite may hang over an edge, so lines and labels come here with
// points outside the screen.
void Overlay::Pixel(int x, int y, uint8_t a) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)] = a;
}

void Overlay::Line(int x1, int y1, int x2, int y2, uint8_t a) {
  ForEachLinePoint(x1, y1, x2, y2, [&](int x, int y) { Pixel(x, y, a); });
}

// The 8 x 8 font in the ink on the ground, so that a label reads on any picture.
void Overlay::Label(int x, int y, const char* text) {
  const Font& font = Font8x8();
  for (int i = 0; text[i] != '\0'; ++i) {
    // The glyphs lie one after another, `height` bytes each. The cast keeps a character above 127
    // from giving a negative offset.
    const uint8_t* glyph = font.glyphs + static_cast<unsigned char>(text[i]) * font.height;
    for (int row = 0; row < 8; ++row) {
      for (int col = 0; col < 8; ++col) {
        // The top bit is the leftmost pixel. Clear bits are painted too, which gives the label its
        // solid ground.
        Pixel(x + i * 8 + col, y + row, (glyph[row] & (0x80 >> col)) != 0 ? ink_ : ground_);
      }
    }
  }
}

}  // namespace fs::platform
