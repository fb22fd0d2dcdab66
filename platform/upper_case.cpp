#include "platform/upper_case.h"

namespace fs::platform {

// Out of line and storing only the letters it changes: the routines' short arguments
// (MUSIC's "T255" every frame) cost less so than with a loop the compiler widens.
void UpperCaseInPlace(std::string& text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
}

std::string UpperCase(std::string text) {
  UpperCaseInPlace(text);
  return text;
}

}  // namespace fs::platform
