// BASIC's UCASE$: the letters a to z become A to Z, every other character stays, whatever
// the locale.
#pragma once

#include <string>

namespace fs::platform {

constexpr char UpperCase(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

void UpperCaseInPlace(std::string& text);
std::string UpperCase(std::string text);

}  // namespace fs::platform
