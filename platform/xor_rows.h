// The exclusive-or kernels of PutImage, in a header so that the inline PutImage gets them
// written into its callers.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>

#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#endif

namespace fs::platform::detail {

#if defined(__GNUC__) && (defined(__SSE2__) || defined(__ARM_NEON) || defined(__wasm_simd128__))
// A 16-byte vector. Written as two separate 16-byte pieces, a row compiles to the same
// instructions whatever the target: one 32-byte piece becomes byte inserts or two stores
// read back as one load (a stall on every row) on some.
using Piece = uint8_t __attribute__((vector_size(16)));

inline Piece LoadPiece(const uint8_t* p) {
  Piece piece;
  std::memcpy(&piece, p, sizeof piece);
  return piece;
}
inline void StorePiece(uint8_t* p, Piece piece) { std::memcpy(p, &piece, sizeof piece); }

// Exclusive-or of `rows` rows of W bytes, each row as whole 16-byte pieces and then its
// last bytes. All of a row is loaded before any of it is stored: a last byte stored first
// makes the processor stall on the piece beside it, which it takes for an overlap.
template <int W>
inline void XorRows(uint8_t* target, const uint8_t* source, int rows, int stride) {
  constexpr int kPieces = W / 16;
  constexpr int kRest = W - kPieces * 16;
  static_assert(kPieces <= 2 && kRest <= 1, "a sprite block's row");
  for (int row = 0; row < rows; ++row) {
    Piece first = LoadPiece(target) ^ LoadPiece(source);
    Piece second{};
    if constexpr (kPieces == 2) second = LoadPiece(target + 16) ^ LoadPiece(source + 16);
    if constexpr (kPieces == 1) {
      // One piece: stored first, the last byte then combined in place (one instruction).
      StorePiece(target, first);
      target[W - 1] ^= source[W - 1];
    } else {
      const auto last = static_cast<uint8_t>(target[W - 1] ^ source[W - 1]);
      StorePiece(target, first);
      StorePiece(target + 16, second);
      target[W - 1] = last;
    }
    source += W;
    target += stride;
  }
}
#else
// Exclusive-or of `rows` rows of W bytes, all of a row loaded before any of it is stored.
template <int W>
inline void XorRows(uint8_t* target, const uint8_t* source, int rows, int stride) {
  for (int row = 0; row < rows; ++row) {
    std::array<uint8_t, W> bytes;
    std::memcpy(bytes.data(), target, W);
    for (int i = 0; i < W; ++i) bytes[static_cast<size_t>(i)] ^= source[i];
    std::memcpy(target, bytes.data(), W);
    source += W;
    target += stride;
  }
}
#endif

#if defined(__GNUC__) && defined(__x86_64__)
#define FS_WIDE_ROWS 1
// XorRows of rows of 33 bytes as one 32-byte piece and the last byte, for a processor
// with AVX2 (the caller makes sure): the 640-wide screen's sprite blocks.
[[gnu::target("avx2")]] inline void XorWideRows(uint8_t* target, const uint8_t* source, int rows,
                                                int stride) {
  for (int row = 0; row < rows; ++row) {
    const __m256i piece =
        _mm256_xor_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(target)),
                         _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source)));
    const auto last = static_cast<uint8_t>(target[32] ^ source[32]);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(target), piece);
    target[32] = last;
    source += 33;
    target += stride;
  }
}
#endif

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
