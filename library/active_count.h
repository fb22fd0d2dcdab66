// ACTIVE's quick path for sprite numbers that are all there: written into the game's call,
// which a game makes for several sprites every frame.
#pragma once

#include <algorithm>
#include <cstdint>

#include "library/frame_work.h"
#include "library/quick_call.h"
#include "library/shared_state.h"
#include "library/sprite.h"

namespace fs::library::detail {

// Says whether it did the call; false leaves everything as it was for the full path.
template <class Count>
inline bool QuickActive(int sprite_no1, int sprite_no2, Count& count) noexcept {
  const int highest = std::min<int>(MaxSprites, kSpriteSlots);
  const int last = sprite_no2 == 0 ? sprite_no1 : sprite_no2;
  if (sprite_no1 < 1 || last < sprite_no1 || last > highest) return false;
  if (call_depth == 0 && !StartQuietGameCall()) return false;
  SpendSpriteWork(last - sprite_no1 + 1);
  int n = 0;
  for (const Sprite* s = sprite_slots + sprite_no1; s != sprite_slots + last + 1; ++s)
    n += s->Active;
  count = static_cast<int16_t>(n);
  return true;
}

}  // namespace fs::library::detail
