// My first game: steer the cannon with the arrow keys, fire with the space bar, and hit
// the five targets as they bounce to and fro. Esc ends the game.
#include "funsprite.h"

using namespace fs;

void Game() {
  ScreenMode = 1;  // 320 x 200
  RightLimit = 303;
  BottomLimit = 187;
  COLOUR("0", "background", 20, 0, 0);  // dark blue: blue 20, green 0, red 0

  TextLines[5] = "        MY FIRST GAME";
  TextLines[8] = "   Arrows move, space fires.";
  TextLines[10] = "   Press any key to start.";
  std::string key = "";
  TEXTSCREEN(1, "Y", key);

  // One text row a picture row, one colour digit a pixel (A to F are 10 to 15).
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

  CREATE(1, 1, 150, 170, 0, 0, 0, "S", "S", "");
  // Left and right arrows (75, 77) move the cannon 6 pixels; missiles go up (0) as character 2.
  CONTROL(1, "Y", "N", 6, "Up", 0, 0, 0, 0, "Down", 0, 0, 0, 0, "Left", 75, 1, 0, 2, "Right", 77, 1,
          0, 2);
  for (int16_t target = 10; target <= 14; ++target) {
    CREATE(target, 3, 20 + 50 * (target - 10), 20 + 15 * (target - 10), 36, 2, 90, "B", "S", "");
  }

  int16_t hits = 0;
  int16_t hit = 0;
  int16_t left = 5;
  while (left > 0) {
    MOVE();
    if (LastKeyCode == 27) break;
    if (LastKeyCode == 32) SHOOT(2, 2, 1, 0, 40, 5, "D", "D");
    CHECKHIT(2, 10, 14, 10, hit);
    if (hit > 0) {
      DELETE(hit, 0);
      DELETE(2, 0);
      hits = hits + 1;
      MUSIC("S", "L32", "T200", "O4", "CEG");
    }
    ACTIVE(10, 14, left);
    Locate(1, 1);
    Print("Hits:");
    Print(hits);
  }

  TextLines[8] = "   You hit" + NumberText(hits) + " of 5 targets.";
  TextLines[10] = "   Press any key.";
  key = "";
  TEXTSCREEN(1, "Y", key);
}

int main(int argc, char** argv) { return RunGame(argc, argv, "mygame", Game); }
