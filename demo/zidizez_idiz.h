// Zidizez Idiz, the bouncing-ball game, and what a test may watch and steer of it.
#pragma once

#include <string>

namespace fs::demo {

// The game's own values while it runs.
struct ZidizezIdizState {
  int saved_slowdown = 0;
  std::string play_again = "Y";  // afterwards the key of the end-of-game screen
  std::string game_over = "N";
  int score = 0;
  int ball_speed = 38;
  int ball_step = 5;
  int bat_step = 11;
  int hit_range = 12;
  int ball_col = 0, ball_row = 0, ball_direction = 0;
  std::string ball_edge;
  int bounce_direction = 0;
  int offset = 0;
  int frames = 0;  // frames of the current game so far, this one included
};

}  // namespace fs::demo
