// Reading a number from text as std::from_chars reads a double. The web build's standard
// library has no from_chars for floating point, so every build reads with strtod, after
// refusing what from_chars would refuse.
#pragma once

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace fs::platform {

// The value of `text` when all of it is one real number in from_chars' general format
// ("2", "-0.25", ".5", "1e3", "inf"); nothing for blanks, a "+", hexadecimal, trailing text
// or a value out of range.
inline std::optional<double> ReadReal(std::string_view text) {
  if (text.empty() || text.front() == '+' || text.find_first_of(" \t\n\v\f\rxXpP") != text.npos) {
    return std::nullopt;
  }
  const std::string copy(text);
  char* end = nullptr;
  errno = 0;
  const double value = std::strtod(copy.c_str(), &end);
  if (end != copy.c_str() + copy.size() || errno == ERANGE) return std::nullopt;
  return value;
}

}  // namespace fs::platform
