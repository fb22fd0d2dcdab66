#include <cstdlib>

#include "library/call.h"
#include "library/hit_test.h"
#include "library/internal.h"
#include "library/routines.h"
#include "library/shared_state.h"
#include "library/tables.h"

namespace fs::library {

namespace {

// CHECKHIT's work, into an argument object or into a plain variable alike.
template <class Hit>
void FindHit(int s1, int s2, int s3, int r, Hit& hit) {
  hit = 0;
  if (detail::NoSuchSprite(s1) || detail::PastLastSprite(s2) || detail::PastLastSprite(s3)) {
    detail::RaiseSpriteNoError(
        130, "CALL CHECKHIT: Sprite.no1 is 0 or Sprite.no1, 2 or 3 is greater than ");
  }
  if (s3 > 0 && s2 >= s3) {
    RaiseLibraryError(131, "CALL CHECKHIT: Range Error - Sprite.no2 not less than Sprite.no3");
  }

  auto& sprites = detail::tables.Sprites;
  auto near = [&](int i) {
    const detail::Sprite& a = sprites[s1];
    const detail::Sprite& b = sprites[i];
    return std::abs(a.Row - b.Row) + std::abs(a.Col - b.Col) < r;
  };
  // The lowest-numbered sprite within range wins.
  auto first_near = [&](int from, int to) {
    if (s1 <= detail::kSpriteSlots && to <= detail::kSpriteSlots) [[likely]] {
      // Every number is in the table but a negative Sprite.no1: its entry read through the
      // table's check raises the error there.
      static_cast<void>(sprites[s1]);
      return detail::FirstNear(s1, from, to, r);
    }
    // The table's own error at the first number past it that is looked at.
    for (int i = from; i <= to; ++i) {
      if (i != s1 && sprites[i].Active && near(i)) return i;
    }
    return 0;
  };
  detail::SpendSpriteWork(s3 > 0 ? s3 - s2 + 1 : s2 > 0 ? 1 : HighestSprite);
  int found = 0;
  if (s2 == 0 && s3 == 0) {
    found = first_near(1, HighestSprite);
  } else if (s2 > 0 && s3 == 0) {
    if (sprites[s2].Active && near(s2)) found = 1;
  } else if (s2 > 0 && s3 > 0) {
    found = first_near(s2, s3);
  }
  hit = static_cast<int16_t>(found);
}

}  // namespace

void CHECKHIT(IntArg sprite_no1, IntArg sprite_no2, IntArg sprite_no3, IntArg range, IntArg hit,
              Where where) {
  RunRoutine("CHECKHIT", where, [&] { FindHit(sprite_no1, sprite_no2, sprite_no3, range, hit); });
}

namespace detail {

void Checkhit(int sprite_no1, int sprite_no2, int sprite_no3, int range, int16_t& hit,
              const Where& where) {
  RunRoutine("CHECKHIT", where, [&] { FindHit(sprite_no1, sprite_no2, sprite_no3, range, hit); });
}
void Checkhit(int sprite_no1, int sprite_no2, int sprite_no3, int range, int& hit,
              const Where& where) {
  RunRoutine("CHECKHIT", where, [&] { FindHit(sprite_no1, sprite_no2, sprite_no3, range, hit); });
}

}  // namespace detail

}  // namespace fs::library
