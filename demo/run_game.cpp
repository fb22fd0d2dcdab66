#include "demo/run_game.h"

#include "demo/error_handler.h"
#include "library/routines.h"
#include "platform/errors.h"
#include "platform/host/program.h"

namespace fs::demo {

int RunGame(int argc, char** argv, const std::string& name, const std::function<void()>& game) {
  const platform::ProgramInfo info{name, "a game written with FUNSPRITE", {}};
  return platform::RunProgram(argc, argv, info, [&] {
    library::StartUp();
    InstallDemoErrorHandler();
    try {
      game();
    } catch (const platform::BasicError& error) {
      // A run-time error of the game's own statements (not inside a library call):
      // shown like any other, then the program halts.
      HandleDemoError(error, library::Where{});
      throw platform::ProgramExit{1};
    }
  });
}

}  // namespace fs::demo
