#include "kit/error_handler.h"

#include <cstdio>
#include <string>
#include <string_view>

#include "library/call.h"
#include "library/routines.h"
#include "library/shared_state.h"
#include "platform/screen.h"

namespace fs::kit {

namespace {

std::string_view BaseName(std::string_view path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string& ProgramName() {
  static std::string name = "fsgame";
  return name;
}

}  // namespace

void HandleGameError(const platform::BasicError& error, const library::Where& where) {
  using namespace library;
  if (ScreenMode == 1) platform::SetMode(12);
  platform::ClearScreen();
  // A library routine always stores its message before it raises its number, so the
  // message, not the number, tells a library error from a run-time one.
  bool library_error = true;
  if (ErrorMessage.empty()) {
    library_error = false;
    ErrorMessage = platform::RuntimeMessage(error.number());
  }
  TextLines.Fill({});
  TextLines[1] = ErrorMessage;
  TextLines[3] = "Press C to continue, then F8 twice to get to line BELOW line causing error.";
  // Where the failing call is in the game's own source, so that a student finds it.
  std::string called_from;
  if (where.line() > 0) {
    called_from = "Called from " + std::string(BaseName(where.file_name())) + " line " +
                  std::to_string(where.line());
    TextLines[5] = called_from;
  }
  // The same on standard error, for a run that no one watches (a scripted test).
  std::fprintf(stderr, "%s: %s (error %d)%s%s\n", ProgramName().c_str(), ErrorMessage.c_str(),
               error.number(), called_from.empty() ? "" : " - ", called_from.c_str());
  const int status = library_error ? kErrorScreenStatus : kRunTimeErrorStatus;
  std::string keys = "Cc";
  try {
    TEXTSCREEN(2, "Y", keys);
  } catch (const platform::ProgramExit& exit) {
    if (exit.status != 0) throw;
    throw platform::ProgramExit{status, "the run ended on the error screen, waiting for C"};
  }
  ErrorMessage.clear();
  if (ScreenMode == 1) platform::SetMode(13);
  if (!library_error) throw platform::ProgramExit{status};
}

void InstallGameErrorHandler(const std::string& program) {
  ProgramName() = program;
  library::InstallErrorHandler(HandleGameError);
}

}  // namespace fs::kit
