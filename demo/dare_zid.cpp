// Dare-Zid: the player eats the dots, cups and ghosties of a maze drawn with tracks,
// away from the purple people eaters. Every sprite keeps to the corridors (track "0").
#include "demo/dare_zid.h"

#include <utility>

#include "demo/games.h"
#include "kit/picture_rows.h"
#include "library/routines.h"
#include "library/shared_state.h"
#include "platform/screen.h"
#include "platform/text.h"

namespace fs::demo {

namespace {

namespace lib = fs::library;
using namespace kit;

DareZidFrameHook& FrameHook() {
  static DareZidFrameHook hook;
  return hook;
}

void FillPictures() {
  Rows(1, {2}, "   FFFFF      ");
  Rows(1, {3}, "  FF11FFFF   ");
  Rows(1, {4}, "FFFFFFF       ");
  Rows(1, {5}, "FFFFF44  4    ");
  Rows(1, {6}, "FFFFFF4444  ");
  Rows(1, {7}, "  FFFFFF    ");

  Rows(2, {2}, "    55     ");
  Rows(2, {3}, "  555555   ");
  Rows(2, {4}, " 55 55 55  ");
  Rows(2, {5, 6, 7}, "55  55  55 ");

  Rows(3, {1}, " 44     44 ");
  Rows(3, {2, 3, 4}, " 448888844 ");
  Rows(3, {5}, " 444444444 ");
  Rows(3, {6, 7}, "    444    ");
  Rows(3, {8}, "   44444   ");
  Rows(3, {9}, " 444444444 ");

  Rows(4, {2}, "    ee     ");
  Rows(4, {3}, "  eeeeee   ");
  Rows(4, {4}, " ee ee ee  ");
  Rows(4, {5, 6, 7}, "ee  ee  ee ");

  Rows(5, {4, 5}, "    66     ");
}

void DrawMaze(const DareZidState& s) {
  const int u = s.row_unit;
  const int v = s.col_unit;
  lib::TRACK("row", u, v + 1, 4 * v, u, "D");
  lib::TRACK("row", u, 5 * v + 1, 12 * v, u, "D");
  lib::TRACK("row", u, 13 * v + 1, 16 * v + 1, u, "D");
  lib::TRACK("col", v + 1, 2 * u, 4 * u, v, "D");
  lib::TRACK("col", 8 * v + 1, 2 * u, 6 * u, v, "D");
  lib::TRACK("col", 15 * v + 1, 2 * u, 4 * u, v, "D");
  lib::TRACK("col", 3 * v + 1, 3 * u, 9 * u, v, "D");
  lib::TRACK("col", 5 * v + 1, 3 * u, 6 * u, 2 * v, "D");
  lib::TRACK("col", 10 * v + 1, 3 * u, 6 * u, 2 * v, "D");
  lib::TRACK("col", 13 * v + 1, 3 * u, 9 * u, v, "D");
  lib::TRACK("col", v + 1, 5 * u, 6 * u, 2 * v, "D");
  lib::TRACK("col", 5 * v + 1, 6 * u, 9 * u, v, "D");
  lib::TRACK("col", 11 * v + 1, 6 * u, 9 * u, v, "D");
  lib::TRACK("col", 14 * v + 1, 5 * u, 6 * u, 2 * v, "D");
  lib::TRACK("col", v + 1, 7 * u, 13 * u, v, "D");
  lib::TRACK("col", 15 * v + 1, 7 * u, 13 * u, v, "D");
  lib::TRACK("col", 2 * v + 1, 10 * u, 13 * u, 2 * v, "D");
  lib::TRACK("col", 5 * v + 1, 10 * u, 13 * u, 2 * v, "D");
  lib::TRACK("col", 8 * v + 1, 10 * u, 13 * u, v, "D");
  lib::TRACK("col", 10 * v + 1, 10 * u, 13 * u, 2 * v, "D");
  lib::TRACK("col", 13 * v + 1, 10 * u, 13 * u, 2 * v, "D");
  lib::TRACK("col", v + 1, 14 * u, 15 * u, 7 * v, "D");
  lib::TRACK("col", 9 * v + 1, 14 * u, 15 * u, 7 * v, "D");
  lib::TRACK("col", 7 * v + 1, 7 * u, 8 * u, 3 * v, "D");
  lib::TRACK("col", 7 * v + 1, 8 * u, 9 * u, v, "D");
  lib::TRACK("col", 9 * v + 1, 8 * u, 9 * u, v, "D");
  lib::TRACK("col", 0, 0, 16 * u, 1, "D");
  lib::TRACK("col", 17 * v + 1, 0, 16 * u, 1, "D");
  lib::TRACK("row", 0, 0, 17 * v + 1, 1, "D");
  lib::TRACK("row", 16 * u, 0, 17 * v + 1, 4, "D");
}

// A dot goes on every second cell that the maze left in the background colour.
void PlaceDots(DareZidState& s) {
  s.next_dot = 20;
  for (int i : {0, 2, 4, 6, 8, 10, 12, 13, 15}) {
    for (int j = 0; j <= 16; j += 2) {
      const int col = s.col_unit * j + 2;
      const int row = s.row_unit * i + 2;
      if (platform::GetPixel(col, row) == 0) {
        lib::CREATE(s.next_dot, 5, col, row, 0, 12, 270, "S", "S", "0");
        s.next_dot = s.next_dot + 1;
      }
    }
  }
}

void CreateSprites() {
  lib::CREATE(1, 1, 98, 98, 0, 0, 90, "S", "S", "0");
  lib::CREATE(2, 2, 2, 2, 32, 12, 270, "S", "S", "0");
  lib::CREATE(3, 2, 181, 2, 32, 12, 90, "S", "S", "0");
  lib::CREATE(4, 2, 2, 182, 32, 12, 90, "S", "S", "0");
  lib::CREATE(5, 2, 194, 182, 32, 12, 90, "S", "S", "0");
  lib::CREATE(6, 3, 2, 2, 0, 0, 0, "S", "S", "0");
  lib::CREATE(7, 3, 181, 2, 0, 0, 0, "S", "S", "0");
  lib::CREATE(8, 3, 2, 182, 0, 0, 0, "S", "S", "0");
  lib::CREATE(9, 3, 194, 182, 0, 0, 0, "S", "S", "0");
  lib::CREATE(10, 4, 2, 26, 20, 12, 0, "S", "S", "0");
  lib::CREATE(11, 4, 2, 74, 22, 12, 180, "S", "S", "0");
  lib::CREATE(12, 4, 2, 122, 24, 12, 0, "S", "S", "0");
  lib::CREATE(13, 4, 194, 26, 26, 12, 0, "S", "S", "0");
  lib::CREATE(14, 4, 194, 74, 28, 12, 180, "S", "S", "0");
  lib::CREATE(15, 4, 194, 122, 30, 12, 0, "S", "S", "0");
}

void SetUpGame(DareZidState& s) {
  lib::DELETE(1, 90);
  platform::ClearScreen();
  s.row_unit = 12;
  s.col_unit = 12;
  DrawMaze(s);
  PlaceDots(s);
  CreateSprites();
  lib::CONTROL(1, "Y", "Y", 12, "UP", 72, 1, 0, 0, "DOWN", 80, 1, 0, 0, "LEFT", 75, 1, 0, 0,
               "RIGHT", 77, 1, 0, 0);
  s.score = 0;
  s.game_over = "N";
  s.frames = 0;
}

// The first sprite of first..last within reach of Dare-Zid, or 0.
int Touched(int first, int last) {
  int hit = 0;
  lib::CHECKHIT(1, first, last, 6, hit);
  return hit;
}

void EndScreen(DareZidState& s, const char* line10) {
  lib::TextLines[10] = line10;
  lib::TextLines[13] = "   Play again?  Y/N   ";
  s.play_again = "YN";
}

void PlayFrame(DareZidState& s) {
  platform::Locate(10, 30);
  platform::Print(s.score, true);
  lib::MOVE();

  if (Touched(2, 5) > 0) {
    EndScreen(s, "   Sorry, you're lunch!   ");
    lib::TEXTSCREEN(1, "n", s.play_again);
    s.game_over = "Y";
  }
  if (int cup = Touched(6, 9); cup > 0) {
    lib::MUSIC("S", "L64", "T255", "O4", "GABCDEF");
    lib::DELETE(cup, 0);
    s.score = s.score + 100;
  }
  if (int ghostie = Touched(10, 15); ghostie > 0) {
    lib::MUSIC("S", "L64", "T255", "O3", "GGGGCCCC");
    lib::DELETE(ghostie, 0);
    s.score = s.score + 200;
  }
  if (int dot = Touched(20, 86); dot > 0) {
    lib::MUSIC("S", "L64", "T255", "O2", "FFFFCCCC");
    lib::DELETE(dot, 0);
    s.score = s.score + 10;
  }
  int left = 0;
  lib::ACTIVE(6, 86, left);
  if (left == 0) {
    EndScreen(s, "   WELL DONE!  You got them all!   ");
    platform::ClearScreen();
    lib::TEXTSCREEN(1, "n", s.play_again);
    s.game_over = "Y";
  }
}

}  // namespace

void SetDareZidFrameHook(DareZidFrameHook hook) { FrameHook() = std::move(hook); }

void DareZid() {
  DareZidState s;
  lib::RESETCOLOURS();
  lib::COLOUR("0", "background", 50, 45, 50);
  lib::COLOUR("D", "block colour", 50, 10, 10);
  lib::COLOUR("F", "text", 0, 0, 0);
  lib::TextLines[2] = "                       DARE-ZID     Demo Game";
  lib::TextLines[3] = "                       ----------------------";
  lib::TextLines[5] = "                       BY:   the FUNSPRITE team";
  lib::TextLines[10] = "                You have to get all the yellow ghosties,    ";
  lib::TextLines[11] = "                all the dots and the 4 cups of gold without ";
  lib::TextLines[12] = "                getting eaten by the purple people eaters!";
  lib::TEXTSCREEN(2, "Y", "");
  FillPictures();
  lib::ScreenMode = 1;
  lib::LeftLimit = 0;
  lib::TopLimit = 0;
  lib::RightLimit = 320;
  lib::BottomLimit = 199;
  lib::DEFINECHAR();
  s.play_again = "Y";

  while (s.play_again == "Y" || s.play_again == "y") {
    SetUpGame(s);
    // The hook runs at every test of the loop: before each frame and once at the end.
    for (;;) {
      if (FrameHook()) FrameHook()(s);
      if (s.game_over != "N") break;
      ++s.frames;
      PlayFrame(s);
    }
  }
}

}  // namespace fs::demo
