// Alien Invaders played headless: keys typed between frames, conditions that
// keys reach too slowly set up through the library's routines, results read off
// the screen and from the library's own state.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "demo/games.h"
#include "library/routines.h"
#include "library/shared_state.h"
#include "platform/errors.h"
#include "platform/screen.h"
#include "platform/timer.h"
#include "tests/demo/demo_fixture.h"
#include "tests/demo/screen_text.h"

namespace fs::demo::testing {
namespace {

constexpr int kStopped = 77;          // the test ended the game from the frame watcher
constexpr int kRunaway = 99;          // the game ran far longer than any test needs
constexpr int kBottomLeftAlien = 34;  // bottom row, column 150

[[noreturn]] void Stop() { throw platform::ProgramExit{kStopped}; }

// Puts the bomb on the cannon: the frame's cannon-hit test finds it.
void BombOnCannon() { library::CREATE(4, 4, 160, 174, 0, 5, 0, "D", "D", ""); }
// An alien at the landing row.
void AlienLands(int sprite) { library::CREATE(sprite, 2, 30, 180, 0, 5, 180, "W", "W", ""); }
// A missile right on an alien that still has its first picture: the frame's hit test
// finds it, for 10 points.
void MissileOnAlien(int sprite) {
  const SpriteInfo alien = InfoOf(sprite);
  library::CREATE(40, 3, alien.col, alien.row, 0, 5, 0, "D", "D", "");
}

// The number after `label` on the status line ("Level 1 Score 0 Missiles left 150"), as
// the previous frame wrote it.
int Shown(const std::string& label) { return NumberAfter(1, label); }

class AlienInvadersTest : public DemoTest {
 protected:
  // Plays the game from its title screen (passed with a key). `step` runs right
  // after MOVE in every frame with the frame number, counted from 1 over the
  // whole run. The bomb is taken away first in each frame unless `bombs` is
  // set, so that the cannon is hit only where a test puts the bomb on it.
  RunEnd Play(const std::function<void(int)>& step, bool bombs = false) {
    int frame = 0;
    library::WatchFrames([&, bombs] {
      ++frame;
      if (frame > 20000) throw platform::ProgramExit{kRunaway};
      if (!bombs) library::DELETE(4, 0);
      step(frame);
    });
    Type(" ");
    return Run(AlienInvaders);
  }
  // Frames 2 to level: each clears its level with Y, so that `level` starts with the
  // frame after. True once that level runs.
  bool ClearLevelsUpTo(int level, int frame) {
    if (frame >= 2 && frame <= level) {
      library::DELETE(10, 39);
      Type("y");
    }
    return frame > level;
  }
};

TEST_F(AlienInvadersTest, TitleScreenWaitsFor640x480KeyThenLevelOneStarts) {
  const RunEnd title = Run(AlienInvaders);  // no key: the run ends at the title screen
  EXPECT_EQ(title.width, 640);
  EXPECT_EQ(ScreenRowTrimmed(2), "                        ALIEN INVADERS   Demo Game");
  EXPECT_EQ(ScreenRowTrimmed(13), "                      PLEASE SAVE THE WORLD !!");

  const RunEnd end = Play([&](int frame) {
    if (frame < 2) return;
    EXPECT_EQ(platform::ScreenWidth(), 320);
    EXPECT_EQ(ScreenRowTrimmed(1), "Level 1 Score 0 Missiles left 150");
    EXPECT_EQ(platform::GetPalette(0), 65536 * 55 + 256 * 40 + 30);  // the sky
    EXPECT_EQ(platform::GetPalette(14), 65536 * 0 + 256 * 3 + 18);   // the ground
    EXPECT_EQ(ActiveCount(10, 39), 30);
    EXPECT_EQ(InfoOf(10).speed, 9);
    EXPECT_EQ(InfoOf(39).col, 300);
    EXPECT_EQ(InfoOf(39).row, 50);
    EXPECT_EQ(InfoOf(1).col, 160);
    EXPECT_EQ(InfoOf(1).row, 174);
    Stop();
  });
  EXPECT_EQ(end.status, kStopped);
}

TEST_F(AlienInvadersTest, SpaceFiresAMissileFromTheCannonAndCountsItOff) {
  const RunEnd end = Play([&](int frame) {
    if (frame == 1 || frame == 3) Type(" ");  // read by the next frame's MOVE
    if (frame == 3) {
      EXPECT_EQ(ActiveCount(40, 40), 1);
      EXPECT_EQ(ActiveCount(41, 44), 0);
      EXPECT_EQ(InfoOf(40).char_no, 3);
      EXPECT_EQ(InfoOf(40).col, 160);
    }
    if (frame == 4) {
      // The status line of a frame is written before its shot.
      EXPECT_EQ(ScreenRowTrimmed(1), "Level 1 Score 0 Missiles left 149");
    }
    if (frame == 5) {
      EXPECT_EQ(ActiveCount(41, 41), 1) << "the next missile is the next sprite";
    }
    if (frame == 6) {
      EXPECT_EQ(Shown("left"), 148);
      Stop();
    }
  });
  EXPECT_EQ(end.status, kStopped);
}

TEST_F(AlienInvadersTest, WithNoMissilesLeftTheSpaceBarFiresNothing) {
  // 150 missiles, one a frame; the last have left the screen 30 frames later.
  const RunEnd end = Play([&](int frame) {
    if (frame <= 150) Type(" ");
    if (frame == 180) {
      EXPECT_EQ(Shown("left"), 0);
      EXPECT_EQ(ActiveCount(40, 44), 0);
      Type(" ");
    }
    if (frame == 183) {
      EXPECT_EQ(ActiveCount(40, 44), 0);
      EXPECT_EQ(Shown("left"), 0);
      Stop();
    }
  });
  EXPECT_EQ(end.status, kStopped);
}

TEST_F(AlienInvadersTest, FirstHitScoresTenAndChangesTheAlienSecondRemovesItWithoutPoints) {
  int first_hit = 0;
  int second_shot = 0;
  const RunEnd end = Play([&](int frame) {
    if (frame <= 2) Press(kLeft);  // two steps of 5 pixels: under the alien at column 150
    if (frame == 3) {
      EXPECT_EQ(InfoOf(1).col, 150);
      Type(" ");
    }
    if (first_hit == 0 && InfoOf(kBottomLeftAlien).char_no == 5) {
      first_hit = frame;
      const SpriteInfo alien = InfoOf(kBottomLeftAlien);
      EXPECT_EQ(alien.speed, 18);
      EXPECT_GE(alien.direction, 120);
      EXPECT_LE(alien.direction, 240);
      EXPECT_EQ(ActiveCount(40, 44), 0);  // the missile is gone
      // Hold the hit alien where it was hit so that the second missile meets
      // it.
      library::MOVEBACK(kBottomLeftAlien);
      library::MOTION(kBottomLeftAlien, 0, -1, -1);
      Type(" ");
      second_shot = frame;
    }
    if (first_hit > 0 && frame == first_hit + 1) {
      EXPECT_EQ(ScreenRowTrimmed(1), "Level 1 Score 10 Missiles left 149");
    }
    if (second_shot > 0 && frame == second_shot + 3) {
      EXPECT_EQ(ScreenRowTrimmed(1), "Level 1 Score 10 Missiles left 148");
    }
    if (second_shot > 0 && ActiveCount(kBottomLeftAlien, kBottomLeftAlien) == 0) {
      EXPECT_EQ(ActiveCount(40, 44), 0);
      EXPECT_EQ(ActiveCount(10, 39), 29);
      second_shot = -frame;
    }
    if (second_shot < 0 && frame == 1 - second_shot) {
      EXPECT_EQ(Shown("Score"), 10);
      Stop();
    }
    if (frame > 200) Stop();
  });
  EXPECT_EQ(end.status, kStopped);
  EXPECT_GT(first_hit, 0);
  EXPECT_EQ(ActiveCount(kBottomLeftAlien, kBottomLeftAlien), 0);
}

// What the end screens show, and what their answers do.
enum class Ending { kLanded, kCannonHit, kCleared };

void Arrange(Ending ending) {
  switch (ending) {
    case Ending::kLanded:
      AlienLands(10);
      break;
    case Ending::kCannonHit:
      BombOnCannon();
      break;
    case Ending::kCleared:
      library::DELETE(10, 39);
      break;
  }
}

struct ScreenCase {
  Ending ending;
  int width;
  int row;
  const char* first;
  const char* second;  // two text rows further down
};

class AlienInvadersEndScreenTest : public AlienInvadersTest,
                                   public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(AlienInvadersEndScreenTest, AppearsOnItsConditionAndWaits) {
  const ScreenCase c = GetParam();
  const RunEnd end = Play([&](int frame) {
    if (frame == 5) Arrange(c.ending);
  });
  EXPECT_EQ(end.status, 0);  // waiting for the answer
  EXPECT_EQ(end.width, c.width);
  EXPECT_EQ(ScreenRowTrimmed(c.row), c.first);
  EXPECT_EQ(ScreenRowTrimmed(c.row + (c.ending == Ending::kCleared ? 1 : 2)), c.second);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, AlienInvadersEndScreenTest,
    ::testing::Values(ScreenCase{Ending::kLanded, 320, 10, "        We landed - you lose!",
                                 "        Play again? (Y/N)"},
                      ScreenCase{Ending::kCannonHit, 320, 10, "     We hit your canon - you lose!",
                                 "     Play again? (Y/N)"},
                      ScreenCase{Ending::kCleared, 640, 10, "     Well done, you got them all!",
                                 "     Want to go to next level? (Y/N)"}));

struct AnswerCase {
  Ending ending;
  const char* keys;
  bool plays_on;
  int next_level;  // when it plays on
  int next_score;  // with a score of 40 before the end
};

class AlienInvadersAnswerTest : public AlienInvadersTest,
                                public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(AlienInvadersAnswerTest, ContinuesOrLeaves) {
  const AnswerCase c = GetParam();
  const RunEnd end = Play([&](int frame) {
    if (frame <= 4) MissileOnAlien(10 + frame);  // 40 points
    if (frame == 5) {
      EXPECT_EQ(Shown("Score"), 30);
      Arrange(c.ending);
      Type(c.keys);
    } else if (frame == 7) {  // the next level's second frame shows its first
      EXPECT_EQ(Shown("Level"), c.next_level);
      EXPECT_EQ(Shown("Score"), c.next_score);
      EXPECT_EQ(Shown("left"), (7 - c.next_level) * 15 + 60);
      EXPECT_EQ(InfoOf(10).speed, 2 * c.next_level + 7);
      EXPECT_EQ(ActiveCount(10, 39), 30);
      Stop();
    }
  });
  EXPECT_FALSE(KeyWaiting());  // the ignored keys were read and dropped
  if (c.plays_on) {
    EXPECT_EQ(end.status, kStopped);
  } else {
    EXPECT_TRUE(end.returned);
  }
}

INSTANTIATE_TEST_SUITE_P(Answers, AlienInvadersAnswerTest,
                         ::testing::Values(AnswerCase{Ending::kLanded, "qy", true, 1, 0},
                                           AnswerCase{Ending::kLanded, "xN", false, 0, 0},
                                           AnswerCase{Ending::kCannonHit, "Y", true, 1, 0},
                                           AnswerCase{Ending::kCannonHit, "mn", false, 0, 0},
                                           // Clearing a level keeps level and score.
                                           AnswerCase{Ending::kCleared, "my", true, 2, 40},
                                           AnswerCase{Ending::kCleared, "n", false, 0, 0}));

TEST_F(AlienInvadersTest, OneLandingShowsOneLossScreen) {
  // Two aliens down in the same frame, one answer.
  const RunEnd end = Play([&](int frame) {
    if (frame == 3) {
      AlienLands(10);
      AlienLands(25);
      Type("y");
    } else if (frame == 5) {
      EXPECT_EQ(ScreenRowTrimmed(1), "Level 1 Score 0 Missiles left 150");
      Stop();
    }
  });
  EXPECT_EQ(end.status, kStopped);
}

TEST_F(AlienInvadersTest, AfterTheLastLevelOnlyMLeavesForTheMenu) {
  const RunEnd waiting = Play([&](int frame) {
    if (ClearLevelsUpTo(6, frame)) library::DELETE(10, 39);
  });
  EXPECT_EQ(waiting.status, 0);
  EXPECT_EQ(waiting.width, 640);
  EXPECT_EQ(ScreenRowTrimmed(10), "     Well done, you got them all!");
  EXPECT_EQ(ScreenRowTrimmed(11), "   Congratulations ; you got to the");
  EXPECT_EQ(ScreenRowTrimmed(12), "                 end of the game");
  EXPECT_EQ(ScreenRowTrimmed(14), "   Press M for Menu");

  const RunEnd end = Play([&](int frame) {
    if (!ClearLevelsUpTo(6, frame)) return;
    if (frame == 7) {
      library::DELETE(10, 39);
      Type("yYnm");
    }
    if (frame > 7) Stop();  // "Y" would have started another level
  });
  EXPECT_TRUE(end.returned);
  EXPECT_FALSE(KeyWaiting());
}

TEST_F(AlienInvadersTest, ClearedAndHitInOneFrameShowsClearedFirstAndTheLastAnswerDecides) {
  // One answer only: the run stops at the second screen, the cannon's, in 320 x
  // 200.
  const RunEnd first = Play([&](int frame) {
    if (frame == 2) {
      library::DELETE(10, 39);
      BombOnCannon();
      Type("y");
    }
  });
  EXPECT_EQ(first.status, 0);
  EXPECT_EQ(first.width, 320);
  EXPECT_EQ(ScreenRowTrimmed(10), "     We hit your canon - you lose!");

  const RunEnd loss_decides = Play([&](int frame) {
    if (frame == 1) MissileOnAlien(10);
    if (frame == 2) {
      library::DELETE(10, 39);
      BombOnCannon();
      Type("ny");  // "no" to the next level, then "yes" to playing again
    } else if (frame == 4) {
      EXPECT_EQ(Shown("Level"), 1);
      EXPECT_EQ(Shown("Score"), 0);
      Stop();
    }
  });
  EXPECT_EQ(loss_decides.status, kStopped);

  const RunEnd leaves = Play([&](int frame) {
    if (frame == 2) {
      library::DELETE(10, 39);
      BombOnCannon();
      Type("yn");
    } else if (frame > 2) {
      Stop();
    }
  });
  EXPECT_TRUE(leaves.returned);
}

TEST_F(AlienInvadersTest, ABombIsDroppedAtTheCannonFromAnAlien) {
  const RunEnd end = Play(
      [&](int frame) {
        if (frame == 2) {
          ASSERT_EQ(ActiveCount(4, 4),
                    1);  // dropped in the first frame, not moved yet
          const SpriteInfo bomb = InfoOf(4);
          EXPECT_EQ(bomb.char_no, 4);
          EXPECT_EQ(bomb.speed, 38);
          EXPECT_TRUE(bomb.row == 10 || bomb.row == 30 || bomb.row == 50) << bomb.row;
          EXPECT_GT(bomb.direction, 90);  // downwards, towards the cannon
          EXPECT_LT(bomb.direction, 270);
          Stop();
        }
      },
      /*bombs=*/true);
  EXPECT_EQ(end.status, kStopped);
}

struct LevelCase {
  int level;
  int missiles;
  int alien_speed;
  int bomb_speed;  // level / 2 + 37, a half to the even neighbour
};

class AlienInvadersLevelTest : public AlienInvadersTest,
                               public ::testing::WithParamInterface<LevelCase> {};

TEST_P(AlienInvadersLevelTest, EachLevelIsFasterWithFewerMissiles) {
  const LevelCase c = GetParam();
  const RunEnd end = Play(
      [&](int frame) {
        // Level 1 starts in frame 1, level k after it in frame k + 1: the checks are
        // made in its second frame.
        const int second = c.level == 1 ? 2 : c.level + 2;
        if (!ClearLevelsUpTo(c.level, frame) || frame != second) return;
        EXPECT_EQ(InfoOf(25).speed, c.alien_speed);
        ASSERT_EQ(ActiveCount(4, 4), 1);  // dropped in the level's first frame, not moved yet
        EXPECT_EQ(InfoOf(4).speed, c.bomb_speed);
        EXPECT_EQ(ScreenRowTrimmed(1), "Level " + std::to_string(c.level) +
                                           " Score 0 Missiles left " + std::to_string(c.missiles));
        Stop();
      },
      /*bombs=*/true);
  EXPECT_EQ(end.status, kStopped);
}

INSTANTIATE_TEST_SUITE_P(Levels, AlienInvadersLevelTest,
                         ::testing::Values(LevelCase{1, 150, 9, 38}, LevelCase{2, 135, 11, 38},
                                           LevelCase{3, 120, 13, 38}, LevelCase{4, 105, 15, 39},
                                           LevelCase{5, 90, 17, 40}, LevelCase{6, 75, 19, 40}));

TEST_F(AlienInvadersTest, ALibraryErrorInTheFrameLoopIsShownAndTheGameGoesOn) {
  int error_frame = 0;
  int frames_after = 0;
  const RunEnd end = Play([&](int frame) {
    if (frame == 3) {
      error_frame = frame;
      Type("xc");                  // "x" is ignored, "c" continues
      library::CHANGECHAR(10, 9);  // character 9 was never defined
      EXPECT_EQ(platform::ScreenWidth(), 320);
      EXPECT_EQ(library::ErrorMessage, "");
      EXPECT_FALSE(KeyWaiting());
    } else if (error_frame > 0) {
      // The display came back empty; the frame loop redraws what moves and the status.
      if (++frames_after == 2) {
        EXPECT_EQ(ScreenRowTrimmed(1), "Level 1 Score 0 Missiles left 150");
        EXPECT_EQ(ActiveCount(10, 39), 30);
        Stop();
      }
    }
  });
  EXPECT_EQ(end.status, kStopped);
  EXPECT_EQ(frames_after, 2);
}

TEST_F(AlienInvadersTest, ALibraryErrorWaitsOnA640x480ScreenForC) {
  const RunEnd end = Play([&](int frame) {
    if (frame == 3) library::CHANGECHAR(10, 9);
  });
  EXPECT_EQ(end.status, kit::kErrorScreenStatus);
  EXPECT_EQ(end.width, 640);
  EXPECT_EQ(ScreenRowTrimmed(1), "CALL CHANGECHAR: Char.no not created by call definechar");
  EXPECT_EQ(ScreenRowTrimmed(5).rfind("Called from alien_invaders_test.cpp line ", 0), 0u);
}

TEST_F(AlienInvadersTest, LeftAloneTheCannonIsHitOrTheAliensLand) {
  // Played with real bombs and no keys, the level ends with a loss screen
  // either way.
  const RunEnd end = Play([](int) {}, /*bombs=*/true);
  EXPECT_EQ(end.status, 0);
  const std::string row = ScreenRowTrimmed(10);
  EXPECT_TRUE(row == "     We hit your canon - you lose!" || row == "        We landed - you lose!")
      << row;
}

}  // namespace
}  // namespace fs::demo::testing
