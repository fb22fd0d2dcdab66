/*
 * Swaps the picture of an active sprite where it stands. After the argument checks, the old
 * character's image is put at the sprite's position, the new number is stored and the new image is
 * put at the same place; an inactive sprite is left as it is.
 */
#include "library/call.h"
#include "library/internal.h"
#include "library/routines.h"
#include "library/shared_state.h"
#include "library/tables.h"
#include "platform/screen.h"

namespace fs::library {

void CHANGECHAR(IntArg sprite_no, IntArg char_no, Where where) {
  RunRoutine("CHANGECHAR", where, [&] {
    const int s = sprite_no;
    const int c = char_no;
    if (detail::NoSuchSprite(s) || c == 0 || c > MaxChars) {
      RaiseLibraryError(110,
                        "CALL CHANGECHAR: Sprite.no or Char.no is 0 or greater than max allowed");
    }
    auto& images = detail::tables.CharImage;
    if (images[c].empty()) {
      RaiseLibraryError(111, "CALL CHANGECHAR: Char.no not created by call definechar");
    }
    detail::Sprite& sprite = detail::tables.Sprites[s];
    if (!sprite.Active) return;
    // The same character again (a steering key's): erased and drawn in one place.
    if (c == sprite.CharNo) {
      platform::PutImageTwice(sprite.Col, sprite.Row, images[c]);
      return;
    }
    // Putting the old image again erases it, so this must come before CharNo changes.
    platform::PutImage(sprite.Col, sprite.Row, images[sprite.CharNo]);
    sprite.CharNo = static_cast<int16_t>(c);
    platform::PutImage(sprite.Col, sprite.Row, images[c]);
  });
}

}  // namespace fs::library
