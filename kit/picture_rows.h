// Filling CharPicture from a game's own lists of picture rows.
#pragma once

#include <initializer_list>

#include "library/shared_state.h"

namespace fs::kit {

// Row `row` of character `char_no` is `text`.
struct PictureRow {
  int char_no;
  int row;
  const char* text;
};

template <typename Rows>
void SetPictureRows(const Rows& rows) {
  for (const PictureRow& row : rows) library::CharPicture[row.char_no][row.row] = row.text;
}

// The same text for several rows of one character.
inline void Rows(int char_no, std::initializer_list<int> rows, const char* text) {
  for (int r : rows) library::CharPicture[char_no][r] = text;
}

}  // namespace fs::kit
