#include "platform/text.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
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
  text_.cursor_row = row;
  text_.cursor_col = col;
}

void Machine::ScrollUp() {
  const int band = text_.cell_height * screen_.width;
  const int total = screen_.width * screen_.height;
  std::copy(screen_.pixels.begin() + band, screen_.pixels.begin() + total, screen_.pixels.begin());
  std::fill(screen_.pixels.begin() + (total - band), screen_.pixels.begin() + total, uint8_t{0});
  // The cells move up with their pixels; the new bottom row is not known.
  const int columns = text_columns();
  const int rows = text_rows();
  std::copy(text_.cells.begin() + columns, text_.cells.begin() + rows * columns,
            text_.cells.begin());
  text_.drawn_over = (text_.drawn_over >> 1) | (uint32_t{1} << (rows - 1));
  screen_.dirty = true;
}

void Machine::NewLine() {
  text_.cursor_col = 1;
  if (text_.cursor_row >= text_rows()) {
    ScrollUp();
    text_.cursor_row = text_rows();
  } else {
    ++text_.cursor_row;
  }
}

namespace {

// How many of the first n characters of text the cells show already. Four at a time: a
// status line written every frame mostly writes what is there.
size_t ShownAlready(const uint16_t* cells, const char* text, size_t n) {
  size_t i = 0;
  if constexpr (std::endian::native == std::endian::little) {
    for (; i + 4 <= n; i += 4) {
      uint32_t four = 0;
      std::memcpy(&four, text + i, sizeof four);
      // The four characters spread out to four 16-bit cells.
      uint64_t wide = four;
      wide = (wide | wide << 16) & 0x0000FFFF0000FFFFu;
      wide = (wide | wide << 8) & 0x00FF00FF00FF00FFu;
      uint64_t shown = 0;
      std::memcpy(&shown, cells + i, sizeof shown);
      if (wide != shown) break;
    }
  }
  while (i < n && cells[i] == static_cast<unsigned char>(text[i])) ++i;
  return i;
}

}  // namespace

void Machine::DrawCells(int text_row, int col, std::string_view run) {
  uint16_t* const row_cells = &text_.cells[static_cast<size_t>(text_row * text_columns())];
  const Font& font = screen_.mode == 12 ? Font8x16() : Font8x8();
  uint8_t* const band =
      &screen_.pixels[static_cast<size_t>(text_row * text_.cell_height * screen_.width)];
  for (const char ch : run) {
    const auto c = static_cast<unsigned char>(ch);
    if (row_cells[col] != c) {
      row_cells[col] = c;
      const uint8_t* glyph = font.glyphs + c * font.height;
      uint8_t* row = band + col * 8;
      for (int y = 0; y < text_.cell_height; ++y, row += screen_.width) {
        const uint8_t bits = y < font.height ? glyph[y] : 0;
        std::memcpy(row, kGlyphRows[bits].data(), sizeof(PixelRow));
      }
    }
    ++col;
  }
}

void Machine::PutText(std::string_view text) {
  if (text.empty()) return;
  // Marked even when every cell already shows its character, as when each was drawn.
  screen_.dirty = true;
  // The usual case, text on the cursor's row that its cells show already (a status line
  // written every frame), here in few registers; all else in PutRuns.
  const int columns = text_columns();
  const int col = text_.cursor_col - 1;
  const int text_row = text_.cursor_row - 1;
  if (col < columns && text.size() <= static_cast<size_t>(columns - col) &&
      ((text_.drawn_over >> text_row) & 1) == 0) {
    const uint16_t* const cells = &text_.cells[static_cast<size_t>(text_row * columns + col)];
    if (ShownAlready(cells, text.data(), text.size()) == text.size()) {
      text_.cursor_col += static_cast<int>(text.size());
      return;
    }
  }
  PutRuns(text);
}

void Machine::PutRuns(std::string_view text) {
  while (!text.empty()) {
    // Choice: the wrap after the last column is taken lazily, when the next character
    // comes, so a full-width line followed by a new line does not leave an empty row.
    if (text_.cursor_col > text_columns()) NewLine();
    const int text_row = text_.cursor_row - 1;
    const uint32_t row_bit = uint32_t{1} << text_row;
    uint16_t* const row_cells = &text_.cells[static_cast<size_t>(text_row * text_columns())];
    if ((text_.drawn_over & row_bit) != 0) {
      std::fill_n(row_cells, text_columns(), Text::kUnknownCell);
      text_.drawn_over &= ~row_bit;
    }
    // The characters that go on this row.
    const size_t run =
        std::min(text.size(), static_cast<size_t>(text_columns() - text_.cursor_col + 1));
    const int col = text_.cursor_col - 1;
    const size_t same = ShownAlready(row_cells + col, text.data(), run);
    if (same < run)
      DrawCells(text_row, col + static_cast<int>(same), text.substr(same, run - same));
    text_.cursor_col += static_cast<int>(run);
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
  if (text_.cursor_col > text_columns()) return;
  const int row = text_.cursor_row;
  const int col = text_.cursor_col;
  PutChar(on ? '_' : ' ');
  text_.cursor_row = row;
  text_.cursor_col = col;
}

std::string Machine::InputLine(std::string_view prompt, int rows) {
  Tick();
  Print(prompt, false);
  Print("? ", false);
  const int first_row = text_.cursor_row;
  const int last_row = std::clamp(first_row + rows - 1, first_row, text_rows());
  std::string line;
  struct InputScope {
    bool& flag;
    explicit InputScope(bool& f) : flag(f) { flag = true; }
    ~InputScope() { flag = false; }
  } scope(text_.in_input_line);
  for (;;) {
    DrawCursor(true);
    const std::string key = WaitKey();
    DrawCursor(false);
    if (key.size() != 1) continue;  // extended keys do not edit the line
    const auto code = static_cast<unsigned char>(key[0]);
    if (code == kEnter) break;
    if (code == kBackspace) {
      if (!line.empty() && text_.cursor_col > 1) {
        line.pop_back();
        --text_.cursor_col;
      } else if (!line.empty() && text_.cursor_row > first_row) {
        line.pop_back();
        --text_.cursor_row;
        text_.cursor_col = text_columns();
      }
      continue;
    }
    if (code < 32) continue;
    // Choice: on its last row the answer stops short of the last column, which keeps the
    // cursor; on an earlier row it runs on to the next row at once, cursor and all.
    if (text_.cursor_row >= last_row && text_.cursor_col >= text_columns()) continue;
    line += key;
    PutChar(code);
    if (text_.cursor_row < last_row && text_.cursor_col > text_columns()) {
      text_.cursor_col = 1;
      ++text_.cursor_row;
    }
  }
  NewLine();
  bool watched_key_pressed = false;
  for (const auto& k : keys_.function_keys) watched_key_pressed |= k.pressed && k.watched;
  text_.in_input_line = false;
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
