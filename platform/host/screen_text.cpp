/*
 * Reads text back from pixels by comparing cells with the font. A cell is packed into one bit per
 * pixel, in the same layout as the font's own glyph rows, and looked up in a hash table built once
 * per font height. A cell with no match leaves the blank its row string was filled with.
 */
#include "platform/host/screen_text.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <unordered_map>

#include "platform/font.h"

namespace fs::platform {

namespace {

// A cell's glyph rows as one key: 8 rows in the low bytes, or 16 in both halves.
struct CellBits {
  uint64_t top = 0;
  uint64_t bottom = 0;
  bool operator==(const CellBits&) const = default;
};

struct CellHash {
  size_t operator()(const CellBits& bits) const {
    return std::hash<uint64_t>()(bits.top * 31 + bits.bottom);
  }
};

CellBits GlyphBits(const uint8_t* rows, int height) {
  CellBits bits;
  for (int y = 0; y < height; ++y) {
    // Row y takes byte y % 8 of its half: row 10 goes to bits 16 to 23 of bottom. With 8 rows
    // bottom stays 0.
    uint64_t& half = y < 8 ? bits.top : bits.bottom;
    half |= uint64_t{rows[y]} << (8 * (y % 8));
  }
  return bits;
}

// Each glyph's bits to its character: printable ASCII first, the rest as '?', blanks as ' '.
const std::unordered_map<CellBits, char, CellHash>& Glyphs(int height) {
  static const auto make = [](const Font& font) {
    std::unordered_map<CellBits, char, CellHash> glyphs;
    for (int code = 32; code <= 126; ++code) {
      // emplace keeps the first entry for a bit pattern, so this loop must run before the one over
      // all 256 codes, or '?' would win over the letters.
      glyphs.emplace(GlyphBits(font.glyphs + code * font.height, font.height),
                     static_cast<char>(code));
    }
    for (int code = 0; code < 256; ++code) {
      glyphs.emplace(GlyphBits(font.glyphs + code * font.height, font.height), '?');
    }
    glyphs[CellBits{}] = ' ';
    return glyphs;
  };
  static const auto small = make(Font8x8());
  static const auto large = make(Font8x16());
  return height == 8 ? small : large;
}

}  // namespace

std::vector<std::string> ScreenText(const Frame& frame) {
  std::vector<std::string> rows;
  if (frame.pixels == nullptr || frame.width < 8) return rows;
  // Height 200 means 8-row cells, 25 text rows; 480 lines make 30 rows of 16.
  const int height = frame.height == 200 ? 8 : 16;
  const auto& glyphs = Glyphs(height);
  const int columns = frame.width / 8;
  for (int top = 0; top + height <= frame.height; top += height) {
    std::string row(static_cast<size_t>(columns), ' ');
    for (int col = 0; col < columns; ++col) {
      std::array<uint8_t, 16> lines{};
      bool glyph = true;
      for (int y = 0; y < height && glyph; ++y) {
        const uint8_t* p = frame.pixels + static_cast<size_t>((top + y) * frame.width + col * 8);
        for (int x = 0; x < 8; ++x) {
          // The leftmost pixel is the high bit, as in the font's rows: x = 0 sets 0x80, x = 7 sets
          // 0x01. Any attribute but 15 and 0 rules the cell out.
          if (p[x] == 15) {
            lines[static_cast<size_t>(y)] =
                static_cast<uint8_t>(lines[static_cast<size_t>(y)] | (0x80 >> x));
          } else if (p[x] != 0) {
            glyph = false;
            break;
          }
        }
      }
      if (!glyph) continue;
      const auto found = glyphs.find(GlyphBits(lines.data(), height));
      if (found != glyphs.end()) row[static_cast<size_t>(col)] = found->second;
    }
    const size_t end = row.find_last_not_of(' ');
    // A row of blanks only becomes an empty string but is still pushed, so an index in the result
    // stays a screen row.
    row.erase(end == std::string::npos ? 0 : end + 1);
    rows.push_back(std::move(row));
  }
  return rows;
}

std::string ScreenTextFile(const std::vector<std::string>& rows) {
  std::string text;
  for (const std::string& row : rows) text += row + '\n';
  return text;
}

}  // namespace fs::platform
