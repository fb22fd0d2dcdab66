// Reads text back off the screen, as a user reads it: each cell of the text grid is
// matched against the glyphs of the mode's font (8 x 8 in 320 x 200, 8 x 16 in
// 640 x 480). Text is drawn in attribute 15 on attribute 0; a cell that shows anything
// else (a sprite, a colour bar, a glyph on another background) reads as '?'.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/font.h"
#include "platform/screen.h"

namespace fs::demo::testing {

inline constexpr char kUnknownCell = '?';

// Height in pixels of a text cell in the mode in force.
inline int CellHeight() { return platform::ScreenHeight() == 200 ? 8 : 16; }

// The character shown in text cell (row, col), both from 1; kUnknownCell when the cell
// shows no glyph. Blank cells read as ' '; of glyphs that look alike the printable
// ASCII one (32..126) wins.
inline char ScreenCell(int row, int col) {
  const int height = CellHeight();
  const platform::Font& font = height == 8 ? platform::Font8x8() : platform::Font8x16();
  const int x0 = (col - 1) * 8;
  const int y0 = (row - 1) * height;
  uint8_t bits[16] = {};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < 8; ++x) {
      const int a = platform::GetPixel(x0 + x, y0 + y);
      if (a == 15) {
        bits[y] = static_cast<uint8_t>(bits[y] | (0x80 >> x));
      } else if (a != 0) {
        return kUnknownCell;
      }
    }
  }
  auto matches = [&](int code) {
    const uint8_t* glyph = font.glyphs + code * height;
    for (int y = 0; y < height; ++y) {
      if (glyph[y] != bits[y]) return false;
    }
    return true;
  };
  for (int code = 32; code <= 126; ++code) {
    if (matches(code)) return static_cast<char>(code);
  }
  for (int code = 0; code < 256; ++code) {
    if (code >= 32 && code <= 126) continue;
    if (matches(code)) return code == 0 || code == 255 ? ' ' : static_cast<char>(code);
  }
  return kUnknownCell;
}

// Text row `row` (from 1) as it shows now, every column of the grid, blanks included.
inline std::string ScreenRow(int row) {
  std::string text;
  const int columns = platform::ScreenWidth() / 8;
  text.reserve(static_cast<size_t>(columns));
  for (int col = 1; col <= columns; ++col) text += ScreenCell(row, col);
  return text;
}

// The row without its trailing blanks.
inline std::string ScreenRowTrimmed(int row) {
  std::string text = ScreenRow(row);
  const size_t end = text.find_last_not_of(' ');
  text.erase(end == std::string::npos ? 0 : end + 1);
  return text;
}

// Every row of the grid, trailing blanks removed, each ended by '\n'.
inline std::string ScreenText() {
  std::string text;
  const int rows = platform::ScreenHeight() / CellHeight();
  for (int row = 1; row <= rows; ++row) text += ScreenRowTrimmed(row) + '\n';
  return text;
}

// The number shown after `label` and a blank on text row `row`; -1 when the row has no
// such label.
inline int NumberAfter(int row, std::string_view label) {
  const std::string text = ScreenRowTrimmed(row);
  const size_t at = text.find(std::string(label) + " ");
  if (at == std::string::npos) return -1;
  return std::stoi(text.substr(at + label.size() + 1));
}

// The first row (from 1) that contains `text`; 0 when none does.
inline int FindOnScreen(std::string_view text) {
  const int rows = platform::ScreenHeight() / CellHeight();
  for (int row = 1; row <= rows; ++row) {
    if (ScreenRow(row).find(text) != std::string::npos) return row;
  }
  return 0;
}

}  // namespace fs::demo::testing
