// Zidizez Idiz: a ball bounces in a walled court and the player's bat knocks it up
// into three rows of numbered blocks.
#include "demo/zidizez_idiz.h"

#include <utility>

#include "demo/games.h"
#include "kit/picture_rows.h"
#include "library/routines.h"
#include "library/shared_state.h"
#include "platform/number_text.h"
#include "platform/screen.h"
#include "platform/text.h"

namespace fs::demo {

namespace {

namespace lib = fs::library;
using namespace kit;

ZidizezIdizFrameHook& FrameHook() {
  static ZidizezIdizFrameHook hook;
  return hook;
}

void FillPictures() {
  Rows(1, {6, 8}, "      666      ");
  Rows(1, {7}, "     66666     ");

  Rows(2, {10, 11}, "3333333333333333");

  Rows(3, {1, 2, 11}, "8555555555555555");
  Rows(3, {3}, "85555    5555555");
  Rows(3, {4}, "8555     5555555");
  Rows(3, {5}, "855  55  5555555");
  Rows(3, {6, 7, 8}, "8555555  5555555");
  Rows(3, {9, 10}, "8555        5555");
  Rows(3, {12}, "8888888888888888");

  Rows(4, {1, 2, 11}, "8222222222222222");
  Rows(4, {3, 6, 9, 10}, "82222       2222");
  Rows(4, {4, 5}, "8222222222  2222");
  Rows(4, {7, 8}, "82222  222222222");
  Rows(4, {12}, "8888888888888888");

  Rows(5, {1, 2, 11}, "8111111111111111");
  Rows(5, {3, 10}, "8111         111");
  Rows(5, {4, 5, 8, 9}, "81111111111  111");
  Rows(5, {6, 7}, "81111111     111");
  Rows(5, {12}, "8888888888888888");
}

void BlockSound() { lib::MUSIC("S", "L64", "T255", "O5", "CCCCC"); }
void EdgeSound() { lib::MUSIC("S", "L64", "T255", "O1", "CCCCC"); }
void BatSound() { lib::MUSIC("S", "L64", "T255", "O4", "CCCCC"); }

// The game runs at a fifth of the player's pace; the factor goes back however the
// routine is left, even when the program ends inside it.
class SlowdownGuard {
 public:
  explicit SlowdownGuard(int saved) : saved_(saved) {}
  ~SlowdownGuard() { lib::SlowdownFactor = static_cast<int16_t>(saved_); }
  SlowdownGuard(const SlowdownGuard&) = delete;
  SlowdownGuard& operator=(const SlowdownGuard&) = delete;

