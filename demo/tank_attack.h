// Tank Attack's own values, and a hook that lets a test look at them (and steer the
// game through the library) once per frame. The game itself is TankAttack() in games.h.
#pragma once

#include <array>
#include <string>

namespace fs::demo {

struct TankAttackState {
  // Per tank (entries 1 and 2; tank 1 is the top one, sprite 1).
  std::array<int, 3> fuel{};
  std::array<int, 3> shells{};
  std::array<std::string, 3> refuelling{};  // "Y" while the crew fetches fuel
  std::array<double, 3> empty_time{};       // Timer() when the fuel ran out
  std::array<std::string, 3> on_oil{};      // kept from game to game
  double now = 0;
  std::string game_over = "N";
  std::string play_again = "Y";
};

}  // namespace fs::demo
