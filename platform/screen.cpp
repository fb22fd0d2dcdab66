/*
 * Keeps the screen as one byte per pixel, row after row, with a 6-bit palette beside it, and
 * carries out the drawing statements on that array. The free functions at the end forward to the
 * current Machine, whose methods change the pixels. Drawing also sets a dirty flag and marks, one
 * bit per text row, which rows of text it went over. Statements count against a poll counter, and
 * reaching its limit means a look at the backend. Image puts therefore have quick paths for runs
 * known to stay below that limit, and a general path for other sizes and for errors.
 */
#include "platform/screen.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/errors.h"
#include "platform/line_points.h"
#include "platform/machine.h"
#include "platform/put_image.h"
#include "platform/xor_rows.h"

namespace fs::platform {

namespace {

// Whether the processor has AVX2, for PutWideBlocks.
bool HasWideRows() noexcept {
#if FS_WIDE_ROWS
  // The processor is asked once, at the first call; later calls reuse the answer.
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
#else
  return false;
#endif
}

// Red, green and blue, each 0 to 63. Attribute 6 breaks the pattern: its green is 21 instead of
// 42, which makes it brown and not dark yellow.
constexpr uint8_t kSixteen[16][3] = {{0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},
                                     {42, 0, 0},   {42, 0, 42},  {42, 21, 0},  {42, 42, 42},
                                     {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
                                     {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};

constexpr uint8_t kGreys[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};

struct Ring {
  uint8_t steps[5];  // lo .. hi
};
// Three groups of three rings: the groups fall in brightness (hi is 63, 28, then 16), and within a
// group lo rises towards hi, so the colours grow paler.
constexpr Ring kRings[9] = {{{0, 16, 31, 47, 63}}, {{31, 39, 47, 55, 63}}, {{45, 49, 54, 58, 63}},
                            {{0, 7, 14, 21, 28}},  {{14, 17, 21, 24, 28}}, {{20, 22, 24, 26, 28}},
                            {{0, 4, 8, 12, 16}},   {{8, 10, 12, 14, 16}},  {{11, 12, 13, 15, 16}}};

// The first 16 attributes are the same in both modes. Mode 13 goes on with 16 greys (16 to 31) and
// nine rings of 24 hues (32 to 247); whatever is left gets an empty colour.
Rgb6 DefaultColour(int mode, int attribute) {
  if (attribute < 16) {
    return {kSixteen[attribute][0], kSixteen[attribute][1], kSixteen[attribute][2]};
  }
  // The bound of 248 also protects kRings: attribute 247 gives (247 - 32) / 24 = 8, the last ring.
  if (mode != 13 || attribute >= 248) return {};
  if (attribute < 32)
    return {kGreys[attribute - 16], kGreys[attribute - 16], kGreys[attribute - 16]};
  // Each ring of 24 hues starts at blue and walks the colour wheel in six legs of four
  // steps: red rises, blue falls, green rises, red falls, blue rises, green falls.
  const Ring& ring = kRings[(attribute - 32) / 24];
  // Attribute 37 is hue 5 of ring 0, so leg 1 and step 1: blue has fallen to steps[3], and the
  // colour is {63, 0, 47}.
  const int hue = (attribute - 32) % 24;
  const int leg = hue / 4;
  const int step = hue % 4;
  const uint8_t lo = ring.steps[0];
  const uint8_t hi = ring.steps[4];
  const uint8_t up = ring.steps[step];
  // Reads the same steps backwards, so a falling component mirrors a rising one. Step 0 gives hi,
  // and lo is first reached by the next leg.
  const uint8_t down = ring.steps[4 - step];
  switch (leg) {
    case 0:
      return {up, lo, hi};
    case 1:
      return {hi, lo, down};
    case 2:
      return {hi, up, lo};
    case 3:
      return {down, hi, lo};
    case 4:
      return {lo, hi, up};
    default:
      return {lo, down, hi};
  }
}

// The inverse of the split in SetPalette: {63, 0, 47} packs to 63 + 47 * 65536 = 3080255.
long Pack(Rgb6 c) { return c.r + 256L * c.g + 65536L * c.b; }

}  // namespace

long DefaultPalette(int mode, int attribute) {
  if (attribute < 0 || attribute > 255) return 0;
  return Pack(DefaultColour(mode, attribute));
}

void Machine::SetMode(int mode) {
  Tick();
  if (mode != 12 && mode != 13) RaiseRuntimeError(kIllegalFunctionCall);
  // Comes after the tick and the check, so repeating the mode in force still counts as a statement
  // but keeps picture, cursor and palette.
  if (mode == screen_.mode) return;
  screen_.mode = mode;
  screen_.width = mode == 12 ? 640 : 320;
  screen_.height = mode == 12 ? 480 : 200;
  text_.cell_height = mode == 12 ? 16 : 8;
  // The shift must stay the base-2 logarithm of cell_height (16 is 1 << 4, 8 is 1 << 3), because
  // pixel lines are turned into text rows by shifting.
  text_.cell_shift = mode == 12 ? 4 : 3;
  // Wipes the whole storage, not just the new mode's part, so nothing drawn in the larger mode
  // remains behind the smaller one.
  screen_.pixels.fill(0);
  DrawnOverAll();
  text_.cursor_row = text_.cursor_col = 1;
  for (int a = 0; a < 256; ++a) screen_.palette[static_cast<size_t>(a)] = DefaultColour(mode, a);
  screen_.dirty = true;
}

void Machine::ClearScreen() {
  Tick();
  // Only the part the mode uses is cleared: 64000 bytes in mode 13, 307200 in mode 12. The palette
  // stays as it is.
  std::fill_n(screen_.pixels.begin(), screen_.width * screen_.height, uint8_t{0});
  DrawnOverAll();
  text_.cursor_row = text_.cursor_col = 1;
  screen_.dirty = true;
}

void Machine::SetPalette(int attribute, long rgb) {
  Tick();
  const int attributes = screen_.mode == 12 ? 16 : 256;
  // The mask leaves any bit above the low six of each byte, so one test covers all three
  // components: a red of 64 is 0x40 and is refused. Negative values are refused separately.
  if (attribute < 0 || attribute >= attributes || rgb < 0 || (rgb & ~0x3F3F3FL) != 0) {
    RaiseRuntimeError(kIllegalFunctionCall);
  }
  screen_.palette[static_cast<size_t>(attribute)] = {static_cast<uint8_t>(rgb & 0xFF),
                                                     static_cast<uint8_t>((rgb >> 8) & 0xFF),
                                                     static_cast<uint8_t>((rgb >> 16) & 0xFF)};
  screen_.dirty = true;
}

void Machine::ResetPalette() {
  Tick();
  for (int a = 0; a < 256; ++a)
    screen_.palette[static_cast<size_t>(a)] = DefaultColour(screen_.mode, a);
  screen_.dirty = true;
}

long Machine::GetPalette(int attribute) const {
  if (attribute < 0 || attribute > 255) return -1;
  return Pack(screen_.palette[static_cast<size_t>(attribute)]);
}

// The tick comes before the bounds test, so a point off the screen still counts as a statement.
void Machine::SetPixel(int x, int y, int attribute) {
  Tick();
  if (x < 0 || y < 0 || x >= screen_.width || y >= screen_.height) return;
  // A 16-colour screen keeps the low four bits, as the VGA's planes do.
  const int mask = screen_.mode == 12 ? 15 : 255;
  screen_.pixels[static_cast<size_t>(y * screen_.width + x)] =
      static_cast<uint8_t>(attribute & mask);
  text_.drawn_over |= uint32_t{1} << (y >> text_.cell_shift);
  screen_.dirty = true;
}

int Machine::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= screen_.width || y >= screen_.height) return -1;
  return screen_.pixels[static_cast<size_t>(y * screen_.width + x)];
}

// Clips point by point for lines and outlines, but cuts a filled box to the screen beforehand. The
// marked text rows cover the whole vertical span of the shape, even where its points fall beside
// the screen.
void Machine::DrawLine(int x1, int y1, int x2, int y2, int attribute, LineForm form) {
  Tick();
  const int mask = screen_.mode == 12 ? 15 : 255;
  const auto colour = static_cast<uint8_t>(attribute & mask);
  auto plot = [&](int x, int y) {
    if (x >= 0 && y >= 0 && x < screen_.width && y < screen_.height) {
      screen_.pixels[static_cast<size_t>(y * screen_.width + x)] = colour;
    }
  };
  DrawnOver(std::min(y1, y2), std::max(y1, y2));
  screen_.dirty = true;
  if (form == LineForm::kFilledBox) {
    // A box wholly off the screen ends up with left > right or top > bottom, so the loops below do
    // nothing.
    const int left = std::max(std::min(x1, x2), 0);
    const int right = std::min(std::max(x1, x2), screen_.width - 1);
    const int top = std::max(std::min(y1, y2), 0);
    const int bottom = std::min(std::max(y1, y2), screen_.height - 1);
    for (int y = top; y <= bottom; ++y) {
      for (int x = left; x <= right; ++x)
        screen_.pixels[static_cast<size_t>(y * screen_.width + x)] = colour;
    }
    return;
  }
  if (form == LineForm::kBox) {
    // Corners are plotted more than once, which is harmless because plot stores the colour and
    // does not combine it.
    for (int x = std::min(x1, x2); x <= std::max(x1, x2); ++x) {
      plot(x, y1);
      plot(x, y2);
    }
    for (int y = std::min(y1, y2); y <= std::max(y1, y2); ++y) {
      plot(x1, y);
      plot(x2, y);
    }
    return;
  }
  ForEachLinePoint(x1, y1, x2, y2, plot);
}

void Machine::GetImage(int x1, int y1, int x2, int y2, ImageBlock& block) const {
  const int left = std::min(x1, x2);
  const int top = std::min(y1, y2);
  // Both corners belong to the rectangle, hence the + 1: columns 10 and 26 give a width of 17.
  const int w = std::abs(x2 - x1) + 1;
  const int h = std::abs(y2 - y1) + 1;
  // Tested before the block is touched, so a refused rectangle leaves its old contents.
  if (left < 0 || top < 0 || left + w > screen_.width || top + h > screen_.height ||
      w > ImageBlock::kMaxWidth || h > ImageBlock::kMaxHeight) {
    RaiseRuntimeError(kIllegalFunctionCall);
  }
  block.width = static_cast<int16_t>(w);
  block.height = static_cast<int16_t>(h);
  for (int y = 0; y < h; ++y) {
    const uint8_t* row = &screen_.pixels[static_cast<size_t>((top + y) * screen_.width + left)];
    // Rows are packed w bytes apart, without padding to the maximum width; XorAnyBlock steps
    // through the source in the same way.
    std::copy(row, row + w, block.data.begin() + y * w);
  }
}

void Machine::DrawnOver(int top, int bottom) {
  top = std::max(top, 0);
  bottom = std::min(bottom, screen_.height - 1);
  // After clamping, a span wholly above or below the screen has top > bottom; leaving here keeps
  // the height below at least 1.
  if (top > bottom) return;
  const int h = bottom - top + 1;
  text_.drawn_over |=
      text_.cell_shift == 3 ? detail::TextRows<3>(top, h) : detail::TextRows<4>(top, h);
}

// Out of line, so that the common case below needs no registers saved around a call.
[[gnu::noinline]] void Machine::TickAndPutImage(int x, int y, const ImageBlock& block) {
  // The tick's work is done first, so a look at the backend comes before this put changes any
  // pixel.
  TickWork();
  PutImageNow(x, y, block);
}

// Makes puts until the count, the list or the run of fixed-size blocks ends. With a limit of 100
// and a counter of 97, two puts are allowed: they bring the counter to 99, one short of a look.
size_t Machine::PutQuietImages(std::span<const PlacedImage> puts) noexcept {
  // Puts that raise no tick: their count is known before the first.
  const int quiet = poll_.limit - 1 - poll_.counter;
  // Also keeps a negative number from becoming a huge size_t in the next step.
  if (quiet <= 0) return 0;
  const size_t to = std::min(static_cast<size_t>(quiet), puts.size());
  size_t made = 0;
  if (screen_.width == 320) {
    made = PutFixedBlocks<17, 13, 320, 200, 3>(puts, 0, to);
  } else if (screen_.width == 640) {
    made = HasWideRows() ? PutWideBlocks(puts, 0, to)
                         : PutFixedBlocks<33, 31, 640, 480, 4>(puts, 0, to);
  }
  if (made > 0) {
    // One addition stands for a tick per put. The helpers start at index 0, so the index they
    // return is also the number of puts made.
    poll_.counter += static_cast<int>(made);
    screen_.dirty = true;
  }
  return made;
}

void Machine::PutImageTwice(int x, int y, const ImageBlock& block) {
  // The two exclusive-ors cancel: with no look at the backend at either put (the count
  // stays below the limit), only the count and the text rows drawn over are left.
  if (poll_.counter + 2 < poll_.limit) {
    uint32_t rows = 0;
    if (IsFixedBlock<17, 13, 320, 200>(x, y, block)) {
      rows = detail::kBlockTextRows<3, 13, 200>[static_cast<size_t>(y)];
    } else if (IsFixedBlock<33, 31, 640, 480>(x, y, block)) {
      rows = detail::kBlockTextRows<4, 31, 480>[static_cast<size_t>(y)];
    }
    // Zero means that neither fixed size matched. Such a block goes through two real puts, which
    // also raise any error it deserves.
    if (rows != 0) {
      poll_.counter += 2;
      text_.drawn_over |= rows;
      screen_.dirty = true;
      return;
    }
  }
  PutImage(x, y, block);
  PutImage(x, y, block);
}

// Alternates between a quiet run and one ordinary PutImage for the block that stopped it. That
// single put guarantees progress when the run makes none, and it is where ticks with work and
// errors happen.
void Machine::PutImages(std::span<const PlacedImage> puts) {
  size_t i = 0;
  const size_t n = puts.size();
  while (i < n) {
    i += PutQuietImages(puts.subspan(i));
    // The quiet run may have finished the list, and puts[i] would then be past its end.
    if (i == n) break;
    const PlacedImage& put = puts[i++];
    PutImage(put.x, put.y, *put.block);
  }
}

template <int W, int H, int ScreenW, int ScreenH, int CellShift>
size_t Machine::PutFixedBlocks(std::span<const PlacedImage> puts, size_t from, size_t to) noexcept {
  // Text rows are gathered in a local and merged into text_ once after the loop, which spares a
  // write to the shared mask at each put.
  uint32_t rows = 0;
  size_t i = from;
  while (i < to && PutFixedBlock<W, H, ScreenW, ScreenH, CellShift>(puts[i].x, puts[i].y,
                                                                    *puts[i].block, rows)) {
    ++i;
  }
  text_.drawn_over |= rows;
  return i;
}

#if FS_WIDE_ROWS
// This function alone is built with AVX2 instructions, so call it only when HasWideRows() is true;
// a processor without them would stop at an illegal instruction.
[[gnu::target("avx2")]] size_t Machine::PutWideBlocks(std::span<const PlacedImage> puts,
                                                      size_t from, size_t to) noexcept {
  uint32_t rows = 0;
  size_t i = from;
  for (; i < to; ++i) {
    const PlacedImage& put = puts[i];
    // Must come before the table lookup and the pixel address, which both rely on the position
    // having been accepted.
    if (!IsFixedBlock<33, 31, 640, 480>(put.x, put.y, *put.block)) break;
    rows |= detail::kBlockTextRows<4, 31, 480>[static_cast<size_t>(put.y)];
    detail::XorWideRows(&screen_.pixels[static_cast<size_t>(put.y * 640 + put.x)],
                        put.block->data.data(), 31, 640);
  }
  text_.drawn_over |= rows;
  return i;
}
#else
// Needed so that the call in PutQuietImages builds; HasWideRows() is false in this configuration,
// so that call is not taken.
size_t Machine::PutWideBlocks(std::span<const PlacedImage> puts, size_t from, size_t to) noexcept {
  return PutFixedBlocks<33, 31, 640, 480, 4>(puts, from, to);
}
#endif

[[gnu::noinline]] void Machine::PutAnyImage(int x, int y, const ImageBlock& block) {
  const int w = block.width;
  const int h = block.height;
  // A block is never clipped: it is refused whole, before the dirty flag, the text rows or a pixel
  // changes.
  if (block.empty() || x < 0 || y < 0 || x + w > screen_.width || y + h > screen_.height) {
    RaiseRuntimeError(kIllegalFunctionCall);
  }
  screen_.dirty = true;
  if (h > 0)
    text_.drawn_over |=
        text_.cell_shift == 3 ? detail::TextRows<3>(y, h) : detail::TextRows<4>(y, h);
  XorAnyBlock(&screen_.pixels[static_cast<size_t>(y * screen_.width + x)], block.data.data(), w, h);
}

void Machine::XorAnyBlock(uint8_t* target, const uint8_t* source, int w, int h) {
  const int stride = screen_.width;
  // The two common widths are passed as template arguments, so their row loops have a fixed
  // length; the result is the same as that of the general loop.
  if (w == 17) {
    detail::XorRows<17>(target, source, h, stride);
  } else if (w == 33) {
    detail::XorRows<33>(target, source, h, stride);
  } else {
    // The block never lies inside the screen's storage: telling the compiler so lets it
    // combine whole rows of any width without checking for overlap on every row.
    const uint8_t* __restrict from = source;
    uint8_t* __restrict to = target;
    for (int row = 0; row < h; ++row) {
      for (int col = 0; col < w; ++col) to[col] ^= from[col];
      from += w;
      to += stride;
    }
  }
}

// --- the operations on the current machine ---------------------------------------

void SetMode(int mode) { Machine::Current().SetMode(mode); }
int CurrentMode() { return Machine::Current().mode(); }
int ScreenWidth() { return Machine::Current().width(); }
int ScreenHeight() { return Machine::Current().height(); }
void ClearScreen() { Machine::Current().ClearScreen(); }
void SetPalette(int attribute, long rgb) { Machine::Current().SetPalette(attribute, rgb); }
void ResetPalette() { Machine::Current().ResetPalette(); }
long GetPalette(int attribute) { return Machine::Current().GetPalette(attribute); }
void SetPixel(int x, int y, int attribute) { Machine::Current().SetPixel(x, y, attribute); }
int GetPixel(int x, int y) {
  Machine& machine = Machine::Current();
  // Machine::GetPixel is const and does not tick, so the statement is counted here; GetImage below
  // does the same.
  machine.Tick();
  return machine.GetPixel(x, y);
}
void DrawLine(int x1, int y1, int x2, int y2, int attribute, LineForm form) {
  Machine::Current().DrawLine(x1, y1, x2, y2, attribute, form);
}
void GetImage(int x1, int y1, int x2, int y2, ImageBlock& block) {
  Machine& machine = Machine::Current();
  machine.Tick();
  machine.GetImage(x1, y1, x2, y2, block);
}
void PutImage(int x, int y, const ImageBlock& block) { Machine::Current().PutImage(x, y, block); }
void PutImageTwice(int x, int y, const ImageBlock& block) {
  Machine::Current().PutImageTwice(x, y, block);
}
void PutImages(std::span<const PlacedImage> puts) { Machine::Current().PutImages(puts); }
size_t PutQuietImages(std::span<const PlacedImage> puts) noexcept {
  // Running() may give null, unlike the reference other calls take from Current(). Returning 0
  // leaves the whole list to PutImages.
  Machine* machine = Machine::Running();
  return machine != nullptr ? machine->PutQuietImages(puts) : 0;
}

}  // namespace fs::platform
