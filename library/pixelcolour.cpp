/*
 * Finds a sprite's position through INFO and hands back the screen pixels at its image's four
 * corners.
 */
#include <string>

#include "library/call.h"
#include "library/internal.h"
#include "library/routines.h"
#include "library/shared_state.h"
#include "platform/screen.h"

namespace fs::library {

void PIXELCOLOUR(IntArg sprite_no, IntArg top_left, IntArg top_right, IntArg bottom_left,
                 IntArg bottom_right, Where where) {
  RunRoutine("PIXELCOLOUR", where, [&] {
    const int s = sprite_no;
    if (detail::NoSuchSprite(s)) {
      detail::RaiseSpriteNoError(130, "CALL PIXELCOLOUR: Sprite.no is 0 or greater than ");
    }
    int col = 0, row = 0, speed = 0, direction = 0, char_no = 0, pixelspermove = 0;
    std::string edge;
    INFO(s, col, row, speed, direction, char_no, edge, pixelspermove);
    // These reach the image's last column and row, so they are one less than its size: in mode 1 a
    // 17 by 13 image at column 100 has its right corners at 116.
    const int w = ScreenMode == 1 ? 16 : 32;
    const int h = ScreenMode == 1 ? 12 : 30;
    top_left = platform::GetPixel(col, row);
    top_right = platform::GetPixel(col + w, row);
    bottom_left = platform::GetPixel(col, row + h);
    bottom_right = platform::GetPixel(col + w, row + h);
  });
}

}  // namespace fs::library
