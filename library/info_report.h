// INFO's report of a sprite, and its quick path for a sprite that is there and at no edge:
// written into the game's call, where the compiler leaves out what the game never reads.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

#include "library/quick_call.h"
#include "library/shared_state.h"
#include "library/sprite.h"

namespace fs::library::detail {

// A sprite's report into the caller's variables, argument objects or plain ones alike.
// Always written into the caller: the compiler then drops what the game never reads.
template <class Number>
[[gnu::always_inline]] inline void Report(const Sprite& sprite, Number& col, Number& row,
                                          Number& speed, Number& direction, Number& char_no,
                                          std::string& edge, Number& pixelspermove) {
  // All read before any is written: a variable could be a field of the table.
  const int16_t sprite_row = sprite.Row, sprite_col = sprite.Col, sprite_speed = sprite.Speed;
  const int16_t sprite_direction = sprite.Direction, sprite_char = sprite.CharNo;
  const char edge_hit = sprite.EdgeHit;
  const int16_t step = sprite.KeyControlled ? sprite.ControlStep : sprite.Pixelspermove;
  row = sprite_row;
  col = sprite_col;
  speed = sprite_speed;
  direction = sprite_direction;
  char_no = sprite_char;
  // Assigned in place: a one-letter text never needs the heap.
  if (edge_hit != 0) {
    edge.assign(1, edge_hit);
  } else {
    edge.clear();
  }
  pixelspermove = step;
}

// Says whether it did the call; false leaves everything as it was for the full path.
template <class Number>
inline bool QuickInfo(int sprite_no, Number& col, Number& row, Number& speed, Number& direction,
                      Number& char_no, std::string& edge, Number& pixelspermove) noexcept {
  if (sprite_no < 1 || sprite_no > std::min<int>(MaxSprites, kSpriteSlots)) return false;
  const Sprite& sprite = sprite_slots[sprite_no];
  // An edge's letter is assigned by a call that could fail: the full path does that.
  if (sprite.EdgeHit != 0) return false;
  if (call_depth == 0 && !StartQuietGameCall()) return false;
  Report(sprite, col, row, speed, direction, char_no, edge, pixelspermove);
  return true;
}

}  // namespace fs::library::detail
