// The one error handler of a game program written with the kit: it shows a library
// routine's message (or the run time's message for a run-time error) on a cleared
// 640 x 480 text screen with the game's call site, waits for C, and then resumes the
// game after the failing call (library error) or halts the program (run-time error).
#pragma once

#include <string>

#include "library/call.h"
#include "platform/errors.h"

namespace fs::kit {

// How a run that stops on an error ends.
inline constexpr int kRunTimeErrorStatus = 1;  // a run-time error halted the program
inline constexpr int kErrorScreenStatus = 3;   // the run ended while a library error waited

// Installs HandleGameError as the library's error handler, for the rest of the run;
// `program` names the program on standard error.
void InstallGameErrorHandler(const std::string& program);

// Shows the error, writes it on standard error too (message, number and call site), and
// waits for C. Returns after a library error (ErrorMessage was set); throws
// platform::ProgramExit{kRunTimeErrorStatus} after a run-time error. When the run ends
// while the error waits for C (the window closed, a script ran out of keys), the exit
// status says so: kErrorScreenStatus for a library error, kRunTimeErrorStatus for a
// run-time one. `where` is the game's call that failed; a line of 0 (unknown) shows no
// call site.
void HandleGameError(const platform::BasicError& error, const library::Where& where);

}  // namespace fs::kit
