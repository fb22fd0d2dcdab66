// Tank Attack: two keyboard-steered tanks shoot at each other across a mountain band,
// with oil that slows them, trees that block them and fuel that runs out.
//
// Runs alone with fsgame tank_attack.cpp; fsdemo calls TankAttack() from its menu.
#include "funsprite.h"

using namespace fs;

// The game's own parts. fsdemo links all seven games into one program, so each keeps its
// parts to itself here.
namespace {

// Tank up, down, left, right (1..4), shell (5), oil (6), tree (7), mountain piece (9).

constexpr double kRefuelSeconds = 10;
constexpr double kSecondsPerDay = 86400;

// Sprite numbers: tank t is sprite t; tank 2 fires shell 3, tank 1 fires shell 4.
constexpr int kShellOf[3] = {0, 4, 3};
constexpr int kTrees = 73, kLastTree = 84;
constexpr int kMountains = 11, kLastMountain = 60;

// The game's own values while it runs.
struct GameState {
  // Per tank (entries 1 and 2; tank 1 is the top one, sprite 1).
  int fuel[3] = {};
  int shells[3] = {};
  bool refuelling[3] = {};    // while the crew fetches fuel
  double empty_time[3] = {};  // Timer() when the fuel ran out
  bool on_oil[3] = {};        // kept from game to game
  double now = 0;
  bool game_over = false;
  std::string play_again = "Y";
};

[[gnu::noinline]] void TitleScreen() {
  TextLines[2] = "                          TANK ATTACK  Demo Game";
  TextLines[3] = "                          ----------------------";
  // The credit names the kit's makers: the game has no single author of its own.
  TextLines[5] = "                          BY:   The FUNSPRITE Team";
  TextLines[9] = "             This is a two player game (unless you think you can ";
  TextLines[10] = "                  beat yourself)!";
  TextLines[11] = "             You have to shoot your opponent's tank before he ";
  TextLines[12] = "                  gets yours.                                ";
  TextLines[14] = "             Player 1: (Top    tank) W, A, S, D keys move, ESC fires. ";
  TextLines[15] = "             Player 2: (Bottom tank) Direction keys move, space bar fires.";
  TextLines[17] = "             You can fire at the mountain to create a gap. If you get into ";
  TextLines[18] = "             the oil, your speed will go down. If you run out of ";
  TextLines[19] = "             fuel, you'll be stopped for a few seconds while your crew ";
  TextLines[20] = "             goes to the nearest SHELL station for a refill. ";
  TextLines[21] = "             If you both run out of shells without the game being decided,";
  TextLines[22] = "             you'll both get re-stocked (again from the SHELL station).";
  TextLines[23] = "             You can't crash down trees - this is an ecology-friendly game! ";
  TextLines[24] = "             However, you can hide behind trees.  ";
  TEXTSCREEN(2, "Y", "");
}

[[gnu::noinline]] void DefinePictures() {
  CharPicture[1][1] = "       4        ";
  CharPicture[1][2] = "       8        ";
  CharPicture[1][3] = "      686       ";
  CharPicture[1][4] = "    6668666     ";
  CharPicture[1][5] = "   866686668    ";
  CharPicture[1][6] = "   866666668    ";
  CharPicture[1][7] = "   866686668    ";
  CharPicture[1][8] = "   866666668    ";
  CharPicture[1][9] = "   866666668    ";
  CharPicture[1][10] = "    6666666     ";
  CharPicture[2][1] = "    6666666     ";
  CharPicture[2][2] = "   866666668    ";
  CharPicture[2][3] = "   866666668    ";
  CharPicture[2][4] = "   866686668    ";
  CharPicture[2][5] = "   866666668    ";
  CharPicture[2][6] = "   866686668    ";
  CharPicture[2][7] = "    6668666     ";
  CharPicture[2][8] = "      686       ";
  CharPicture[2][9] = "       8        ";
  CharPicture[2][10] = "       4        ";
  CharPicture[3][3] = "    888888      ";
  CharPicture[3][4] = "   66666666     ";
  CharPicture[3][5] = "  666666666     ";
  CharPicture[3][6] = "48888686666     ";
  CharPicture[3][7] = "  666666666     ";
  CharPicture[3][8] = "   66666666     ";
  CharPicture[3][9] = "    888888      ";
  CharPicture[4][3] = "       88888    ";
  CharPicture[4][4] = "     66666666   ";
  CharPicture[4][5] = "     666666666  ";
  CharPicture[4][6] = "     66668688884";
  CharPicture[4][7] = "     666666666  ";
  CharPicture[4][8] = "     66666666   ";
  CharPicture[4][9] = "       88888    ";
  CharPicture[5][6] = "       11       ";
  CharPicture[5][7] = "       11       ";
  CharPicture[6][1] = " 11111   111    ";
  CharPicture[6][2] = "11111111111111  ";
  CharPicture[6][3] = "  11111111111111";
  CharPicture[6][4] = " 11111111111111 ";
  CharPicture[6][5] = "11111111111111  ";
  CharPicture[6][6] = "  1111111111111 ";
  CharPicture[6][7] = " 11111111111111 ";
  CharPicture[6][8] = "11111111111111  ";
  CharPicture[6][9] = " 11111111111111 ";
  CharPicture[6][10] = "  11111111111111";
  CharPicture[6][11] = "111111111111111 ";
  CharPicture[6][12] = "11111   1111    ";
  CharPicture[7][1] = "           A    ";
  CharPicture[7][2] = "    AA   AA2A   ";
  CharPicture[7][3] = "   AAAAAAA22AA  ";
  CharPicture[7][4] = " AAAA2222A2A2AA ";
  CharPicture[7][5] = "  AA2AA2622A2AAA";
  CharPicture[7][6] = " AAA22A666A2AAA ";
  CharPicture[7][7] = "AAA22A222AAA2AA ";
  CharPicture[7][8] = " AAA2AA2A2A2A2AA";
  CharPicture[7][9] = "   AAAAA2AAAAAA ";
  CharPicture[7][10] = "     A2AAAAAA   ";
  CharPicture[7][11] = "      A   A  A  ";
  CharPicture[7][12] = "                ";
  CharPicture[9][1] = " 2222 22   222  ";
  CharPicture[9][2] = "2345622289123452";
  CharPicture[9][3] = "2678912345678912";
  CharPicture[9][4] = " 23456789123452 ";
  CharPicture[9][5] = "  26789123456782";
  CharPicture[9][6] = " 291234567891232";
  CharPicture[9][7] = "245678912345672 ";
  CharPicture[9][8] = " 28912345678912 ";
  CharPicture[9][9] = " 2234567891232  ";
  CharPicture[9][10] = "2456789123452   ";
  CharPicture[9][11] = "26789123456782  ";
  CharPicture[9][12] = "  222  2 222222 ";
  DEFINECHAR();
}

// Scenery stands still: speed 0, step 0, direction 0, stopping at the limits.
void PlaceScenery(int sprite_no, int char_no, int col, int row) {
  CREATE(sprite_no, char_no, col, row, 0, 0, 0, "S", "S", "");
}

void SetUpGame(GameState& game) {
  DELETE(1, 90);
  ClearScreen();
  CREATE(2, 1, 280, 163, 0, 5, 90, "S", "S", "");
  CREATE(1, 1, 20, 15, 0, 5, 90, "S", "S", "");
  CONTROL(2, "Y", "Y", 5, "UP", 72, 1, 0, 5, "DOWN", 80, 2, 180, 5, "LEFT", 75, 3, 270, 5, "RIGHT",
          77, 4, 90, 5);
  CONTROL(1, "Y", "Y", 5, "UP", 119, 1, 0, 5, "DOWN", 115, 2, 180, 5, "LEFT", 97, 3, 270, 5,
          "RIGHT", 100, 4, 90, 5);
  int row = 0, col = 0;
  for (int counter = 1; counter <= 50; ++counter) {
    RANDOM(75, 95, row);
    RANDOM(1, 300, col);
    PlaceScenery(10 + counter, 9, col, row);
  }
  int top_col = 0, top_row = 0, bottom_col = 0, bottom_row = 0;
  for (int first : {60, 72}) {  // oil patches, then trees
    const int char_no = first == 60 ? 6 : 7;
    for (int counter = 1; counter <= 6; ++counter) {
      RANDOM(1, 300, top_col);
      RANDOM(5, 70, top_row);
      RANDOM(1, 300, bottom_col);
      RANDOM(100, 165, bottom_row);
      PlaceScenery(first + counter, char_no, top_col, top_row);
      PlaceScenery(first + 6 + counter, char_no, bottom_col, bottom_row);
    }
  }
  for (int t = 1; t <= 2; ++t) {
    game.fuel[t] = 100;
    game.shells[t] = 20;
    game.refuelling[t] = false;
    game.empty_time[t] = 0;
  }
  game.game_over = false;
}

void ShowStatus(const GameState& game) {
  Locate(1, 1);
  Print("Tank 1: FUEL-");
  Print(game.fuel[1]);
  Print("SHELLS-");
  Print(game.shells[1], true);
  Locate(24, 1);
  Print("Tank 2: FUEL-");
  Print(game.fuel[2]);
  Print("SHELLS-");
  Print(game.shells[2]);
}

void StopWhenEmpty(GameState& game, int t) {
  if (game.fuel[t] == 0 && !game.refuelling[t]) {
    game.empty_time[t] = Timer();
    game.refuelling[t] = true;
    MOTION(t, -1, -1, 0);
  }
}

void RefuelWhenDue(GameState& game, int t) {
  double waited = game.now - game.empty_time[t];
  // Timer() starts again from 0 at midnight; without this a tank that ran dry just
  // before midnight would wait a whole day. (A tiny negative wait is the same frame.)
  if (waited < -kSecondsPerDay / 2) waited += kSecondsPerDay;
  if (game.refuelling[t] && waited > kRefuelSeconds) {
    game.refuelling[t] = false;
    game.fuel[t] = 100;
    MOTION(t, -1, -1, 5);
  }
}

void Fire(GameState& game, int t) {
  SHOOT(kShellOf[t], 5, t, 0, 40, 9, "D", "D");
  MUSIC("S", "L64", "T255", "O0", "CBAGFED");
  --game.shells[t];
}

void ShellHitsTree(int shell) {
  int hit = 0;
  CHECKHIT(shell, kTrees, kLastTree, 8, hit);
  if (hit > 0) DELETE(shell, 0);
}

void ShellHitsMountain(int shell, const char* tune) {
  int hit = 0;
  CHECKHIT(shell, kMountains, kLastMountain, 8, hit);
  if (hit > 0) {
    DELETE(hit, 0);
    DELETE(shell, 0);
    MUSIC("S", "L64", "T255", "O0", tune);
  }
}

void TankHitsMountain(GameState& game, int t, const char* result) {
  int hit = 0;
  CHECKHIT(t, kMountains, kLastMountain, 10, hit);
  if (hit > 0) {
    TextLines[12] = result;
    game.game_over = true;
  }
}

void TankHitsTree(int t) {
  int hit = 0;
  CHECKHIT(t, kTrees, kLastTree, 13, hit);
  if (hit > 0) MOVEBACK(t);
}

void ShellHitsTank(GameState& game, int shell, int t, const char* result) {
  int hit = 0;
  CHECKHIT(shell, t, 0, 6, hit);
  if (hit > 0) {
    TextLines[12] = result;
    game.game_over = true;
  }
}

void OilCheck(GameState& game, int t) {
  int corner[4] = {};
  PIXELCOLOUR(t, corner[0], corner[1], corner[2], corner[3]);
  const bool on_oil = corner[0] == 1 || corner[1] == 1 || corner[2] == 1 || corner[3] == 1;
  // A tank waiting for fuel stays stopped on and off the oil; the refill gives it its
  // step back (1 pixel when it is still on the oil, from this very check).
  const bool may_drive = !game.refuelling[t];
  if (on_oil) {
    game.on_oil[t] = true;
    if (may_drive) MOTION(t, -1, -1, 1);
  } else {
    if (game.on_oil[t] && may_drive) MOTION(t, -1, -1, 5);
    game.on_oil[t] = false;
  }
}

// Out of line, as the title and the pictures: in a page, what stays on the stack while the
// game waits is compiled again once it has run for a while, and that takes longer the more
// it holds.
[[gnu::noinline]] void PlayFrame(GameState& game) {
  MOVE();
  ShowStatus(game);
  game.now = Timer();
  if (game.shells[1] == 0 && game.shells[2] == 0) game.shells[1] = game.shells[2] = 20;
  StopWhenEmpty(game, 1);
  StopWhenEmpty(game, 2);
  RefuelWhenDue(game, 1);
  RefuelWhenDue(game, 2);
  const int key = LastKeyCode;
  if (key == 32 && game.shells[2] > 0) Fire(game, 2);
  if (key == 27 && game.shells[1] > 0) Fire(game, 1);
  ShellHitsTree(3);
  ShellHitsTree(4);
  ShellHitsMountain(3, "CFCF");
  ShellHitsMountain(4, "DDDD");
  if (key > 71) MUSIC("S", "L64", "T250", "O0", "ACAC");  // the engine
  if (key > 70 && key < 90 && game.fuel[2] > 0) --game.fuel[2];
  if (key > 90 && key < 120 && game.fuel[1] > 0) --game.fuel[1];
  TankHitsMountain(game, 1, "    Tank 1 hit mountain - Tank 2 wins!");
  TankHitsMountain(game, 2, "    Tank 2 hit mountain - Tank 1 wins!");
  TankHitsTree(1);
  TankHitsTree(2);
  ShellHitsTank(game, 3, 1, "    Tank 2 won !");
  ShellHitsTank(game, 4, 2, "    Tank 1 won !");
  OilCheck(game, 1);
  OilCheck(game, 2);
}

// Over the field, below the result on row 12; the key pressed comes back in the
// play-again answer.
void PlayAgain(GameState& game) {
  TextLines[13] = "      Play again? Y/N";
  game.play_again = "YN";
  TEXTSCREEN(1, "n", game.play_again);
}

}  // namespace

void TankAttack() {
  GameState game;
  COLOUR("0", "background", 15, 33, 13);
  COLOUR("1", "oil", 0, 0, 0);
  TitleScreen();
  ScreenMode = 1;
  LeftLimit = 0;
  TopLimit = 12;
  RightLimit = 303;
  BottomLimit = 170;
  DefinePictures();

  game.play_again = "Y";
  while (game.play_again == "Y" || game.play_again == "y") {
    SetUpGame(game);
    while (!game.game_over) PlayFrame(game);
    PlayAgain(game);
  }
}

int main(int argc, char** argv) { return RunGame(argc, argv, "tank_attack", TankAttack); }
