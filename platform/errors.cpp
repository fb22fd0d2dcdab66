/*
 * Turns run-time error numbers into message texts and throws them. RaiseRuntimeError gets its text
 * from RuntimeMessage and passes false for library, which marks the error as the run time's own.
 */
#include "platform/errors.h"

namespace fs::platform {

// Every code yields a text, since unlisted ones reach the default. There a negative code gets no
// extra blank, its minus sign taking that place: -1 starts "Basic Error -1".
std::string RuntimeMessage(int code) {
  switch (code) {
    case 4:
      return "Out of Data";
    case 5:
      return "Illegal function call";
    case 6:
      return "Overflow";
    case 7:
      return "Out of memory";
    case 8:
      return "Label not defined";
    case 9:
      return "Subscript out of range";
    case 10:
      return "Duplicate array definition";
    case 11:
      return "Division by zero";
    case 14:
      return "Out of string space";
    case 35:
      return "Subprogram does not exist";
    case 38:
      return "Array not defined";
    case 51:
      return "Internal error";
    case 61:
      return "Disk Full. Please delete some files";
    case 73:
      return "Feature unavailable";
    default:
      // The number as PRINT writes it, a blank standing for the plus sign.
      return "Basic Error " + (code < 0 ? "" : std::string(" ")) + std::to_string(code) +
             " has occurred. Refer to Basic HELP ERROR CODES (Alt,H,C,R,R)";
  }
}

void RaiseRuntimeError(int code) { throw BasicError(code, RuntimeMessage(code), false); }

}  // namespace fs::platform
