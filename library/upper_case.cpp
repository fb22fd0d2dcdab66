/*
 * Upper-cases only the letters a to z, byte by byte; Upper changes its own copy.
 */
#include "library/internal.h"

namespace fs::library::detail {

void UpperCase(std::string& text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
}

std::string Upper(std::string text) {
  UpperCase(text);
  return text;
}

}  // namespace fs::library::detail
