// Dare-Zid as a player meets it: the maze and its dots, steps through the corridors,
// what each thing eaten is worth, the lunch screen and a whole game eaten up. The frame
// watcher moves things onto Dare-Zid and types the keys a scene asks for.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "demo/games.h"
#include "library/routines.h"
#include "library/shared_state.h"
#include "platform/screen.h"
#include "tests/demo/demo_fixture.h"
#include "tests/demo/screen_text.h"

namespace fs::demo::testing {
namespace {

using library::CREATE;
using library::MOTION;

constexpr int kMaxFrames = 2000;
constexpr int kStartCol = 98;  // Dare-Zid's place in the pocket
constexpr int kStartRow = 98;

// Puts `sprite` (standing still, with its own picture) where Dare-Zid is.
void OntoDareZid(int sprite) {
  const SpriteInfo dare_zid = InfoOf(1);
  CREATE(sprite, InfoOf(sprite).char_no, dare_zid.col, dare_zid.row, 0, 12, 270, "S", "S", "0");
}

// The score as the frame showed it before its MOVE: what the frames before it ate.
int ScoreShown() { return std::stoi(ScreenRowTrimmed(10).substr(29)); }

// The purple people eaters stop where they are.
void StopEaters() {
  for (int eater = 2; eater <= 5; ++eater) MOTION(eater, 0, -1, -1);
}

class DareZidTest : public DemoTest {
 protected:
  // Plays from the title screen (a key is typed for it) until the game returns; `scene`
  // runs right after MOVE in every frame with the frame of the current game, from 1.
  RunEnd Play(const std::function<void(int)>& scene) {
    Type(" ");
    frames_ = 0;
    library::WatchFrames([this, scene] {
      if (++frames_ > kMaxFrames) {
        ADD_FAILURE() << "the game did not end";
        throw platform::ProgramExit{3};
      }
      scene(frames_);
    });
    return Run(DareZid);
  }

  // An eater catches Dare-Zid in this frame's steps; the lunch screen reads `answer`.
  // After "y" the next frame is a new game's first.
  void LunchAndAnswer(const std::string& answer) {
    OntoDareZid(3);
    Type(answer);
    if (answer == "y") frames_ = 0;
  }

