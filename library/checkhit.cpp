#include <cstdlib>

#include "library/call.h"
#include "library/internal.h"
#include "library/routines.h"
#include "library/shared_state.h"
#include "library/tables.h"

namespace fs::library {

void CHECKHIT(IntArg sprite_no1, IntArg sprite_no2, IntArg sprite_no3, IntArg range, IntArg hit,
              Where where) {
  RunRoutine("CHECKHIT", where, [&] {
    hit = 0;
    const int s1 = sprite_no1;
    const int s2 = sprite_no2;
    const int s3 = sprite_no3;
    if (detail::NoSuchSprite(s1) || detail::PastLastSprite(s2) || detail::PastLastSprite(s3)) {
      detail::RaiseSpriteNoError(
          130, "CALL CHECKHIT: Sprite.no1 is 0 or Sprite.no1, 2 or 3 is greater than ");
    }
    if (s3 > 0 && s2 >= s3) {
      RaiseLibraryError(131, "CALL CHECKHIT: Range Error - Sprite.no2 not less than Sprite.no3");
    }

    auto& sprites = detail::tables.Sprites;
    const int r = range;
    auto near = [&](int i) {
      const detail::Sprite& a = sprites[s1];
      const detail::Sprite& b = sprites[i];
      return std::abs(a.Row - b.Row) + std::abs(a.Col - b.Col) < r;
    };
    // The lowest-numbered sprite within range wins.
    auto first_near = [&](int from, int to) {
      for (int i = from; i <= to; ++i) {
        if (i != s1 && sprites[i].Active && near(i)) return i;
      }
      return 0;
    };
    if (s2 == 0 && s3 == 0) {
      hit = first_near(1, HighestSprite);
    } else if (s2 > 0 && s3 == 0) {
      if (sprites[s2].Active && near(s2)) hit = 1;
    } else if (s2 > 0 && s3 > 0) {
      hit = first_near(s2, s3);
    }
  });
}

}  // namespace fs::library
