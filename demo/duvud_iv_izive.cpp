// Duvud iv Izive: the player flies a duck and shoots at ten aliens that wrap round the
// screen and drop fireballs aimed at the duck. Six levels.
//
// Runs alone with fsgame duvud_iv_izive.cpp; fsdemo calls DuvudIvIzive() from its menu.
#include "funsprite.h"

using namespace fs;

// The game's own parts. fsdemo links all seven games into one program, so each keeps its
// parts to itself here.
namespace {

// The level on which LevelCleared stops offering a next one. Several ranges below are built from
// the level and rely on it staying within 1 to 6 during play.
constexpr int kLastLevel = 6;
constexpr double kSecondsPerDay = 86400.0;

// The game's own values while it runs.
struct GameState {
  // 0 only between games: SetUpLevel adds one before play begins, so the first level is 1.
  int level = 0;
  int score = 0;
  bool play_on = true;  // while another level or game follows
  bool level_over = false;
  // Sprite number of the next missile, 40 to 44 in rotation.
  int next_missile = 40;
  double fireball_clock = 0;  // Timer at the level's start or at the last fireball check
  int fireball_wait = 0;      // whole seconds
};

void TitleScreen() {
  TextLines[2] = "                       DUVUD iv IZIVE   Demo Game";
  TextLines[3] = "                       --------------------------";
  TextLines[5] = "                       BY:   the FUNSPRITE team";
  TextLines[10] = "           Direction keys move duck, space bar fires missile.";
  TextLines[11] = "           There are 6 levels of increasing difficulty.";
  TextLines[12] = "           You have unlimited missiles, but watch for the fireballs, ";
  TextLines[13] = "            and don't let the aliens ram you!!!  ";
  TEXTSCREEN(2, "Y", "");
}

// Pictures 3, 5, 6 and 7 are one missile with its narrow end up, down, left and right; 8 to 11 are
// the duck facing the same four ways in the same order. SetUpLevel pairs them by number in
// CONTROL, so renumbering a picture means changing that call too. Rows are addressed by index and
// may be filled in any order, as long as DEFINECHAR comes last.
void DefinePictures() {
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
  DEFINECHAR();
}

// Starts the next level, or level 1 of a new game, since EndScreen leaves the level at 0. The
// score is left alone here so that it carries over from a cleared level.
void SetUpLevel(GameState& game) {
  game.level = game.level + 1;
  // Covers every sprite number the game uses: the duck 1, the fireball 4, the aliens 10 to 19 and
  // the missiles 40 to 44. Nothing still flying from the last level reaches the new one.
  DELETE(1, 90);
  ClearScreen();
  CREATE(1, 8, 160, 100, 0, 5, 0, "S", "S", "");
  CONTROL(1, "Y", "Y", 6, "UP", 72, 8, 0, 3, "DOWN", 80, 9, 180, 5, "LEFT", 75, 10, 270, 6, "RIGHT",
          77, 11, 90, 7);
  for (int i = 0; i <= 9; ++i) {
    int row = 0, col = 0, speed = 0, direction = 0;
    RANDOM(1, 180, row);
    RANDOM(1, 300, col);
    // The speed range climbs with the level: 25 to 35 on level 1, 30 to 40 on level 6.
    RANDOM(game.level + 24, game.level + 34, speed);
    RANDOM(0, 360, direction);
    CREATE(10 + i, 2, col, row, speed, 5, direction, "W", "W", "");
  }
  game.next_missile = 40;
  game.fireball_clock = Timer();
  // The first fireball of a level has its own fixed wait, 7 seconds on level 1 down to 2 on level
  // 6; later waits come from NextFireballWait.
  game.fireball_wait = 8 - game.level;
  // Without this reset the frame loop in DuvudIvIzive would not run for the new level.
  game.level_over = false;
}

// Over the playfield: what happened on row 10 and the question on row 12. True for Y.
bool PlayAgain(const char* what_happened, const char* question) {
  TextLines[10] = what_happened;
  TextLines[12] = question;
  // Goes in as the list of accepted keys and comes back as the key pressed.
  std::string answer = "YN";
  TEXTSCREEN(1, "N", answer);
  return answer == "Y";
}

// A loss ends the level; Y starts a new game from level 1.
void EndScreen(GameState& game, const char* what_happened, const char* question) {
  game.play_on = PlayAgain(what_happened, question);
  game.level_over = true;
  game.score = 0;
  // SetUpLevel raises this to 1 if the player goes on.
  game.level = 0;
}

void ShowStatus(const GameState& game) {
  Locate(1, 1);
  Print("Level");
  Print(game.level);
  Print("SCORE");
  Print(game.score, true);
}

// The wait after a fireball check that fired: a random whole number of seconds from
// 1 to 7 - level, so that level 1 drops a fireball every 1 to 6 seconds and level 6
// one every second.
int NextFireballWait(int level) {
  int wait = 0;
  RANDOM(1, 7 - level, wait);
  return wait;
}

// Aims at most one fireball at the duck, from a randomly chosen living alien, once the current
// wait is over.
void DropFireball(GameState& game) {
  double elapsed = Timer() - game.fireball_clock;
  // The clock starts again from 0 at midnight.
  if (elapsed < 0) elapsed += kSecondsPerDay;
  // Midnight example: a clock of 86398 and a Timer of 1 give -86397, corrected to 3 seconds.
  if (elapsed < game.fireball_wait) return;
  // The clock and the wait are renewed before the test for a fireball in flight, so a turn that
  // finds one is skipped and a whole new wait begins.
  game.fireball_clock = Timer();
  game.fireball_wait = NextFireballWait(game.level);
  int in_flight = 0;
  ACTIVE(4, 0, in_flight);
  if (in_flight != 0) return;
  int alien = 0;
  int alive = 0;
  // Draws until it meets a living alien, so it ends only if one exists. That holds because
  // MissileHits runs later in the frame and LevelCleared ends the level in the same frame as the
  // last alien goes.
  do {
    RANDOM(10, 19, alien);
    ACTIVE(alien, 0, alive);
  } while (alive == 0);
  // Halves go to the even number: level 1 gives 36.5 and so 36, level 3 gives 37.5 and so 38,
  // level 6 gives 39.
  const int speed = static_cast<int>(RoundHalfEven(game.level / 2.0 + 36));
  SHOOT(4, 4, alien, 1, speed, 14, "D", "D");
}

void FireMissile(GameState& game) {
  if (LastKeyCode != 32) return;
  SHOOT(game.next_missile, 3, 1, 0, 40, 9, "D", "D");
  game.next_missile = game.next_missile + 1;
  // Five numbers in turn: 44 is followed by 40. MissileHits loops over the same range.
  if (game.next_missile == 45) game.next_missile = 40;
}

// CHECKHIT reports the number of the alien struck, or 0. Missile and alien are both deleted at
// once, so neither can score again with a later missile.
void MissileHits(GameState& game) {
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

void Rammed(GameState& game) {
  int hit = 0;
  CHECKHIT(1, 10, 39, 6, hit);
  if (hit > 0) EndScreen(game, "    You got squished!", "    Play again? (Y/N)");
}

// The reach is 12 here against 6 in Rammed, so a fireball counts from further away than an alien
// does.
void Frizzed(GameState& game) {
  int hit = 0;
  CHECKHIT(1, 4, 0, 12, hit);
  if (hit > 0) EndScreen(game, "   You just got frizzed!", "   Play again? (Y/N) ");
}

// Unlike EndScreen, this keeps level and score, so SetUpLevel continues with the next level.
void LevelCleared(GameState& game) {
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
  game.level_over = true;
  // The pressed key has replaced the key list. On the last level only M is offered, so play_on
  // becomes false and the game returns to its caller.
  game.play_on = keys == "Y";
}

// The order matters: hits are tested after MOVE, on the new positions; missiles are settled before
// Rammed, so an alien just shot cannot ram the duck; LevelCleared counts after the deletions.
void PlayFrame(GameState& game) {
  ShowStatus(game);
  MOVE();
  DropFireball(game);
  FireMissile(game);
  MissileHits(game);
  Rammed(game);
  Frizzed(game);
  LevelCleared(game);
}

}  // namespace

// The outer loop runs once per level, the inner one once per frame. A new game after a loss stays
// in the same outer loop, with the level and score reset by EndScreen.
void DuvudIvIzive() {
  ScreenMode = 1;
  LeftLimit = 0;
  TopLimit = 0;
  RightLimit = 303;
  BottomLimit = 187;
  ClearScreen();
  COLOUR("0", "background", 53, 58, 58);
  COLOUR("F", "text", 0, 0, 0);
  TitleScreen();
  DefinePictures();

  GameState game;
  while (game.play_on) {
    SetUpLevel(game);
    while (!game.level_over) PlayFrame(game);
  }
}

int main(int argc, char** argv) { return RunGame(argc, argv, "duvud_iv_izive", DuvudIvIzive); }
