// Geography Quiz: two runners race for five hurdles each; a player keeps their runner
// going by typing the answer to a question before the runner reaches the next hurdle.
//
// Runs alone with fsgame geography_quiz.cpp; fsdemo calls GeographyQuiz() from its menu.
#include "funsprite.h"

using namespace fs;

// The game's own parts. fsdemo links all seven games into one program, so each keeps its
// parts to itself here.
namespace {

// Runner in two strides (1, 2), hurdle (5) and fallen runner (6), 32 x 30 pictures.

struct Question {
  const char* text;
  // Several accepted answers stand in one string with spaces between them: France, Switzerland and
  // Austria are all there for the neighbours of Italy.
  const char* answers;
};

// Counted from 0 here but from 1 in the library's tables: SetUpGame copies entry q - 1 to number
// q, so the question about France is number 1. The 10 also stands in that copy loop and in the
// RANDOM calls of SetUpGame and EndTurn, so a longer or shorter list has to change them all.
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

// Indexed by player number, so entry 0 is only a filler, as in the two tables below.
constexpr int kRunnerRow[3] = {0, 33, 83};
// Four pixels above the runner's own row: 29 against 33 for player 1, 79 against 83 for player 2.
constexpr int kHurdleRow[3] = {0, 29, 79};
constexpr int kQuestionCol[3] = {0, 5, 45};

// The game's own values while it runs.
struct GameState {
  int current_player = 1;  // also the sprite number of that player's runner
  int other_player = 2;
  // Only the runner whose turn it is gets this speed; the other one stands at 0.
  int run_speed = 12;
  int frame_counter = 0;  // kept from game to game, like the runner pose
  // Runs 0, 1, 2, 1, 2 and so on; the 0 lasts only until the first change of stride, since no
  // picture 0 is defined.
  int runner_pose = 0;
  // Per player (entries 1 and 2): next hurdle (6 once all five are passed), wrong
  // answers to the current question, and the question asked next.
  int stage[3] = {};
  // Never passes 3: the third wrong answer makes the runner fall, and EndTurn then sets the count
  // back to 0.
  int wrong_tries[3] = {};
  int question_number[3] = {};
  // "Y" is a right answer and "N" a wrong one; PlayFrame takes no action on anything else, so the
  // runner just keeps going.
  std::string answer_result;  // what QUESTION returned this frame
  // This flag and the next hold for one frame: PlayFrame clears both at its start and ends the
  // turn if either is set.
  bool answered = false;
  bool fell = false;
  bool game_over = false;
  std::string play_again = "Y";
};

void TitleScreen() {
  TextLines[2] = "                       GEOGRAPHY  QUIZ  Demo Game";
  TextLines[3] = "                       --------------------------";
  // The credit names the kit's makers: the game has no single author of its own.
  TextLines[5] = "                       BY:   The FUNSPRITE Team";
  TextLines[10] = "               This is a two-player game. Take it in turns to ";
  TextLines[11] = "               answer the questions. You have three tries for each   ";
  TextLines[12] = "               question. If you miss on the third try, or your runner gets ";
  TextLines[13] = "               to the next hurdle before you answer correctly, then your ";
  TextLines[14] = "               runner falls and your opponent then gets to answer a question.";
  TextLines[16] = "   There are only 10 questions, asked randomly, so there will be duplicates";
  TEXTSCREEN(2, "Y", "");
}

// Each string is one pixel row of a picture, and each character in it a colour; 8 is the skin
// colour that GeographyQuiz sets. DEFINECHAR has to come last, after all the rows are filled in.
void DefinePictures() {
  CharPicture[1][2] = "                 6666       ";
  CharPicture[1][3] = "               6666666      ";
  CharPicture[1][4] = "              6668886666    ";
  CharPicture[1][5] = "              66888118888   ";
  CharPicture[1][6] = "               888888888 8  ";
  CharPicture[1][7] = "               888888444    ";
  CharPicture[1][8] = "                888888888   ";
  CharPicture[1][9] = "               888888       ";
  CharPicture[1][10] = "            2222222222      ";
  CharPicture[1][11] = "          22222222288888     888";
  CharPicture[1][12] = "         8222222222288888  8888";
  CharPicture[1][13] = "        888222222222228888888";
  CharPicture[1][14] = "        88882222222222  888  ";
  CharPicture[1][15] = "      8888 22222222222       ";
  CharPicture[1][16] = "     8888   555555555        ";
  CharPicture[1][17] = "    888    555555555         ";
  CharPicture[1][18] = "    88    5555   55555       ";
  CharPicture[1][19] = "         8888     88888      ";
  CharPicture[1][20] = " 11     8888        88888    ";
  CharPicture[1][21] = "188    8888          88888   ";
  CharPicture[1][22] = "1188  8888           88888   ";
  CharPicture[1][23] = "118888888            88888   ";
  CharPicture[1][24] = "1   8888             88888   ";
  CharPicture[1][25] = "                    188888   ";
  CharPicture[1][26] = "                     1188111 ";
  CharPicture[1][27] = "                       111111";
  CharPicture[2][2] = "                    6666     ";
  CharPicture[2][3] = "                  66666666   ";
  CharPicture[2][4] = "                 6668886666  ";
  CharPicture[2][5] = "                 66888118888 ";
  CharPicture[2][6] = "                 888888888  8";
  CharPicture[2][7] = "                 888884444   ";
  CharPicture[2][8] = "                 88888888    ";
  CharPicture[2][9] = "                888888       ";
  CharPicture[2][10] = "            8882222222288    ";
  CharPicture[2][11] = "            22222222288822   ";
  CharPicture[2][12] = "           222222222888882   ";
  CharPicture[2][13] = "          22222222288888228   88";
  CharPicture[2][14] = "         2222222228888222888888 ";
  CharPicture[2][15] = "         22222228888222   8888  ";
  CharPicture[2][16] = "         5555555555555        ";
  CharPicture[2][17] = "        5555555555555         ";
  CharPicture[2][18] = "       5555555  555555        ";
  CharPicture[2][19] = "      888888     888888       ";
  CharPicture[2][20] = "     888888        888888     ";
  CharPicture[2][21] = "    888888           888888   ";
  CharPicture[2][22] = "   888888              888888 ";
  CharPicture[2][23] = "  888888             888888   ";
  CharPicture[2][24] = " 888888             888888    ";
  CharPicture[2][25] = "188111             888888     ";
  CharPicture[2][26] = "111111           1888881      ";
  CharPicture[2][27] = "  1111             111111     ";
  CharPicture[2][28] = "    1111              11111   ";
  // The hurdle's left half is blank, so its near post begins halfway across the picture and not at
  // the sprite's own column.
  CharPicture[5][14] = "               CF               ";
  CharPicture[5][15] = "               CFFFF            ";
  CharPicture[5][16] = "               CC FFFFF         ";
  CharPicture[5][17] = "               CC    FFFFF      ";
  CharPicture[5][18] = "               CC       FFFFF   ";
  CharPicture[5][19] = "               CC          FFFFF";
  CharPicture[5][20] = "               CFF            FF";
  CharPicture[5][21] = "               CCFFFF         CC";
  CharPicture[5][22] = "               CC   FFFF      CC";
  CharPicture[5][23] = "               CC      FFFF   CC";
  CharPicture[5][24] = "               CC         FFFFCC";
  CharPicture[5][25] = "               CC            FCC";
  CharPicture[5][26] = "               CC             CC";
  CharPicture[5][27] = "                              CC";
  CharPicture[5][28] = "                              CC";
  CharPicture[5][29] = "                              CC";
  CharPicture[5][30] = "                              CC";
  // The fallen runner fills only rows 22 to 27, low in the picture, so it lies at about the height
  // where the feet of the strides were.
  CharPicture[6][22] = "         888   2222          66 ";
  CharPicture[6][23] = "           8855222222     888866";
  CharPicture[6][24] = "   88888855555522222222228888886";
  CharPicture[6][25] = " 11188888555555888888222288 886 ";
  CharPicture[6][26] = " 111888888  55588888822   8866  ";
  CharPicture[6][27] = " 11                             ";
  DEFINECHAR();
}

// The runner of player p, standing (speed 0) or running, before hurdle stage[p].
void PlaceRunner(const GameState& game, int p, int speed) {
  // Stage s starts at column 100 * s, 70 before its hurdle at 70 + 100 * s: stage 2 starts at 200,
  // past hurdle 1 at 170 and short of hurdle 2 at 270. Stage 6 gives 600, beyond the last hurdle
  // at 570. Picture 1 is set again too, which puts a fallen runner back on its feet.
  CREATE(p, 1, 100 * game.stage[p], kRunnerRow[p], speed, 3, 90, "W", "W", "");
}

void SetUpGame(GameState& game) {
  // Covers both runners (1 and 2) and all hurdles (11 to 15 and 21 to 25), so nothing of the
  // previous game stays on the field.
  DELETE(1, 90);
  ClearScreen();
  for (int q = 1; q <= 10; ++q) {
    QuestionText[q] = kQuestions[q - 1].text;
    QuestionAnswers[q] = kQuestions[q - 1].answers;
  }
  // Without this, a question still open from before could be taken for the first one of the new
  // game.
  QuestionPending = false;
  game.run_speed = 12;
  Locate(4, 2);
  Print(" Player 1:", true);
  Locate(7, 2);
  Print(" Player 2:", true);
  Locate(10, 10);
  Print("Player 1 Question", true);
  Locate(10, 50);
  Print("Player 2 Question", true);
  // Column 100 is written out because stage is not set to 1 until further down; PlaceRunner would
  // still read the last game's value here. Player 1 starts at running speed and player 2 at 0,
  // matching current_player below.
  CREATE(1, 1, 100, 33, game.run_speed, 3, 90, "W", "W", "");
  CREATE(2, 1, 100, 83, 0, 3, 90, "W", "W", "");
  TRACK("ROW", 61, 100, 999, 2, "C");
  TRACK("ROW", 111, 100, 999, 2, "C");
  for (int n = 1; n <= 5; ++n) {
    const int col = 70 + 100 * n;
    // The tens digit is the player and the units digit the hurdle, so player 2's third hurdle is
    // sprite 23. PlayFrame builds the same number for its hit check.
    CREATE(10 + n, 5, col, kHurdleRow[1], 0, 0, 0, "S", "S", "");
    CREATE(20 + n, 5, col, kHurdleRow[2], 0, 0, 0, "S", "S", "");
  }
  for (int p = 1; p <= 2; ++p) {
    game.wrong_tries[p] = 0;
    game.question_number[p] = 0;
  }
  // The two draws are independent, so both players may start with the same question.
  RANDOM(1, 10, game.question_number[1]);
  RANDOM(1, 10, game.question_number[2]);
  game.stage[1] = game.stage[2] = 1;
  game.current_player = 1;
  game.other_player = 2;
  game.game_over = false;
}

// A cleared screen with only the question; the answer comes back in upper case.
void PlayAgain(GameState& game) {
  TextLines[10] = "     Play again?  Y/N: ";
  // Goes in as the keys to accept and comes back as the key pressed, so it must be filled again
  // before each call.
  game.play_again = "YN";
  TEXTSCREEN(2, "Y", game.play_again);
  // The loop in GeographyQuiz compares with a capital Y only; a small y would end the game without
  // this step.
  if (game.play_again == "y") game.play_again = "Y";
  if (game.play_again == "n") game.play_again = "N";
}

// Closes the turn of the current player and hands over to the other one. It also runs after a win,
// where the hand-over has no effect because game_over already ends the loop.
void EndTurn(GameState& game) {
  const int p = game.current_player;
  game.wrong_tries[p] = 0;
  QuestionPending = false;
  if (game.fell) {
    CHANGECHAR(p, 6);
    MUSIC("S", "L34", "T130", "O1", "GFEDCBA");
    Print("Sorry, you fell at the hurdle! ", true);
    Print("The correct answer is ");
    // Must come before the RANDOM call below, which replaces the question number that this answer
    // is looked up by.
    Print(QuestionAnswers[game.question_number[p]], true);
    Print("Now it's Player ");
    Print(game.other_player);
    Print("'s turn", true);
  } else {
    Print("Press any key to continue", true);
  }
  // Drawn now for this player's next turn; the same number may come up again.
  RANDOM(1, 10, game.question_number[p]);
  // A runner that fell is still moving at this point, while one that passed its hurdle was already
  // put down at speed 0.
  MOTION(p, 0, -1, -1);
  if (game.other_player == 2) {
    game.current_player = 2;
    game.other_player = 1;
  } else {
    game.current_player = 1;
    game.other_player = 2;
  }
  // Uses the player just switched to, so it has to follow the swap. After a fall the stage is
  // unchanged, and that player faces the same hurdle again.
  PlaceRunner(game, game.current_player, game.run_speed);
  PAUSE(0);
}

void PlayFrame(GameState& game) {
  MOVE();
  game.answered = false;
  game.fell = false;
  // Fixed for the whole frame; EndTurn changes current_player, which is why it is called last.
  const int p = game.current_player;

  // The stride changes on frame 21 and every 20 frames after that: the counter reaches 21, goes
  // back to 1 and needs 20 more steps.
  if (++game.frame_counter > 20) {
    game.frame_counter = 1;
    if (++game.runner_pose > 2) game.runner_pose = 1;
    CHANGECHAR(p, game.runner_pose);
    MUSIC("S", "L64", "T230", "O0", "GF");
  }

  QUESTION(15, kQuestionCol[p], 20, kQuestionCol[p], game.question_number[p], game.answer_result);

  if (game.answer_result == "Y") {
    // Raised before PlaceRunner, so the runner lands beyond the hurdle just won. The fifth right
    // answer makes it 6, which wins the game.
    ++game.stage[p];
    PlaceRunner(game, p, 0);
    if (game.stage[p] == 6) {
      Print("Well done. Player ");
      Print(p);
      Print(" WINS", true);
      MUSIC("S", "L12", "T100", "O4", "CCCGGGGGGGG");
      game.game_over = true;
    } else {
      Print("That's right!  Well done.  Now it's player ");
      Print(game.other_player);
      Print("'s turn.", true);
      MUSIC("S", "L34", "T130", "O3", "CCGGG");
    }
    game.answered = true;
  }

  int hit = 0;
  // Tests only the next hurdle, sprite 11 for player 1 at stage 1. This comes after the answer is
  // handled, so a right answer has already moved the runner on to its new place. At stage 6 the
  // number is 16 or 26, which SetUpGame gives to no sprite.
  CHECKHIT(p, 10 * p + game.stage[p], 0, 10, hit);
  if (hit == 1) game.fell = true;

  if (game.answer_result == "N") {
    // Wrong answers 1 and 2 wait for a key and leave the question open; the third counts as a
    // fall, just like touching the hurdle.
    if (++game.wrong_tries[p] < 3) {
      Print("Sorry, that's wrong, try again.  Hit any key", true);
      MUSIC("S", "L64", "T230", "O1", "CBAGFED");
      PAUSE(0);
    } else {
      game.fell = true;
    }
  }

  if (game.answered || game.fell) EndTurn(game);
}

}  // namespace

// Sets colours, title, limits and pictures once, then plays games until the answer is not Y. One
// GameState serves them all, so whatever SetUpGame leaves alone, such as the stride counter,
// carries over.
void GeographyQuiz() {
  GameState game;
  COLOUR("0", "background", 50, 45, 50);
  COLOUR("F", "text", 0, 0, 0);
  COLOUR("8", "Skin", 25, 48, 63);
  TitleScreen();
  ScreenMode = 2;
  LeftLimit = 0;
  TopLimit = 0;
  // A 32 x 30 picture at these limits still fits into 640 x 480: 607 + 32 is 639 and 449 + 30 is
  // 479.
  RightLimit = 607;
  BottomLimit = 449;
  DefinePictures();

  game.play_again = "Y";
  while (game.play_again == "Y") {
    // Also clears game_over; otherwise the frame loop would not run at all in a second game.
    SetUpGame(game);
    while (!game.game_over) PlayFrame(game);
    PlayAgain(game);
  }
}

// RunGame starts the library and installs the error handler before it calls the game, which does
// neither itself.
int main(int argc, char** argv) { return RunGame(argc, argv, "geography_quiz", GeographyQuiz); }
