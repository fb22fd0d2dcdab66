#include "kit/run_game.h"

#include "kit/error_handler.h"
#include "library/call.h"
#include "library/routines.h"
#include "library/startup.h"
#include "platform/errors.h"
#include "platform/host/program.h"

namespace fs::kit {

int RunGame(int argc, char** argv, const std::string& name, const std::function<void()>& game) {
  const platform::ProgramInfo info{name, "a game written with FUNSPRITE", {}};
  const int status = platform::RunProgram(argc, argv, info, [&] {
    library::StartUp();
    InstallGameErrorHandler(name);
    try {
      game();
    } catch (const platform::BasicError& error) {
      // A run-time error of the game's own statements (not inside a library call):
      // shown like any other, then the program halts.
      HandleGameError(error, library::Where{});
      throw platform::ProgramExit{kRunTimeErrorStatus};
    }
  });
  library::detail::started = false;  // the screen is gone with the run
  return status;
}

}  // namespace fs::kit
