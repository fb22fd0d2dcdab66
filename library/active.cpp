#include "library/call.h"
#include "library/internal.h"
#include "library/routines.h"
#include "library/shared_state.h"
#include "library/tables.h"

namespace fs::library {

void ACTIVE(IntArg sprite_no1, IntArg sprite_no2, IntArg count, Where where) {
  RunRoutine("ACTIVE", where, [&] {
    if (detail::PastLastSprite(sprite_no1) || detail::PastLastSprite(sprite_no2)) {
      detail::RaiseSpriteNoError(100, "CALL ACTIVE: Sprite.no1 or Sprite.no2 is greater than ");
    }
    if (sprite_no1 == 0) RaiseLibraryError(101, "CALL ACTIVE: Sprite.no1 is 0");
    if (sprite_no2 > 0 && sprite_no2 < sprite_no1) {
      RaiseLibraryError(102, "CALL ACTIVE: Sprite.no1 less than Sprite.no2");
    }
    if (sprite_no2 == 0) sprite_no2 = sprite_no1.get();

    count = 0;
    int n = 0;
    const int last = sprite_no2;
    for (int i = sprite_no1; i <= last; ++i) {
      if (detail::tables.Sprites[i].Active) ++n;
    }
    count = n;
  });
}

}  // namespace fs::library
