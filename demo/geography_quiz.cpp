// Geography Quiz: two runners race for five hurdles each; a player keeps their runner
// going by typing the answer to a question before the runner reaches the next hurdle.
#include "demo/geography_quiz.h"

#include <cctype>
#include <utility>

#include "demo/games.h"
#include "kit/picture_rows.h"
#include "library/routines.h"
#include "library/shared_state.h"
#include "platform/screen.h"
#include "platform/text.h"

namespace fs::demo {
namespace {

namespace lib = fs::library;
using namespace kit;

std::function<void(GeographyQuizState&)>& FrameHook() {
  static std::function<void(GeographyQuizState&)> hook;
  return hook;
}

// Runner in two strides (1, 2), hurdle (5) and fallen runner (6), 32 x 30 pictures.
// clang-format off
constexpr PictureRow kPictures[] = {
    {1, 2, "                 6666       "},
    {1, 3, "               6666666      "},
    {1, 4, "              6668886666    "},
    {1, 5, "              66888118888   "},
    {1, 6, "               888888888 8  "},
    {1, 7, "               888888444    "},
    {1, 8, "                888888888   "},
    {1, 9, "               888888       "},
    {1, 10, "            2222222222      "},
    {1, 11, "          22222222288888     888"},
    {1, 12, "         8222222222288888  8888"},
    {1, 13, "        888222222222228888888"},
    {1, 14, "        88882222222222  888  "},
    {1, 15, "      8888 22222222222       "},
    {1, 16, "     8888   555555555        "},
    {1, 17, "    888    555555555         "},
    {1, 18, "    88    5555   55555       "},
    {1, 19, "         8888     88888      "},
    {1, 20, " 11     8888        88888    "},
    {1, 21, "188    8888          88888   "},
    {1, 22, "1188  8888           88888   "},
    {1, 23, "118888888            88888   "},
    {1, 24, "1   8888             88888   "},
    {1, 25, "                    188888   "},
    {1, 26, "                     1188111 "},
    {1, 27, "                       111111"},
    {2, 2, "                    6666     "},
    {2, 3, "                  66666666   "},
    {2, 4, "                 6668886666  "},
    {2, 5, "                 66888118888 "},
    {2, 6, "                 888888888  8"},
    {2, 7, "                 888884444   "},
    {2, 8, "                 88888888    "},
    {2, 9, "                888888       "},
    {2, 10, "            8882222222288    "},
    {2, 11, "            22222222288822   "},
    {2, 12, "           222222222888882   "},
    {2, 13, "          22222222288888228   88"},
    {2, 14, "         2222222228888222888888 "},
    {2, 15, "         22222228888222   8888  "},
    {2, 16, "         5555555555555        "},
    {2, 17, "        5555555555555         "},
    {2, 18, "       5555555  555555        "},
    {2, 19, "      888888     888888       "},
    {2, 20, "     888888        888888     "},
    {2, 21, "    888888           888888   "},
    {2, 22, "   888888              888888 "},
    {2, 23, "  888888             888888   "},
    {2, 24, " 888888             888888    "},
    {2, 25, "188111             888888     "},
    {2, 26, "111111           1888881      "},
    {2, 27, "  1111             111111     "},
    {2, 28, "    1111              11111   "},
    {5, 14, "               CF               "},
    {5, 15, "               CFFFF            "},
    {5, 16, "               CC FFFFF         "},
    {5, 17, "               CC    FFFFF      "},
    {5, 18, "               CC       FFFFF   "},
    {5, 19, "               CC          FFFFF"},
    {5, 20, "               CFF            FF"},
    {5, 21, "               CCFFFF         CC"},
    {5, 22, "               CC   FFFF      CC"},
    {5, 23, "               CC      FFFF   CC"},
    {5, 24, "               CC         FFFFCC"},
    {5, 25, "               CC            FCC"},
    {5, 26, "               CC             CC"},
    {5, 27, "                              CC"},
    {5, 28, "                              CC"},
    {5, 29, "                              CC"},
    {5, 30, "                              CC"},
    {6, 22, "         888   2222          66 "},
    {6, 23, "           8855222222     888866"},
    {6, 24, "   88888855555522222222228888886"},
    {6, 25, " 11188888555555888888222288 886 "},
    {6, 26, " 111888888  55588888822   8866  "},
    {6, 27, " 11                             "},
};
// clang-format on

struct Question {
  const char* text;
  const char* answers;
};

constexpr Question kQuestions[10] = {
    {"What is the|capital city of|France?", "Paris"},
    {"What is the|population of Canada|a) 2 million ?|b) 170 million ?|c) 28 million ?", "c 28 "},
    {"Name one country that|borders Italy", "France Switzerland Austria"},
    {"What is the capital|city of Australia?", "Canberra"},
    {"In which continent would|you find Tasmania?", "Australia Australasia Australian"},
    {"In which country is|the city of Calcutta?", "India"},
    {"In which ocean is|the island of Fiji?", "Pacific"},
    {"Name the large island|off the east coast of Africa", "Madagascar"},
    {"Name one major|export of New Zealand", "sheep wool"},
    {"Which country hosts the|headquarters of the EEC?", "Belgium"},
};

constexpr int kRunnerRow[3] = {0, 33, 83};
constexpr int kHurdleRow[3] = {0, 29, 79};
constexpr int kQuestionCol[3] = {0, 5, 45};

void ShowTitle() {
  lib::COLOUR("0", "background", 50, 45, 50);
  lib::COLOUR("F", "text", 0, 0, 0);
  lib::COLOUR("8", "Skin", 25, 48, 63);
  lib::TextLines[2] = "                       GEOGRAPHY  QUIZ  Demo Game";
  lib::TextLines[3] = "                       --------------------------";
  // The credit names the kit's makers: the game has no single author of its own.
  lib::TextLines[5] = "                       BY:   The FUNSPRITE Team";
  lib::TextLines[10] = "               This is a two-player game. Take it in turns to ";
  lib::TextLines[11] = "               answer the questions. You have three tries for each   ";
  lib::TextLines[12] =
      "               question. If you miss on the third try, or your runner gets ";
  lib::TextLines[13] = "               to the next hurdle before you answer correctly, then your ";
  lib::TextLines[14] =
      "               runner falls and your opponent then gets to answer a question.";
  lib::TextLines[16] =
      "   There are only 10 questions, asked randomly, so there will be duplicates";
  lib::TEXTSCREEN(2, "Y", "");
}

void DefineCharacters() {
  SetPictureRows(kPictures);
  lib::ScreenMode = 2;
  lib::LeftLimit = 0;
  lib::TopLimit = 0;
  lib::RightLimit = 607;
  lib::BottomLimit = 449;
  lib::DEFINECHAR();
}

// The runner of player p, standing (speed 0) or running, before hurdle stage(p).
void PlaceRunner(const GeographyQuizState& s, int p, int speed) {
  lib::CREATE(p, 1, 100 * s.stage[p], kRunnerRow[p], speed, 3, 90, "W", "W", "");
}

void SetUpGame(GeographyQuizState& s) {
  lib::DELETE(1, 90);
  platform::ClearScreen();
  for (int q = 1; q <= 10; ++q) {
    lib::QuestionText[q] = kQuestions[q - 1].text;
    lib::QuestionAnswers[q] = kQuestions[q - 1].answers;
  }
  lib::QuestionPending = false;
  s.run_speed = 12;
  platform::Locate(4, 2);
  platform::Print(" Player 1:", true);
  platform::Locate(7, 2);
  platform::Print(" Player 2:", true);
  platform::Locate(10, 10);
  platform::Print("Player 1 Question", true);
  platform::Locate(10, 50);
  platform::Print("Player 2 Question", true);
  lib::CREATE(1, 1, 100, 33, s.run_speed, 3, 90, "W", "W", "");
  lib::CREATE(2, 1, 100, 83, 0, 3, 90, "W", "W", "");
  lib::TRACK("ROW", 61, 100, 999, 2, "C");
  lib::TRACK("ROW", 111, 100, 999, 2, "C");
  for (int n = 1; n <= 5; ++n) {
    const int col = 70 + 100 * n;
    lib::CREATE(10 + n, 5, col, 29, 0, 0, 0, "S", "S", "");
    lib::CREATE(20 + n, 5, col, 79, 0, 0, 0, "S", "S", "");
  }
  s.stage = {};
  s.wrong_tries = {};
  s.question_number = {};
  lib::RANDOM(1, 10, s.question_number[1]);
  lib::RANDOM(1, 10, s.question_number[2]);
  s.stage[1] = s.stage[2] = 1;
  s.current_player = 1;
  s.other_player = 2;
  s.game_over = "N";
}

void EndTurn(GeographyQuizState& s) {
  const int p = s.current_player;
  s.wrong_tries[p] = 0;
  lib::QuestionPending = false;
  if (s.fell == "Y") {
    lib::CHANGECHAR(p, 6);
    lib::MUSIC("S", "L34", "T130", "O1", "GFEDCBA");
    platform::Print("Sorry, you fell at the hurdle! ", true);
    platform::Print("The correct answer is ");
    platform::Print(lib::QuestionAnswers[s.question_number[p]], true);
    platform::Print("Now it's Player ");
    platform::Print(s.other_player);
    platform::Print("'s turn", true);
  } else {
    platform::Print("Press any key to continue", true);
  }
  lib::RANDOM(1, 10, s.question_number[p]);
  lib::MOTION(p, 0, -1, -1);
  if (s.other_player == 2) {
    s.current_player = 2;
    s.other_player = 1;
  } else {
    s.current_player = 1;
    s.other_player = 2;
  }
  PlaceRunner(s, s.current_player, s.run_speed);
  lib::PAUSE(0);
}

void PlayFrame(GeographyQuizState& s) {
  lib::MOVE();
  if (FrameHook()) FrameHook()(s);
  s.answered = "N";
  s.fell = "N";
  const int p = s.current_player;

  if (++s.frame_counter > 20) {
    s.frame_counter = 1;
    if (++s.runner_pose > 2) s.runner_pose = 1;
    lib::CHANGECHAR(p, s.runner_pose);
    lib::MUSIC("S", "L64", "T230", "O0", "GF");
  }

  lib::QUESTION(15, kQuestionCol[p], 20, kQuestionCol[p], s.question_number[p], s.answer_result);

  if (s.answer_result == "Y") {
    ++s.stage[p];
    PlaceRunner(s, p, 0);
    if (s.stage[p] == 6) {
      platform::Print("Well done. Player ");
      platform::Print(p);
      platform::Print(" WINS", true);
      lib::MUSIC("S", "L12", "T100", "O4", "CCCGGGGGGGG");
      s.game_over = "Y";
    } else {
      platform::Print("That's right!  Well done.  Now it's player ");
      platform::Print(s.other_player);
      platform::Print("'s turn.", true);
      lib::MUSIC("S", "L34", "T130", "O3", "CCGGG");
    }
    s.answered = "Y";
  }

  int hit = 0;
  lib::CHECKHIT(p, 10 * p + s.stage[p], 0, 10, hit);
  if (hit == 1) s.fell = "Y";

  if (s.answer_result == "N") {
    if (++s.wrong_tries[p] < 3) {
      platform::Print("Sorry, that's wrong, try again.  Hit any key", true);
      lib::MUSIC("S", "L64", "T230", "O1", "CBAGFED");
      lib::PAUSE(0);
    } else {
      s.fell = "Y";
    }
  }

  if (s.answered == "Y" || s.fell == "Y") EndTurn(s);
}

}  // namespace

void SetGeographyQuizFrameHook(std::function<void(GeographyQuizState&)> hook) {
  FrameHook() = std::move(hook);
}

void GeographyQuiz() {
  GeographyQuizState s;
  ShowTitle();
  DefineCharacters();
  s.play_again = "Y";
  while (s.play_again == "Y") {
    SetUpGame(s);
    while (s.game_over == "N") {
      PlayFrame(s);
    }
    lib::TextLines[10] = "     Play again?  Y/N: ";
    s.play_again = "YN";
    lib::TEXTSCREEN(2, "Y", s.play_again);
    for (char& c : s.play_again) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
}

}  // namespace fs::demo
