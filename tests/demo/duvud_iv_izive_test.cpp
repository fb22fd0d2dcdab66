// Duvud iv Izive as a player meets it: the duck and its missiles, hits, the fireball
// and the end screens. The frame watcher parks the aliens where a scene needs them and
// types the keys the scene asks for.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "demo/games.h"
#include "library/routines.h"
#include "library/shared_state.h"
#include "platform/timer.h"
#include "tests/demo/demo_fixture.h"
#include "tests/demo/screen_text.h"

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
  // Plays from the title screen (a key is typed for it) until the game returns; `scene`
  // runs right after MOVE in every frame of every level, with the frame of the level
  // from 1 (see NewLevelNext).
  RunEnd Play(const std::function<void(int)>& scene) {
    Type(" ");
    frames_ = 0;
    library::WatchFrames([this, scene] {
      if (++frames_ > kMaxFrames) {
        ADD_FAILURE() << "the level did not end";
        throw platform::ProgramExit{3};
      }
      scene(frames_);
    });
    return Run(DuvudIvIzive);
  }
  // The answers typed in this frame start a level: the next frame is its first.
  void NewLevelNext() { frames_ = 0; }

  // An alien rams the duck in this frame's steps (no missile takes it first); the loss
  // screen reads `answer`.
  void RamAndAnswer(const std::string& answer) {
    DELETE(40, 44);
    const SpriteInfo duck = InfoOf(1);
    CREATE(10, 2, duck.col + 2, duck.row, 0, 5, 0, "W", "W", "");
    Type(answer);
    if (answer == "y") NewLevelNext();
  }
  // Every alien is gone in this frame; "y" goes on to the next level.
  void ClearLevel() {
    DELETE(10, 19);
    Type("y");
    NewLevelNext();
  }

 private:
  int frames_ = 0;
};

