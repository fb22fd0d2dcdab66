// Duvud iv Izive: the player flies a duck and shoots at ten aliens that wrap round the
// screen and drop fireballs aimed at the duck. Six levels.
#include "demo/duvud_iv_izive.h"

#include "demo/games.h"
#include "demo/screens.h"
#include "funsprite.h"
#include "kit/frame_hook.h"

using namespace fs;

namespace fs::demo {

namespace {

using namespace kit;

constexpr int kLastLevel = 6;
constexpr double kSecondsPerDay = 86400.0;

void FillPictures() {
  CharPicture[2][1] = "       7        ";
  CharPicture[2][2] = "      747       ";
  CharPicture[2][3] = "    7744477     ";
  CharPicture[2][4] = "   774444477    ";
  CharPicture[2][5] = "  77444444477   ";
  CharPicture[2][6] = " 7777777777777  ";
  CharPicture[2][7] = "8484848484848480";
  CharPicture[2][8] = "8484848484848480";
  CharPicture[2][9] = " 4 4 4 4 4 4 4  ";

  CharPicture[3][1] = "       7        ";
  CharPicture[3][2] = "       7        ";
  CharPicture[3][3] = "       7        ";
  CharPicture[3][4] = "       7        ";
  CharPicture[3][5] = "       7        ";
  CharPicture[3][6] = "      747       ";
  CharPicture[3][7] = "       4        ";

  CharPicture[4][3] = "        4       ";
  CharPicture[4][7] = "        4       ";
  CharPicture[4][4] = "     4  4  4    ";
  CharPicture[4][5] = "       444      ";
  CharPicture[4][6] = "      44444     ";
  CharPicture[4][8] = "      4   4     ";

  CharPicture[5][6] = "       4        ";
  CharPicture[5][7] = "      747       ";
  CharPicture[5][8] = "       7        ";
  CharPicture[5][9] = "       7        ";
  CharPicture[5][10] = "       7        ";
  CharPicture[5][11] = "       7        ";
  CharPicture[5][12] = "       7        ";

  CharPicture[6][5] = "     7          ";
  CharPicture[6][7] = "     7          ";
  CharPicture[6][6] = "7777744         ";

  CharPicture[7][5] = "          7     ";
  CharPicture[7][7] = "          7     ";
  CharPicture[7][6] = "         4477777";

  CharPicture[8][1] = "       4        ";
  CharPicture[8][2] = "       4        ";
  CharPicture[8][3] = "     77777      ";
  CharPicture[8][4] = "    77 7 77     ";
  CharPicture[8][5] = "   77 7 7 77    ";
  CharPicture[8][6] = "7777 7 7 7 77777";
  CharPicture[8][7] = "   77 7 7 777   ";
  CharPicture[8][8] = "    77 7 7 7    ";
  CharPicture[8][9] = "     777777     ";
  CharPicture[8][10] = "      6666      ";
  CharPicture[8][11] = "     6    6     ";
  CharPicture[8][12] = "    6      6    ";

  CharPicture[9][1] = "    6      6    ";
  CharPicture[9][2] = "     6    6     ";
  CharPicture[9][3] = "      6666      ";
  CharPicture[9][4] = "     777777     ";
  CharPicture[9][5] = "    77 7 77     ";
  CharPicture[9][9] = "    77 7 77     ";
  CharPicture[9][6] = "   77 7 7 77    ";
  CharPicture[9][8] = "   77 7 7 77    ";
  CharPicture[9][7] = "7777 7 7 7 77777";
  CharPicture[9][10] = "     77777      ";
  CharPicture[9][11] = "       4        ";
  CharPicture[9][12] = "       4        ";

  CharPicture[10][1] = "     7          ";
  CharPicture[10][2] = "     7          ";
  CharPicture[10][11] = "     7          ";
  CharPicture[10][3] = "   7777   6     ";
  CharPicture[10][4] = "  77 7 7 6      ";
  CharPicture[10][8] = "  77 7 7 6      ";
  CharPicture[10][5] = "  7 7 776       ";
  CharPicture[10][7] = "  7 7 776       ";
  CharPicture[10][6] = "4477 7 7        ";
  CharPicture[10][9] = "   77 77  6     ";
  CharPicture[10][10] = "     77         ";

  CharPicture[11][1] = "           7    ";
  CharPicture[11][2] = "           7    ";
  CharPicture[11][10] = "           7    ";
  CharPicture[11][11] = "           7    ";
  CharPicture[11][3] = "     6   7777   ";
  CharPicture[11][9] = "     6   7777   ";
  CharPicture[11][4] = "      6 7 7 77  ";
  CharPicture[11][8] = "      6 7 7 77  ";
  CharPicture[11][5] = "       6777  7  ";
  CharPicture[11][7] = "       6777  7  ";
  CharPicture[11][6] = "       7  777744";
}

// The wait after a fireball check that fired: a random whole number of seconds from
// 1 to 7 - level, so that level 1 drops a fireball every 1 to 6 seconds and level 6
// one every second.
int NextFireballWait(int level) {
  int wait = 0;
  RANDOM(1, 7 - level, wait);
  return wait;
}

void SetUpLevel(DuvudIvIziveState& game) {
  game.level = game.level + 1;
  DELETE(1, 90);
  ClearScreen();
  CREATE(1, 8, 160, 100, 0, 5, 0, "S", "S", "");
  CONTROL(1, "Y", "Y", 6, "UP", 72, 8, 0, 3, "DOWN", 80, 9, 180, 5, "LEFT", 75, 10, 270, 6, "RIGHT",
          77, 11, 90, 7);
  for (int i = 0; i <= 9; ++i) {
    int row = 0, col = 0, speed = 0, direction = 0;
    RANDOM(1, 180, row);
    RANDOM(1, 300, col);
    RANDOM(game.level + 24, game.level + 34, speed);
    RANDOM(0, 360, direction);
    CREATE(10 + i, 2, col, row, speed, 5, direction, "W", "W", "");
  }
  game.next_missile = 40;
  game.fireball_clock = Timer();
  game.fireball_wait = 8 - game.level;
  game.level_over = "N";
  game.frames = 0;
}

void ShowStatus(const DuvudIvIziveState& game) {
  Locate(1, 1);
  Print("Level");
  Print(game.level);
  Print("SCORE");
  Print(game.score, true);
}

void DropFireball(DuvudIvIziveState& game) {
  double elapsed = Timer() - game.fireball_clock;
  // The clock starts again from 0 at midnight.
  if (elapsed < 0) elapsed += kSecondsPerDay;
  if (elapsed < game.fireball_wait) return;
  game.fireball_clock = Timer();
  game.fireball_wait = NextFireballWait(game.level);
  int in_flight = 0;
  ACTIVE(4, 0, in_flight);
  if (in_flight != 0) return;
  int alien = 0;
  int alive = 0;
  do {
    RANDOM(10, 19, alien);
    ACTIVE(alien, 0, alive);
  } while (alive == 0);
  const int speed = static_cast<int>(RoundHalfEven(game.level / 2.0 + 36));
  SHOOT(4, 4, alien, 1, speed, 14, "D", "D");
}

void FireMissile(DuvudIvIziveState& game) {
  if (LastKeyCode != 32) return;
  SHOOT(game.next_missile, 3, 1, 0, 40, 9, "D", "D");
  game.next_missile = game.next_missile + 1;
  if (game.next_missile == 45) game.next_missile = 40;
}

void MissileHits(DuvudIvIziveState& game) {
  for (int m = 40; m <= 44; ++m) {
    int active = 0;
    ACTIVE(m, 0, active);
    if (active != 1) continue;
    int hit = 0;
    CHECKHIT(m, 10, 39, 12, hit);
    if (hit > 0) {
      DELETE(m, 0);
      DELETE(hit, 0);
      game.score = game.score + 10;
    }
  }
}

// Ends the level with a loss; Y starts a new game from level 1.
void LossScreen(DuvudIvIziveState& game, const char* what_happened, const char* question) {
  const bool again = PlayAgain(what_happened, 12, question);
  game.level_over = "Y";
  game.play_on = again ? "Y" : "N";
  game.score = 0;
  game.level = 0;
}

void Rammed(DuvudIvIziveState& game) {
  int hit = 0;
  CHECKHIT(1, 10, 39, 6, hit);
  if (hit > 0) LossScreen(game, "    You got squished!", "    Play again? (Y/N)");
}

void Frizzed(DuvudIvIziveState& game) {
  int hit = 0;
  CHECKHIT(1, 4, 0, 12, hit);
  if (hit > 0) LossScreen(game, "   You just got frizzed!", "   Play again? (Y/N) ");
}

void LevelCleared(DuvudIvIziveState& game) {
  int count = 0;
  ACTIVE(10, 39, count);
  if (count != 0) return;
  TextLines[10] = "     Well done, you got them all!";
  std::string keys;
  if (game.level < kLastLevel) {
    TextLines[12] = "     Want to go to next level? (Y/N)";
    keys = "YN";
  } else {
    TextLines[11] = "   Congratulations ; you got to the end";
    TextLines[12] = "                     of the game";
    TextLines[14] = "   Press M for Menu";
    keys = "M";
  }
  TEXTSCREEN(2, "Y", keys);
  game.level_over = "Y";
  game.play_on = "N";
  if (keys == "Y") game.play_on = "Y";
}

void PlayFrame(DuvudIvIziveState& game) {
  ShowStatus(game);
  MOVE();
  kit::CallFrameHook(game);
  DropFireball(game);
  FireMissile(game);
  MissileHits(game);
  Rammed(game);
  Frizzed(game);
  LevelCleared(game);
}

}  // namespace

void DuvudIvIzive() {
  ScreenMode = 1;
  LeftLimit = 0;
  TopLimit = 0;
  RightLimit = 303;
  BottomLimit = 187;
  ClearScreen();
  COLOUR("0", "background", 53, 58, 58);
  COLOUR("F", "text", 0, 0, 0);
  TeamTitleScreen("DUVUD iv IZIVE   Demo Game", "--------------------------",
                  {"           Direction keys move duck, space bar fires missile.",
                   "           There are 6 levels of increasing difficulty.",
                   "           You have unlimited missiles, but watch for the fireballs, ",
                   "            and don't let the aliens ram you!!!  "});
  FillPictures();
  DEFINECHAR();

  DuvudIvIziveState game;
  game.level = 0;
  game.score = 0;
  game.play_on = "Y";
  while (game.play_on == "Y") {
    SetUpLevel(game);
    while (game.level_over == "N") {
      ++game.frames;
      PlayFrame(game);
    }
  }
}

}  // namespace fs::demo
