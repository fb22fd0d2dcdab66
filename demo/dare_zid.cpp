// Dare-Zid: the player eats the dots, cups and ghosties of a maze drawn with tracks,
// away from the purple people eaters. Every sprite keeps to the corridors (track "0").
//
// Runs alone with fsgame dare_zid.cpp; fsdemo calls DareZid() from its menu.
#include "funsprite.h"

using namespace fs;

// The game's own parts. fsdemo links all seven games into one program, so each keeps its
// parts to itself here.
namespace {

// The game's own values while it runs.
struct GameState {
  int score = 0;
  bool game_over = false;
  std::string play_again = "Y";  // afterwards the key of the end-of-game screen
  int row_unit = 12;
  int col_unit = 12;
  int next_dot = 20;  // after the maze is filled: one past the last dot
};

void TitleScreen() {
  TextLines[2] = "                       DARE-ZID     Demo Game";
  TextLines[3] = "                       ----------------------";
  TextLines[5] = "                       BY:   the FUNSPRITE team";
  TextLines[10] = "                You have to get all the yellow ghosties,    ";
  TextLines[11] = "                all the dots and the 4 cups of gold without ";
  TextLines[12] = "                getting eaten by the purple people eaters!";
  TEXTSCREEN(2, "Y", "");
}

void DefinePictures() {
  CharPicture[1][2] = "   FFFFF      ";
  CharPicture[1][3] = "  FF11FFFF   ";
  CharPicture[1][4] = "FFFFFFF       ";
  CharPicture[1][5] = "FFFFF44  4    ";
  CharPicture[1][6] = "FFFFFF4444  ";
  CharPicture[1][7] = "  FFFFFF    ";

  CharPicture[2][2] = "    55     ";
  CharPicture[2][3] = "  555555   ";
  CharPicture[2][4] = " 55 55 55  ";
  CharPicture[2][5] = "55  55  55 ";
  CharPicture[2][6] = "55  55  55 ";
  CharPicture[2][7] = "55  55  55 ";

  CharPicture[3][1] = " 44     44 ";
  CharPicture[3][2] = " 448888844 ";
  CharPicture[3][3] = " 448888844 ";
  CharPicture[3][4] = " 448888844 ";
  CharPicture[3][5] = " 444444444 ";
  CharPicture[3][6] = "    444    ";
  CharPicture[3][7] = "    444    ";
  CharPicture[3][8] = "   44444   ";
  CharPicture[3][9] = " 444444444 ";

  CharPicture[4][2] = "    ee     ";
  CharPicture[4][3] = "  eeeeee   ";
  CharPicture[4][4] = " ee ee ee  ";
  CharPicture[4][5] = "ee  ee  ee ";
  CharPicture[4][6] = "ee  ee  ee ";
  CharPicture[4][7] = "ee  ee  ee ";

  CharPicture[5][4] = "    66     ";
  CharPicture[5][5] = "    66     ";
  DEFINECHAR();
}

void DrawMaze(const GameState& game) {
  const int u = game.row_unit;
  const int v = game.col_unit;
  TRACK("row", u, v + 1, 4 * v, u, "D");
  TRACK("row", u, 5 * v + 1, 12 * v, u, "D");
  TRACK("row", u, 13 * v + 1, 16 * v + 1, u, "D");
  TRACK("col", v + 1, 2 * u, 4 * u, v, "D");
  TRACK("col", 8 * v + 1, 2 * u, 6 * u, v, "D");
  TRACK("col", 15 * v + 1, 2 * u, 4 * u, v, "D");
  TRACK("col", 3 * v + 1, 3 * u, 9 * u, v, "D");
  TRACK("col", 5 * v + 1, 3 * u, 6 * u, 2 * v, "D");
  TRACK("col", 10 * v + 1, 3 * u, 6 * u, 2 * v, "D");
  TRACK("col", 13 * v + 1, 3 * u, 9 * u, v, "D");
  TRACK("col", v + 1, 5 * u, 6 * u, 2 * v, "D");
  TRACK("col", 5 * v + 1, 6 * u, 9 * u, v, "D");
  TRACK("col", 11 * v + 1, 6 * u, 9 * u, v, "D");
  TRACK("col", 14 * v + 1, 5 * u, 6 * u, 2 * v, "D");
  TRACK("col", v + 1, 7 * u, 13 * u, v, "D");
  TRACK("col", 15 * v + 1, 7 * u, 13 * u, v, "D");
  TRACK("col", 2 * v + 1, 10 * u, 13 * u, 2 * v, "D");
  TRACK("col", 5 * v + 1, 10 * u, 13 * u, 2 * v, "D");
  TRACK("col", 8 * v + 1, 10 * u, 13 * u, v, "D");
  TRACK("col", 10 * v + 1, 10 * u, 13 * u, 2 * v, "D");
  TRACK("col", 13 * v + 1, 10 * u, 13 * u, 2 * v, "D");
  TRACK("col", v + 1, 14 * u, 15 * u, 7 * v, "D");
  TRACK("col", 9 * v + 1, 14 * u, 15 * u, 7 * v, "D");
  TRACK("col", 7 * v + 1, 7 * u, 8 * u, 3 * v, "D");
  TRACK("col", 7 * v + 1, 8 * u, 9 * u, v, "D");
  TRACK("col", 9 * v + 1, 8 * u, 9 * u, v, "D");
  TRACK("col", 0, 0, 16 * u, 1, "D");
  TRACK("col", 17 * v + 1, 0, 16 * u, 1, "D");
  TRACK("row", 0, 0, 17 * v + 1, 1, "D");
  TRACK("row", 16 * u, 0, 17 * v + 1, 4, "D");
}

// A dot goes on every second cell that the maze left in the background colour.
void PlaceDots(GameState& game) {
  game.next_dot = 20;
  for (int i : {0, 2, 4, 6, 8, 10, 12, 13, 15}) {
    for (int j = 0; j <= 16; j += 2) {
      const int col = game.col_unit * j + 2;
      const int row = game.row_unit * i + 2;
      if (GetPixel(col, row) == 0) {
        CREATE(game.next_dot, 5, col, row, 0, 12, 270, "S", "S", "0");
        game.next_dot = game.next_dot + 1;
      }
    }
  }
}

void CreateSprites() {
  CREATE(1, 1, 98, 98, 0, 0, 90, "S", "S", "0");
  CREATE(2, 2, 2, 2, 32, 12, 270, "S", "S", "0");
  CREATE(3, 2, 181, 2, 32, 12, 90, "S", "S", "0");
  CREATE(4, 2, 2, 182, 32, 12, 90, "S", "S", "0");
  CREATE(5, 2, 194, 182, 32, 12, 90, "S", "S", "0");
  CREATE(6, 3, 2, 2, 0, 0, 0, "S", "S", "0");
  CREATE(7, 3, 181, 2, 0, 0, 0, "S", "S", "0");
  CREATE(8, 3, 2, 182, 0, 0, 0, "S", "S", "0");
  CREATE(9, 3, 194, 182, 0, 0, 0, "S", "S", "0");
  CREATE(10, 4, 2, 26, 20, 12, 0, "S", "S", "0");
  CREATE(11, 4, 2, 74, 22, 12, 180, "S", "S", "0");
  CREATE(12, 4, 2, 122, 24, 12, 0, "S", "S", "0");
  CREATE(13, 4, 194, 26, 26, 12, 0, "S", "S", "0");
  CREATE(14, 4, 194, 74, 28, 12, 180, "S", "S", "0");
  CREATE(15, 4, 194, 122, 30, 12, 0, "S", "S", "0");
}

void SetUpGame(GameState& game) {
  DELETE(1, 90);
  ClearScreen();
  game.row_unit = 12;
  game.col_unit = 12;
  DrawMaze(game);
  PlaceDots(game);
  CreateSprites();
  CONTROL(1, "Y", "Y", 12, "UP", 72, 1, 0, 0, "DOWN", 80, 1, 0, 0, "LEFT", 75, 1, 0, 0, "RIGHT", 77,
          1, 0, 0);
  game.score = 0;
  game.game_over = false;
}

// Over the maze: what happened on row 10 and the question on row 13; the key pressed
// comes back in the play-again answer.
void PlayAgain(GameState& game, const char* what_happened) {
  TextLines[10] = what_happened;
  TextLines[13] = "   Play again?  Y/N   ";
  game.play_again = "YN";
  TEXTSCREEN(1, "N", game.play_again);
}

// The end of a game: what happened, and the question whether to play again.
void EndScreen(GameState& game, const char* what_happened) {
  PlayAgain(game, what_happened);
  game.game_over = true;
}

// The first sprite of first..last within reach of Dare-Zid, or 0.
int Touched(int first, int last) {
  int hit = 0;
  CHECKHIT(1, first, last, 6, hit);
  return hit;
}

void PlayFrame(GameState& game) {
  Locate(10, 30);
  Print(game.score, true);
  MOVE();

  if (Touched(2, 5) > 0) {
    EndScreen(game, "   Sorry, you're lunch!   ");
  }
  if (int cup = Touched(6, 9); cup > 0) {
    MUSIC("S", "L64", "T255", "O4", "GABCDEF");
    DELETE(cup, 0);
    game.score = game.score + 100;
  }
  if (int ghostie = Touched(10, 15); ghostie > 0) {
    MUSIC("S", "L64", "T255", "O3", "GGGGCCCC");
    DELETE(ghostie, 0);
    game.score = game.score + 200;
  }
  if (int dot = Touched(20, 86); dot > 0) {
    MUSIC("S", "L64", "T255", "O2", "FFFFCCCC");
    DELETE(dot, 0);
    game.score = game.score + 10;
  }
  int left = 0;
  ACTIVE(6, 86, left);
  if (left == 0) {
    ClearScreen();
    EndScreen(game, "   WELL DONE!  You got them all!   ");
  }
}

}  // namespace

void DareZid() {
  GameState game;
  RESETCOLOURS();
  COLOUR("0", "background", 50, 45, 50);
  COLOUR("D", "block colour", 50, 10, 10);
  COLOUR("F", "text", 0, 0, 0);
  TitleScreen();
  ScreenMode = 1;
  LeftLimit = 0;
  TopLimit = 0;
  RightLimit = 320;
  BottomLimit = 199;
  DefinePictures();

  game.play_again = "Y";
  while (game.play_again == "Y" || game.play_again == "y") {
    SetUpGame(game);
    while (!game.game_over) PlayFrame(game);
  }
}

int main(int argc, char** argv) { return RunGame(argc, argv, "dare_zid", DareZid); }
