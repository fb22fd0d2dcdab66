/*
 * Works out the direction from the first sprite to the second in whole degrees, clockwise with 90
 * to the right and 180 down, from the arctangent of their row and column differences.
 */
#include <cmath>

#include "library/call.h"
#include "library/internal.h"
#include "library/routines.h"
#include "library/shared_state.h"
#include "library/tables.h"
#include "platform/number_text.h"

namespace fs::library {

void GETANGLE(IntArg sprite_no1, IntArg sprite_no2, IntArg angle, Where where) {
  RunRoutine("GETANGLE", where, [&] {
    const int s1 = sprite_no1;
    const int s2 = sprite_no2;
    if (detail::NoSuchSprite(s1) || detail::NoSuchSprite(s2)) {
      detail::RaiseSpriteNoError(181,
                                 "CALL GETANGLE: Sprite.no1 or Sprite.no2 is 0 or greater than ");
    }
    const detail::Sprite& a = detail::tables.Sprites[s1];
    const detail::Sprite& b = detail::tables.Sprites[s2];
    const double dy = a.Row - b.Row;
    double dx = a.Col - b.Col;
    // Avoids dividing by zero and picks the half: a second sprite straight above gives 90 + 270 =
    // 360, straight below 90 + 90 = 180, and the same place 90.
    if (dx == 0) dx = dy > 0 ? 0.0001 : -0.0001;
    const long degrees = platform::RoundHalfEven(std::atan(dy / dx) * 45 / std::atan(1.0));
    angle = static_cast<int>(degrees + (dx > 0 ? 270 : 90));
  });
}

}  // namespace fs::library
