/*
 * Converts between numbers and BASIC's text. RealText passes small whole values to WholeText and
 * formats the rest itself, while ParseNumber checks a line piece by piece, copying what it accepts
 * into a string for strtod. Nothing is kept between calls.
 */
#include "platform/number_text.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/errors.h"

namespace fs::platform {

namespace detail {

std::string WholeText(long long value) {
  std::string digits = std::to_string(value);
  return value < 0 ? digits : " " + digits;
}

// Unsigned values above the signed maximum would turn negative in the other overload.
std::string WholeText(unsigned long long value) { return " " + std::to_string(value); }

std::string RealText(double value) {
  // Below 1e7 the cast is exact and -0.0 comes out as " 0"; 10000000 itself goes on to %.7G and
  // gives " 1E+07".
  if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e7) {
    return WholeText(static_cast<long long>(value));
  }
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.7G", value);
  std::string text = buffer;
  // BASIC drops the zero before the point: .5 and -.25.
  if (text.rfind("0.", 0) == 0) text.erase(0, 1);
  if (text.rfind("-0.", 0) == 0) text.erase(1, 1);
  return value < 0 ? text : " " + text;
}

}  // namespace detail

// lrint rounds in the current mode, to nearest with a half to even.
long RoundHalfEven(double value) { return std::lrint(value); }

std::optional<double> ParseNumber(std::string_view line) {
  size_t begin = 0;
  size_t end = line.size();
  auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (begin < end && blank(line[begin])) ++begin;
  while (end > begin && blank(line[end - 1])) --end;
  if (begin == end) return 0.0;
  std::string text;
  size_t i = begin;
  auto digits = [&] {
    size_t count = 0;
    while (i < end && line[i] >= '0' && line[i] <= '9') {
      text += line[i++];
      ++count;
    }
    return count;
  };
  if (line[i] == '+' || line[i] == '-') text += line[i++];
  size_t mantissa = digits();
  if (i < end && line[i] == '.') {
    text += line[i++];
    mantissa += digits();
  }
  // Digits on either side of the point count, so "5." and ".5" pass but "." and "-" do not.
  if (mantissa == 0) return std::nullopt;
  if (i < end && (line[i] == 'E' || line[i] == 'e' || line[i] == 'D' || line[i] == 'd')) {
    // strtod knows no D exponent, so "1D3" is handed over as "1E3".
    text += 'E';
    ++i;
    if (i < end && (line[i] == '+' || line[i] == '-')) text += line[i++];
    if (digits() == 0) return std::nullopt;
  }
  if (i != end) return std::nullopt;
  return std::strtod(text.c_str(), nullptr);
}

}  // namespace fs::platform
