// Duvud iv Izive: the player flies a duck and shoots at ten aliens that wrap round the
// screen and drop fireballs aimed at the duck. Six levels.
#include "demo/duvud_iv_izive.h"

#include <utility>

#include "demo/games.h"
#include "kit/picture_rows.h"
#include "library/routines.h"
#include "library/shared_state.h"
#include "platform/number_text.h"
#include "platform/screen.h"
#include "platform/text.h"
#include "platform/timer.h"

namespace fs::demo {

namespace {

namespace lib = fs::library;
using namespace kit;

constexpr int kLastLevel = 6;
constexpr double kSecondsPerDay = 86400.0;

DuvudIvIziveFrameHook& FrameHook() {
  static DuvudIvIziveFrameHook hook;
  return hook;
}

void FillPictures() {
  Rows(2, {1}, "       7        ");
  Rows(2, {2}, "      747       ");
  Rows(2, {3}, "    7744477     ");
  Rows(2, {4}, "   774444477    ");
  Rows(2, {5}, "  77444444477   ");
  Rows(2, {6}, " 7777777777777  ");
  Rows(2, {7, 8}, "8484848484848480");
  Rows(2, {9}, " 4 4 4 4 4 4 4  ");

  Rows(3, {1, 2, 3, 4, 5}, "       7        ");
  Rows(3, {6}, "      747       ");
  Rows(3, {7}, "       4        ");

  Rows(4, {3, 7}, "        4       ");
  Rows(4, {4}, "     4  4  4    ");
  Rows(4, {5}, "       444      ");
  Rows(4, {6}, "      44444     ");
  Rows(4, {8}, "      4   4     ");

  Rows(5, {6}, "       4        ");
  Rows(5, {7}, "      747       ");
  Rows(5, {8, 9, 10, 11, 12}, "       7        ");

  Rows(6, {5, 7}, "     7          ");
  Rows(6, {6}, "7777744         ");

  Rows(7, {5, 7}, "          7     ");
  Rows(7, {6}, "         4477777");

  Rows(8, {1, 2}, "       4        ");
  Rows(8, {3}, "     77777      ");
  Rows(8, {4}, "    77 7 77     ");
  Rows(8, {5}, "   77 7 7 77    ");
  Rows(8, {6}, "7777 7 7 7 77777");
  Rows(8, {7}, "   77 7 7 777   ");
  Rows(8, {8}, "    77 7 7 7    ");
  Rows(8, {9}, "     777777     ");
  Rows(8, {10}, "      6666      ");
  Rows(8, {11}, "     6    6     ");
  Rows(8, {12}, "    6      6    ");

  Rows(9, {1}, "    6      6    ");
  Rows(9, {2}, "     6    6     ");
  Rows(9, {3}, "      6666      ");
  Rows(9, {4}, "     777777     ");
  Rows(9, {5, 9}, "    77 7 77     ");
  Rows(9, {6, 8}, "   77 7 7 77    ");
  Rows(9, {7}, "7777 7 7 7 77777");
  Rows(9, {10}, "     77777      ");
  Rows(9, {11, 12}, "       4        ");

  Rows(10, {1, 2, 11}, "     7          ");
  Rows(10, {3}, "   7777   6     ");
  Rows(10, {4, 8}, "  77 7 7 6      ");
  Rows(10, {5, 7}, "  7 7 776       ");
  Rows(10, {6}, "4477 7 7        ");
  Rows(10, {9}, "   77 77  6     ");
  Rows(10, {10}, "     77         ");

  Rows(11, {1, 2, 10, 11}, "           7    ");
  Rows(11, {3, 9}, "     6   7777   ");
  Rows(11, {4, 8}, "      6 7 7 77  ");
  Rows(11, {5, 7}, "       6777  7  ");
  Rows(11, {6}, "       7  777744");
}

// The wait after a fireball check that fired: a random whole number of seconds from
// 1 to 7 - level, so that level 1 drops a fireball every 1 to 6 seconds and level 6
// one every second.
int NextFireballWait(int level) {
  int wait = 0;
  lib::RANDOM(1, 7 - level, wait);
  return wait;
}

void SetUpLevel(DuvudIvIziveState& s) {
  s.level = s.level + 1;
  lib::DELETE(1, 90);
  platform::ClearScreen();
  lib::CREATE(1, 8, 160, 100, 0, 5, 0, "S", "S", "");
  lib::CONTROL(1, "Y", "Y", 6, "UP", 72, 8, 0, 3, "DOWN", 80, 9, 180, 5, "LEFT", 75, 10, 270, 6,
               "RIGHT", 77, 11, 90, 7);
  for (int i = 0; i <= 9; ++i) {
    int row = 0, col = 0, speed = 0, direction = 0;
    lib::RANDOM(1, 180, row);
    lib::RANDOM(1, 300, col);
    lib::RANDOM(s.level + 24, s.level + 34, speed);
    lib::RANDOM(0, 360, direction);
    lib::CREATE(10 + i, 2, col, row, speed, 5, direction, "W", "W", "");
  }
  s.next_missile = 40;
  s.fireball_clock = platform::Timer();
  s.fireball_wait = 8 - s.level;
  s.level_over = "N";
  s.frames = 0;
}

void ShowStatus(const DuvudIvIziveState& s) {
  platform::Locate(1, 1);
  platform::Print("Level");
  platform::Print(s.level);
  platform::Print("SCORE");
  platform::Print(s.score, true);
}

void DropFireball(DuvudIvIziveState& s) {
  double elapsed = platform::Timer() - s.fireball_clock;
  // The clock starts again from 0 at midnight.
  if (elapsed < 0) elapsed += kSecondsPerDay;
  if (elapsed < s.fireball_wait) return;
  s.fireball_clock = platform::Timer();
  s.fireball_wait = NextFireballWait(s.level);
  int in_flight = 0;
  lib::ACTIVE(4, 0, in_flight);
  if (in_flight != 0) return;
  int alien = 0;
  int alive = 0;
  do {
    lib::RANDOM(10, 19, alien);
    lib::ACTIVE(alien, 0, alive);
  } while (alive == 0);
  const int speed = static_cast<int>(platform::RoundHalfEven(s.level / 2.0 + 36));
  lib::SHOOT(4, 4, alien, 1, speed, 14, "D", "D");
}

void FireMissile(DuvudIvIziveState& s) {
  if (lib::LastKeyCode != 32) return;
  lib::SHOOT(s.next_missile, 3, 1, 0, 40, 9, "D", "D");
  s.next_missile = s.next_missile + 1;
  if (s.next_missile == 45) s.next_missile = 40;
}

void MissileHits(DuvudIvIziveState& s) {
  for (int m = 40; m <= 44; ++m) {
    int active = 0;
    lib::ACTIVE(m, 0, active);
    if (active != 1) continue;
    int hit = 0;
    lib::CHECKHIT(m, 10, 39, 12, hit);
    if (hit > 0) {
      lib::DELETE(m, 0);
      lib::DELETE(hit, 0);
      s.score = s.score + 10;
    }
  }
}

void LossScreen(DuvudIvIziveState& s, const char* line10, const char* line12) {
  lib::TextLines[10] = line10;
  lib::TextLines[12] = line12;
  std::string keys = "YN";
  lib::TEXTSCREEN(1, "n", keys);
  s.level_over = "Y";
  s.play_on = "N";
  s.score = 0;
  s.level = 0;
  if (keys == "Y") s.play_on = "Y";
}

void Rammed(DuvudIvIziveState& s) {
  int hit = 0;
  lib::CHECKHIT(1, 10, 39, 6, hit);
  if (hit > 0) LossScreen(s, "    You got squished!", "    Play again? (Y/N)");
}

void Frizzed(DuvudIvIziveState& s) {
  int hit = 0;
  lib::CHECKHIT(1, 4, 0, 12, hit);
  if (hit > 0) LossScreen(s, "   You just got frizzed!", "   Play again? (Y/N) ");
}

void LevelCleared(DuvudIvIziveState& s) {
  int count = 0;
  lib::ACTIVE(10, 39, count);
  if (count != 0) return;
  lib::TextLines[10] = "     Well done, you got them all!";
  std::string keys;
  if (s.level < kLastLevel) {
    lib::TextLines[12] = "     Want to go to next level? (Y/N)";
    keys = "YN";
  } else {
    lib::TextLines[11] = "   Congratulations ; you got to the end";
    lib::TextLines[12] = "                     of the game";
    lib::TextLines[14] = "   Press M for Menu";
    keys = "M";
  }
  lib::TEXTSCREEN(2, "Y", keys);
  s.level_over = "Y";
  s.play_on = "N";
  if (keys == "Y") s.play_on = "Y";
}

void PlayFrame(DuvudIvIziveState& s) {
  ShowStatus(s);
  lib::MOVE();
  DropFireball(s);
  FireMissile(s);
  MissileHits(s);
  Rammed(s);
  Frizzed(s);
  LevelCleared(s);
}

}  // namespace

void SetDuvudIvIziveFrameHook(DuvudIvIziveFrameHook hook) { FrameHook() = std::move(hook); }

void DuvudIvIzive() {
  lib::ScreenMode = 1;
  lib::LeftLimit = 0;
  lib::TopLimit = 0;
  lib::RightLimit = 303;
  lib::BottomLimit = 187;
  platform::ClearScreen();
  lib::COLOUR("0", "background", 53, 58, 58);
  lib::COLOUR("F", "text", 0, 0, 0);
  lib::TextLines[2] = "                       DUVUD iv IZIVE   Demo Game";
  lib::TextLines[3] = "                       --------------------------";
  lib::TextLines[5] = "                       BY:   the FUNSPRITE team";
  lib::TextLines[10] = "           Direction keys move duck, space bar fires missile.";
  lib::TextLines[11] = "           There are 6 levels of increasing difficulty.";
  lib::TextLines[12] = "           You have unlimited missiles, but watch for the fireballs, ";
  lib::TextLines[13] = "            and don't let the aliens ram you!!!  ";
  lib::TEXTSCREEN(2, "Y", "");
  FillPictures();
  lib::DEFINECHAR();

  DuvudIvIziveState s;
  s.level = 0;
  s.score = 0;
  s.play_on = "Y";
  while (s.play_on == "Y") {
    SetUpLevel(s);
    // The hook runs at every test of the loop: before each frame and once at the end.
    for (;;) {
      if (FrameHook()) FrameHook()(s);
      if (s.level_over != "N") break;
      ++s.frames;
      PlayFrame(s);
    }
  }
}

}  // namespace fs::demo
