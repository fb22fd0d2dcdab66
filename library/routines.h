// The routines a game calls. Every argument is taken by reference (see args.h): a
// routine may write into the caller's variables, and literals are accepted too.
// A bad argument stores a message beginning "CALL " and the routine's name in
// ErrorMessage and raises the routine's error number (see call.h). The last
// parameter of each is the game's call site, filled in by the compiler.
#pragma once

#include <concepts>
#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>

#include "library/active_count.h"
#include "library/args.h"
#include "library/hit_test.h"
#include "library/info_report.h"
#include "library/where.h"

namespace fs::library {

namespace detail {
// A whole number a routine only reads, in the types games use for it: the routines that
// run many times a frame take these, and int16_t variables, with no argument objects.
template <class T>
concept PlainNumber = std::same_as<T, int> || std::same_as<T, int16_t>;
}  // namespace detail

// --- characters ------------------------------------------------------------------
// Draws every character whose CharPicture rows are written, captures its image and
// empties CharPicture. Removes every sprite and leaves a cleared screen.
void DEFINECHAR(Where where = Where::current());
// Shows character Char.no for an active sprite, in place.
void CHANGECHAR(IntArg sprite_no, IntArg char_no, Where where = Where::current());

// --- sprites ---------------------------------------------------------------------
// Places sprite Sprite.no (0: a stamp nothing moves) showing Char.no at (Col, Row),
// moving at Speed 0..40, Pixelspermove pixels a step along Direction (compass degrees).
// Horiz$/Vert$: "S" stop, "W" wrap, "B" bounce, "D" delete at the limits.
// Track$: "0" or "A".."F" binds it to a track colour; "" or " " for none.
void CREATE(IntArg sprite_no, IntArg char_no, IntArg col, IntArg row, IntArg speed,
            IntArg pixelspermove, IntArg direction, StrArg horiz, StrArg vert, StrArg track,
            Where where = Where::current());
// Removes sprites Sprite.no1..Sprite.no2 (Sprite.no2 0: Sprite.no1 alone) and their images.
void DELETE(IntArg sprite_no1, IntArg sprite_no2, Where where = Where::current());
// Count := the number of active sprites in Sprite.no1..Sprite.no2 (0: Sprite.no1 alone).
void ACTIVE(IntArg sprite_no1, IntArg sprite_no2, IntArg count, Where where = Where::current());
namespace detail {
void Active(int sprite_no1, int sprite_no2, int16_t& count, const Where& where);
void Active(int sprite_no1, int sprite_no2, int& count, const Where& where);
}  // namespace detail
// The same with whole numbers and an int or int16_t variable, with no argument objects.
// Sprite.no2 is a value here: a variable given for it is written back (see above).
template <detail::PlainNumber N1, class N2, detail::PlainNumber Count>
requires detail::PlainNumber<std::remove_cvref_t<N2>> &&
    (!detail::kVariable<N2>)inline void ACTIVE(N1 sprite_no1, N2&& sprite_no2, Count& count,
                                               Where where = Where::current()) {
  if (detail::QuickActive(sprite_no1, sprite_no2, count)) [[likely]]
    return;
  detail::Active(sprite_no1, sprite_no2, count, where);
}

// --- motion ----------------------------------------------------------------------
// One frame: paces, reads one key into LastKeyCode, steps and redraws moving sprites.
void MOVE(Where where = Where::current());
// New speed, direction or step length; a negative value keeps the setting.
void MOTION(IntArg sprite_no, IntArg speed, IntArg direction, IntArg pixelspermove,
            Where where = Where::current());
// Puts a sprite back where it was before its last step.
void MOVEBACK(IntArg sprite_no, Where where = Where::current());
// Lets a test watch a game: `watcher` runs at the end of every MOVE, once the frame's
// sprites are drawn, until it is replaced; an empty function stops it.
void WatchFrames(std::function<void()> watcher);

// --- keyboard control --------------------------------------------------------------
// Binds keys that steer a sprite: for up, down, left and right in that order a label
// (not used), a key code (0: none), the character shown after the key (0: keep), and
// the direction and character of missiles fired after it.
void CONTROL(IntArg sprite_no, StrArg movehoriz, StrArg movevert, IntArg step, StrArg up_label,
             IntArg up_key, IntArg up_char, IntArg up_shootdirect, IntArg up_shootchar,
             StrArg down_label, IntArg down_key, IntArg down_char, IntArg down_shootdirect,
             IntArg down_shootchar, StrArg left_label, IntArg left_key, IntArg left_char,
             IntArg left_shootdirect, IntArg left_shootchar, StrArg right_label, IntArg right_key,
             IntArg right_char, IntArg right_shootdirect, IntArg right_shootchar,
             Where where = Where::current());

// --- shooting --------------------------------------------------------------------
// Fires missile sprite Sprite.no from From Sprite.no: along the shooter's last key when
// it is steered by keys (Char.no is then replaced), else straight at To Sprite.no.
void SHOOT(IntArg sprite_no, IntArg char_no, IntArg from_sprite_no, IntArg to_sprite_no,
           IntArg speed, IntArg pixelspermove, StrArg horiz, StrArg vert,
           Where where = Where::current());

// --- collisions and queries --------------------------------------------------------
// Hit := a sprite within Range of Sprite.no1 (city-block distance of the top-left
// corners): any (2 and 3 both 0), Sprite.no2 alone (Hit 1), or the first of 2..3.
void CHECKHIT(IntArg sprite_no1, IntArg sprite_no2, IntArg sprite_no3, IntArg range, IntArg hit,
              Where where = Where::current());
namespace detail {
void Checkhit(int sprite_no1, int sprite_no2, int sprite_no3, int range, int16_t& hit,
              const Where& where);
void Checkhit(int sprite_no1, int sprite_no2, int sprite_no3, int range, int& hit,
              const Where& where);
}  // namespace detail
// The same with whole numbers and an int or int16_t variable, with no argument objects.
template <detail::PlainNumber N1, detail::PlainNumber N2, detail::PlainNumber N3,
          detail::PlainNumber Range, detail::PlainNumber Hit>
inline void CHECKHIT(N1 sprite_no1, N2 sprite_no2, N3 sprite_no3, Range range, Hit& hit,
                     Where where = Where::current()) {
  if (detail::QuickCheckhit(sprite_no1, sprite_no2, sprite_no3, range, hit)) [[likely]]
    return;
  detail::Checkhit(sprite_no1, sprite_no2, sprite_no3, range, hit, where);
}
// distance := city-block distance between two sprites; -1 when one is not active.
void DISTANCE(IntArg sprite_no1, IntArg sprite_no2, IntArg distance,
              Where where = Where::current());
// angle := compass direction from sprite 1 towards sprite 2.
void GETANGLE(IntArg sprite_no1, IntArg sprite_no2, IntArg angle, Where where = Where::current());
// Reports a sprite's position, motion, character and the edge it last reached.
void INFO(IntArg sprite_no, IntArg col, IntArg row, IntArg speed, IntArg direction, IntArg char_no,
          StrArg edge, IntArg pixelspermove, Where where = Where::current());
namespace detail {
// INFO's numbers, handed back rather than written through references: the game's variables
// then need no address, and the compiler keeps in registers only those the game reads.
struct InfoNumbers {
  int16_t col, row, speed, direction, char_no, pixelspermove;
  bool reported;  // false after an error the handler returned from: nothing is written
};
// The full call; it writes Edge$ itself.
InfoNumbers Info(int sprite_no, std::string& edge, const Where& where);
}  // namespace detail
// The same, called the usual way (a whole number, and int or int16_t variables all of one
// type), with no argument objects to build: a game asks this of many sprites every frame.
template <detail::PlainNumber Number, detail::PlainNumber Result>
inline void INFO(Number sprite_no, Result& col, Result& row, Result& speed, Result& direction,
                 Result& char_no, std::string& edge, Result& pixelspermove,
                 Where where = Where::current()) {
  if (detail::QuickInfo(sprite_no, col, row, speed, direction, char_no, edge, pixelspermove))
      [[likely]]
    return;
  const detail::InfoNumbers n = detail::Info(sprite_no, edge, where);
  if (!n.reported) return;
  row = n.row;
  col = n.col;
  speed = n.speed;
  direction = n.direction;
  char_no = n.char_no;
  pixelspermove = n.pixelspermove;
}
// The screen colours under the four corners of a sprite's image.
void PIXELCOLOUR(IntArg sprite_no, IntArg top_left, IntArg top_right, IntArg bottom_left,
                 IntArg bottom_right, Where where = Where::current());

// --- tracks ----------------------------------------------------------------------
// Draws a bar of track colour: "ROW" at rows number..number + width from column start
// to end, "COL" at columns number..number + width from row start to end.
void TRACK(StrArg row_col, IntArg number, IntArg start, IntArg end, IntArg width, StrArg track,
           Where where = Where::current());

// --- colours ---------------------------------------------------------------------
// Gives colour code "0".."9", "A".."F" the colour blue, green, red (0..63).
void COLOUR(StrArg colour_code, StrArg name, IntArg blue, IntArg green, IntArg red,
            Where where = Where::current());
// Forgets every colour setting and restores the default colours.
void RESETCOLOURS(Where where = Where::current());

// --- music -----------------------------------------------------------------------
// Plays notes$ in the background with type$ "C" (only when no tune is being fed) or
// "S" (replacing it), Length$ "Lnn", Tempo$ "Tnnn" and Octave$ "On".
void MUSIC(StrArg type, StrArg length, StrArg tempo, StrArg octave, StrArg notes,
           Where where = Where::current());

// --- text screens and questions ----------------------------------------------------
// Shows TextLines 1..25 in Screen Mode 1 or 2 and waits for one of keys$ (any key when
// empty); keys$ receives the key pressed.
void TEXTSCREEN(IntArg screen_mode, StrArg clear_screen, StrArg keys,
                Where where = Where::current());
// Shows question Question Number and judges the answer typed through MOVE: result$ is
// " " while nothing was judged, "Y" or "N" once Enter was pressed.
void QUESTION(IntArg question_row, IntArg question_col, IntArg answer_row, IntArg answer_col,
              IntArg question_number, StrArg result, Where where = Where::current());

// --- small utilities -----------------------------------------------------------------
// Waits seconds (or for a key when 0 or less); the key is used up.
void PAUSE(IntArg seconds, Where where = Where::current());
// A real number of seconds is rounded to a whole one, so PAUSE(0.5) is PAUSE(0), which
// waits for a key: the compiler says so at the game's line.
template <std::floating_point T>
[[deprecated(
    "PAUSE waits whole seconds: a real such as 0.5 is rounded to a whole number, "
    "and PAUSE(0) waits for a key; pass a whole number of seconds")]] void
PAUSE(T seconds, Where where = Where::current()) {
  PAUSE(IntArg(std::move(seconds), where), where);
}
// result := a random whole number between low and high, given in either order.
void RANDOM(IntArg low, IntArg high, IntArg result, Where where = Where::current());

}  // namespace fs::library
