// My first game: steer the cannon with the arrow keys, fire with the space bar, and hit
// the five targets as they bounce to and fro. Esc ends the game.
#include "funsprite.h"

using namespace fs;

// The game's own values while it runs.
struct GameState {
  int hits = 0;
  int left = 5;  // targets still there
  bool game_over = false;
};

void TitleScreen() {
  TextLines[5] = "        MY FIRST GAME";
  TextLines[8] = "   Arrows move, space fires.";
  TextLines[10] = "   Press any key to start.";
  std::string key = "";
  TEXTSCREEN(1, "Y", key);
}

// One text row a picture row, one colour digit a pixel (A to F are 10 to 15).
void DefinePictures() {
  CharPicture[1][8] = "       EE       ";  // the cannon
  CharPicture[1][9] = "       EE       ";
  CharPicture[1][10] = "    EEEEEEEE    ";
  CharPicture[1][11] = "  EEEEEEEEEEEE  ";
  CharPicture[1][12] = "  EEEEEEEEEEEE  ";
  CharPicture[2][1] = "       FF       ";  // the missile
  CharPicture[2][2] = "       FF       ";
  CharPicture[3][3] = "    CCCCCCCC    ";  // a target
  CharPicture[3][4] = "   CC  CC  CC   ";
  CharPicture[3][5] = "    CCCCCCCC    ";
  DEFINECHAR();
}

void SetUpGame() {
  CREATE(1, 1, 150, 170, 0, 0, 0, "S", "S", "");
  // Left and right arrows (75, 77) move the cannon 6 pixels; missiles go up (0) as character 2.
  CONTROL(1, "Y", "N", 6, "Up", 0, 0, 0, 0, "Down", 0, 0, 0, 0, "Left", 75, 1, 0, 2, "Right", 77, 1,
          0, 2);
  for (int target = 10; target <= 14; ++target) {
    CREATE(target, 3, 20 + 50 * (target - 10), 20 + 15 * (target - 10), 36, 2, 90, "B", "S", "");
  }
}

void PlayFrame(GameState& game) {
  MOVE();
  if (LastKeyCode == 27) {
    game.game_over = true;
    return;
  }
  if (LastKeyCode == 32) SHOOT(2, 2, 1, 0, 40, 5, "D", "D");
  int hit = 0;
  CHECKHIT(2, 10, 14, 10, hit);
  if (hit > 0) {
    DELETE(hit, 0);
    DELETE(2, 0);
    game.hits = game.hits + 1;
    MUSIC("S", "L32", "T200", "O4", "CEG");
  }
  ACTIVE(10, 14, game.left);
  if (game.left == 0) game.game_over = true;
  Locate(1, 1);
  Print("Hits:");
  Print(game.hits);
}

void EndScreen(const GameState& game) {
  TextLines[8] = "   You hit" + NumberText(game.hits) + " of 5 targets.";
  TextLines[10] = "   Press any key.";
  std::string key = "";
  TEXTSCREEN(1, "Y", key);
}

void Game() {
  ScreenMode = 1;  // 320 x 200
  RightLimit = 303;
  BottomLimit = 187;
  COLOUR("0", "background", 20, 0, 0);  // dark blue: blue 20, green 0, red 0
  TitleScreen();
  DefinePictures();

  SetUpGame();
  GameState game;
  while (!game.game_over) PlayFrame(game);
  EndScreen(game);
}

int main(int argc, char** argv) { return RunGame(argc, argv, "mygame", Game); }
