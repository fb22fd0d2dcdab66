// TRACK, the track test of a steered sprite and the track following of the others.
#include <set>
#include <string>

#include "library/library_fixture.h"
#include "platform/screen.h"
#include "platform/timer.h"

namespace fs::library::testing {
namespace {

struct RangeCase {
  int screen_mode;
  const char* kind;
  int number, start;
  bool passes;
};

// The upper limits are inclusive and depend on the mode: row 199 and column 320 in mode 1, row 480
// and column 640 in mode 2. For "ROW" the number is checked as a row and the start as a column,
// for "COL" the other way round. Negative values pass.
const RangeCase kRanges[] = {
    {1, "ROW", 199, 320, true}, {1, "ROW", 200, 0, false},  {1, "ROW", 0, 321, false},
    {1, "COL", 320, 199, true}, {1, "COL", 321, 0, false},  {1, "COL", 0, 200, false},
    {2, "ROW", 480, 640, true}, {2, "ROW", 481, 0, false},  {2, "ROW", 0, 641, false},
    {2, "COL", 640, 480, true}, {2, "COL", 641, 0, false},  {2, "COL", 0, 481, false},
    {2, "ROW", 200, 0, true},   {1, "ROW", -50, -50, true},
};

class TrackRangeTest : public LibraryTest, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(TrackRangeTest, NumberAndStartMustLieOnTheScreen) {
  const RangeCase& c = GetParam();
  DefineThreeChars(c.screen_mode);
  // The kind, number and start vary; the end, width and colour stay fixed, so an error 154 comes
  // from the range check. A call that raises nothing gives number 0.
  const Raised raised = Catch([&] { TRACK(c.kind, c.number, c.start, 100, 2, "A"); });
  EXPECT_EQ(raised.number, c.passes ? 0 : 154);
}

INSTANTIATE_TEST_SUITE_P(BothModes, TrackRangeTest, ::testing::ValuesIn(kRanges));

TEST_F(LibraryTest, TrackFillsTheBarAndWritesBack) {
  DefineThreeChars();
  std::string kind = "col", colour = "e";
  TRACK(kind, 2, 0, 300, 2, colour);
  EXPECT_EQ(kind, "COL");
  EXPECT_EQ(colour, "E");
  // Width 2 from column 2 covers columns 2, 3 and 4. The end of 300 is cut to the last row, 199,
  // so each column has 200 pixels. "E" is read as a hexadecimal digit, colour 14.
  EXPECT_EQ(CountColour(14), 3 * 200);
  for (int y : {0, 100, 199}) {
    EXPECT_EQ(platform::GetPixel(1, y), 0);
    for (int x = 2; x <= 4; ++x) EXPECT_EQ(platform::GetPixel(x, y), 14);
    EXPECT_EQ(platform::GetPixel(5, y), 0);
  }

  // Negative values are raised to 0 and written back, so the bar starts in the corner: width 1
  // gives two rows, and 0 to 50 gives 51 columns.
  int16_t number = -5, start = -3;
  TRACK("row", number, start, 50, 1, "a");
  EXPECT_EQ(number, 0);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(CountColour(10), 2 * 51) << "rows 0..1, columns 0..50, drawn over the first bar";
  EXPECT_EQ(platform::GetPixel(3, 1), 10);
}

TEST_F(LibraryTest, TrackOfWidthZeroDrawsAOnePixelBar) {
  DefineThreeChars();
  TRACK("ROW", 10, 0, 9, 0, "B");
  EXPECT_EQ(CountColour(11), 10);
  // A negative width draws the same single line as width zero: places 0 to 9, ten pixels.
  TRACK("COL", 50, 0, 9, -4, "C");
  EXPECT_EQ(CountColour(12), 10);
}

TEST_F(LibraryTest, TrackZeroDrawsBackgroundAndOtherAcceptedTextsToo) {
  DefineThreeChars();
  // Background can only be counted on a filled screen. Each of the two bars then cuts out 2 rows
  // of 10 pixels, 40 in all; "AB" is no single digit and draws colour 0 too.
  platform::DrawLine(0, 0, 319, 199, 13, platform::LineForm::kFilledBox);
  TRACK("ROW", 10, 0, 9, 1, "0");
  TRACK("ROW", 20, 0, 9, 1, "AB");
  EXPECT_EQ(CountColour(0), 40);
}

// A screen of colour 13 walls with corridors of background cut into it.
class MazeTest : public LibraryTest {
 protected:
  void SetUp() override {
    DefineThreeChars();
    platform::DrawLine(0, 0, 319, 199, 13, platform::LineForm::kFilledBox);
  }
  static void Corridor(const char* kind, int number, int from, int to) {
    // Width 1 makes a corridor two pixels wide: one at row 100 takes rows 100 and 101.
    TRACK(kind, number, from, to, 1, "0");
  }
  // A computer-driven sprite on track "0" at column 40, row 100, moving right 4 a step.
  static void Runner() { CREATE(1, 1, 40, 100, 40, 4, 90, "S", "S", "0"); }
};

TEST_F(MazeTest, ACorridorIsFollowedStraightOn) {
  Corridor("ROW", 100, 20, 200);
  Runner();
  Moves(20);
  const SpriteInfo info = InfoOf(1);
  EXPECT_EQ(info.col, 120);
  EXPECT_EQ(info.row, 100);
  EXPECT_EQ(info.direction, 90);
}

TEST_F(MazeTest, ACornerTurnsTheSprite) {
  Corridor("ROW", 100, 20, 100);
  Corridor("COL", 100, 100, 180);
  Runner();
  // 15 steps of 4 lead from column 40 to 100, where the corridor to the right ends. The next step
  // turns and moves at once, to row 104, and nine more end at 104 + 36 = 140.
  Moves(15);
  EXPECT_EQ(InfoOf(1).col, 100);
  MOVE();
  EXPECT_EQ(InfoOf(1).col, 100);
  EXPECT_EQ(InfoOf(1).row, 104);
  EXPECT_EQ(InfoOf(1).direction, 180);
  Moves(9);
  EXPECT_EQ(InfoOf(1).col, 100);
  EXPECT_EQ(InfoOf(1).row, 140);
}

TEST_F(MazeTest, AJunctionIsTakenEitherWayButNeverBack) {
  Corridor("ROW", 100, 20, 200);
  Corridor("COL", 100, 20, 100);  // a way up at column 100
  const auto maze = Screen();
  std::set<int> seen;
  for (int seed = 1; seed <= 40; ++seed) {
    // The sprite of the round before is taken off first. The comparison with the saved maze makes
    // sure that every seed starts from the same walls, with no pixel of the old sprite left.
    DELETE(1, 90);
    ASSERT_EQ(Screen(), maze);
    platform::Seed(seed);
    Runner();
    Moves(16);  // the 16th step leaves the junction at column 100
    const SpriteInfo info = InfoOf(1);
    seen.insert(info.direction);
    if (info.direction == 0) {
      EXPECT_EQ(info.col, 100);
      EXPECT_EQ(info.row, 96);
    } else {
      EXPECT_EQ(info.direction, 90);
      EXPECT_EQ(info.col, 104);
      EXPECT_EQ(info.row, 100);
    }
    // Five more steps reach column 124 or row 76, well short of either corridor's end, so a turn
    // back could not be excused by a dead end.
    Moves(5);
    EXPECT_NE(InfoOf(1).direction, 270);
  }
  // Without this the loop would also pass if all 40 seeds chose the same way.
  EXPECT_EQ(seen, (std::set<int>{0, 90}));
}

TEST_F(MazeTest, ADeadEndTurnsTheSpriteBack) {
  Corridor("ROW", 100, 20, 120);
  Runner();
  Moves(20);
  EXPECT_EQ(InfoOf(1).col, 120);
  // At the dead end, column 120, one whole step is spent on turning: the place stays and only the
  // direction changes. The five steps after it lead back to column 100.
  MOVE();
  EXPECT_EQ(InfoOf(1).col, 120);
  EXPECT_EQ(InfoOf(1).row, 100);
  EXPECT_EQ(InfoOf(1).direction, 270);
  Moves(5);
  EXPECT_EQ(InfoOf(1).col, 100);
  EXPECT_EQ(InfoOf(1).direction, 270);
}

TEST_F(MazeTest, ASteeredSpriteStopsAtAWallAndMovesInTheCorridor) {
  // The corridor ends at column 102, so a step of 4 from 100 lands on wall at 104, while 96 to the
  // left is open.
  Corridor("ROW", 100, 20, 102);
  CREATE(1, 1, 100, 100, 0, 4, 90, "S", "S", "0");
  Control(1, "Y", "Y", 4, {kUpArrow, 1}, {kDownArrow, 1}, {kLeftArrow, 1}, {kRightArrow, 1});
  Press(ExtendedKey(kRightArrow));
  MOVE();
  EXPECT_EQ(InfoOf(1).col, 100) << "column 104 is wall";
  Press(ExtendedKey(kUpArrow));
  MOVE();
  EXPECT_EQ(InfoOf(1).row, 100);
  Press(ExtendedKey(kLeftArrow));
  MOVE();
  EXPECT_EQ(InfoOf(1).col, 96);
  EXPECT_EQ(platform::GetPixel(97, 101), 12) << "drawn at its new place, over the corridor";
  // The sprite is drawn by exclusive or: over background its colour 12 shows as it is, over wall
  // colour 13 it gives 1.
  EXPECT_EQ(platform::GetPixel(97, 103), 13 ^ 12) << "and over the wall";
}

TEST_F(MazeTest, ASteeredSpriteThatWrappedOntoAWallGoesBackToWhereItWas) {
  // Only columns 200 to 319 are open, so the left side, where the sprite comes in after wrapping,
  // is wall. The step is taken back, but the right edge is still reported.
  Corridor("ROW", 100, 200, 319);
  CREATE(1, 1, 300, 100, 0, 4, 90, "W", "S", "0");
  Control(1, "Y", "Y", 4, {}, {}, {}, {kRightArrow, 1});
  Press(ExtendedKey(kRightArrow));
  MOVE();
  EXPECT_EQ(InfoOf(1).col, 300);
  EXPECT_EQ(InfoOf(1).row, 100);
  EXPECT_EQ(InfoOf(1).edge, "R");
}

struct OpenCase {
  const char* track;
  int colour;  // of the pixel the key step lands on
  bool moves;
};

// A track digit other than 0 opens its own colour and the higher ones: "D" is 13, so 13 to 15 pass
// and 12 does not. "0" opens background only. A text that is no single hexadecimal digit, such as
// "", " " or "AB", closes nothing.
const OpenCase kOpen[] = {
    {"D", 12, false}, {"D", 13, true},  {"D", 14, true},  {"D", 15, true}, {"d", 0, false},
    {"0", 0, true},   {"0", 10, false}, {"a", 9, false},  {"A", 10, true}, {"", 13, true},
    {" ", 9, true},   {"AB", 3, true},  {"F", 14, false},
};

class OpenColourTest : public LibraryTest, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(OpenColourTest, TheTrackDecidesWhichColoursASteeredSpriteMayEnter) {
  const OpenCase& c = GetParam();
  DefineThreeChars();
  // One pixel decides: the step of 4 from column 100 lands on 104, in the same row.
  platform::SetPixel(104, 100, c.colour);
  CREATE(1, 1, 100, 100, 0, 4, 90, "S", "S", c.track);
  Control(1, "Y", "Y", 4, {}, {}, {}, {kRightArrow, 1});
  Press(ExtendedKey(kRightArrow));
  MOVE();
  EXPECT_EQ(InfoOf(1).col, c.moves ? 104 : 100);
}

INSTANTIATE_TEST_SUITE_P(Tracks, OpenColourTest, ::testing::ValuesIn(kOpen));

}  // namespace
}  // namespace fs::library::testing
