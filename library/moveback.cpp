/*
 * Takes a sprite back to the place it had before its last step, on the screen and in the table.
 */
#include "library/call.h"
#include "library/internal.h"
#include "library/routines.h"
#include "library/shared_state.h"
#include "library/tables.h"
#include "platform/screen.h"

namespace fs::library {

void MOVEBACK(IntArg sprite_no, Where where) {
  RunRoutine("MOVEBACK", where, [&] {
    const int s = sprite_no;
    if (detail::NoSuchSprite(s)) {
      detail::RaiseSpriteNoError(191, "CALL MOVEBACK: Sprite.no is 0 or greater than ");
    }
    detail::Sprite& sprite = detail::tables.Sprites[s];
    // A deleted sprite has no picture to move: putting it back would draw a stray image.
    if (!sprite.Active) return;
    auto within = [](int v, int limit) { return v >= 0 && v <= limit; };
    if (within(sprite.Col, RightLimit) && within(sprite.PrevCol, RightLimit) &&
        within(sprite.Row, BottomLimit) && within(sprite.PrevRow, BottomLimit)) {
      const platform::ImageBlock& image = detail::tables.CharImage[sprite.CharNo];
      // Putting the picture where it already stands erases it, so this must come before the
      // position changes.
      platform::PutImage(sprite.Col, sprite.Row, image);
      sprite.Col = sprite.PrevCol;
      sprite.Row = sprite.PrevRow;
      platform::PutImage(sprite.Col, sprite.Row, image);
      // At -1 the range test above fails, so a second MOVEBACK does nothing until a new previous
      // place is recorded.
      sprite.PrevCol = -1;
      sprite.PrevRow = -1;
    }
  });
}

}  // namespace fs::library
