// Numbers as BASIC writes, reads and rounds them.
#pragma once

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/errors.h"

namespace fs::platform {

namespace detail {
std::string WholeText(long long value);
std::string WholeText(unsigned long long value);
std::string RealText(double value);

template <class T>
inline constexpr bool kCharacterType =
    std::is_same_v<T, char> || std::is_same_v<T, wchar_t> || std::is_same_v<T, char8_t> ||
    std::is_same_v<T, char16_t> || std::is_same_v<T, char32_t>;
}  // namespace detail

// Every whole-number type (int16_t, int, long, size_t ...) but bool and the characters.
template <class T>
concept WholeNumber = std::integral<T> && !std::is_same_v<T, bool> && !detail::kCharacterType<T>;
// float, double and long double.
template <class T>
concept RealNumber = std::floating_point<T>;
template <class T>
concept Number = WholeNumber<T> || RealNumber<T>;

// " 100" for 100, "-7" for -7: a leading blank stands for the plus sign.
// A real is written as BASIC prints a real: leading blank or minus, up to 7
// significant digits, no trailing zeros ("0.5" becomes " .5", 2.0 " 2").
template <Number T>
std::string NumberText(T value) {
  if constexpr (RealNumber<T>) {
    return detail::RealText(static_cast<double>(value));
  } else if constexpr (std::is_signed_v<T>) {
    return detail::WholeText(static_cast<long long>(value));
  } else {
    return detail::WholeText(static_cast<unsigned long long>(value));
  }
}

// Nearest whole number, a half going to the even neighbour (2.5 -> 2, 3.5 -> 4).
long RoundHalfEven(double value);

// value as a 16-bit integer; raises run-time error 6 "Overflow" when it does not fit.
inline int16_t ToInt16(long value) {
  if (value < -32768 || value > 32767) [[unlikely]] {
    RaiseRuntimeError(kOverflow);
  }
  return static_cast<int16_t>(value);
}

// Reads a line as BASIC's INPUT reads a number: blanks around it, a sign, digits,
// a decimal point and an exponent (E or D) are allowed; an empty line is 0.
// Returns nothing for text that is not a number ("abc", "2x", "1.2.3").
std::optional<double> ParseNumber(std::string_view line);

}  // namespace fs::platform
