// Zidizez Idiz as a player meets it: the pace, the bat, the blocks and the score. The
// frame watcher puts the ball where a scene needs it and types the end screen's answer.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "demo/games.h"
#include "library/routines.h"
#include "library/shared_state.h"
#include "tests/demo/demo_fixture.h"
#include "tests/demo/screen_text.h"

namespace fs::demo::testing {
namespace {

using library::CREATE;
using library::DELETE;

constexpr int kMaxFrames = 2000;

// The score under "Score", printed when a block is hit: 0 before the first.
int ScoreShown() {
  const std::string shown = ScreenRowTrimmed(6);
  return shown.size() > 34 ? std::stoi(shown.substr(34)) : 0;
}

class ZidizezIdizTest : public DemoTest {
 protected:
  // Plays from the title screen (a key is typed for it) until the game returns; `scene`
  // runs right after MOVE in every frame with the frame of the current game, from 1.
  RunEnd Play(const std::function<void(int)>& scene) {
    Type(" ");
    frames_ = 0;
    library::WatchFrames([this, scene] {
      if (frames_ == last_frame_) frames_ = 0;  // that game ended, another began
      if (++frames_ > kMaxFrames) {
        ADD_FAILURE() << "the game did not end";
        throw platform::ProgramExit{3};
      }
      scene(frames_);
    });
    return Run(ZidizezIdiz);
  }
  // The game ends in the steps of the frame `frames` frames from this one, and the
  // answer typed starts another.
  void AnotherGameAfter(int frames) { last_frame_ = frames_ + frames; }

  // The next frame loses the ball: its MOVE takes the ball to the bottom far left of the
  // bat and reads the "x", the end screen the "n".
  void MissAndLeave() {
    CREATE(1, 1, 10, 184, 40, 5, 180, "B", "B", "");
    Type("xn");
  }

  // This frame's steps remove the last block: every other block goes, and the ball
  // stands below the last one (sprite 54, worth 1, at column 228, row 26). The end
  // screen reads the "n".
  void WinAndLeave() {
    DELETE(10, 53);
    CREATE(1, 1, 228, 30, 0, 5, 0, "B", "B", "");
    Type("n");
  }

