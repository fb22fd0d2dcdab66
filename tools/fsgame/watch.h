// fsgame --watch: the game runs, and each save of its file builds it again and restarts
// it in the same place on the screen. A save that does not compile leaves the running
// game alone.
#pragma once

#include <string>
#include <vector>

#include "tools/fsgame/game_cache.h"
#include "tools/fsgame/kit_file.h"

namespace fs::fsgame {

// The variable that names the file where the window keeps its place between runs.
inline constexpr const char* kWindowFileVariable = "FUNSPRITE_WINDOW_FILE";

// Runs until fsgame gets SIGINT, SIGTERM or SIGHUP; returns fsgame's exit status.
int Watch(const Kit& kit, const GameBuild& game, const std::vector<std::string>& game_options);

}  // namespace fs::fsgame
