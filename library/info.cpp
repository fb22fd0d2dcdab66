#include <algorithm>
#include <string>

#include "library/call.h"
#include "library/internal.h"
#include "library/routines.h"
#include "library/shared_state.h"
#include "library/tables.h"

namespace fs::library {

namespace {

// A sprite's report into the caller's variables, argument objects or plain ones alike.
template <class Number>
void Report(const detail::Sprite& sprite, Number& col, Number& row, Number& speed,
            Number& direction, Number& char_no, std::string& edge, Number& pixelspermove) {
  // All read before any is written: a variable could be a field of the table.
  const int16_t sprite_row = sprite.Row, sprite_col = sprite.Col, sprite_speed = sprite.Speed;
  const int16_t sprite_direction = sprite.Direction, sprite_char = sprite.CharNo;
  const char edge_hit = sprite.EdgeHit;
  const int16_t step = sprite.KeyControlled ? sprite.ControlStep : sprite.Pixelspermove;
  row = sprite_row;
  col = sprite_col;
  speed = sprite_speed;
  direction = sprite_direction;
  char_no = sprite_char;
  // Assigned in place: a one-letter text never needs the heap.
  if (edge_hit != 0) {
    edge.assign(1, edge_hit);
  } else {
    edge.clear();
  }
  pixelspermove = step;
}

template <class Number>
void ReportSprite(int s, Number& col, Number& row, Number& speed, Number& direction,
                  Number& char_no, std::string& edge, Number& pixelspermove) {
  if (detail::NoSuchSprite(s)) {
    detail::RaiseSpriteNoError(191, "CALL INFO: Sprite.no is 0 or greater than ");
  }
  Report(detail::tables.Sprites[s], col, row, speed, direction, char_no, edge, pixelspermove);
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

template <class Number>
bool QuickInfoInto(int sprite_no, Number& col, Number& row, Number& speed, Number& direction,
                   Number& char_no, std::string& edge, Number& pixelspermove) noexcept {
  if (sprite_no < 1 || sprite_no > std::min<int>(MaxSprites, kSpriteSlots)) return false;
  const Sprite& sprite = tables.Sprites[sprite_no];
  // An edge's letter is assigned by a call that could fail: the full path does that.
  if (sprite.EdgeHit != 0) return false;
  if (call_depth == 0 && !StartQuietGameCall()) return false;
  Report(sprite, col, row, speed, direction, char_no, edge, pixelspermove);
  return true;
}
}  // namespace

bool QuickInfo(int sprite_no, int16_t& col, int16_t& row, int16_t& speed, int16_t& direction,
               int16_t& char_no, std::string& edge, int16_t& pixelspermove) noexcept {
  return QuickInfoInto(sprite_no, col, row, speed, direction, char_no, edge, pixelspermove);
}
bool QuickInfo(int sprite_no, int& col, int& row, int& speed, int& direction, int& char_no,
               std::string& edge, int& pixelspermove) noexcept {
  return QuickInfoInto(sprite_no, col, row, speed, direction, char_no, edge, pixelspermove);
}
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
