// BASIC's UCASE$: the letters a to z become A to Z, every other character stays, whatever
// the locale.
#pragma once

#include <string>

namespace fs::platform {

constexpr char UpperCase(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

inline void UpperCaseInPlace(std::string& text) {
  for (char& c : text) c = UpperCase(c);
}

inline std::string UpperCase(std::string text) {
  UpperCaseInPlace(text);
  return text;
}

}  // namespace fs::platform
