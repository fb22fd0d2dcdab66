/*
 * Keeps the installed error handler and the state a routine call consults: the nesting depth and
 * whether the kit has started. An error raised here climbs as a BasicError to the outermost
 * RunRoutine, which gives it to HandleError.
 */
#include "library/call.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "library/shared_state.h"

namespace fs::library {

namespace {
// Built on first use, so it exists even when a global's initialiser installs a handler.
ErrorHandler& Handler() {
  static ErrorHandler handler;
  return handler;
}
}  // namespace

namespace detail {
int call_depth = 0;
bool started = false;
}  // namespace detail

void NotStarted(const char* routine, const Where& where) {
  std::string file = where.file_name();
  if (const size_t slash = file.find_last_of('/'); slash != std::string::npos)
    file.erase(0, slash + 1);
  std::fprintf(stderr,
               "FUNSPRITE: %s was called before RunGame started the kit (%s line %u). Call the "
               "kit's routines from Game(), the function that RunGame runs.\n",
               routine, file.c_str(), static_cast<unsigned>(where.line()));
  std::exit(1);
}

std::string QuotedTune(std::string_view tune) {
  // A tune of 30 characters shows its first 24, then three dots; one of exactly 24 is shown whole.
  constexpr size_t kShown = 24;
  std::string quoted = "\"";
  quoted += tune.substr(0, kShown);
  quoted += tune.size() > kShown ? "...\"" : "\"";
  return quoted;
}

void InstallErrorHandler(ErrorHandler handler) { Handler() = std::move(handler); }

void RaiseLibraryError(int number, const std::string& message) {
  ErrorMessage = message;
  throw platform::BasicError(number, message, true);
}

void HandleError(const platform::BasicError& error, const Where& where) {
  if (!Handler()) throw error;
  Handler()(error, where);
}

}  // namespace fs::library
