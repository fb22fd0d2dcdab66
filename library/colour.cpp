#include <cstdint>
#include <string>

#include "library/call.h"
#include "library/internal.h"
#include "library/routines.h"
#include "library/tables.h"
#include "platform/screen.h"
#include "platform/upper_case.h"

namespace fs::library {

namespace {

// 0..9 for "0".."9", 10..15 for "A".."F"; -1 for anything else, "10" included.
int ColourCodeNumber(const std::string& code) {
  if (code.size() != 1) return -1;
  const char c = code[0];
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

void CheckComponent(int value, const char* message) {
  if (value < 0 || value > 64) RaiseLibraryError(151, message);
}

}  // namespace

namespace detail {

void ApplyColourSettings() {
  for (int code = 0; code <= 15; ++code) {
    if (tables.PaletteSetting[code] >= 0) platform::SetPalette(code, tables.PaletteSetting[code]);
  }
}

}  // namespace detail

void COLOUR(StrArg colour_code, StrArg name, IntArg blue, IntArg green, IntArg red, Where where) {
  static_cast<void>(name);  // names the colour for the reader of the game only
  RunRoutine("COLOUR", where, [&] {
    platform::UpperCaseInPlace(colour_code.get());
    const int code = ColourCodeNumber(colour_code);
    if (code < 0) {
      RaiseLibraryError(151, "CALL COLOUR: Colour Code not between 0 to 9 or between A to F");
    }
    CheckComponent(blue, "CALL COLOUR: blue component not between 0 and 64");
    CheckComponent(green, "CALL COLOUR: green component not between 0 and 64");
    CheckComponent(red, "CALL COLOUR: red component not between 0 and 64");
    // A component of 64 passes the check above and is refused here (error 5), before
    // anything is stored.
    const int32_t value = 65536 * blue.get() + 256 * green.get() + red.get();
    platform::SetPalette(code, value);
    detail::tables.PaletteSetting[code] = value;
  });
}

void RESETCOLOURS(Where where) {
  RunRoutine("RESETCOLOURS", where, [&] {
    detail::tables.PaletteSetting.Fill(-1);
    platform::ResetPalette();
  });
}

}  // namespace fs::library
