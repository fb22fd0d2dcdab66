// Zidizez Idiz: a ball bounces in a walled court and the player's bat knocks it up
// into three rows of numbered blocks.
//
// Runs alone with fsgame zidizez_idiz.cpp; fsdemo calls ZidizezIdiz() from its menu.
#include "funsprite.h"

using namespace fs;

// The game's own parts. fsdemo links all seven games into one program, so each keeps its
// parts to itself here.
namespace {

// The game's own values while it runs.
struct GameState {
  int saved_slowdown = 0;
  std::string play_again = "Y";  // afterwards the key of the end-of-game screen
  bool game_over = false;
  int score = 0;
  int ball_speed = 38;
  int ball_step = 5;
  int bat_step = 11;
  int hit_range = 12;
  int ball_col = 0, ball_row = 0, ball_direction = 0;
  std::string ball_edge;
  int bounce_direction = 0;
  int offset = 0;
};

// The game runs at a fifth of the player's pace; the factor goes back however the
// routine is left, even when the program ends inside it.
class SlowdownGuard {
 public:
  explicit SlowdownGuard(int saved) : saved_(saved) {}
  ~SlowdownGuard() { SlowdownFactor = static_cast<int16_t>(saved_); }
  SlowdownGuard(const SlowdownGuard&) = delete;
  SlowdownGuard& operator=(const SlowdownGuard&) = delete;

