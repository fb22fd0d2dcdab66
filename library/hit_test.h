// CHECKHIT's search of a range, and its quick path for sprite numbers that are all there:
// written into the game's call, which a game makes for each missile every frame.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "library/frame_work.h"
#include "library/quick_call.h"
#include "library/shared_state.h"
#include "library/sprite.h"

namespace fs::library::detail {

// The lowest-numbered active sprite of from..to but Sprite.no1 within range r of it (the
// city-block distance of the top-left corners), or 0. Every number lies in the table.
inline int FirstNear(int s1, int from, int to, int r) noexcept {
  const int row = sprite_slots[s1].Row, col = sprite_slots[s1].Col;
  // No distance is below a range of 0 or less.
  if (from > to || r <= 0) return 0;
  // |d| < r as one unsigned comparison: d + r - 1 lies in 0 .. 2r - 2.
  const unsigned window = 2u * static_cast<unsigned>(r) - 1u;
  const unsigned row_low = static_cast<unsigned>(row) + static_cast<unsigned>(r) - 1u;
  const auto scan = [&](int first, int last) {
    const Sprite* const start = sprite_slots + first;
    const Sprite* const end = sprite_slots + last + 1;
#pragma GCC unroll 4
    for (const Sprite* b = start; b != end; ++b) {
      // The rows first: most sprites are rows away, whether active or not.
      if (row_low - static_cast<unsigned>(b->Row) >= window) continue;
      if (!b->Active) continue;
      const int rows_apart = row - b->Row;
      if (std::abs(rows_apart) + std::abs(col - b->Col) < r) {
        return first + static_cast<int>(b - start);
      }
    }
    return 0;
  };
  // Sprite.no1 itself is passed over: the range in two pieces around it.
  if (s1 < from || s1 > to) return scan(from, to);
  if (s1 > from) {
    if (const int i = scan(from, s1 - 1)) return i;
  }
  return s1 < to ? scan(s1 + 1, to) : 0;
}

// Sprite.no2 alone (Sprite.no3 0) or the range Sprite.no2..Sprite.no3, every number there.
// Says whether it did the call; false leaves everything as it was for the full path.
template <class Hit>
inline bool QuickCheckhit(int s1, int s2, int s3, int r, Hit& hit) noexcept {
  const int highest = std::min<int>(MaxSprites, kSpriteSlots);
  if (s1 < 1 || s1 > highest || s2 < 1 || s2 > highest || s3 < 0 || s3 > highest) return false;
  if (s3 > 0 && s2 >= s3) return false;
  if (call_depth == 0 && !StartQuietGameCall()) return false;
  SpendSpriteWork(s3 > 0 ? s3 - s2 + 1 : 1);
  int found = 0;
  if (s3 == 0) {
    const Sprite &a = sprite_slots[s1], &b = sprite_slots[s2];
    if (b.Active && std::abs(a.Row - b.Row) + std::abs(a.Col - b.Col) < r) found = 1;
  } else {
    found = FirstNear(s1, s2, s3, r);
  }
  hit = static_cast<int16_t>(found);
  return true;
}

}  // namespace fs::library::detail
