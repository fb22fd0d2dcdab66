// Duvud iv Izive as a player meets it: the duck and its missiles, hits, the fireball
// and the end screens. The frame hook parks the aliens where a scene needs them and
// types the keys the scene asks for.
#include "demo/duvud_iv_izive.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "demo/games.h"
#include "kit/frame_hook.h"
#include "library/routines.h"
#include "library/shared_state.h"
#include "platform/timer.h"
#include "tests/demo/demo_fixture.h"

namespace fs::demo::testing {
namespace {

using library::CREATE;
using library::DELETE;

constexpr int kMaxFrames = 3000;

// The ten aliens stand still in a column at the right edge, far from the duck.
void ParkAliens() {
  for (int i = 0; i <= 9; ++i) CREATE(10 + i, 2, 280, 2 + 18 * i, 0, 5, 0, "W", "W", "");
}

class DuvudIvIziveTest : public DemoTest {
 protected:
  void TearDown() override {
    kit::SetFrameHook<DuvudIvIziveState>(nullptr);
    DemoTest::TearDown();
  }

  // Plays from the title screen (a key is typed for it) until the game returns; `scene`
  // runs right after MOVE in every frame of every level.
  RunEnd Play(const std::function<void(DuvudIvIziveState&)>& scene) {
    Type(" ");
    kit::SetFrameHook<DuvudIvIziveState>([scene](DuvudIvIziveState& game) {
      if (game.frames > kMaxFrames) {
        ADD_FAILURE() << "the level did not end";
        throw platform::ProgramExit{3};
      }
      scene(game);
    });
    return Run(DuvudIvIzive);
  }

