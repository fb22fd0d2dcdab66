/*
 * Sets a sprite's speed, direction and step length, a negative argument leaving its setting alone.
 * All limits are checked before anything is written.
 */
#include "library/call.h"
#include "library/internal.h"
#include "library/routines.h"
#include "library/shared_state.h"
#include "library/tables.h"
#include "platform/number_text.h"

namespace fs::library {

void MOTION(IntArg sprite_no, IntArg speed, IntArg direction, IntArg pixelspermove, Where where) {
  RunRoutine("MOTION", where, [&] {
    const int s = sprite_no;
    if (detail::NoSuchSprite(s)) {
      detail::RaiseSpriteNoError(210, "CALL MOTION: Sprite.no is 0 or greater than ");
    }
    if (speed > 40) RaiseLibraryError(211, "CALL MOTION: Speed greater than 40");
    if (direction > 360) RaiseLibraryError(212, "CALL MOTION: Direction greater than 360");
    if (pixelspermove > 607) RaiseLibraryError(212, "CALL MOTION: Pixelspermove greater than 607");

    // The slot is looked up only when a setting changes: MOTION(s, -1, -1, -1) touches nothing.
    auto sprite = [s]() -> detail::Sprite& { return detail::tables.Sprites[s]; };
    if (speed >= 0) {
      sprite().Speed = platform::ToInt16(speed);
      if (speed != 0) {
        // Speed 40 gives a wait of 0, a step in every MOVE; speed 10 gives 120, a step in every
        // 121st. Speed 0 keeps the old wait and never reaches the division.
        sprite().Wait = platform::ToInt16(platform::RoundHalfEven(1600.0 / speed - 40));
      }
    }
    int f = direction;
    if (pixelspermove >= 0) {
      // A steered sprite takes the length as its key step, and a direction given with it is
      // ignored.
      if (sprite().KeyControlled) {
        sprite().ControlStep = platform::ToInt16(pixelspermove);
        return;
      }
      sprite().Pixelspermove = platform::ToInt16(pixelspermove);
      // With a length given, direction 0 also means unchanged.
      if (f <= 0) f = sprite().Direction;
    }
    if (f >= 0) {
      detail::Sprite& moved = sprite();
      moved.Direction = static_cast<int16_t>(f);
      // MOVE lowers both before use: the countdown reaches 0, so a moving sprite steps in the next
      // MOVE, with entry 39.
      moved.StepIndex = 40;
      moved.Countdown = 1;
      detail::BuildStepTables(s, f, moved.Pixelspermove);
    }
  });
}

}  // namespace fs::library
