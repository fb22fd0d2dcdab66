// Dare-Zid, the maze game, and what a test may watch and steer of it.
#pragma once

#include <string>

namespace fs::demo {

// The game's own values while it runs.
struct DareZidState {
  int score = 0;
  std::string game_over = "N";
  std::string play_again = "Y";  // afterwards the key of the end-of-game screen
  int row_unit = 12;
  int col_unit = 12;
  int next_dot = 20;  // after the maze is filled: one past the last dot
  int frames = 0;     // frames of the current game so far, this one included
};

}  // namespace fs::demo
