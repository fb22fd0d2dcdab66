// The 57-line Alien Invaders played headless.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "demo/games.h"
#include "library/routines.h"
#include "library/shared_state.h"
#include "platform/errors.h"
#include "platform/screen.h"
#include "tests/demo/demo_fixture.h"
#include "tests/demo/screen_text.h"

namespace fs::demo::testing {
namespace {

// Exit status of a run that a test ended itself. The tests expect it to prove that their checks
// were reached: a run that stops because the game waits for a key ends with status 0, and a
// runaway one with 99.
constexpr int kStopped = 77;
constexpr int kRunaway = 99;

int SpeedOf(int sprite) {
  int16_t col = 0, row = 0, speed = 0, direction = 0, char_no = 0, pixelspermove = 0;
  std::string edge;
  library::INFO(sprite, col, row, speed, direction, char_no, edge, pixelspermove);
  return speed;
}

// The exception leaves the game from inside the frame watcher, so nothing after the call runs,
// either in the step or in the game.
[[noreturn]] void Stop() { throw platform::ProgramExit{kStopped}; }

// Must be called from a step: Play deletes sprite 4 just before each step, so a bomb put there
// lasts for that frame's hit test only.
void BombOnCannon() { library::CREATE(4, 4, 160, 180, 0, 5, 0, "D", "D", " "); }

// End screens print one long line in the 40-column mode: it runs on into the
// next row.
std::string TwoRows(int row) { return ScreenRow(row) + ScreenRow(row + 1); }

class AlienInvaders57Test : public DemoTest {
 protected:
  // As in the full game's tests: the bomb is taken away in every frame before
  // `step`.
  RunEnd Play(const std::function<void(int)>& step) {
    int frame = 0;
    library::WatchFrames([&] {
      ++frame;
      if (frame > 20000) throw platform::ProgramExit{kRunaway};
      library::DELETE(4, 0);
      step(frame);
    });
    // Answers the title screen. It is queued before the run, so keys typed by a step come after
    // it.
    Type("\r");
    return Run(AlienInvaders57);
  }
};

TEST_F(AlienInvaders57Test, TitleThenOneGameAtSpeedThree) {
  // With no key typed the run ends at the title screen, which can then be read.
  const RunEnd title = Run(AlienInvaders57);
  EXPECT_EQ(title.width, 640);
  EXPECT_EQ(ScreenRowTrimmed(2), "                        ALIEN INVADERS  57-line Program");
  const std::string line8 =
      "       coded in only 57 lines !     THIS IS THE  POWER  OF FUNSPRITE. ";
  EXPECT_EQ(ScreenRow(8).substr(0, line8.size()), line8);

  const RunEnd end = Play([](int frame) {
    if (frame == 2) {
      EXPECT_EQ(platform::ScreenWidth(), 320);
      EXPECT_EQ(ScreenRowTrimmed(1), "Score:  0");
      EXPECT_EQ(ActiveCount(10, 39), 30);
      for (int alien = 10; alien <= 39; ++alien) EXPECT_EQ(SpeedOf(alien), 3) << alien;
      Stop();
    }
  });
  EXPECT_EQ(end.status, kStopped);
}

TEST_F(AlienInvaders57Test, AHitRemovesTheAlienAndScoresOnePoint) {
  // Frame in which alien 34 was first seen gone; 0 until then.
  int hit_at = 0;
  const RunEnd end = Play([&](int frame) {
    if (frame <= 2) Press(kLeft);  // to column 150, under alien 34
    if (frame == 3) Type(" ");
    if (hit_at == 0 && frame > 3 && ActiveCount(34, 34) == 0) {
      hit_at = frame;
      EXPECT_EQ(ActiveCount(10, 39), 29);
      EXPECT_EQ(ActiveCount(40, 44), 0);
      Type(" ");  // the next shot is the next missile
    }
    // A key typed in one frame shows its effect two frames later: the next MOVE reads it, and the
    // missile is there by the frame after.
    if (hit_at > 0 && frame == hit_at + 2) {
      EXPECT_EQ(ScreenRowTrimmed(1), "Score:  1");
      EXPECT_EQ(ActiveCount(41, 41), 1);
      EXPECT_EQ(ActiveCount(40, 40), 0);
      Stop();
    }
    // Gives up with the same status as a success, so only the check of hit_at after the run tells
    // a miss from a hit.
    if (frame > 100) Stop();
  });
  EXPECT_EQ(end.status, kStopped);
  EXPECT_GT(hit_at, 0);
}

TEST_F(AlienInvaders57Test, MissilesAreNotCounted) {
  const RunEnd end = Play([&](int frame) {
    // Seven spaces are typed, in frames 1 to 7. The one from frame 7 has not become a missile by
    // frame 8, which leaves six shots for five sprites.
    if (frame < 8) Type(" ");
    if (frame == 8) {
      EXPECT_EQ(ActiveCount(40, 44), 5);
      // Six shots so far: 40 to 44, then 40 again, the last shot, below the others.
      EXPECT_GT(InfoOf(40).row, InfoOf(44).row);
      // Rows count downwards, so the older missile, which has flown longer, has the smaller row.
      EXPECT_LT(InfoOf(41).row, InfoOf(42).row);
      Stop();
    }
  });
  EXPECT_EQ(end.status, kStopped);
}

enum class Ending { kLanded, kAllGone, kCannonHit };

struct EndCase {
  Ending ending;
  const char* line;
};

// Each case runs twice: once unanswered, to read the screen, and once with keys, to see which of
// them ends the game.
class EndScreen57Test : public AlienInvaders57Test, public ::testing::WithParamInterface<EndCase> {
 protected:
  static void Arrange(Ending ending) {
    switch (ending) {
      case Ending::kLanded:
        library::CREATE(20, 2, 30, 185, 0, 5, 180, "W", "W", " ");
        break;
      case Ending::kAllGone:
        library::DELETE(10, 39);
        break;
      case Ending::kCannonHit:
        BombOnCannon();
        break;
    }
  }
};

TEST_P(EndScreen57Test, ShowsItsLineAndAcceptsOnlyY) {
  const EndCase c = GetParam();
  const RunEnd waiting = Play([&](int frame) {
    if (frame == 3) Arrange(c.ending);
  });
  // Status 0 means the game was still waiting for a key when the keys ran out.
  EXPECT_EQ(waiting.status, 0);
  EXPECT_EQ(waiting.width, 320);
  EXPECT_EQ(TwoRows(10).substr(0, std::string(c.line).size()), c.line);

  const RunEnd end = Play([&](int frame) {
    if (frame == 3) {
      Arrange(c.ending);
      // Three keys to be ignored, then the answer. Had "n" been accepted, "Nxy" would still be
      // waiting after the run.
      Type("nNxy");
    }
    // Reached only if the game plays on after the answer; the run would then end by Stop and not
    // count as returned.
    if (frame > 3) Stop();
  });
  EXPECT_TRUE(end.returned);
  EXPECT_FALSE(KeyWaiting());
}

INSTANTIATE_TEST_SUITE_P(
    Endings, EndScreen57Test,
    ::testing::Values(
        EndCase{Ending::kLanded, "  We landed - you lose!                   Press Y to continue."},
        EndCase{Ending::kAllGone, "You got us all - GOOD SHOOTING.           Press Y to continue."},
        EndCase{Ending::kCannonHit,
                " We hit your cannon - you're DEAD!        "
                "Press Y to continue! "}));

TEST_F(AlienInvaders57Test, AllGoneAndHitInOneFrameShowsBothScreensEachWaitingForY) {
  const RunEnd one_answer = Play([&](int frame) {
    if (frame == 2) {
      library::DELETE(10, 39);
      BombOnCannon();
      // The screen for the cleared aliens takes this single "y", so the run ends at the cannon's
      // screen, still waiting.
      Type("y");
    }
  });
  EXPECT_EQ(one_answer.status, 0);
  EXPECT_NE(TwoRows(10).find("We hit your cannon"), std::string::npos);

  const RunEnd two_answers = Play([&](int frame) {
    if (frame == 2) {
      library::DELETE(10, 39);
      BombOnCannon();
      // One answer for each screen, after which the game returns before another frame can reach
      // Stop.
      Type("yy");
    }
    if (frame > 2) Stop();
  });
  EXPECT_TRUE(two_answers.returned);
}

}  // namespace
}  // namespace fs::demo::testing