 private:
  int frames_ = 0;
  int last_frame_ = -1;
};

TEST_F(ZidizezIdizTest, RunsAtAFifthOfTheSlowdownFactorAndRestoresItAfterAWin) {
  struct Case {
    int16_t factor;
    int16_t in_game;
  };
  const Case cases[] = {{0, 0}, {2, 0}, {3, 1}, {7, 1}, {8, 2}, {12, 2}, {13, 3}, {62, 12}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.factor);
    library::SlowdownFactor = c.factor;
    int seen = -1;
    const RunEnd end = Play([&](int frame) {
      if (frame == 1) {
        seen = library::SlowdownFactor;
        EXPECT_EQ(ScoreShown(), 0);
        WinAndLeave();
      }
    });
    EXPECT_TRUE(end.returned);
    EXPECT_EQ(seen, c.in_game);
    EXPECT_EQ(library::SlowdownFactor, c.factor);
    EXPECT_EQ(ScreenRow(6).substr(34), " 1    ");  // the final score, under "Score"
    EXPECT_NE(end.screen.find("   Well done! You hit them all."), std::string::npos) << end.screen;
    EXPECT_NE(end.screen.find("   Play again?  Y/N"), std::string::npos);
  }
}

TEST_F(ZidizezIdizTest, TheSlowdownFactorComesBackWhenTheProgramEndsInTheGame) {
  library::SlowdownFactor = 40;
  const RunEnd end = Play([&](int frame) {
    if (frame == 1) {
      EXPECT_EQ(library::SlowdownFactor, 8);
      CREATE(1, 1, 10, 184, 40, 5, 180, "B", "B", "");
      Type("x");  // for the next MOVE; no answer for the end screen: the keys run out there
    }
  });
  EXPECT_FALSE(end.returned);
  EXPECT_EQ(library::SlowdownFactor, 40);
}

TEST_F(ZidizezIdizTest, TheBatReturnsTheBallWithinItsReachAndMissesItBeyond) {
  struct Case {
    const char* name;
    int ball_right_of_bat;  // ball column minus bat column
    bool returned;
    // The direction the ball leaves at: 6 x offset to 6 x offset + 6, the offset being
    // the ball's column less the bat's, and 1 less when that is negative.
    int lowest, highest;
  };
  const Case cases[] = {
      {"9 right", 9, true, 54, 60},  {"centre", 0, true, 0, 6},     {"9 left", -9, true, 300, 306},
      {"10 right", 10, false, 0, 0}, {"10 left", -10, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int games = 0;
    int bat_col = 0;
    bool went_on = false;  // the game had a frame after the one at the bottom
    SpriteInfo ball;
    const RunEnd end = Play([&](int frame) {
      if (frame == 1) {
        // A miss ends its game in the frame at the bottom: "y" starts another, which
        // misses the same way, "n".
        ++games;
        bat_col = InfoOf(2).col;
        // Falling straight down, it reaches the bottom limit in the next MOVE.
        CREATE(1, 1, bat_col + c.ball_right_of_bat, 184, 40, 5, 180, "B", "B", "");
        if (!c.returned) {
          Type(games == 1 ? "xy" : "xn");
          AnotherGameAfter(1);
        }
      } else if (frame == 3) {
        went_on = true;
        ball = InfoOf(1);
        MissAndLeave();
      }
    });
    EXPECT_TRUE(end.returned);
    EXPECT_EQ(bat_col, 150);
    EXPECT_EQ(went_on, c.returned);
    EXPECT_EQ(games, c.returned ? 1 : 2);
    if (c.returned) {
      EXPECT_EQ(ball.col, bat_col + c.ball_right_of_bat);
      EXPECT_EQ(ball.row, 182);  // lifted off the bottom
      EXPECT_EQ(ball.speed, 38);
      EXPECT_GE(ball.direction, c.lowest);
      EXPECT_LE(ball.direction, c.highest);
    } else {
      EXPECT_NE(end.screen.find("   Sorry, you missed."), std::string::npos) << end.screen;
    }
  }
}

TEST_F(ZidizezIdizTest, ABlockScoresItsNumberAndTheScoreAppearsUnderScoreOnlyThen) {
  struct Case {
    int block;
    int ball_col, ball_row, ball_direction;
    int points;
    int bounce;  // the direction the ball is sent off at
  };
  const Case cases[] = {
      {10, 4, 2, 0, 3, 180},     // top row, ball going straight up
      {25, 4, 16, 300, 2, 240},  // middle row, going up and left
      {40, 4, 30, 150, 1, 30},   // bottom row, ball coming down: reflected
      {41, 20, 30, 200, 1, 340},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.block);
    std::string score_row_before, score_row_after, label_row;
    int score = -1;
    int blocks_left = -1;
    SpriteInfo ball;
    const RunEnd end = Play([&](int frame) {
      if (frame == 1) {
        label_row = ScreenRow(5).substr(34);
        score_row_before = ScreenRow(6).substr(34);
        CREATE(1, 1, c.ball_col, c.ball_row, 0, 5, c.ball_direction, "B", "B", "");
      } else if (frame == 2) {  // what frame 1's steps left; the new ball has not stepped
        score = ScoreShown();
        blocks_left = ActiveCount(10, 54);
        EXPECT_EQ(ActiveCount(c.block, 0), 0);
        score_row_after = ScreenRow(6).substr(34);
        ball = InfoOf(1);
        MissAndLeave();
      }
    });
    EXPECT_TRUE(end.returned);
    EXPECT_EQ(label_row, "Score ");
    EXPECT_EQ(score_row_before, "      ");
    EXPECT_EQ(score, c.points);
    EXPECT_EQ(blocks_left, 44);
    EXPECT_EQ(score_row_after, " " + std::to_string(c.points) + "    ");
    EXPECT_EQ(ball.col, c.ball_col);
    EXPECT_EQ(ball.row, c.ball_row);
    EXPECT_EQ(ball.speed, 38);
    EXPECT_EQ(ball.direction, c.bounce);
  }
}

TEST_F(ZidizezIdizTest, AnotherGameRebuildsTheCourtWithTheScoreBackAt0) {
  int games = 0;
  int first_score = -1, score_again = -1, blocks_again = -1;
  SpriteInfo ball_again;
  const RunEnd end = Play([&](int frame) {
    if (frame == 1) ++games;
    if (games == 1 && frame == 1) {
      CREATE(1, 1, 4, 2, 0, 5, 0, "B", "B", "");  // on a block worth 3
    } else if (games == 1 && frame == 2) {
      first_score = ScoreShown();
      CREATE(1, 1, 10, 184, 40, 5, 180, "B", "B", "");
      Type("xy");  // lost in the next frame, and "y" for another game
      AnotherGameAfter(1);
    } else if (games == 2 && frame == 1) {
      score_again = ScoreShown();
      blocks_again = ActiveCount(10, 54);
      ball_again = InfoOf(1);
      MissAndLeave();
    }
  });
  EXPECT_TRUE(end.returned);
  EXPECT_EQ(games, 2);
  EXPECT_EQ(first_score, 3);
  EXPECT_EQ(score_again, 0);
  EXPECT_EQ(blocks_again, 45);
  EXPECT_EQ(ball_again.col, 200);
  EXPECT_EQ(ball_again.row, 64);
  EXPECT_EQ(ball_again.direction, 320);
}

TEST_F(ZidizezIdizTest, BlocksAreOnlyTestedWhileTheBallIsAboveRow38) {
  int score = -1;
  int blocks = -1;
  const RunEnd end = Play([&](int frame) {
    if (frame == 1) {
      // A block two rows above the ball is within range, but at row 38 the ball is no
      // longer tested against the blocks.
      DELETE(10, 54);
      CREATE(40, 3, 4, 36, 0, 0, 0, "", "", "");
      CREATE(1, 1, 4, 38, 0, 5, 0, "B", "B", "");
    } else if (frame == 2) {
      score = ScoreShown();
      blocks = ActiveCount(40, 0);
      MissAndLeave();
    }
  });
  EXPECT_TRUE(end.returned);
  EXPECT_EQ(score, 0);
  EXPECT_EQ(blocks, 1);
}

}  // namespace
}  // namespace fs::demo::testing
