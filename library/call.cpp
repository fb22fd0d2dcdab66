#include "library/call.h"

#include "library/shared_state.h"

namespace fs::library {

namespace {
ErrorHandler& Handler() {
  static ErrorHandler handler;
  return handler;
}
}  // namespace

namespace detail {
int call_depth = 0;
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
