// The image blocks of GetImage and PutImage and the forms of a line: the screen's types,
// apart from its operations (screen.h) so that the machine can hold them.
#pragma once

#include <array>
#include <cstdint>

namespace fs::platform {

// A rectangle of attributes taken by GetImage. Empty (width 0) until captured.
struct ImageBlock {
  static constexpr int kMaxWidth = 33;
  static constexpr int kMaxHeight = 31;
  int16_t width = 0;
  int16_t height = 0;
  std::array<uint8_t, kMaxWidth * kMaxHeight> data{};
  bool empty() const { return width == 0; }
};

// A block and the place PutImage puts it at, for PutImages.
struct PlacedImage {
  int x, y;
  const ImageBlock* block;
};

enum class LineForm { kLine, kBox, kFilledBox };

}  // namespace fs::platform
