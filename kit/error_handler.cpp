#include "kit/error_handler.h"

#include <cstdio>
#include <string>
#include <string_view>

#include "kit/operations.h"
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

// "Called from mygame.cpp line 42" for a library error; for a run-time error also what
// of the kit was running ("In DELETE, called from ...") or else the game's own line
// ("At mygame.cpp line 7"); empty when nothing is known.
std::string Place(const platform::BasicError& error, const library::Where& where,
                  bool library_error) {
  const bool call = where.line() > 0;
  const unsigned line = call ? static_cast<unsigned>(where.line()) : error.line();
  const std::string file(BaseName(call ? where.file_name() : error.file()));
  const std::string context = library_error ? std::string() : error.context();
  if (line == 0) return context.empty() ? std::string() : "In " + context;
  const std::string at = file + " line " + std::to_string(line);
  if (!context.empty()) return "In " + context + ", called from " + at;
  return (call || library_error ? "Called from " : "At ") + at;
}

}  // namespace

void AtOperation(platform::BasicError& error, std::string_view operation, std::string_view text,
                 const library::Where& where) {
  std::string context(operation);
  if (!text.empty()) context += "(" + library::QuotedTune(text) + ")";
  error.SetContext(std::move(context));
  error.SetPlace(where.file_name(), static_cast<unsigned>(where.line()));
}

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
  const std::string called_from = Place(error, where, library_error);
  if (!called_from.empty()) TextLines[5] = called_from;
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
