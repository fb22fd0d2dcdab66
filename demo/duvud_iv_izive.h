// Duvud iv Izive, the duck-and-aliens game, and what a test may watch and steer of it.
#pragma once

#include <string>

namespace fs::demo {

// The game's own values while it runs.
struct DuvudIvIziveState {
  int level = 0;
  int score = 0;
  std::string play_on = "Y";
  std::string level_over = "N";
  int next_missile = 40;
  double fireball_clock = 0;  // Timer at the level's start or at the last fireball check
  int fireball_wait = 0;      // whole seconds
  int frames = 0;             // frames of the current level so far, this one included
};

}  // namespace fs::demo
