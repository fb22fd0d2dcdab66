/*
 * Finds which parts of a frame changed and paints them, scaled, into a window. Update compares a
 * frame with its kept copy and returns rectangles in frame pixels; Cover and Draw place such
 * rectangles through edge tables that Configure computes, so Configure must come before both.
 * Neighbouring blocks share an edge in those tables, which leaves no gap or overlap between
 * rectangles drawn separately.
 */
#include "platform/host/frame_scale.h"

#include <algorithm>
#include <cstring>

namespace fs::platform {

PixelRect FitFourByThree(int width, int height) {
  PixelRect r{0, 0, std::max(width, 0), std::max(height, 0)};
  // Compares w / h with 4 / 3 without dividing: 1000 x 600 gives 3000 > 2400, so w becomes 800 and
  // x 100.
  if (r.w * 3 > r.h * 4) {
    r.w = r.h * 4 / 3;
    r.x = (width - r.w) / 2;
  } else {
    r.h = r.w * 3 / 4;
    r.y = (height - r.h) / 2;
  }
  return r;
}

const std::vector<PixelRect>& FrameChanges::Update(const Frame& frame) {
  bands_.clear();
  if (frame.pixels == nullptr || frame.palette == nullptr || frame.width <= 0 ||
      frame.height <= 0) {
    known_ = false;
    return bands_;
  }
  const size_t size = static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height);
  // A new palette can recolour pixels whose indices stay the same, which the row comparison below
  // would miss.
  if (!known_ || frame.width != width_ || frame.height != height_ ||
      std::memcmp(frame.palette->data(), palette_.data(), sizeof palette_) != 0) {
    pixels_.assign(frame.pixels, frame.pixels + size);
    palette_ = *frame.palette;
    width_ = frame.width;
    height_ = frame.height;
    known_ = true;
    bands_.push_back({0, 0, width_, height_});
    return bands_;
  }
  // A screen full of small changes would cost more in rectangles than in pixels: past
  // this many bands the last one grows down over the rest.
  constexpr size_t kMostBands = 16;
  const auto w = static_cast<size_t>(width_);
  bool in_band = false;
  for (int y = 0; y < height_; ++y) {
    uint8_t* old_row = pixels_.data() + static_cast<size_t>(y) * w;
    const uint8_t* new_row = frame.pixels + static_cast<size_t>(y) * w;
    if (std::memcmp(old_row, new_row, w) == 0) {
      in_band = false;
      continue;
    }
    // The rows are known to differ, so both scans stop inside the row.
    int left = 0;
    while (old_row[left] == new_row[left]) ++left;
    int right = width_ - 1;
    while (old_row[right] == new_row[right]) --right;
    std::memcpy(old_row + left, new_row + left, static_cast<size_t>(right - left + 1));
    if (!in_band && bands_.size() < kMostBands) {
      bands_.push_back({left, y, right - left + 1, 1});
    } else {
      PixelRect& band = bands_.back();
      const int x0 = std::min(band.x, left);
      const int x1 = std::max(band.x + band.w, right + 1);
      // Grows to hold both spans: {10, 5, 4, 1} joined by columns 8 to 11 of row 6 becomes {8, 5,
      // 6, 2}.
      band = {x0, band.y, x1 - x0, y - band.y + 1};
    }
    in_band = true;
  }
  return bands_;
}

// The result points into this object, so the next Update can change what it shows.
Frame FrameChanges::Last() const {
  if (!known_) return Frame{};
  return Frame{width_, height_, pixels_.data(), &palette_};
}

void NearestScaler::Configure(int width, int height, PixelRect target) {
  target_ = target;
  const auto starts = [](std::vector<int>& out, int from, int to) {
    out.resize(static_cast<size_t>(from) + 1);
    // Window pixel X shows frame pixel X * from / to: frame pixel c starts at the first
    // X that reaches it.
    for (int c = 0; c <= from; ++c) {
      // Rounds c * to / from up: 320 columns over 800 start at 0, 3, 5, 8, so blocks are 3 or 2
      // wide.
      out[static_cast<size_t>(c)] =
          static_cast<int>((static_cast<int64_t>(c) * to + from - 1) / std::max(from, 1));
    }
  };
  starts(xs_, std::max(width, 0), std::max(target.w, 0));
  starts(ys_, std::max(height, 0), std::max(target.h, 0));
}

PixelRect NearestScaler::Cover(PixelRect r) const {
  const auto x = [this](int c) { return xs_[static_cast<size_t>(c)]; };
  const auto y = [this](int c) { return ys_[static_cast<size_t>(c)]; };
  return {target_.x + x(r.x), target_.y + y(r.y), x(r.x + r.w) - x(r.x), y(r.y + r.h) - y(r.y)};
}

void NearestScaler::Draw(const Frame& frame, const std::array<uint32_t, 256>& colours, PixelRect r,
                         uint32_t* window, int pitch) const {
  if (frame.pixels == nullptr || window == nullptr) return;
  // The edge tables fit one frame size; with another, the lookups could run past their end.
  if (static_cast<size_t>(frame.width) + 1 != xs_.size() ||
      static_cast<size_t>(frame.height) + 1 != ys_.size()) {
    return;
  }
  const int* xs = xs_.data();
  const size_t span = static_cast<size_t>(xs[r.x + r.w] - xs[r.x]) * sizeof(uint32_t);
  for (int y = r.y; y < r.y + r.h; ++y) {
    const int top = target_.y + ys_[static_cast<size_t>(y)];
    const int bottom = target_.y + ys_[static_cast<size_t>(y) + 1];
    // When the target is lower than the frame, some frame rows own no window row.
    if (top == bottom) continue;
    uint32_t* out = window + static_cast<ptrdiff_t>(top) * pitch + target_.x;
    const uint8_t* in = frame.pixels + static_cast<ptrdiff_t>(y) * frame.width;
    for (int c = r.x; c < r.x + r.w; ++c) {
      const uint32_t colour = colours[in[c]];
      for (int x = xs[c]; x < xs[c + 1]; ++x) out[x] = colour;
    }
    // The first window row is finished, and the rest of the block repeats it.
    for (int row = top + 1; row < bottom; ++row) {
      std::memcpy(window + static_cast<ptrdiff_t>(row) * pitch + target_.x + xs[r.x], out + xs[r.x],
                  span);
    }
  }
}

}  // namespace fs::platform
