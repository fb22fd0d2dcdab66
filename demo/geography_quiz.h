// The Geography Quiz's own values, and a hook that lets a test look at them (and steer
// the game through the library) once per frame. The game itself is GeographyQuiz() in
// games.h.
#pragma once

#include <array>
#include <string>

namespace fs::demo {

struct GeographyQuizState {
  int current_player = 1;  // also the sprite number of that player's runner
  int other_player = 2;
  int run_speed = 12;
  int frame_counter = 0;  // kept from game to game, like the runner pose
  int runner_pose = 0;
  // Per player (entries 1 and 2): next hurdle (6 once all five are passed), wrong
  // answers to the current question, and the question asked next.
  std::array<int, 3> stage{};
  std::array<int, 3> wrong_tries{};
  std::array<int, 3> question_number{};
  std::string answer_result;  // what QUESTION returned this frame
  std::string answered = "N";
  std::string fell = "N";
  std::string game_over = "N";
  std::string play_again = "Y";
};

}  // namespace fs::demo
