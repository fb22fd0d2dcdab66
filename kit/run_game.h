// Runs a game written with the kit: the options every kit program takes (--headless,
// --keys, --shot, ...), the library start-up, and the error handler that shows a bad
// call's message and the line of the game that made it.
#pragma once

#include <functional>
#include <string>

namespace fs::kit {

// Returns the program's exit status: 0 when the game returns (or the run ends normally),
// 1 after a run-time error, 3 when the run ends while a library error waits for C, and
// the launcher's others (2 bad options, 4 a headless run that stopped waiting).
int RunGame(int argc, char** argv, const std::string& name, const std::function<void()>& game);

}  // namespace fs::kit