 private:
  int frames_ = 0;
};

TEST_F(DareZidTest, TheMazeHoldsExactly67DotsAsSprites20To86OnOpenCells) {
  int dots = 0, past = -1, unused = -1, on_walls = -1;
  SpriteInfo first, last;
  const RunEnd end = Play([&](int frame) {
    if (frame != 1) return;  // nothing has moved yet, nothing is eaten yet
    dots = ActiveCount(20, 86);
    past = ActiveCount(87, 90);
    unused = ActiveCount(16, 19);
    first = InfoOf(20);
    last = InfoOf(86);
    on_walls = 0;
    for (int d = 20; d <= 86; ++d) {
      const SpriteInfo dot = InfoOf(d);
      if (dot.char_no != 5 || platform::GetPixel(dot.col, dot.row) != 0) ++on_walls;
    }
    LunchAndAnswer("n");
  });
  EXPECT_TRUE(end.returned);
  EXPECT_EQ(dots, 67);
  EXPECT_EQ(past, 0);
  EXPECT_EQ(unused, 0);
  EXPECT_EQ(on_walls, 0);
  EXPECT_EQ(first.col, 2);  // the top-left corner cell
  EXPECT_EQ(first.row, 2);
  EXPECT_EQ(last.col, 194);  // the bottom corridor below bars 22 and 23: cell row 15
  EXPECT_EQ(last.row, 182);
}

TEST_F(DareZidTest, AStepIntoAWallIsTakenBackAndOneIntoACorridorMoves12Pixels) {
  struct Case {
    const char* name;
    uint16_t key;
    int col, row;  // where Dare-Zid is after the step
  };
  // The pocket Dare-Zid starts in is open downwards only.
  const Case cases[] = {
      {"up", kUp, kStartCol, kStartRow},
      {"left", kLeft, kStartCol, kStartRow},
      {"right", kRight, kStartCol, kStartRow},
      {"down", kDown, kStartCol, kStartRow + 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SpriteInfo before, after;
    const RunEnd end = Play([&](int frame) {
      if (frame == 1) {
        before = InfoOf(1);
        Press(c.key);  // for the next MOVE
      } else if (frame == 2) {
        after = InfoOf(1);
        LunchAndAnswer("n");
      }
    });
    EXPECT_TRUE(end.returned);
    EXPECT_EQ(before.col, kStartCol);
    EXPECT_EQ(before.row, kStartRow);
    EXPECT_EQ(after.col, c.col);
    EXPECT_EQ(after.row, c.row);
    EXPECT_EQ(after.char_no, 1);
  }
}

TEST_F(DareZidTest, CupsScore100GhostiesScore200AndDots10OnePerGroupAFrame) {
  struct Case {
    const char* name;
    int first, second;  // sprites put onto Dare-Zid; second 0 for none
    int points;
    int left;  // of the two, how many are still there afterwards
  };
  const Case cases[] = {
      {"cup", 6, 0, 100, 0},
      {"ghostie", 12, 0, 200, 0},
      {"dot", 21, 0, 10, 0},
      {"two dots", 21, 22, 10, 1},
      {"a cup and a ghostie", 7, 13, 300, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int base = -1, gained = -1, left = -1;
    const RunEnd end = Play([&](int frame) {
      if (frame == 2) {  // the dot under Dare-Zid's start went in frame 1
        EXPECT_EQ(ScoreShown(), 10);
        base = ScoreShown();
        StopEaters();
        OntoDareZid(c.first);
        if (c.second != 0) OntoDareZid(c.second);
      } else if (frame == 3) {  // what frame 2 ate
        gained = ScoreShown() - base;
        left = ActiveCount(c.first, 0) + (c.second != 0 ? ActiveCount(c.second, 0) : 0);
        LunchAndAnswer("n");
      }
    });
    EXPECT_TRUE(end.returned);
    EXPECT_EQ(gained, c.points);
    EXPECT_EQ(left, c.left);
  }
}

TEST_F(DareZidTest, AnEaterMakesLunchOfDareZidAndYStartsAFreshGame) {
  int games = 0;
  int score_again = -1, dots_again = -1;
  const RunEnd end = Play([&](int frame) {
    if (frame == 1) {
      ++games;
      if (games == 2) {
        score_again = ScoreShown();
        dots_again = ActiveCount(20, 86);
      }
    } else if (frame == 2) {
      // Not in frame 1: eating the dot under the start erases it from over the text.
      LunchAndAnswer(games == 1 ? "y" : "n");
    }
  });
  EXPECT_TRUE(end.returned);
  EXPECT_EQ(games, 2);
  EXPECT_EQ(score_again, 0);
  EXPECT_EQ(dots_again, 67);
  EXPECT_NE(end.screen.find("   Sorry, you're lunch!"), std::string::npos) << end.screen;
  EXPECT_NE(end.screen.find("   Play again?  Y/N"), std::string::npos) << end.screen;
}

// Eats everything, one thing a frame; with `eater_at_the_end` an eater reaches Dare-Zid
// in the frame the last thing is eaten. The frame that eats the last thing is the game's
// last: what is seen of it is the score before it and the well-done screen after it.
class DareZidEatAllTest : public DareZidTest, public ::testing::WithParamInterface<bool> {};

TEST_P(DareZidEatAllTest, EatingEverythingScores2270AndShowsWellDone) {
  const bool eater_at_the_end = GetParam();
  int score_before_last = -1, last = -1;
  const RunEnd end = Play([&](int frame) {
    if (frame == 1) StopEaters();
    const int left = ActiveCount(6, 86);
    int item = 6;
    while (item < 86 && ActiveCount(item, 0) == 0) ++item;
    OntoDareZid(item);
    if (left == 1) {
      score_before_last = ScoreShown();
      last = item;
      if (eater_at_the_end) {
        // The lunch screen takes the "y", the well-done screen that follows the "n".
        LunchAndAnswer("yn");
      } else {
        Type("n");
      }
    }
  });
  EXPECT_TRUE(end.returned);
  EXPECT_EQ(last, 86);                 // a dot, worth 10
  EXPECT_EQ(score_before_last, 2260);  // 4 cups, 6 ghosties and 66 dots
  EXPECT_NE(end.screen.find("   WELL DONE!  You got them all!"), std::string::npos) << end.screen;
  EXPECT_NE(end.screen.find("   Play again?  Y/N"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(, DareZidEatAllTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& param) {
                           return param.param ? "WithAnEaterInTheLastFrame" : "Alone";
                         });

}  // namespace
}  // namespace fs::demo::testing
