// A sprite as a game sees it, read through INFO and ACTIVE: shared by the library's and the
// games' tests.
#pragma once

#include <string>

#include "library/routines.h"

namespace fs::library::testing {

// A sprite's state as INFO reports it.
struct SpriteInfo {
  int col = 0, row = 0, speed = 0, direction = 0, char_no = 0;
  std::string edge;
  int pixelspermove = 0;
};

inline SpriteInfo InfoOf(int sprite_no) {
  SpriteInfo i;
  INFO(sprite_no, i.col, i.row, i.speed, i.direction, i.char_no, i.edge, i.pixelspermove);
  return i;
}

// The active sprites among first..last, as ACTIVE counts them.
inline int ActiveCount(int first, int last) {
  int count = 0;
  ACTIVE(first, last, count);
  return count;
}

}  // namespace fs::library::testing
