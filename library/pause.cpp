#include "library/call.h"
#include "library/routines.h"
#include "platform/keys.h"
#include "platform/timer.h"

namespace fs::library {

void PAUSE(IntArg seconds, Where where) {
  RunRoutine("PAUSE", where, [&] {
    if (seconds <= 0) {
      platform::WaitKey();  // the key is used up
    } else {
      platform::Sleep(seconds);
    }
    // The key that ended the wait must not reach the game's next MOVE.
    platform::ReadKey();
  });
}

}  // namespace fs::library
