/*
 * Takes one sprite or a range of them out of play: the checks settle the range, then each active
 * sprite is marked inactive, erased unless NoErase is set, and its position and character zeroed.
 * Inactive ones are passed over.
 */
#include "library/call.h"
#include "library/internal.h"
#include "library/routines.h"
#include "library/shared_state.h"
#include "library/tables.h"
#include "platform/screen.h"

namespace fs::library {

void DELETE(IntArg sprite_no1, IntArg sprite_no2, Where where) {
  RunRoutine("DELETE", where, [&] {
    if (sprite_no1 == 0 || (sprite_no2 > 0 && sprite_no2 < sprite_no1)) {
      RaiseLibraryError(160,
                        "CALL DELETE: Sprite.no1 is 0 or Sprite.no1 is greater than Sprite.no2");
    }
    if (detail::PastLastSprite(sprite_no1) || detail::PastLastSprite(sprite_no2)) {
      detail::RaiseSpriteNoError(161, "CALL DELETE: Sprite.no 1 or 2 is greater than ");
    }
    // Arguments 3 and 0 mean sprite 3 alone.
    if (sprite_no2 == 0) sprite_no2 = sprite_no1.get();

    const int last = sprite_no2;
    for (int i = sprite_no1; i <= last; ++i) {
      detail::Sprite& sprite = detail::tables.Sprites[i];
      if (!sprite.Active) continue;
      sprite.Active = false;
      sprite.Speed = 0;
      // The erase uses the limited position: Col 310 with MaxCol 303 is erased at 303.
      if (sprite.Col > sprite.MaxCol) sprite.Col = sprite.MaxCol;
      if (sprite.Row > sprite.MaxRow) sprite.Row = sprite.MaxRow;
      if (!NoErase) {
        platform::PutImage(sprite.Col, sprite.Row, detail::tables.CharImage[sprite.CharNo]);
      }
      // Zeroed only now, since the erase needs Col, Row and CharNo.
      sprite.Col = sprite.Row = sprite.StepIndex = sprite.Countdown = sprite.CharNo = 0;
      sprite.Wait = 0;
      sprite.Drawn = false;
    }
  });
}

}  // namespace fs::library