  // An alien rams the duck in this frame's steps (no missile takes it first); the loss
  // screen reads `answer`.
  void RamAndAnswer(const std::string& answer) {
    DELETE(40, 44);
    const SpriteInfo duck = InfoOf(1);
    CREATE(10, 2, duck.col + 2, duck.row, 0, 5, 0, "W", "W", "");
    Type(answer);
  }
};

TEST_F(DuvudIvIziveTest, TheDuckAndItsMissilesFollowTheLastArrowKey) {
  struct Case {
    const char* name;
    uint16_t key;  // 0: no arrow pressed
    int duck_char;
    int missile_direction;
    int missile_char;
    int step_col, step_row;  // the missile's step of 9 in its direction
  };
  const Case cases[] = {
      {"before any arrow", 0, 8, 90, 7, 9, 0},  // the right arrow was bound last
      {"up", kUp, 8, 0, 3, 0, -9},
      {"down", kDown, 9, 180, 5, 0, 9},
      {"left", kLeft, 10, 270, 6, -9, 0},
      {"right", kRight, 11, 90, 7, 9, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SpriteInfo duck, missile;
    int missiles = -1;
    const RunEnd end = Play([&](DuvudIvIziveState& game) {
      if (game.frames == 1) {
        ParkAliens();
        if (c.key != 0) Press(c.key);  // each key for the next MOVE
      } else if (game.frames == 2) {
        Type(" ");
      } else if (game.frames == 4) {  // frame 3 fired, this MOVE made the first step
        duck = InfoOf(1);
        missile = InfoOf(40);
        missiles = ActiveCount(40, 44);
        RamAndAnswer("n");
      }
    });
    EXPECT_TRUE(end.returned);
    EXPECT_EQ(duck.char_no, c.duck_char);
    EXPECT_EQ(missiles, 1);
    EXPECT_EQ(missile.col, duck.col + c.step_col);  // fired from the duck, one step on
    EXPECT_EQ(missile.row, duck.row + c.step_row);
    EXPECT_EQ(missile.direction, c.missile_direction);
    EXPECT_EQ(missile.char_no, c.missile_char);
    EXPECT_EQ(missile.speed, 40);
  }
}

TEST_F(DuvudIvIziveTest, ASixthMissileInFlightReplacesTheOldest) {
  int next = -1, in_flight = -1;
  SpriteInfo newest, second;
  const RunEnd end = Play([&](DuvudIvIziveState& game) {
    if (game.frames == 1) ParkAliens();
    if (game.frames <= 6) {
      Type(" ");  // one shot a frame from frame 2 on, as a held space bar gives
    } else if (game.frames == 8) {
      next = game.next_missile;
      in_flight = ActiveCount(40, 44);
      newest = InfoOf(40);
      second = InfoOf(41);
      RamAndAnswer("n");
    }
  });
  EXPECT_TRUE(end.returned);
  EXPECT_EQ(next, 41);
  EXPECT_EQ(in_flight, 5);
  EXPECT_EQ(newest.col, 160 + 9);   // fired again from the duck by the sixth shot, one step on
  EXPECT_EQ(second.col, 160 + 45);  // the second shot has made five steps of 9
}

TEST_F(DuvudIvIziveTest, AMissileThatHitsAnAlienRemovesBothAndScores10) {
  int score = -1;
  int alien = -1, missile = -1, others = -1;
  std::string status;
  const RunEnd end = Play([&](DuvudIvIziveState& game) {
    if (game.frames == 1) {
      ParkAliens();
      // 15 columns right of the duck: out of reach of the missile as it is fired (in frame
      // 2), within reach after its first step of 9 (in frame 3).
      CREATE(10, 2, 175, 100, 0, 5, 0, "W", "W", "");
      Type(" ");
    } else if (game.frames == 3) {
      EXPECT_EQ(game.score, 0);
      EXPECT_EQ(ActiveCount(10, 0), 1);
    } else if (game.frames == 4) {
      score = game.score;
      alien = ActiveCount(10, 0);
      missile = ActiveCount(40, 0);
      others = ActiveCount(11, 19);
      status = ScreenRow(1).substr(0, 17);  // written before this frame's MOVE
      RamAndAnswer("n");
    }
  });
  EXPECT_TRUE(end.returned);
  EXPECT_EQ(score, 10);
  EXPECT_EQ(alien, 0);
  EXPECT_EQ(missile, 0);
  EXPECT_EQ(others, 9);
  EXPECT_EQ(status, "Level 1 SCORE 10 ");
}

TEST_F(DuvudIvIziveTest, TheFirstFireballOfALevelComesAfter8MinusLevelSeconds) {
  for (int target : {1, 3}) {
    SCOPED_TRACE(target);
    // The times of the frames' steps: a frame's steps run at the time its hook sees, so
    // a fireball first seen in a frame was dropped at the time of the frame before.
    double start = -1, before = -1, seen = -1, last = -1;
    int wait_after = -1;
    const RunEnd end = Play([&](DuvudIvIziveState& game) {
      if (game.level < target) {
        if (game.frames == 1) {  // clear the level at once and go on to the next
          DELETE(10, 19);
          Type("y");
        }
        return;
      }
      const double now = platform::Timer();
      if (game.frames == 1) {
        ParkAliens();
        start = game.fireball_clock;
        // The clock starts with the level: its set-up and first frame take a few frames' time.
        EXPECT_LE(start, now);
        EXPECT_LT(now - start, 0.25);
        EXPECT_EQ(game.fireball_wait, 8 - target);
      } else if (seen < 0 && ActiveCount(4, 0) == 1) {
        seen = last;
        wait_after = game.fireball_wait;
        DELETE(4, 0);
        RamAndAnswer("n");
      } else if (seen < 0) {
        before = last;
      }
      last = now;
    });
    EXPECT_TRUE(end.returned);
    ASSERT_GE(seen, 0);
    EXPECT_LT(before - start, 8 - target) << "no fireball while the first wait runs";
    EXPECT_GE(seen - start, 8 - target);
    EXPECT_LT(seen - start, 8 - target + 0.1) << "the fireball comes when the wait is over";
    // Then a real wait that shrinks with the level: 1 to 7 - level seconds.
    EXPECT_GE(wait_after, 1);
    EXPECT_LE(wait_after, 7 - target);
  }
}

TEST_F(DuvudIvIziveTest, TheFireballIsAimedAtTheDuckFromAnAlien) {
  SpriteInfo fireball;
  SpriteInfo shooter;
  const RunEnd end = Play([&](DuvudIvIziveState& game) {
    if (game.frames == 1) {
      ParkAliens();
      DELETE(11, 19);  // alien 10 alone, straight above the duck
      CREATE(10, 2, 160, 20, 0, 5, 0, "W", "W", "");
      game.fireball_wait = 0;
    } else if (game.frames == 2) {  // at speed 36 the fireball's first step is in frame 6
      fireball = InfoOf(4);
      shooter = InfoOf(10);
      DELETE(4, 0);
      RamAndAnswer("n");
    }
  });
  EXPECT_TRUE(end.returned);
  EXPECT_EQ(fireball.col, shooter.col);
  EXPECT_EQ(fireball.row, shooter.row);
  EXPECT_EQ(fireball.direction, 180);
  EXPECT_EQ(fireball.char_no, 4);
  EXPECT_EQ(fireball.speed, 36);  // level 1: 1 / 2 + 36 rounds to the even 36
}

TEST_F(DuvudIvIziveTest, ARammedDuckShowsTheSquishedScreenAndYStartsAgainFromLevel1) {
  int levels_started = 0;
  int level_again = -1, score_again = -1;
  const RunEnd end = Play([&](DuvudIvIziveState& game) {
    if (game.frames == 1) ++levels_started;
    if (levels_started == 1) {
      if (game.frames == 1) {  // level 1 cleared, with one alien shot on the way
        ParkAliens();
        CREATE(10, 2, 175, 100, 0, 5, 0, "W", "W", "");
        Type(" ");
      } else if (game.frames == 4) {
        EXPECT_EQ(game.score, 10);
        DELETE(10, 19);
        Type("y");
      }
    } else if (levels_started == 2 && game.frames == 1) {
      EXPECT_EQ(game.level, 2);
      EXPECT_EQ(game.score, 10);  // clearing a level keeps the score
      ParkAliens();
      RamAndAnswer("y");
    } else if (levels_started == 3 && game.frames == 1) {
      level_again = game.level;
      score_again = game.score;
      ParkAliens();
      RamAndAnswer("n");
    }
  });
  EXPECT_TRUE(end.returned);
  EXPECT_EQ(levels_started, 3);
  EXPECT_EQ(level_again, 1);
  EXPECT_EQ(score_again, 0);
  EXPECT_NE(end.screen.find("    You got squished!"), std::string::npos) << end.screen;
  EXPECT_NE(end.screen.find("    Play again? (Y/N)"), std::string::npos);
}

TEST_F(DuvudIvIziveTest, AFireballOnTheDuckShowsTheFrizzedScreen) {
  const RunEnd end = Play([&](DuvudIvIziveState& game) {
    if (game.frames == 1) {
      ParkAliens();
      CREATE(4, 4, 160, 100, 0, 14, 0, "D", "D", "");
      Type("n");
    }
  });
  EXPECT_TRUE(end.returned);
  EXPECT_NE(end.screen.find("   You just got frizzed!"), std::string::npos) << end.screen;
  EXPECT_NE(end.screen.find("   Play again? (Y/N)"), std::string::npos);
}

TEST_F(DuvudIvIziveTest, RammedAndFrizzedInOneFrameShowsBothAndTheLastAnswerDecides) {
  struct Case {
    const char* keys;  // for the squished screen, the frizzed screen
    int levels;        // levels started before the game returns
  };
  for (const Case& c : {Case{"yn", 1}, Case{"ny", 2}}) {
    SCOPED_TRACE(c.keys);
    int levels = 0;
    const RunEnd end = Play([&](DuvudIvIziveState& game) {
      if (game.frames != 1) return;
      ++levels;
      ParkAliens();
      if (levels == 1) {
        CREATE(4, 4, 160, 100, 0, 14, 0, "D", "D", "");
        CREATE(10, 2, 162, 100, 0, 5, 0, "W", "W", "");
        Type(c.keys);
      } else {
        RamAndAnswer("n");
      }
    });
    EXPECT_TRUE(end.returned);
    EXPECT_EQ(levels, c.levels);
    if (c.levels == 1) {
      // The frizzed screen came second and is printed over the squished one.
      EXPECT_NE(end.screen.find("   You just got frizzed!"), std::string::npos) << end.screen;
    }
  }
}

TEST_F(DuvudIvIziveTest, SixLevelsKeepTheScoreAndTheLastOneTakesOnlyM) {
  int levels = 0;
  int last_level = 0;
  const RunEnd end = Play([&](DuvudIvIziveState& game) {
    if (game.frames != 1) return;
    ++levels;
    last_level = game.level;
    EXPECT_EQ(game.level, levels);
    DELETE(10, 19);
    // After level 6 the "y" is not taken: only M leads back to the menu.
    Type(game.level < 6 ? "y" : "ym");
  });
  EXPECT_TRUE(end.returned);
  EXPECT_EQ(levels, 6);
  EXPECT_EQ(last_level, 6);
  EXPECT_FALSE(KeyWaiting());
}

}  // namespace
}  // namespace fs::demo::testing
