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

namespace {
// A sprite number that is not there: the error goes to the handler.
template <class Number>
[[gnu::noinline]] void InfoOfNoSprite(int sprite_no, Number& col, Number& row, Number& speed,
                                      Number& direction, Number& char_no, std::string& edge,
                                      Number& pixelspermove, const Where& where) {
  RunRoutine("INFO", where, [&] {
    ReportSprite(sprite_no, col, row, speed, direction, char_no, edge, pixelspermove);
  });
}

template <class Number>
void InfoInto(int sprite_no, Number& col, Number& row, Number& speed, Number& direction,
              Number& char_no, std::string& edge, Number& pixelspermove, const Where& where) {
  // A sprite that is there: nothing can go wrong (the writes are of 16-bit fields into
  // variables that hold them), so no error handling is needed.
  if (sprite_no >= 1 && sprite_no <= std::min<int>(MaxSprites, kSpriteSlots)) [[likely]] {
    if (call_depth == 0) StartGameCall("INFO", where);
    Report(tables.Sprites[sprite_no], col, row, speed, direction, char_no, edge, pixelspermove);
    return;
  }
  InfoOfNoSprite(sprite_no, col, row, speed, direction, char_no, edge, pixelspermove, where);
}

}  // namespace

void Info(int sprite_no, int16_t& col, int16_t& row, int16_t& speed, int16_t& direction,
          int16_t& char_no, std::string& edge, int16_t& pixelspermove, const Where& where) {
  InfoInto(sprite_no, col, row, speed, direction, char_no, edge, pixelspermove, where);
}
void Info(int sprite_no, int& col, int& row, int& speed, int& direction, int& char_no,
          std::string& edge, int& pixelspermove, const Where& where) {
  InfoInto(sprite_no, col, row, speed, direction, char_no, edge, pixelspermove, where);
}

}  // namespace detail

}  // namespace fs::library
