#include "platform/text.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "platform/errors.h"
#include "platform/font.h"
#include "platform/machine.h"
#include "platform/number_text.h"

namespace fs::platform {

namespace {
constexpr uint8_t kTextAttribute = 15;
constexpr uint16_t kEnter = 13;
constexpr uint16_t kBackspace = 8;

// The 8 pixels of every glyph row pattern: bit 7 is the leftmost pixel.
using PixelRow = std::array<uint8_t, 8>;
constexpr std::array<PixelRow, 256> kGlyphRows = [] {
  std::array<PixelRow, 256> rows{};
  for (int bits = 0; bits < 256; ++bits) {
    for (int x = 0; x < 8; ++x) {
      rows[static_cast<size_t>(bits)][static_cast<size_t>(x)] =
          (bits & (0x80 >> x)) != 0 ? kTextAttribute : uint8_t{0};
    }
  }
  return rows;
}();
}  // namespace

void Machine::Locate(int row, int col) {
  Tick();
  if (row < 1 || row > text_rows() || col < 1 || col > text_columns()) {
    RaiseRuntimeError(kIllegalFunctionCall);
  }
  cursor_row_ = row;
  cursor_col_ = col;
}

void Machine::ScrollUp() {
  const int band = cell_height_ * width_;
  const int total = width_ * height_;
  std::copy(pixels_.begin() + band, pixels_.begin() + total, pixels_.begin());
  std::fill(pixels_.begin() + (total - band), pixels_.begin() + total, uint8_t{0});
  // The cells move up with their pixels; the new bottom row is not known.
  const int columns = text_columns();
  const int rows = text_rows();
  std::copy(cells_.begin() + columns, cells_.begin() + rows * columns, cells_.begin());
  drawn_over_ = (drawn_over_ >> 1) | (uint32_t{1} << (rows - 1));
  dirty_ = true;
}

void Machine::NewLine() {
  cursor_col_ = 1;
  if (cursor_row_ >= text_rows()) {
    ScrollUp();
    cursor_row_ = text_rows();
  } else {
    ++cursor_row_;
  }
}

void Machine::PutText(std::string_view text) {
  if (text.empty()) return;
  // Marked even when every cell already shows its character, as when each was drawn.
  dirty_ = true;
  while (!text.empty()) {
    // Choice: the wrap after the last column is taken lazily, when the next character
    // comes, so a full-width line followed by a new line does not leave an empty row.
    if (cursor_col_ > text_columns()) NewLine();
    const int text_row = cursor_row_ - 1;
    const uint32_t row_bit = uint32_t{1} << text_row;
    uint16_t* const row_cells = &cells_[static_cast<size_t>(text_row * text_columns())];
    if ((drawn_over_ & row_bit) != 0) {
      std::fill_n(row_cells, text_columns(), kUnknownCell);
      drawn_over_ &= ~row_bit;
    }
    // The characters that go on this row.
    const size_t run = std::min(text.size(), static_cast<size_t>(text_columns() - cursor_col_ + 1));
    const Font& font = mode_ == 12 ? Font8x16() : Font8x8();
    uint8_t* const band = &pixels_[static_cast<size_t>(text_row * cell_height_ * width_)];
    for (size_t i = 0; i < run; ++i) {
      const auto c = static_cast<unsigned char>(text[i]);
      const int col = cursor_col_ - 1 + static_cast<int>(i);
      // A status line written every frame mostly writes what is there already.
      if (row_cells[col] == c) continue;
      row_cells[col] = c;
      const uint8_t* glyph = font.glyphs + c * font.height;
      uint8_t* row = band + col * 8;
      for (int y = 0; y < cell_height_; ++y, row += width_) {
        const uint8_t bits = y < font.height ? glyph[y] : 0;
        std::memcpy(row, kGlyphRows[bits].data(), sizeof(PixelRow));
      }
    }
    cursor_col_ += static_cast<int>(run);
    text.remove_prefix(run);
  }
}

void Machine::PutChar(unsigned char c) {
  const char one = static_cast<char>(c);
  PutText(std::string_view(&one, 1));
}

void Machine::Print(std::string_view text, bool newline) {
  Tick();
  PutText(text);
  if (newline) NewLine();
}

void Machine::DrawCursor(bool on) {
  if (cursor_col_ > text_columns()) return;
  const int row = cursor_row_;
  const int col = cursor_col_;
  PutChar(on ? '_' : ' ');
  cursor_row_ = row;
  cursor_col_ = col;
}

std::string Machine::InputLine(std::string_view prompt, int rows) {
  Tick();
  Print(prompt, false);
  Print("? ", false);
  const int first_row = cursor_row_;
  const int last_row = std::clamp(first_row + rows - 1, first_row, text_rows());
  std::string line;
  struct InputScope {
    bool& flag;
    explicit InputScope(bool& f) : flag(f) { flag = true; }
    ~InputScope() { flag = false; }
  } scope(in_input_line_);
  for (;;) {
    DrawCursor(true);
    const std::string key = WaitKey();
    DrawCursor(false);
    if (key.size() != 1) continue;  // extended keys do not edit the line
    const auto code = static_cast<unsigned char>(key[0]);
    if (code == kEnter) break;
    if (code == kBackspace) {
      if (!line.empty() && cursor_col_ > 1) {
        line.pop_back();
        --cursor_col_;
      } else if (!line.empty() && cursor_row_ > first_row) {
        line.pop_back();
        --cursor_row_;
        cursor_col_ = text_columns();
      }
      continue;
    }
    if (code < 32) continue;
    // Choice: on its last row the answer stops short of the last column, which keeps the
    // cursor; on an earlier row it runs on to the next row at once, cursor and all.
    if (cursor_row_ >= last_row && cursor_col_ >= text_columns()) continue;
    line += key;
    PutChar(code);
    if (cursor_row_ < last_row && cursor_col_ > text_columns()) {
      cursor_col_ = 1;
      ++cursor_row_;
    }
  }
  NewLine();
  bool watched_key_pressed = false;
  for (const auto& k : function_keys_) watched_key_pressed |= k.pressed && k.watched;
  in_input_line_ = false;
  if (watched_key_pressed) {
    // The watched key's handler runs now that the line is ended; the line is dropped.
    DeliverEvents();
    return {};
  }
  return line;
}

int Machine::InputInteger(std::string_view prompt) {
  for (;;) {
    const std::string line = InputLine(prompt);
    const std::optional<double> value = ParseNumber(line);
    if (!value) {
      Print("Redo from start", true);
      continue;
    }
    // As INPUT into an integer variable: a fraction is rounded, half to even.
    const double rounded = std::nearbyint(*value);
    if (rounded < -32768.0 || rounded > 32767.0) {
      Print("Overflow", true);
      continue;
    }
    return static_cast<int>(rounded);
  }
}

void Locate(int row, int col) { Machine::Current().Locate(row, col); }
int CursorRow() { return Machine::Current().cursor_row(); }
int CursorCol() {
  const Machine& machine = Machine::Current();
  return std::min(machine.cursor_col(), machine.text_columns());
}
int TextColumns() { return Machine::Current().text_columns(); }
int TextRows() { return Machine::Current().text_rows(); }
void Print(std::string_view text, bool newline) { Machine::Current().Print(text, newline); }
std::string InputLine(std::string_view prompt) { return Machine::Current().InputLine(prompt); }
std::string InputLine(std::string_view prompt, int rows) {
  return Machine::Current().InputLine(prompt, rows);
}
int InputInteger(std::string_view prompt) { return Machine::Current().InputInteger(prompt); }

}  // namespace fs::platform
