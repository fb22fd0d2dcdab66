/*
 * Launches a missile by making it a sprite like any other. Once the arguments pass, the direction
 * comes from the shooter's key binding or from GETANGLE, INFO supplies the shooter's position, and
 * CREATE places the missile there. The shooter must therefore be active before the call.
 */
#include <string>

#include "library/call.h"
#include "library/internal.h"
#include "library/routines.h"
#include "library/shared_state.h"
#include "library/tables.h"
#include "platform/number_text.h"
#include "platform/upper_case.h"

namespace fs::library {

namespace {

// Missiles may stop, wrap or vanish at the limits; bounce is not offered.
bool IsMissileMode(const std::string& mode) { return mode == "D" || mode == "W" || mode == "S"; }

}  // namespace

void SHOOT(IntArg sprite_no, IntArg char_no, IntArg from_sprite_no, IntArg to_sprite_no,
           IntArg speed, IntArg pixelspermove, StrArg horiz, StrArg vert, Where where) {
  RunRoutine("SHOOT", where, [&] {
    // Done before the mode checks, which compare with capitals only: "d" is accepted as "D".
    platform::UpperCaseInPlace(horiz.get());
    platform::UpperCaseInPlace(vert.get());
    const int s = sprite_no;
    const int from = from_sprite_no;
    const int to = to_sprite_no;
    auto& sprites = detail::tables.Sprites;
    if (detail::NoSuchSprite(s)) {
      detail::RaiseSpriteNoError(230, "CALL SHOOT: Sprite.no is 0 or greater than ");
    }
    if (char_no == 0 || char_no > MaxChars) {
      RaiseLibraryError(
          231, "CALL SHOOT: Char.no is 0 or greater than " + platform::NumberText(MaxChars));
    }
    // Comes after the range check, since char_no is the index here.
    if (detail::tables.CharImage[char_no].empty()) {
      RaiseLibraryError(232, "CALL SHOOT: Char.no not created by CALL DEFINECHAR");
    }
    if (!sprites[from].Active) RaiseLibraryError(233, "CALL SHOOT: From Sprite.no not active");
    // A target of 0 is let through because a shooter steered by keys never uses it.
    if (to > 0 && !sprites[to].Active)
      RaiseLibraryError(234, "CALL SHOOT: To Sprite.no not active");
    if (from == to) RaiseLibraryError(235, "CALL SHOOT: From Sprite.no = To Sprite.no");
    if (speed > 40) RaiseLibraryError(236, "CALL SHOOT: Speed greater than 40");
    if (!IsMissileMode(horiz)) RaiseLibraryError(237, "CALL SHOOT: Horiz$ not = D, W or S");
    if (!IsMissileMode(vert)) RaiseLibraryError(238, "CALL SHOOT: Vert$ not = D, W or S");

    int direction = 0;
    const detail::Sprite& shooter = sprites[from];
    // LastKey picks the binding that gives both direction and character. Writing char_no replaces
    // the caller's choice, and as the argument is a reference, a variable passed for it changes
    // too.
    if (shooter.KeyControlled) {
      const detail::KeyBinding& key = detail::tables.Keys[shooter.LastKey];
      direction = key.KeyShootDirect;
      char_no = key.KeyShootChar;
    } else {
      GETANGLE(from, to, direction);
    }
    int col = 0, row = 0, shooter_speed = 0, shooter_direction = 0, shooter_char = 0, step = 0;
    std::string edge;
    // Only col and row are used below; the missile keeps its own speed, step and direction, not
    // the shooter's.
    INFO(from, col, row, shooter_speed, shooter_direction, shooter_char, edge, step);
    int missile_char = char_no;
    CREATE(s, missile_char, col, row, speed.get(), pixelspermove.get(), direction, horiz.get(),
           vert.get(), "");
  });
}

}  // namespace fs::library
