// The error convention. A routine that finds a bad argument stores its message in
// ErrorMessage and raises its number; run-time errors (9, 5, 11, ...) raise theirs.
// Each routine the game calls runs its body through RunRoutine: when the outermost
// call fails, the installed handler sees the error and the game's call site; when the
// handler returns, the whole call is abandoned and the game goes on with its next
// statement. Without a handler the error reaches the caller as a BasicError.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "library/frame_work.h"
#include "library/quick_call.h"
#include "library/where.h"
#include "platform/errors.h"
#include "platform/statement.h"

namespace fs::library {

// Called with the error and the game's call that raised it (line 0 when unknown).
// To halt the program it throws platform::ProgramExit; to resume it returns.
using ErrorHandler = std::function<void(const platform::BasicError&, const Where&)>;
void InstallErrorHandler(ErrorHandler handler);

// Stores message in ErrorMessage and raises the library error `number`.
[[noreturn]] void RaiseLibraryError(int number, const std::string& message);

// Passes an error to the installed handler, or rethrows it when there is none.
void HandleError(const platform::BasicError& error, const Where& where);

namespace detail {
struct CallDepth {
  CallDepth() { ++call_depth; }
  ~CallDepth() { --call_depth; }
  CallDepth(const CallDepth&) = delete;
  CallDepth& operator=(const CallDepth&) = delete;
};
}  // namespace detail

// A tune as an error names it: in quotes, cut so that the line still fits the error
// screen's 80 columns.
std::string QuotedTune(std::string_view tune);

// The kit used before RunGame started it (from main, or a global's initialiser): says
// so and what to do, and ends the program with status 1.
[[noreturn]] void NotStarted(const char* routine, const Where& where);

// The start of the game's own call of routine `name`.
inline void StartGameCall(const char* name, const Where& where) {
  if (!detail::started) [[unlikely]]
    NotStarted(name, where);
  // The game's call is a statement of its own, like an operation.
  platform::BetweenStatements();
  platform::SpendFrameWork(detail::kCallMicros);
}

// The error handling of a routine's body once its start is done (outermost: the game's own
// call). `name` is the routine's, for a run-time error raised inside it.
template <class Body>
void RunStartedRoutine(const char* name, const Where& where, bool outermost, Body&& body) {
  // One call of the body, which the compiler then writes into the routine itself.
  try {
    detail::CallDepth depth;
    body();
  } catch (platform::BasicError& error) {
    if (!outermost) throw;
    error.SetContext(name);
    HandleError(error, where);
  }
}

template <class Body>
void RunRoutine(const char* name, const Where& where, Body&& body) {
  const bool outermost = detail::call_depth == 0;
  if (outermost) StartGameCall(name, where);
  RunStartedRoutine(name, where, outermost, body);
}

}  // namespace fs::library
