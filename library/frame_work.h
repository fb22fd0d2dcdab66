// What the library's work costs on the reference PC, the PC the games were written for:
// a frame lasts at least as long as that PC took for the work done in it (PaceFrame).
// The costs are those of an interpreted BASIC on a 386: every routine call checks its
// arguments, MOVE looks at every sprite number up to the highest, and a sprite that
// takes a step is erased and drawn again.
#pragma once

#include <cstdint>

#include "platform/timer.h"

namespace fs::library::detail {

// A routine the game calls; a sprite number MOVE, CHECKHIT or ACTIVE looks at; a sprite
// MOVE steps, erased and drawn again.
inline constexpr int64_t kCallMicros = 2000;
inline constexpr int64_t kSpriteMicros = 30;
inline constexpr int64_t kStepMicros = 3000;

// The work of a routine that looked at `sprites` sprite numbers and stepped `steps`.
inline void SpendSpriteWork(int64_t sprites, int64_t steps = 0) {
  platform::SpendFrameWork(sprites * kSpriteMicros + steps * kStepMicros);
}

}  // namespace fs::library::detail
