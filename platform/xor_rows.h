// The exclusive-or kernels of PutImage, in a header so that the inline PutImage gets them
// written into its callers.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>

namespace fs::platform::detail {

// Exclusive-or of `rows` rows of W bytes, each row as whole 16-byte pieces and then its
// last bytes. Each piece of a row is loaded before the row's last bytes are stored: left
// free to reorder (with __restrict), the compiler stores the last byte before loading
// the piece beside it, and the processor then stalls on what it takes for an overlap.
template <int W>
inline void XorRows(uint8_t* target, const uint8_t* source, int rows, int stride) {
  constexpr int kPiece = 16;
  constexpr int kPieces = W / kPiece;
  for (int row = 0; row < rows; ++row) {
    std::array<std::array<uint8_t, kPiece>, kPieces> pieces;
    for (int p = 0; p < kPieces; ++p) {
      std::memcpy(pieces[p].data(), target + p * kPiece, kPiece);
      for (int i = 0; i < kPiece; ++i) pieces[p][i] ^= source[p * kPiece + i];
    }
    std::memcpy(target, pieces.data(), sizeof pieces);
    for (int col = kPieces * kPiece; col < W; ++col) target[col] ^= source[col];
    source += W;
    target += stride;
  }
}

// The same with the height and the screen's width known too, for the library's sprite
// blocks (17 x 13 on the 320-wide screen, 33 x 31 on the 640-wide one).
template <int W, int H, int Stride>
inline void XorBlock(uint8_t* target, const uint8_t* source) {
  if constexpr (H <= 16) {
    // Row by row in line: the loop's own counting is a good part of a small block's work.
#pragma GCC unroll 16
    for (int row = 0; row < H; ++row) {
      XorRows<W>(target + row * Stride, source + row * W, 1, Stride);
    }
  } else {
    XorRows<W>(target, source, H, Stride);
  }
}

// The bits of the text rows (cells 1 << Shift pixels high) that screen rows y..y+h-1 touch.
template <int Shift>
constexpr uint32_t TextRows(int y, int h) {
  return (uint32_t{2} << ((y + h - 1) >> Shift)) - (uint32_t{1} << (y >> Shift));
}

// TextRows of an H-row block at each y of an H-row screen, looked up instead of shifted.
template <int Shift, int H, int ScreenH>
inline constexpr auto kBlockTextRows = [] {
  std::array<uint32_t, ScreenH - H + 1> rows{};
  for (int y = 0; y <= ScreenH - H; ++y) rows[static_cast<size_t>(y)] = TextRows<Shift>(y, H);
  return rows;
}();

}  // namespace fs::platform::detail
