
/*
 * Places a sprite on the playfield: it brings the shared limits into the screen mode's range,
 * checks the arguments, deletes an active sprite of the same number, then fills in the table entry
 * and draws the image. The limits come first because the row and column checks and the sprite's
 * own limits use the corrected values.
 */
#include "library/call.h"
#include "library/internal.h"
#include "library/routines.h"
#include "library/shared_state.h"
#include "library/tables.h"
#include "platform/number_text.h"
#include "platform/screen.h"
#include "platform/upper_case.h"

namespace fs::library {

namespace {

bool IsEdgeMode(const std::string& mode) {
  return mode == "D" || mode == "W" || mode == "B" || mode == "S";
}

// Brings the shared playfield limits into the range of the screen mode.
void NormaliseLimits() {
  if (TopLimit < 0) TopLimit = 0;
  if (LeftLimit < 0) LeftLimit = 0;
  const bool large = ScreenMode == 2;
  const int16_t last_row = large ? 449 : 187;
  const int16_t last_col = large ? 607 : 303;
  const int16_t least_bottom = large ? 30 : 11;
  const int16_t least_right = large ? 31 : 15;
  // Zero means not set and takes the last row or column, so it is tested before the minimums.
  // Outside mode 2 a BottomLimit of 0 becomes 187, 5 becomes 11 and 500 becomes 187.
  if (BottomLimit == 0) BottomLimit = last_row;
  if (RightLimit == 0) RightLimit = last_col;
  if (BottomLimit < least_bottom) BottomLimit = least_bottom;
  if (RightLimit < least_right) RightLimit = least_right;
  if (TopLimit > last_row) TopLimit = last_row;
  if (BottomLimit > last_row) BottomLimit = last_row;
  if (LeftLimit > last_col) LeftLimit = last_col;
  if (RightLimit > last_col) RightLimit = last_col;
}

}  // namespace

void CREATE(IntArg sprite_no, IntArg char_no, IntArg col, IntArg row, IntArg speed,
            IntArg pixelspermove, IntArg direction, StrArg horiz, StrArg vert, StrArg track,
            Where where) {
  RunRoutine("CREATE", where, [&] {
    platform::UpperCaseInPlace(horiz.get());
    platform::UpperCaseInPlace(vert.get());
    platform::UpperCaseInPlace(track.get());
    // An empty mode counts as "S", which also gives the [0] reads further down a character to
    // take.
    if (horiz.get().empty()) horiz = std::string("S");
    if (vert.get().empty()) vert = std::string("S");
    NormaliseLimits();

    const int s = sprite_no;
    const int c = char_no;
    if (s < 0 || detail::PastLastSprite(s)) {
      detail::RaiseSpriteNoError(151, "CALL CREATE: Sprite.no is less than 0 or greater than ");
    }
    if (c == 0 || c > MaxChars) {
      RaiseLibraryError(
          152, "CALL CREATE: Char.no is 0 or greater than " + platform::NumberText(MaxChars));
    }
    const platform::ImageBlock& image = detail::tables.CharImage[c];
    if (image.empty())
      RaiseLibraryError(153, "CALL CREATE: Char.no not created by CALL DEFINECHAR");
    if (row > BottomLimit) {
      RaiseLibraryError(154, "CALL CREATE: Row greater than " + platform::NumberText(BottomLimit));
    }
    if (col > RightLimit) {
      RaiseLibraryError(155, "CALL CREATE: Col greater than " + platform::NumberText(RightLimit));
    }
    if (speed > 40) RaiseLibraryError(156, "CALL CREATE: Speed greater than 40");
    if (direction > 360) RaiseLibraryError(157, "CALL CREATE: Direction greater than 360");
    if (!IsEdgeMode(horiz)) RaiseLibraryError(158, "CALL CREATE: Horiz$ not = D, W, B or S");
    if (!IsEdgeMode(vert)) RaiseLibraryError(159, "CALL CREATE: Vert$ not = D, W, B or S");
    const std::string& t = track;
    int16_t track_colour = -1;
    // "0" gives colour 0, "C" gives 12, and an empty text or one space leaves -1. The last test
    // compares whole strings: "BLUE" sorts between "A" and "F" and passes with -1, while "FF"
    // sorts after "F" and raises 157.
    if (t == "0") {
      track_colour = 0;
    } else if (t.size() == 1 && t[0] >= 'A' && t[0] <= 'F') {
      track_colour = static_cast<int16_t>(t[0] - 'A' + 10);
    } else if (!(t.empty() || t == " " || (t >= "A" && t <= "F"))) {
      RaiseLibraryError(157, "CALL CREATE: Track not 0 or between A to F");
    }

    if (s > HighestSprite) HighestSprite = static_cast<int16_t>(s);
    detail::Sprite& sprite = detail::tables.Sprites[s];
    // DELETE needs the entry's old position and character to erase the image, so it runs before
    // the fields are overwritten. Sprite 0 is left out because DELETE refuses it.
    if (s > 0 && sprite.Active) DELETE(s, 0);

    sprite.CharNo = static_cast<int16_t>(c);
    sprite.Row = platform::ToInt16(row);
    sprite.Col = platform::ToInt16(col);
    sprite.WrapRow = -1;
    sprite.WrapCol = -1;
    sprite.MaxCol = RightLimit;
    sprite.MaxRow = BottomLimit;
    sprite.MinCol = LeftLimit;
    sprite.MinRow = TopLimit;
    sprite.Speed = platform::ToInt16(speed);
    // Speed 40 gives a wait of 0, 20 gives 40 and 1 gives 1560; speed 0 is kept away from the
    // division.
    sprite.Wait = speed != 0 ? platform::ToInt16(platform::RoundHalfEven(1600.0 / speed - 40)) : 0;
    sprite.Pixelspermove = platform::ToInt16(pixelspermove);
    sprite.Direction = platform::ToInt16(direction);
    sprite.VertMode = vert.get()[0];
    sprite.HorizMode = horiz.get()[0];
    sprite.StepIndex = 40;
    sprite.Track = track_colour;

    // DELETE has cleared Active for a replaced sprite, so it is drawn anew; sprite 0 may still be
    // active and is drawn regardless.
    if (s == 0 || !sprite.Active) {
      sprite.Active = true;
      platform::PutImage(sprite.Col, sprite.Row, image);
      sprite.Drawn = true;
    }
    detail::BuildStepTables(s, direction, pixelspermove);
  });
}

}  // namespace fs::library
