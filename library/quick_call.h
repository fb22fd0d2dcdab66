// The start of a game's routine call when it has nothing to do but count: apart from the
// error machinery, so that a routine's quick path can be written into the game's call.
#pragma once

#include "library/frame_work.h"
#include "platform/statement.h"
#include "platform/timer.h"

namespace fs::library::detail {

// Depth of routine calls under way; the outermost one is the game's.
extern int call_depth;
// Set by the start-up: the routines have their screen, tables and error handler.
extern bool started;

// False, with nothing done, when the kit is not started or the backend is due a look. It
// cannot fail, so a routine's quick path around it needs no error handling.
inline bool StartQuietGameCall() noexcept {
  if (!started || !platform::BetweenStatementsWithoutLook()) return false;
  platform::SpendFrameWork(kCallMicros);
  return true;
}

}  // namespace fs::library::detail
