/*
 * Measures how far apart two active sprites are as rows plus columns, not along the straight line
 * between them.
 */
#include <cstdlib>

#include "library/call.h"
#include "library/internal.h"
#include "library/routines.h"
#include "library/shared_state.h"
#include "library/tables.h"

namespace fs::library {

void DISTANCE(IntArg sprite_no1, IntArg sprite_no2, IntArg distance, Where where) {
  RunRoutine("DISTANCE", where, [&] {
    const int s1 = sprite_no1;
    const int s2 = sprite_no2;
    if (detail::NoSuchSprite(s1) || detail::NoSuchSprite(s2)) {
      detail::RaiseSpriteNoError(171,
                                 "CALL DISTANCE: Sprite.no1 or Sprite.no2 is 0 or greater than ");
    }
    const detail::Sprite& a = detail::tables.Sprites[s1];
    const detail::Sprite& b = detail::tables.Sprites[s2];
    // Rows 10 and 50 with columns 20 and 5 give 40 + 15 = 55. No real distance is negative, so -1
    // can mark an inactive sprite.
    if (a.Active && b.Active) {
      distance = std::abs(a.Row - b.Row) + std::abs(a.Col - b.Col);
    } else {
      distance = -1;
    }
  });
}

}  // namespace fs::library