 private:
  int saved_;
};

void EndScreen(ZidizezIdizState& s, const char* line10) {
  lib::TextLines[10] = line10;
  lib::TextLines[12] = "   Play again?  Y/N ";
  s.play_again = "YN";
  lib::TEXTSCREEN(1, "n", s.play_again);
}

void SetUpGame(ZidizezIdizState& s) {
  lib::DELETE(1, 90);
  platform::ClearScreen();
  s.ball_speed = 38;
  s.ball_step = 5;
  s.bat_step = 11;
  s.hit_range = 12;
  lib::RightLimit = 245;
  lib::TRACK("col", 2, 0, 300, 2, "E");
  lib::TRACK("col", 245, 0, 5160, 2, "E");
  lib::TRACK("ROW", 0, 2, 245, 2, "E");
  lib::CREATE(2, 2, 150, 183, 0, 9, 0, "S", "S", "");
  lib::CONTROL(2, "Y", "N", s.bat_step, "UP", 0, 0, 0, 0, "DOWN", 0, 0, 0, 0, "LEFT", 75, 0, 0, 0,
               "RIGHT", 77, 0, 0, 0);
  int counter = 0;
  for (int col = 4; col <= 228; col += 16) {
    lib::CREATE(counter + 10, 5, col, 2, 0, 0, 0, "", "", "");
    lib::CREATE(counter + 25, 4, col, 14, 0, 0, 0, "", "", "");
    lib::CREATE(counter + 40, 3, col, 26, 0, 0, 0, "", "", "");
    counter = counter + 1;
  }
  lib::RightLimit = 238;
  lib::LeftLimit = 0;
  lib::TopLimit = 0;
  lib::CREATE(1, 1, 200, 64, s.ball_speed, s.ball_step, 320, "B", "B", "");
  s.game_over = "N";
  s.score = 0;
  s.frames = 0;
  platform::Locate(5, 35);
  platform::Print("Score", true);
}

void HitBlock(ZidizezIdizState& s) {
  if (s.ball_row >= 38) return;
  int hit = 0;
  lib::CHECKHIT(1, 10, 54, s.hit_range, hit);
  if (hit <= 0) return;

  int col = 0, row = 0, speed = 0, direction = 0, char_no = 0, step = 0;
  std::string edge;
  lib::INFO(hit, col, row, speed, direction, char_no, edge, step);
  lib::DELETE(hit, 0);
  if (char_no == 5) s.score += 3;
  if (char_no == 4) s.score += 2;
  if (char_no == 3) s.score += 1;
  platform::Locate(6, 35);
  platform::Print(s.score, true);

  int count = 0;
  lib::ACTIVE(10, 54, count);
  if (count == 0) {
    s.game_over = "Y";
    EndScreen(s, "   Well done! You hit them all. ");
  }

  const int d = s.ball_direction;
  if (d < 90) {
    s.bounce_direction = 180 - d;
  } else if (d > 270) {
    s.bounce_direction = 180 - d + 360;
  } else {
    // A ball moving downwards (through a gap, off the top wall) is reflected like the
    // others rather than sent off along the last bounce direction.
    s.bounce_direction = 180 - d;
    if (s.bounce_direction < 0) s.bounce_direction += 360;
  }
  lib::CREATE(1, 1, s.ball_col, s.ball_row, s.ball_speed, s.ball_step, s.bounce_direction, "B", "B",
              "");
  BlockSound();
}

void BallAtBottom(ZidizezIdizState& s) {
  int bat_col = 0, bat_row = 0, speed = 0, direction = 0, char_no = 0, step = 0;
  std::string edge;
  lib::INFO(2, bat_col, bat_row, speed, direction, char_no, edge, step);
  s.offset = s.ball_col - bat_col;
  if (s.offset < 0) s.offset = s.offset - 1;
  lib::RANDOM(6 * s.offset, 6 * s.offset + 6, s.bounce_direction);
  if (s.offset < 0) s.bounce_direction += 360;
  if (s.offset >= -10 && s.offset <= 9) {
    lib::CREATE(1, 1, s.ball_col, s.ball_row - 2, s.ball_speed, s.ball_step, s.bounce_direction,
                "B", "B", "");
    BatSound();
  } else {
    s.game_over = "Y";
    EndScreen(s, "   Sorry, you missed.");
  }
}

void PlayFrame(ZidizezIdizState& s) {
  lib::MOVE();
  int speed = 0, char_no = 0, step = 0;
  lib::INFO(1, s.ball_col, s.ball_row, speed, s.ball_direction, char_no, s.ball_edge, step);
  HitBlock(s);
  if (s.ball_edge == "T" || s.ball_edge == "L" || s.ball_edge == "R") EdgeSound();
  if (s.ball_edge == "B") BallAtBottom(s);
}

}  // namespace

void SetZidizezIdizFrameHook(ZidizezIdizFrameHook hook) { FrameHook() = std::move(hook); }

void ZidizezIdiz() {
  ZidizezIdizState s;
  s.saved_slowdown = lib::SlowdownFactor;
  SlowdownGuard restore(s.saved_slowdown);
  lib::SlowdownFactor =
      static_cast<int16_t>(platform::RoundHalfEven(static_cast<double>(lib::SlowdownFactor) / 5.0));

  lib::COLOUR("0", "background", 50, 50, 50);
  lib::COLOUR("F", "text", 0, 0, 0);
  lib::TextLines[2] = "                       Bouncing Ball Demo Game";
  lib::TextLines[3] = "                       ----------------------";
  lib::TextLines[5] = "                       BY:   the FUNSPRITE team";
  lib::TextLines[10] = "              Hit the ball back and try to get all the numbers!";
  lib::TEXTSCREEN(2, "Y", "");
  FillPictures();
  lib::ScreenMode = 1;
  lib::LeftLimit = 0;
  lib::TopLimit = 0;
  lib::RightLimit = 303;
  lib::BottomLimit = 187;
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
