// The one error handler of a game program written with the kit: it shows a library
// routine's message (or the run time's message for a run-time error) on a cleared
// 640 x 480 text screen with the game's call site, waits for C, and then resumes the
// game after the failing call (library error) or halts the program (run-time error).
#pragma once

#include "library/call.h"
#include "platform/errors.h"

namespace fs::kit {

// Installs HandleGameError as the library's error handler, for the rest of the run.
void InstallGameErrorHandler();

// Shows the error and waits for C. Returns after a library error (ErrorMessage was set);
// throws platform::ProgramExit{1} after a run-time error. `where` is the game's call that
// failed; a line of 0 (unknown) shows no call site.
void HandleGameError(const platform::BasicError& error, const library::Where& where);

}  // namespace fs::kit
