// The 57-line Alien Invaders: one game of the full version's kind without levels,
// missile budget, music, ground or play-again question.
//
// Runs alone with fsgame alien_invaders57.cpp; fsdemo calls AlienInvaders57() from its menu.
#include "funsprite.h"

using namespace fs;

// The game's own parts. fsdemo links all seven games into one program, so each keeps its
// parts to itself here.
namespace {

struct GameState {
  int score = 0;
  std::string game_over = "N";  // also the key list of the end screens
  int next_missile = 40;
};

void TitleScreen() {
  TextLines[2] = "                        ALIEN INVADERS  57-line Program";
  TextLines[3] = "                        -------------------------------";
  TextLines[5] = "                        BY:   I. M. Aginary";  // a made-up author
  TextLines[7] = "   Excluding character definitions and comment lines, this program has been ";
  TextLines[8] = "       coded in only 57 lines !     THIS IS THE  POWER  OF FUNSPRITE. ";
  TextLines[10] = "             Direction keys move cannon, space bar fires missile.";
  TEXTSCREEN(2, "Y", "");
}

void DefinePictures() {
  CharPicture[1][5] = "       7        ";
  CharPicture[1][6] = "       7        ";
  CharPicture[1][7] = "      373       ";
  CharPicture[1][8] = " 33333333333333 ";
  CharPicture[1][10] = " 33333333333333 ";
  CharPicture[1][9] = "333 3 3 3 3 3 33";
  CharPicture[1][11] = "  6 6      6 6  ";
  CharPicture[1][12] = "   6        6   ";

  CharPicture[2][1] = "       7        ";
  CharPicture[2][2] = "      747       ";
  CharPicture[2][3] = "    7744477     ";
  CharPicture[2][4] = "   774444477    ";
  CharPicture[2][5] = "  77444444477   ";
  CharPicture[2][6] = " 7777777777777  ";
  CharPicture[2][7] = "848484848484848 ";
  CharPicture[2][8] = "848484848484848 ";
  CharPicture[2][9] = " 4 4 4 4 4 4 4  ";

  CharPicture[3][1] = "       F        ";
  CharPicture[3][2] = "       F        ";
  CharPicture[3][3] = "       F        ";
  CharPicture[3][4] = "       F        ";
  CharPicture[3][5] = "       F        ";
  CharPicture[3][6] = "      F4F       ";
  CharPicture[3][7] = "       4        ";

  CharPicture[4][3] = "        4       ";
  CharPicture[4][4] = "     4  4  4    ";
  CharPicture[4][5] = "       444      ";
  CharPicture[4][6] = "      44444     ";
  CharPicture[4][7] = "        4       ";
  CharPicture[4][8] = "      4   4     ";

  DEFINECHAR();
}

void SetUpGame() {
  CREATE(1, 1, 160, 180, 0, 5, 90, "S", "S", " ");
  int sprite = 10;
  for (int row = 10; row <= 50; row += 20) {
    for (int col = 30; col <= 300; col += 30) {
      CREATE(sprite, 2, col, row, 3, 5, 180, "W", "W", " ");
      ++sprite;
    }
  }
  CONTROL(1, "Y", "N", 5, "Up", 0, 0, 0, 0, "Down", 0, 0, 0, 0, "Left-arrow", 75, 1, 0, 3,
          "Right arrow", 77, 1, 0, 3);
}

// Shows an end screen over the playfield; only Y goes on (the flag is the key list).
void EndScreen(GameState& game, const char* line) {
  TextLines[10] = line;
  game.game_over = "Y";
  TEXTSCREEN(1, "N", game.game_over);
}

void PlayFrame(GameState& game) {
  MOVE();
  Locate(1, 1);
  Print("Score: ");
  Print(game.score, true);

  if (LastKeyCode == 32) {
    SHOOT(game.next_missile, 3, 1, 0, 40, 7, "D", "D");
    ++game.next_missile;
    if (game.next_missile > 44) game.next_missile = 40;
  }

  // A missile that is not in flight lies at (0, 0), far from every alien.
  for (int m = 40; m <= 44; ++m) {
    int hit = 0;
    CHECKHIT(m, 10, 39, 12, hit);
    if (hit > 0) {
      ++game.score;
      DELETE(m, 0);
      DELETE(hit, 0);
    }
  }

  for (int alien = 10; alien <= 39; ++alien) {
    int col = 0, row = 0, speed = 0, direction = 0, char_no = 0, pixelspermove = 0;
    std::string edge;
    INFO(alien, col, row, speed, direction, char_no, edge, pixelspermove);
    if (row >= 180) {
      EndScreen(game, "  We landed - you lose!                   Press Y to continue.");
      break;  // one landing, one end screen
    }
  }

  int count = 0;
  ACTIVE(10, 39, count);
  if (count == 0) EndScreen(game, "You got us all - GOOD SHOOTING.           Press Y to continue.");

  ACTIVE(4, 0, count);
  if (count == 0) {
    int alien = 0;
    RANDOM(10, 39, alien);
    ACTIVE(alien, 0, count);
    if (count == 1) SHOOT(4, 4, alien, 1, 40, 7, "D", "D");
  }

  int hit = 0;
  CHECKHIT(1, 4, 0, 8, hit);
  if (hit != 0) EndScreen(game, " We hit your cannon - you're DEAD!        Press Y to continue! ");
}

}  // namespace

void AlienInvaders57() {
  ClearScreen();
  COLOUR("0", "background", 55, 40, 30);
  ScreenMode = 1;
  LeftLimit = 0;
  TopLimit = 0;
  RightLimit = 303;
  BottomLimit = 187;
  TitleScreen();
  DefinePictures();

  SetUpGame();
  GameState game;
  while (game.game_over == "N") PlayFrame(game);
}

int main(int argc, char** argv) { return RunGame(argc, argv, "alien_invaders57", AlienInvaders57); }
