/*
 * Counts the active sprites in an inclusive range of sprite numbers, with the public routine and
 * both plain-number overloads running one shared template inside RunRoutine, so that they all make
 * the same range checks.
 */
#include "library/call.h"
#include "library/internal.h"
#include "library/routines.h"
#include "library/shared_state.h"
#include "library/tables.h"

namespace fs::library {

namespace {

// ACTIVE's work, with argument objects or plain numbers alike.
template <class Number, class Count>
void CountActive(const Number& sprite_no1, Number& sprite_no2, Count& count) {
  if (detail::PastLastSprite(sprite_no1) || detail::PastLastSprite(sprite_no2)) {
    detail::RaiseSpriteNoError(100, "CALL ACTIVE: Sprite.no1 or Sprite.no2 is greater than ");
  }
  if (sprite_no1 == 0) RaiseLibraryError(101, "CALL ACTIVE: Sprite.no1 is 0");
  if (sprite_no2 > 0 && sprite_no2 < sprite_no1) {
    RaiseLibraryError(102, "CALL ACTIVE: Sprite.no1 less than Sprite.no2");
  }
  const int first = sprite_no1;
  // A second number of 0 means a single sprite: 7 and 0 count sprite 7 alone, and a variable
  // passed to the public routine comes back holding 7.
  if (sprite_no2 == 0) sprite_no2 = first;

  count = 0;
  int n = 0;
  const int last = sprite_no2;
  // Both ends belong to the range, so 10 to 54 is charged as 45 sprites, active or not.
  detail::SpendSpriteWork(last - first + 1);
  for (int i = first; i <= last; ++i) {
    if (detail::tables.Sprites[i].Active) ++n;
  }
  count = static_cast<int16_t>(n);
}

}  // namespace

void ACTIVE(IntArg sprite_no1, IntArg sprite_no2, IntArg count, Where where) {
  RunRoutine("ACTIVE", where, [&] { CountActive(sprite_no1, sprite_no2, count); });
}

namespace detail {

void Active(int sprite_no1, int sprite_no2, int16_t& count, const Where& where) {
  RunRoutine("ACTIVE", where, [&] { CountActive(sprite_no1, sprite_no2, count); });
}
void Active(int sprite_no1, int sprite_no2, int& count, const Where& where) {
  RunRoutine("ACTIVE", where, [&] { CountActive(sprite_no1, sprite_no2, count); });
}

}  // namespace detail

}  // namespace fs::library
