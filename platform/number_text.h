// Numbers as BASIC writes, reads and rounds them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace fs::platform {

// " 100" for 100, "-7" for -7: a leading blank stands for the plus sign.
std::string NumberText(long value);

// A real as BASIC prints a single-precision value: leading blank or minus,
// up to 7 significant digits, no trailing zeros ("0.5" becomes " .5").
std::string NumberText(double value);

// Nearest whole number, a half going to the even neighbour (2.5 -> 2, 3.5 -> 4).
long RoundHalfEven(double value);

// value as a 16-bit integer; raises run-time error 6 "Overflow" when it does not fit.
int16_t ToInt16(long value);

// Reads a line as BASIC's INPUT reads a number: blanks around it, a sign, digits,
// a decimal point and an exponent (E or D) are allowed; an empty line is 0.
// Returns nothing for text that is not a number ("abc", "2x", "1.2.3").
std::optional<double> ParseNumber(std::string_view line);

}  // namespace fs::platform
