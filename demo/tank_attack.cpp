// Tank Attack: two keyboard-steered tanks shoot at each other across a mountain band,
// with oil that slows them, trees that block them and fuel that runs out.
#include "demo/tank_attack.h"

#include <utility>

#include "demo/games.h"
#include "kit/picture_rows.h"
#include "library/routines.h"
#include "library/shared_state.h"
#include "platform/screen.h"
#include "platform/text.h"
#include "platform/timer.h"

namespace fs::demo {
namespace {

namespace lib = fs::library;
using namespace kit;

std::function<void(TankAttackState&)>& FrameHook() {
  static std::function<void(TankAttackState&)> hook;
  return hook;
}

// Tank up, down, left, right (1..4), shell (5), oil (6), tree (7), mountain piece (9).
constexpr PictureRow kPictures[] = {
    {1, 1, "       4        "},  {1, 2, "       8        "},  {1, 3, "      686       "},
    {1, 4, "    6668666     "},  {1, 5, "   866686668    "},  {1, 6, "   866666668    "},
    {1, 7, "   866686668    "},  {1, 8, "   866666668    "},  {1, 9, "   866666668    "},
    {1, 10, "    6666666     "}, {2, 1, "    6666666     "},  {2, 2, "   866666668    "},
    {2, 3, "   866666668    "},  {2, 4, "   866686668    "},  {2, 5, "   866666668    "},
    {2, 6, "   866686668    "},  {2, 7, "    6668666     "},  {2, 8, "      686       "},
    {2, 9, "       8        "},  {2, 10, "       4        "}, {3, 3, "    888888      "},
    {3, 4, "   66666666     "},  {3, 5, "  666666666     "},  {3, 6, "48888686666     "},
    {3, 7, "  666666666     "},  {3, 8, "   66666666     "},  {3, 9, "    888888      "},
    {4, 3, "       88888    "},  {4, 4, "     66666666   "},  {4, 5, "     666666666  "},
    {4, 6, "     66668688884"},  {4, 7, "     666666666  "},  {4, 8, "     66666666   "},
    {4, 9, "       88888    "},  {5, 6, "       11       "},  {5, 7, "       11       "},
    {6, 1, " 11111   111    "},  {6, 2, "11111111111111  "},  {6, 3, "  11111111111111"},
    {6, 4, " 11111111111111 "},  {6, 5, "11111111111111  "},  {6, 6, "  1111111111111 "},
    {6, 7, " 11111111111111 "},  {6, 8, "11111111111111  "},  {6, 9, " 11111111111111 "},
    {6, 10, "  11111111111111"}, {6, 11, "111111111111111 "}, {6, 12, "11111   1111    "},
    {7, 1, "           A    "},  {7, 2, "    AA   AA2A   "},  {7, 3, "   AAAAAAA22AA  "},
    {7, 4, " AAAA2222A2A2AA "},  {7, 5, "  AA2AA2622A2AAA"},  {7, 6, " AAA22A666A2AAA "},
    {7, 7, "AAA22A222AAA2AA "},  {7, 8, " AAA2AA2A2A2A2AA"},  {7, 9, "   AAAAA2AAAAAA "},
    {7, 10, "     A2AAAAAA   "}, {7, 11, "      A   A  A  "}, {7, 12, "                "},
    {9, 1, " 2222 22   222  "},  {9, 2, "2345622289123452"},  {9, 3, "2678912345678912"},
    {9, 4, " 23456789123452 "},  {9, 5, "  26789123456782"},  {9, 6, " 291234567891232"},
    {9, 7, "245678912345672 "},  {9, 8, " 28912345678912 "},  {9, 9, " 2234567891232  "},
    {9, 10, "2456789123452   "}, {9, 11, "26789123456782  "}, {9, 12, "  222  2 222222 "},
};

constexpr double kRefuelSeconds = 10;
constexpr double kSecondsPerDay = 86400;

// Sprite numbers: tank t is sprite t; tank 2 fires shell 3, tank 1 fires shell 4.
constexpr int kShellOf[3] = {0, 4, 3};
constexpr int kTrees = 73, kLastTree = 84;
constexpr int kMountains = 11, kLastMountain = 60;

void ShowTitle() {
  lib::COLOUR("0", "background", 15, 33, 13);
  lib::COLOUR("1", "oil", 0, 0, 0);
  lib::TextLines[2] = "                          TANK ATTACK  Demo Game";
  lib::TextLines[3] = "                          ----------------------";
  // The credit names the kit's makers: the game has no single author of its own.
  lib::TextLines[5] = "                          BY:   The FUNSPRITE Team";
  lib::TextLines[9] = "             This is a two player game (unless you think you can ";
  lib::TextLines[10] = "                  beat yourself)!";
  lib::TextLines[11] = "             You have to shoot your opponent's tank before he ";
  lib::TextLines[12] = "                  gets yours.                                ";
  lib::TextLines[14] = "             Player 1: (Top    tank) W, A, S, D keys move, ESC fires. ";
  lib::TextLines[15] = "             Player 2: (Bottom tank) Direction keys move, space bar fires.";
  lib::TextLines[17] =
      "             You can fire at the mountain to create a gap. If you get into ";
  lib::TextLines[18] = "             the oil, your speed will go down. If you run out of ";
  lib::TextLines[19] = "             fuel, you'll be stopped for a few seconds while your crew ";
  lib::TextLines[20] = "             goes to the nearest SHELL station for a refill. ";
  lib::TextLines[21] = "             If you both run out of shells without the game being decided,";
  lib::TextLines[22] = "             you'll both get re-stocked (again from the SHELL station).";
  lib::TextLines[23] =
      "             You can't crash down trees - this is an ecology-friendly game! ";
  lib::TextLines[24] = "             However, you can hide behind trees.  ";
  lib::TEXTSCREEN(2, "Y", "");
}

void DefineCharacters() {
  SetPictureRows(kPictures);
  lib::ScreenMode = 1;
  lib::LeftLimit = 0;
  lib::TopLimit = 12;
  lib::RightLimit = 303;
  lib::BottomLimit = 170;
  lib::DEFINECHAR();
}

// Scenery stands still: speed 0, step 0, direction 0, stopping at the limits.
void PlaceScenery(int sprite_no, int char_no, int col, int row) {
  lib::CREATE(sprite_no, char_no, col, row, 0, 0, 0, "S", "S", "");
}

void SetUpGame(TankAttackState& s) {
  lib::DELETE(1, 90);
  platform::ClearScreen();
  lib::CREATE(2, 1, 280, 163, 0, 5, 90, "S", "S", "");
  lib::CREATE(1, 1, 20, 15, 0, 5, 90, "S", "S", "");
  lib::CONTROL(2, "Y", "Y", 5, "UP", 72, 1, 0, 5, "DOWN", 80, 2, 180, 5, "LEFT", 75, 3, 270, 5,
               "RIGHT", 77, 4, 90, 5);
  lib::CONTROL(1, "Y", "Y", 5, "UP", 119, 1, 0, 5, "DOWN", 115, 2, 180, 5, "LEFT", 97, 3, 270, 5,
               "RIGHT", 100, 4, 90, 5);
  int row = 0, col = 0;
  for (int counter = 1; counter <= 50; ++counter) {
    lib::RANDOM(75, 95, row);
    lib::RANDOM(1, 300, col);
    PlaceScenery(10 + counter, 9, col, row);
  }
  int top_col = 0, top_row = 0, bottom_col = 0, bottom_row = 0;
  for (int first : {60, 72}) {  // oil patches, then trees
    const int char_no = first == 60 ? 6 : 7;
    for (int counter = 1; counter <= 6; ++counter) {
      lib::RANDOM(1, 300, top_col);
      lib::RANDOM(5, 70, top_row);
      lib::RANDOM(1, 300, bottom_col);
      lib::RANDOM(100, 165, bottom_row);
      PlaceScenery(first + counter, char_no, top_col, top_row);
      PlaceScenery(first + 6 + counter, char_no, bottom_col, bottom_row);
    }
  }
  for (int t = 1; t <= 2; ++t) {
    s.fuel[t] = 100;
    s.shells[t] = 20;
    s.refuelling[t] = "N";
    s.empty_time[t] = 0;
  }
  s.game_over = "N";
}

void ShowStatus(const TankAttackState& s) {
  platform::Locate(1, 1);
  platform::Print("Tank 1: FUEL-");
  platform::Print(s.fuel[1]);
  platform::Print("SHELLS-");
  platform::Print(s.shells[1], true);
  platform::Locate(24, 1);
  platform::Print("Tank 2: FUEL-");
  platform::Print(s.fuel[2]);
  platform::Print("SHELLS-");
  platform::Print(s.shells[2]);
}

void StopWhenEmpty(TankAttackState& s, int t) {
  if (s.fuel[t] == 0 && s.refuelling[t] == "N") {
    s.empty_time[t] = platform::Timer();
    s.refuelling[t] = "Y";
    lib::MOTION(t, -1, -1, 0);
  }
}

void RefuelWhenDue(TankAttackState& s, int t) {
  double waited = s.now - s.empty_time[t];
  // Timer() starts again from 0 at midnight; without this a tank that ran dry just
  // before midnight would wait a whole day. (A tiny negative wait is the same frame.)
  if (waited < -kSecondsPerDay / 2) waited += kSecondsPerDay;
  if (s.refuelling[t] == "Y" && waited > kRefuelSeconds) {
    s.refuelling[t] = "N";
    s.fuel[t] = 100;
    lib::MOTION(t, -1, -1, 5);
  }
}

void Fire(TankAttackState& s, int t) {
  lib::SHOOT(kShellOf[t], 5, t, 0, 40, 9, "D", "D");
  lib::MUSIC("S", "L64", "T255", "O0", "CBAGFED");
  --s.shells[t];
}

void ShellHitsTree(int shell) {
  int hit = 0;
  lib::CHECKHIT(shell, kTrees, kLastTree, 8, hit);
  if (hit > 0) lib::DELETE(shell, 0);
}

void ShellHitsMountain(int shell, const char* tune) {
  int hit = 0;
  lib::CHECKHIT(shell, kMountains, kLastMountain, 8, hit);
  if (hit > 0) {
    lib::DELETE(hit, 0);
    lib::DELETE(shell, 0);
    lib::MUSIC("S", "L64", "T255", "O0", tune);
  }
}

void TankHitsMountain(TankAttackState& s, int t, const char* result) {
  int hit = 0;
  lib::CHECKHIT(t, kMountains, kLastMountain, 10, hit);
  if (hit > 0) {
    lib::TextLines[12] = result;
    s.game_over = "Y";
  }
}

void TankHitsTree(int t) {
  int hit = 0;
  lib::CHECKHIT(t, kTrees, kLastTree, 13, hit);
  if (hit > 0) lib::MOVEBACK(t);
}

void ShellHitsTank(TankAttackState& s, int shell, int t, const char* result) {
  int hit = 0;
  lib::CHECKHIT(shell, t, 0, 6, hit);
  if (hit > 0) {
    lib::TextLines[12] = result;
    s.game_over = "Y";
  }
}

void OilCheck(TankAttackState& s, int t) {
  int corner[4] = {};
  lib::PIXELCOLOUR(t, corner[0], corner[1], corner[2], corner[3]);
  const bool on_oil = corner[0] == 1 || corner[1] == 1 || corner[2] == 1 || corner[3] == 1;
  // A tank waiting for fuel stays stopped on and off the oil; the refill gives it its
  // step back (1 pixel when it is still on the oil, from this very check).
  const bool may_drive = s.refuelling[t] == "N";
  if (on_oil) {
    s.on_oil[t] = "Y";
    if (may_drive) lib::MOTION(t, -1, -1, 1);
  } else {
    if (s.on_oil[t] == "Y" && may_drive) lib::MOTION(t, -1, -1, 5);
    s.on_oil[t] = "N";
  }
}

void PlayFrame(TankAttackState& s) {
  lib::MOVE();
  if (FrameHook()) FrameHook()(s);
  ShowStatus(s);
  s.now = platform::Timer();
  if (s.shells[1] == 0 && s.shells[2] == 0) s.shells[1] = s.shells[2] = 20;
  StopWhenEmpty(s, 1);
  StopWhenEmpty(s, 2);
  RefuelWhenDue(s, 1);
  RefuelWhenDue(s, 2);
  const int key = lib::LastKeyCode;
  if (key == 32 && s.shells[2] > 0) Fire(s, 2);
  if (key == 27 && s.shells[1] > 0) Fire(s, 1);
  ShellHitsTree(3);
  ShellHitsTree(4);
  ShellHitsMountain(3, "CFCF");
  ShellHitsMountain(4, "DDDD");
  if (key > 71) lib::MUSIC("S", "L64", "T250", "O0", "ACAC");  // the engine
  if (key > 70 && key < 90 && s.fuel[2] > 0) --s.fuel[2];
  if (key > 90 && key < 120 && s.fuel[1] > 0) --s.fuel[1];
  TankHitsMountain(s, 1, "    Tank 1 hit mountain - Tank 2 wins!");
  TankHitsMountain(s, 2, "    Tank 2 hit mountain - Tank 1 wins!");
  TankHitsTree(1);
  TankHitsTree(2);
  ShellHitsTank(s, 3, 1, "    Tank 2 won !");
  ShellHitsTank(s, 4, 2, "    Tank 1 won !");
  OilCheck(s, 1);
  OilCheck(s, 2);
}

}  // namespace

void SetTankAttackFrameHook(std::function<void(TankAttackState&)> hook) {
  FrameHook() = std::move(hook);
}

void TankAttack() {
  TankAttackState s;
  ShowTitle();
  DefineCharacters();
  s.play_again = "Y";
  while (s.play_again == "Y" || s.play_again == "y") {
    SetUpGame(s);
    while (s.game_over == "N") {
      PlayFrame(s);
    }
    lib::TextLines[13] = "      Play again? Y/N";
    s.play_again = "YN";
    lib::TEXTSCREEN(1, "n", s.play_again);
  }
}

}  // namespace fs::demo
