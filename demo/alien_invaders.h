// What the two Alien Invaders games let a test watch and steer between frames. In play
// no hook is set; a test sets one to reach a state that keys alone reach too slowly
// (all 30 aliens gone, the missiles used up) and to feed the end screens their keys.
#pragma once

#include <cstdint>
#include <string>

namespace fs::demo {

struct AlienInvadersState {
  int16_t level = 0;
  int16_t score = 0;
  std::string play_on = "Y";     // "Y" while another level or game follows
  std::string level_over = "N";  // "Y" once the level has ended
  int16_t next_missile = 40;     // 40..44 in turn
  int16_t missiles_left = 0;
};

struct AlienInvaders57State {
  int16_t score = 0;
  std::string game_over = "N";  // also the key list of the end screens
  int16_t next_missile = 40;
};

}  // namespace fs::demo
