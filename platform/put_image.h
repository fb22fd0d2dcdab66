// PutImage's common case, written into its callers: the library's sprite blocks put with
// straight-line code. Only screen.cpp includes it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/machine.h"
#include "platform/xor_rows.h"

namespace fs::platform {

// A due tick takes the whole put with it, so the block is drawn on one path or the other, not
// both.
inline void Machine::PutImage(int x, int y, const ImageBlock& block) {
  if (TickDue()) [[unlikely]] {
    TickAndPutImage(x, y, block);
    return;
  }
  PutImageNow(x, y, block);
}

// A false result means no pixel was touched, so PutAnyImage starts from an unchanged screen.
inline void Machine::PutImageNow(int x, int y, const ImageBlock& block) {
  if (PutSpriteBlock(x, y, block, text_.drawn_over)) [[likely]] {
    screen_.dirty = true;
    return;
  }
  PutAnyImage(x, y, block);
}

// The two cases need different screen widths, so at most one can match a block.
inline bool Machine::PutSpriteBlock(int x, int y, const ImageBlock& block, uint32_t& rows) {
  return PutFixedBlock<17, 13, 320, 200, 3>(x, y, block, rows) ||
         PutFixedBlock<33, 31, 640, 480, 4>(x, y, block, rows);
}

// As unsigned, a negative coordinate becomes huge, so one comparison checks both ends: a block 17
// wide on 320 fits at x from 0 to 303.
template <int W, int H, int ScreenW, int ScreenH>
inline bool Machine::IsFixedBlock(int x, int y, const ImageBlock& block) const noexcept {
  return block.width == W && block.height == H && screen_.width == ScreenW &&
         static_cast<unsigned>(x) <= ScreenW - W && static_cast<unsigned>(y) <= ScreenH - H;
}

template <int W, int H, int ScreenW, int ScreenH, int CellShift>
inline bool Machine::PutFixedBlock(int x, int y, const ImageBlock& block, uint32_t& rows) noexcept {
  if (!IsFixedBlock<W, H, ScreenW, ScreenH>(x, y, block)) return false;
  // Valid only after the check above, since y indexes the table; OR keeps the rows already marked.
  rows |= detail::kBlockTextRows<CellShift, H, ScreenH>[static_cast<size_t>(y)];
  detail::XorBlock<W, H, ScreenW>(&screen_.pixels[static_cast<size_t>(y * ScreenW + x)],
                                  block.data.data());
  return true;
}

}  // namespace fs::platform
