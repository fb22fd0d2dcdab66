// Numbered errors of the BASIC run time and of the library, and the program's own end.
#pragma once

#include <stdexcept>
#include <string>
#include <utility>

namespace fs::platform {

// A numbered error. Run-time errors (5 "Illegal function call", 6 "Overflow",
// 9 "Subscript out of range", 11 "Division by zero", ...) carry the run time's
// message; library errors carry the routine's message (library() is true).
class BasicError : public std::runtime_error {
 public:
  BasicError(int number, const std::string& message, bool library)
      : std::runtime_error(message), number_(number), library_(library) {}
  int number() const { return number_; }
  bool library() const { return library_; }

  // What of the kit was running when the error came ("DELETE", "Play \"CDEXFG\""), so
  // that a student knows which call to look at; empty when the game's own statement
  // failed. The first one given stays.
  const std::string& context() const { return context_; }
  void SetContext(std::string context) {
    if (context_.empty()) context_ = std::move(context);
  }
  // The game's file and line where the error came, when known (line 0: not known). The
  // first one given stays.
  const char* file() const { return file_; }
  unsigned line() const { return line_; }
  void SetPlace(const char* file, unsigned line) {
    if (line_ != 0 || line == 0) return;
    file_ = file;
    line_ = line;
  }

 private:
  int number_;
  bool library_;
  std::string context_;
  const char* file_ = "";
  unsigned line_ = 0;
};

// Thrown to end the program: the window was closed, a headless script ran out,
// or an error handler halted the program. Unwinds the stack so destructors run.
// A message says why on standard error (the launcher puts the program's name first).
struct ProgramExit {
  ProgramExit() = default;
  ProgramExit(int exit_status, std::string why = {})  // NOLINT: ProgramExit{1}
      : status(exit_status), message(std::move(why)) {}
  int status = 0;
  std::string message;
};

// The run time's message for an error code: "Division by zero" for 11, and for a
// code without a message "Basic Error  13 has occurred. Refer to ..." as BASIC shows it.
std::string RuntimeMessage(int code);

// Throws BasicError(code, RuntimeMessage(code), library = false).
[[noreturn]] void RaiseRuntimeError(int code);

// Run-time error numbers the kit raises.
inline constexpr int kIllegalFunctionCall = 5;
inline constexpr int kOverflow = 6;
inline constexpr int kSubscriptOutOfRange = 9;
inline constexpr int kDivisionByZero = 11;

}  // namespace fs::platform