// The level and the score as the frame showed them before its MOVE.
int Level() { return NumberAfter(1, "Level"); }
int Score() { return NumberAfter(1, "SCORE"); }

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
    const RunEnd end = Play([&](int frame) {
      if (frame == 1) {
        ParkAliens();
        if (c.key != 0) Press(c.key);  // each key for the next MOVE
      } else if (frame == 2) {
        Type(" ");
      } else if (frame == 4) {  // frame 3 fired, this MOVE made the first step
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
  int in_flight = -1;
  SpriteInfo newest, second;
  const RunEnd end = Play([&](int frame) {
    if (frame == 1) ParkAliens();
    if (frame <= 6) {
      Type(" ");  // one shot a frame from frame 2 on, as a held space bar gives
    } else if (frame == 8) {
      in_flight = ActiveCount(40, 44);
      newest = InfoOf(40);
      second = InfoOf(41);
      RamAndAnswer("n");
    }
  });
  EXPECT_TRUE(end.returned);
  EXPECT_EQ(in_flight, 5);
  EXPECT_EQ(newest.col, 160 + 9);   // fired again from the duck by the sixth shot, one step on
  EXPECT_EQ(second.col, 160 + 45);  // the second shot has made five steps of 9
}

TEST_F(DuvudIvIziveTest, AMissileThatHitsAnAlienRemovesBothAndScores10) {
  int score = -1;
  int alien = -1, missile = -1, others = -1;
  std::string status;
  const RunEnd end = Play([&](int frame) {
    if (frame == 1) {
      ParkAliens();
      // 15 columns right of the duck: out of reach of the missile as it is fired (in frame
      // 2), within reach after its first step of 9 (in frame 3).
      CREATE(10, 2, 175, 100, 0, 5, 0, "W", "W", "");
      Type(" ");
    } else if (frame == 3) {
      EXPECT_EQ(Score(), 0);
      EXPECT_EQ(ActiveCount(10, 0), 1);
    } else if (frame == 4) {
      score = Score();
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
    // The times of the frames' steps: a frame's steps run at the time its watcher sees,
    // so a fireball first seen in a frame was dropped at the time of the frame before.
    // The level starts at the time of the step that ended the level before it (of the
    // title screen for level 1): no time passes on the way.
    double start = platform::Timer(), before = -1, seen = -1, next = -1, last = -1;
    const RunEnd end = Play([&](int frame) {
      const double now = platform::Timer();
      if (Level() < target) {
        if (frame == 1) {  // clear the level at once and go on to the next
          start = now;
          ClearLevel();
        }
        return;
      }
      if (frame == 1) {
        ParkAliens();
        // The level's clock starts with its set-up, which takes a few frames' time.
        EXPECT_LE(start, now);
        EXPECT_LT(now - start, 0.25);
      } else if (ActiveCount(4, 0) == 1) {
        DELETE(4, 0);
        if (seen < 0) {
          seen = last;
        } else {
          next = last;
          RamAndAnswer("n");
        }
      } else if (seen < 0) {
        before = last;
      }
      last = now;
    });
    EXPECT_TRUE(end.returned);
    ASSERT_GE(next, 0);
    EXPECT_LT(before - start, 8 - target) << "no fireball while the first wait runs";
    EXPECT_GE(seen - start, 8 - target);
    // The wait ends between `start` and the first frame, then the fireball comes at once.
    EXPECT_LT(seen - start, 8 - target + 0.25 + 0.1) << "the fireball comes when the wait is over";
    // Then a real wait that shrinks with the level: 1 to 7 - level seconds.
    EXPECT_GE(next - seen, 1);
    EXPECT_LT(next - seen, 7 - target + 0.1);
  }
}

TEST_F(DuvudIvIziveTest, TheFireballIsAimedAtTheDuckFromAnAlien) {
  SpriteInfo fireball;
  SpriteInfo shooter;
  const RunEnd end = Play([&](int frame) {
    if (frame == 1) {
      ParkAliens();
      DELETE(11, 19);  // alien 10 alone, straight above the duck
      CREATE(10, 2, 160, 20, 0, 5, 0, "W", "W", "");
    } else if (ActiveCount(4, 0) == 1) {  // dropped in the frame before, after 7 seconds;
                                          // at speed 36 its first step is 5 frames on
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
  const RunEnd end = Play([&](int frame) {
    if (frame == 1) ++levels_started;
    if (levels_started == 1) {
      if (frame == 1) {  // level 1 cleared, with one alien shot on the way
        ParkAliens();
        CREATE(10, 2, 175, 100, 0, 5, 0, "W", "W", "");
        Type(" ");
      } else if (frame == 4) {
        EXPECT_EQ(Score(), 10);
        ClearLevel();
      }
    } else if (levels_started == 2 && frame == 1) {
      EXPECT_EQ(Level(), 2);
      EXPECT_EQ(Score(), 10);  // clearing a level keeps the score
      ParkAliens();
      RamAndAnswer("y");
    } else if (levels_started == 3 && frame == 1) {
      level_again = Level();
      score_again = Score();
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
  const RunEnd end = Play([&](int frame) {
    if (frame == 1) {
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
    const RunEnd end = Play([&](int frame) {
      if (frame != 1) return;
      ++levels;
      ParkAliens();
      if (levels == 1) {
        CREATE(4, 4, 160, 100, 0, 14, 0, "D", "D", "");
        CREATE(10, 2, 162, 100, 0, 5, 0, "W", "W", "");
        Type(c.keys);
        if (c.levels == 2) NewLevelNext();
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
  const RunEnd end = Play([&](int frame) {
    if (frame != 1) return;
    ++levels;
    last_level = Level();
    EXPECT_EQ(last_level, levels);
    if (last_level < 6) {
      ClearLevel();
    } else {
      // After level 6 the "y" is not taken: only M leads back to the menu.
      DELETE(10, 19);
      Type("ym");
    }
  });
  EXPECT_TRUE(end.returned);
  EXPECT_EQ(levels, 6);
  EXPECT_EQ(last_level, 6);
  EXPECT_FALSE(KeyWaiting());
}

}  // namespace
}  // namespace fs::demo::testing
