#include "library/call.h"
#include "library/internal.h"
#include "library/routines.h"
#include "library/shared_state.h"
#include "library/tables.h"

namespace fs::library {

void INFO(IntArg sprite_no, IntArg col, IntArg row, IntArg speed, IntArg direction, IntArg char_no,
          StrArg edge, IntArg pixelspermove, Where where) {
  RunRoutine("INFO", where, [&] {
    const int s = sprite_no;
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
      edge.get().assign(1, sprite.EdgeHit);
    } else {
      edge.get().clear();
    }
    pixelspermove = sprite.KeyControlled ? sprite.ControlStep : sprite.Pixelspermove;
  });
}

}  // namespace fs::library
