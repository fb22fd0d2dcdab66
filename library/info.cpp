#include <string>

#include "library/call.h"
#include "library/internal.h"
#include "library/routines.h"
#include "library/shared_state.h"
#include "library/tables.h"

namespace fs::library {

namespace {

// INFO's work, into argument objects or into plain variables alike.
template <class Number>
void ReportSprite(int s, Number& col, Number& row, Number& speed, Number& direction,
                  Number& char_no, std::string& edge, Number& pixelspermove) {
  if (detail::NoSuchSprite(s)) {
    detail::RaiseSpriteNoError(191, "CALL INFO: Sprite.no is 0 or greater than ");
  }
  const detail::Sprite& sprite = detail::tables.Sprites[s];
  row = sprite.Row;
  col = sprite.Col;
  speed = sprite.Speed;
  direction = sprite.Direction;
  char_no = sprite.CharNo;
  // Assigned in place: a one-letter text never needs the heap.
  if (sprite.EdgeHit != 0) {
    edge.assign(1, sprite.EdgeHit);
  } else {
    edge.clear();
  }
  pixelspermove = sprite.KeyControlled ? sprite.ControlStep : sprite.Pixelspermove;
}

}  // namespace

void INFO(IntArg sprite_no, IntArg col, IntArg row, IntArg speed, IntArg direction, IntArg char_no,
          StrArg edge, IntArg pixelspermove, Where where) {
  RunRoutine("INFO", where, [&] {
    ReportSprite(sprite_no, col, row, speed, direction, char_no, edge.get(), pixelspermove);
  });
}

namespace detail {

void Info(int sprite_no, int16_t& col, int16_t& row, int16_t& speed, int16_t& direction,
          int16_t& char_no, std::string& edge, int16_t& pixelspermove, const Where& where) {
  // A sprite that is there: nothing can go wrong, so no error handling is needed (the
  // writes are of 16-bit fields into 16-bit variables).
  if (!detail::NoSuchSprite(sprite_no)) [[likely]] {
    if (detail::call_depth == 0) StartGameCall("INFO", where);
    ReportSprite(sprite_no, col, row, speed, direction, char_no, edge, pixelspermove);
    return;
  }
  RunRoutine("INFO", where, [&] {
    ReportSprite(sprite_no, col, row, speed, direction, char_no, edge, pixelspermove);
  });
}

}  // namespace detail

}  // namespace fs::library