 private:
  int saved_;
};

void TitleScreen() {
  TextLines[2] = "                       Bouncing Ball Demo Game";
  TextLines[3] = "                       ----------------------";
  TextLines[5] = "                       BY:   the FUNSPRITE team";
  TextLines[10] = "              Hit the ball back and try to get all the numbers!";
  TEXTSCREEN(2, "Y", "");
}

void DefinePictures() {
  CharPicture[1][6] = "      666      ";
  CharPicture[1][8] = "      666      ";
  CharPicture[1][7] = "     66666     ";

  CharPicture[2][10] = "3333333333333333";
  CharPicture[2][11] = "3333333333333333";

  CharPicture[3][1] = "8555555555555555";
  CharPicture[3][2] = "8555555555555555";
  CharPicture[3][11] = "8555555555555555";
  CharPicture[3][3] = "85555    5555555";
  CharPicture[3][4] = "8555     5555555";
  CharPicture[3][5] = "855  55  5555555";
  CharPicture[3][6] = "8555555  5555555";
  CharPicture[3][7] = "8555555  5555555";
  CharPicture[3][8] = "8555555  5555555";
  CharPicture[3][9] = "8555        5555";
  CharPicture[3][10] = "8555        5555";
  CharPicture[3][12] = "8888888888888888";

  CharPicture[4][1] = "8222222222222222";
  CharPicture[4][2] = "8222222222222222";
  CharPicture[4][11] = "8222222222222222";
  CharPicture[4][3] = "82222       2222";
  CharPicture[4][6] = "82222       2222";
  CharPicture[4][9] = "82222       2222";
  CharPicture[4][10] = "82222       2222";
  CharPicture[4][4] = "8222222222  2222";
  CharPicture[4][5] = "8222222222  2222";
  CharPicture[4][7] = "82222  222222222";
  CharPicture[4][8] = "82222  222222222";
  CharPicture[4][12] = "8888888888888888";

  CharPicture[5][1] = "8111111111111111";
  CharPicture[5][2] = "8111111111111111";
  CharPicture[5][11] = "8111111111111111";
  CharPicture[5][3] = "8111         111";
  CharPicture[5][10] = "8111         111";
  CharPicture[5][4] = "81111111111  111";
  CharPicture[5][5] = "81111111111  111";
  CharPicture[5][8] = "81111111111  111";
  CharPicture[5][9] = "81111111111  111";
  CharPicture[5][6] = "81111111     111";
  CharPicture[5][7] = "81111111     111";
  CharPicture[5][12] = "8888888888888888";
  DEFINECHAR();
}

void SetUpGame(GameState& game) {
  DELETE(1, 90);
  ClearScreen();
  game.ball_speed = 38;
  game.ball_step = 5;
  game.bat_step = 11;
  game.hit_range = 12;
  RightLimit = 245;
  TRACK("col", 2, 0, 300, 2, "E");
  TRACK("col", 245, 0, 5160, 2, "E");
  TRACK("ROW", 0, 2, 245, 2, "E");
  CREATE(2, 2, 150, 183, 0, 9, 0, "S", "S", "");
  CONTROL(2, "Y", "N", game.bat_step, "UP", 0, 0, 0, 0, "DOWN", 0, 0, 0, 0, "LEFT", 75, 0, 0, 0,
          "RIGHT", 77, 0, 0, 0);
  int counter = 0;
  for (int col = 4; col <= 228; col += 16) {
    CREATE(counter + 10, 5, col, 2, 0, 0, 0, "", "", "");
    CREATE(counter + 25, 4, col, 14, 0, 0, 0, "", "", "");
    CREATE(counter + 40, 3, col, 26, 0, 0, 0, "", "", "");
    counter = counter + 1;
  }
  RightLimit = 238;
  LeftLimit = 0;
  TopLimit = 0;
  CREATE(1, 1, 200, 64, game.ball_speed, game.ball_step, 320, "B", "B", "");
  game.game_over = false;
  game.score = 0;
  Locate(5, 35);
  Print("Score", true);
}

// Over the court: what happened on row 10 and the question on row 12; the key pressed
// comes back in the play-again answer.
void PlayAgain(GameState& game, const char* what_happened) {
  TextLines[10] = what_happened;
  TextLines[12] = "   Play again?  Y/N ";
  game.play_again = "YN";
  TEXTSCREEN(1, "N", game.play_again);
}

// The end of a game: what happened, and the question whether to play again.
void EndScreen(GameState& game, const char* what_happened) {
  game.game_over = true;
  PlayAgain(game, what_happened);
}

void BlockSound() { MUSIC("S", "L64", "T255", "O5", "CCCCC"); }
void EdgeSound() { MUSIC("S", "L64", "T255", "O1", "CCCCC"); }
void BatSound() { MUSIC("S", "L64", "T255", "O4", "CCCCC"); }

void HitBlock(GameState& game) {
  if (game.ball_row >= 38) return;
  int hit = 0;
  CHECKHIT(1, 10, 54, game.hit_range, hit);
  if (hit <= 0) return;

  int col = 0, row = 0, speed = 0, direction = 0, char_no = 0, step = 0;
  std::string edge;
  INFO(hit, col, row, speed, direction, char_no, edge, step);
  DELETE(hit, 0);
  if (char_no == 5) game.score += 3;
  if (char_no == 4) game.score += 2;
  if (char_no == 3) game.score += 1;
  Locate(6, 35);
  Print(game.score, true);

  int count = 0;
  ACTIVE(10, 54, count);
  if (count == 0) EndScreen(game, "   Well done! You hit them all. ");

  const int d = game.ball_direction;
  if (d < 90) {
    game.bounce_direction = 180 - d;
  } else if (d > 270) {
    game.bounce_direction = 180 - d + 360;
  } else {
    // A ball moving downwards (through a gap, off the top wall) is reflected like the
    // others rather than sent off along the last bounce direction.
    game.bounce_direction = 180 - d;
    if (game.bounce_direction < 0) game.bounce_direction += 360;
  }
  CREATE(1, 1, game.ball_col, game.ball_row, game.ball_speed, game.ball_step, game.bounce_direction,
         "B", "B", "");
  BlockSound();
}

void BallAtBottom(GameState& game) {
  int bat_col = 0, bat_row = 0, speed = 0, direction = 0, char_no = 0, step = 0;
  std::string edge;
  INFO(2, bat_col, bat_row, speed, direction, char_no, edge, step);
  game.offset = game.ball_col - bat_col;
  if (game.offset < 0) game.offset = game.offset - 1;
  RANDOM(6 * game.offset, 6 * game.offset + 6, game.bounce_direction);
  if (game.offset < 0) game.bounce_direction += 360;
  if (game.offset >= -10 && game.offset <= 9) {
    CREATE(1, 1, game.ball_col, game.ball_row - 2, game.ball_speed, game.ball_step,
           game.bounce_direction, "B", "B", "");
    BatSound();
  } else {
    EndScreen(game, "   Sorry, you missed.");
  }
}

void PlayFrame(GameState& game) {
  MOVE();
  int speed = 0, char_no = 0, step = 0;
  INFO(1, game.ball_col, game.ball_row, speed, game.ball_direction, char_no, game.ball_edge, step);
  HitBlock(game);
  if (game.ball_edge == "T" || game.ball_edge == "L" || game.ball_edge == "R") EdgeSound();
  if (game.ball_edge == "B") BallAtBottom(game);
}

}  // namespace

void ZidizezIdiz() {
  GameState game;
  game.saved_slowdown = SlowdownFactor;
  SlowdownGuard restore(game.saved_slowdown);
  SlowdownFactor = static_cast<int16_t>(RoundHalfEven(SlowdownFactor / 5.0));

  COLOUR("0", "background", 50, 50, 50);
  COLOUR("F", "text", 0, 0, 0);
  TitleScreen();
  ScreenMode = 1;
  LeftLimit = 0;
  TopLimit = 0;
  RightLimit = 303;
  BottomLimit = 187;
  DefinePictures();

  game.play_again = "Y";
  while (game.play_again == "Y" || game.play_again == "y") {
    SetUpGame(game);
    while (!game.game_over) PlayFrame(game);
  }
}

int main(int argc, char** argv) { return RunGame(argc, argv, "zidizez_idiz", ZidizezIdiz); }
