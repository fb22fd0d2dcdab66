/*
 * Hands a sprite's table fields to the game, either through the caller's variables or as a
 * returned struct of numbers with the edge text in a reference. Both ways end in Report;
 * ReportSprite puts the number check before it, and the struct form skips that check when the
 * number is plainly in range.
 */
#include <algorithm>
#include <string>

#include "library/call.h"
#include "library/info_report.h"
#include "library/internal.h"
#include "library/routines.h"
#include "library/shared_state.h"
#include "library/tables.h"

namespace fs::library {

namespace {

template <class Number>
void ReportSprite(int s, Number& col, Number& row, Number& speed, Number& direction,
                  Number& char_no, std::string& edge, Number& pixelspermove) {
  if (detail::NoSuchSprite(s)) {
    detail::RaiseSpriteNoError(191, "CALL INFO: Sprite.no is 0 or greater than ");
  }
  detail::Report(detail::tables.Sprites[s], col, row, speed, direction, char_no, edge,
                 pixelspermove);
}

}  // namespace

void INFO(IntArg sprite_no, IntArg col, IntArg row, IntArg speed, IntArg direction, IntArg char_no,
          StrArg edge, IntArg pixelspermove, Where where) {
  RunRoutine("INFO", where, [&] {
    ReportSprite(sprite_no, col, row, speed, direction, char_no, edge.get(), pixelspermove);
  });
}

namespace detail {

InfoNumbers Info(int sprite_no, std::string& edge, const Where& where) {
  // The numbers start at zero and reported turns true only after Report has finished, so zeros
  // left by a failed call can be told from a real report.
  InfoNumbers n{};
  // A sprite that is there: nothing can go wrong (the writes are of 16-bit fields), so no
  // error handling is needed.
  if (sprite_no >= 1 && sprite_no <= std::min<int>(MaxSprites, kSpriteSlots)) [[likely]] {
    // A call made inside another routine has a depth above 0 and starts no game call of its own.
    if (call_depth == 0) StartGameCall("INFO", where);
    Report(tables.Sprites[sprite_no], n.col, n.row, n.speed, n.direction, n.char_no, edge,
           n.pixelspermove);
    n.reported = true;
    return n;
  }
  RunRoutine("INFO", where, [&] {
    ReportSprite(sprite_no, n.col, n.row, n.speed, n.direction, n.char_no, edge, n.pixelspermove);
    n.reported = true;
  });
  return n;
}

}  // namespace detail

}  // namespace fs::library
