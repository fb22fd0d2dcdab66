// A game whose CREATE has a speed above 40: the error screen names this file and line.
#include "funsprite.h"

using namespace fs;

void Game() {
  ScreenMode = 1;
  CharPicture[1][1] = "  CCCC  ";
  CharPicture[1][2] = " CCCCCC ";
  DEFINECHAR();
  CREATE(1, 1, 100, 100, 45, 2, 90, "W", "W", "");
  Locate(3, 1);
  Print("After the error.", true);
  std::string key = WaitKey();
}
