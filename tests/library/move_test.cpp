// MOVE: stepping, the four edge modes, wrapping with the sprite's own limits, erasing and
// redrawing; MOTION and MOVEBACK.
#include <cctype>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "library/library_fixture.h"
#include "library/tables.h"
#include "platform/screen.h"
#include "platform/timer.h"

namespace fs::library::testing {
namespace {

// One sprite's start, the number of MOVEs it gets, and where it must then be. A bounce leaves the
// position alone and mirrors the direction: 135 becomes 45 at the bottom, 45 becomes 315 at the
// right. A wrap mirrors the position held before the step: with columns 0..303 and rows 0..187,
// the new column is 304 minus the old and the new row 188 minus the old, so row 186 goes to 2 and
// column 300 to 4.
struct EdgeCase {
  const char* what;
  const char* horiz;
  const char* vert;
  int col, row, direction, pixels;
  int moves;
  // The corner rows depend on the order of the tests, vertical before horizontal. From 300, 186 in
  // direction 135 a step of 4 is 3 columns and 3 rows; the wrap at the bottom gives row 2, and
  // column 303 then stands although it is on the right limit.
  int col_out, row_out, direction_out;
  const char* edge;
};

// Default playfield of screen mode 1: rows 0..187, columns 0..303.
const EdgeCase kEdges[] = {
    {"bounce off the bottom 135 to 45", "S", "B", 100, 185, 135, 4, 1, 100, 185, 45, "B"},
    {"bounce off the bottom 225 to 315", "S", "B", 100, 185, 225, 4, 1, 100, 185, 315, "B"},
    {"bounce off the top 0 to 180", "S", "B", 100, 2, 0, 4, 1, 100, 2, 180, "T"},
    {"bounce off the top 315 to 225", "S", "B", 100, 2, 315, 4, 1, 100, 2, 225, "T"},
    {"bounce off the right 90 to 270", "B", "S", 300, 100, 90, 4, 1, 300, 100, 270, "R"},
    {"bounce off the right 45 to 315", "B", "S", 300, 100, 45, 4, 1, 300, 100, 315, "R"},
    {"bounce off the left 270 to 90", "B", "S", 3, 100, 270, 4, 1, 3, 100, 90, "L"},
    {"wrap from row 186 to row 2", "S", "W", 100, 186, 180, 2, 1, 100, 2, 180, "B"},
    {"wrap from row 1 to the bottom", "S", "W", 100, 1, 0, 2, 1, 100, 187, 0, "T"},
    {"wrap at the right", "W", "S", 300, 100, 90, 4, 1, 4, 100, 90, "R"},
    {"wrap at the left", "W", "S", 2, 100, 270, 4, 1, 302, 100, 270, "L"},
    {"stop one step short of the right limit", "S", "S", 280, 100, 90, 5, 10, 300, 100, 90, "R"},
    {"stop at the bottom", "S", "S", 100, 170, 180, 5, 10, 100, 185, 180, "B"},
    {"the bottom test alone handles a corner", "B", "B", 300, 185, 135, 4, 1, 300, 185, 45, "B"},
    {"no edge", "B", "B", 100, 100, 90, 4, 1, 104, 100, 90, ""},
    {"a wrap at the bottom ends the edge tests", "S", "W", 300, 186, 135, 4, 1, 303, 2, 135, "B"},
    // A step that lands exactly on a limit has reached it.
    {"stop on landing on the left limit", "S", "S", 4, 100, 270, 4, 1, 4, 100, 270, "L"},
    {"bounce on landing on the left limit", "B", "S", 4, 100, 270, 4, 1, 4, 100, 90, "L"},
    {"wrap on landing on the left limit", "W", "S", 4, 100, 270, 4, 1, 300, 100, 270, "L"},
    {"stop on landing on the top limit", "S", "S", 100, 4, 0, 4, 1, 100, 4, 0, "T"},
    {"bounce on landing on the top limit", "S", "B", 100, 4, 0, 4, 1, 100, 4, 180, "T"},
    {"wrap on landing on the top limit", "S", "W", 100, 4, 0, 4, 1, 100, 184, 0, "T"},
    {"stop on landing on the right limit", "S", "S", 299, 100, 90, 4, 1, 299, 100, 90, "R"},
    {"bounce on landing on the right limit", "B", "S", 299, 100, 90, 4, 1, 299, 100, 270, "R"},
    {"wrap on landing on the right limit", "W", "S", 299, 100, 90, 4, 1, 5, 100, 90, "R"},
    {"stop on landing on the bottom limit", "S", "S", 100, 183, 180, 4, 1, 100, 183, 180, "B"},
    {"bounce on landing on the bottom limit", "S", "B", 100, 183, 180, 4, 1, 100, 183, 0, "B"},
    {"wrap on landing on the bottom limit", "S", "W", 100, 183, 180, 4, 1, 100, 5, 180, "B"},
};

class EdgeTest : public LibraryTest, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(EdgeTest, AppliesTheEdgeMode) {
  const EdgeCase& c = GetParam();
  DefineThreeChars();
  // After the sprite and character numbers come column, row, speed, pixels per step, direction and
  // the horizontal and vertical edge modes. At speed 40 the sprite steps in each MOVE, so the
  // cases can count moves as steps.
  CREATE(1, 1, c.col, c.row, 40, c.pixels, c.direction, c.horiz, c.vert, "");
  Moves(c.moves);
  const SpriteInfo info = InfoOf(1);
  EXPECT_EQ(info.col, c.col_out);
  EXPECT_EQ(info.row, c.row_out);
  EXPECT_EQ(info.direction, c.direction_out);
  EXPECT_EQ(info.edge, c.edge);
  // The picture is where the sprite says it is, and only there.
  EXPECT_EQ(CountColour(12), 16 * 12);
  // The probe is one pixel in from the sprite's position because the picture's first row and
  // column leave the screen as it was.
  EXPECT_EQ(platform::GetPixel(info.col + 1, info.row + 1), 12);
}

INSTANTIATE_TEST_SUITE_P(Modes, EdgeTest, ::testing::ValuesIn(kEdges),
                         [](const ::testing::TestParamInfo<EdgeCase>& param_info) {
                           // GoogleTest accepts letters, digits and underscores in these names,
                           // and they must differ from each other, so two descriptions may not
                           // differ in punctuation alone. The cast matters because isalnum is
                           // undefined for negative char values.
                           std::string name = param_info.param.what;
                           for (char& ch : name) {
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           }
                           return name;
                         });

TEST_F(LibraryTest, ABouncedSpriteMovesOnInItsNewDirectionAndForgetsTheEdge) {
  DefineThreeChars();
  CREATE(1, 1, 100, 185, 40, 4, 135, "S", "B", "");
  // This MOVE only turns the sprite from 135 to 45: a step of 3 rows from 185 would pass the limit
  // of 187. The next one steps right and up, and reports no edge.
  MOVE();
  ASSERT_EQ(InfoOf(1).edge, "B");
  MOVE();
  const SpriteInfo info = InfoOf(1);
  EXPECT_GT(info.col, 100);
  EXPECT_LT(info.row, 185);
  EXPECT_EQ(info.edge, "");
}

// A stopped sprite stays at column 300, since 305 would pass 303, but its edge is worked out
// afresh in each frame. The checks fall on the 41st, 42nd and 82nd frames: at speed 20 the step is
// due in the first and last of these and not in between, when the edge reads empty.
TEST_F(LibraryTest, AStoppedSpriteReportsTheEdgeWheneverItWasDue) {
  DefineThreeChars();
  CREATE(1, 1, 300, 100, 20, 5, 90, "S", "S", "");
  Moves(41);
  EXPECT_EQ(InfoOf(1).edge, "R");
  MOVE();
  EXPECT_EQ(InfoOf(1).edge, "") << "not due in this frame";
  Moves(40);
  EXPECT_EQ(InfoOf(1).edge, "R");
  EXPECT_EQ(InfoOf(1).col, 300);
}

TEST_F(LibraryTest, DeleteModeRemovesTheSpriteAtTheLimit) {
  DefineThreeChars();
  // Taken before CREATE, so the final comparison shows that the deleted sprite was also erased,
  // not just marked inactive.
  const auto blank = Screen();
  CREATE(1, 1, 296, 100, 40, 4, 90, "D", "S", "");
  MOVE();
  EXPECT_EQ(ActiveCount(1, 0), 1);
  MOVE();  // 300 + 4 reaches the right limit 303
  EXPECT_EQ(ActiveCount(1, 0), 0);
  EXPECT_EQ(Screen(), blank);
}

TEST_F(LibraryTest, DeleteModeRemovesASpriteLandingExactlyOnALimit) {
  DefineThreeChars();
  const auto blank = Screen();
  // Each start is one step of 4 from its limit: 4 - 4 = 0 at the left and top, 299 + 4 = 303 at
  // the right, 183 + 4 = 187 at the bottom. Reaching the limit is enough; it need not be passed.
  const struct {
    const char* edge;
    int col, row, direction;
  } cases[] = {{"left", 4, 100, 270},
               {"top", 100, 4, 0},
               {"right", 299, 100, 90},
               {"bottom", 100, 183, 180}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.edge);
    // Sprite number 1 is used again in each round, which relies on the round before having deleted
    // it.
    CREATE(1, 1, c.col, c.row, 40, 4, c.direction, "D", "D", "");
    MOVE();
    EXPECT_EQ(ActiveCount(1, 0), 0);
    EXPECT_EQ(Screen(), blank);
  }
}

TEST_F(LibraryTest, TheEdgeTestsUseTheSharedLimitsAndTheWrapTheSpritesOwn) {
  DefineThreeChars();
  CREATE(1, 1, 100, 99, 40, 2, 180, "S", "W", "");  // copies rows 0..187
  // Set after CREATE, so the sprite keeps its own copy of rows 0..187 while the edge test sees
  // 100. The step to 101 sets off the wrap, and the sprite's own rows then give 188 - 99 = 89.
  BottomLimit = 100;
  MOVE();
  EXPECT_EQ(InfoOf(1).row, 2 * 94 + 0 - 99);
  EXPECT_EQ(InfoOf(1).edge, "B");
}

TEST_F(LibraryTest, AWrappedSpriteIsNotTestedAgainstTheTopLimit) {
  DefineThreeChars();
  CREATE(1, 1, 100, 186, 40, 2, 180, "S", "W", "");
  // Must follow CREATE, which would otherwise copy this limit into the sprite and change where the
  // wrap puts it. Edge staying "B" shows that no top test ran after the wrap.
  TopLimit = 10;  // the wrapped row 2 lies above it
  MOVE();
  EXPECT_EQ(InfoOf(1).row, 2);
  EXPECT_EQ(InfoOf(1).edge, "B");
}

TEST_F(LibraryTest, ASpriteIsKeptWithinTheLimitsItWasCreatedWith) {
  DefineThreeChars();
  // CREATE copies these tighter limits, and widening the shared ones afterwards leaves just the
  // sprite's copy to hold it. Direction 135 with 4 pixels steps 3 each way: columns 193, 196, 199,
  // then 202, which is held at 200, and rows 113, 116, 119, then 122, held at 120. No edge is
  // reported, because the shared tests are what set it.
  RightLimit = 200;
  BottomLimit = 120;
  CREATE(1, 1, 190, 110, 40, 4, 135, "S", "S", "");
  RightLimit = 303;  // the edge tests no longer stop it
  BottomLimit = 187;
  Moves(10);
  EXPECT_EQ(InfoOf(1).col, 200);
  EXPECT_EQ(InfoOf(1).row, 120);
  EXPECT_EQ(InfoOf(1).edge, "");
  EXPECT_EQ(platform::GetPixel(201, 121), 12);
  EXPECT_EQ(CountColour(12), 16 * 12);
}

TEST_F(LibraryTest, AWrapWithAStepOfZeroDividesByZero) {
  DefineThreeChars();
  // Row 187 is already on the bottom limit, so the sprite wraps without having moved, and the wrap
  // divides by its step of 0 pixels. Error 11 is BASIC's division by zero; it comes as a runtime
  // error, not as one of the library's own.
  CREATE(1, 1, 100, 187, 40, 0, 180, "S", "W", "");
  const Raised raised = Catch([] { MOVE(); });
  EXPECT_EQ(raised.number, 11);
  EXPECT_FALSE(raised.library);
}

TEST_F(LibraryTest, ASpriteStepsAmongOthersAsItStepsAlone) {
  DefineThreeChars();
  // One sprite for each kind of outcome: free steps, a bounce, a wrap, a deletion and slower
  // speeds. The rows are far enough apart that no pictures overlap, which the pixel count at the
  // end depends on.
  const struct {
    int col, row, speed, pixels, direction;
    const char *horiz, *vert;
  } sprites[] = {{100, 20, 40, 4, 90, "S", "S"},   {296, 40, 40, 4, 90, "B", "S"},
                 {50, 60, 20, 3, 90, "S", "S"},    {6, 80, 40, 4, 270, "W", "S"},
                 {100, 176, 40, 4, 180, "D", "D"}, {200, 120, 40, 2, 270, "S", "S"},
                 {290, 150, 30, 5, 90, "S", "S"}};
  // Enough moves for the edges to matter: sprite 2 meets the right limit on its second step (296,
  // 300, 304), and sprite 5 is deleted on its third (180, 184, 188).
  constexpr int kMoves = 6;
  // Sprite numbers start at 1 and the array at 0, hence the shift here and when the results are
  // compared.
  auto create = [&](int s) {
    const auto& c = sprites[s - 1];
    CREATE(s, 1, c.col, c.row, c.speed, c.pixels, c.direction, c.horiz, c.vert, "");
  };
  std::vector<SpriteInfo> alone;
  for (int s = 1; s <= static_cast<int>(std::size(sprites)); ++s) {
    create(s);
    Moves(kMoves);
    alone.push_back(InfoOf(s));
    // Removed before the next one is created, so that each recorded result comes from a sprite
    // with no others around it.
    DELETE(s, 0);
  }
  for (int s = 1; s <= static_cast<int>(std::size(sprites)); ++s) create(s);
  Moves(kMoves);
  for (int s = 1; s <= static_cast<int>(std::size(sprites)); ++s) {
    SCOPED_TRACE(s);
    const SpriteInfo& a = alone[static_cast<size_t>(s - 1)];
    const SpriteInfo together = InfoOf(s);
    EXPECT_EQ(together.col, a.col);
    EXPECT_EQ(together.row, a.row);
    EXPECT_EQ(together.direction, a.direction);
    EXPECT_EQ(together.edge, a.edge);
  }
  // Sprite 5 must be gone, which leaves six whole pictures of 16 by 12 pixels in colour 12.
  EXPECT_EQ(ActiveCount(5, 5), 0);
  EXPECT_EQ(CountColour(12), 16 * 12 * 6);
}

TEST_F(LibraryTest, AWaitOverflowingStopsTheMoveAtItsSprite) {
  DefineThreeChars();
  for (int s = 1; s <= 3; ++s) CREATE(s, s, 100, 40 * s, 40, 4, 90, "S", "S", "");
  // The lowest int16_t value makes the wait arithmetic overflow when MOVE comes to sprite 2.
  // Sprites are handled in number order, so sprite 1 has already stepped to 104 and keeps that
  // step, while sprite 3 is not reached.
  detail::tables.Sprites[2].Countdown = INT16_MIN;
  EXPECT_EQ(Catch([] { MOVE(); }).number, platform::kOverflow);
  EXPECT_EQ(InfoOf(1).col, 104) << "stepped before";
  EXPECT_EQ(InfoOf(3).col, 100) << "not stepped";
  // Without this the next MOVE would overflow again. With a wait of 0, sprite 2 steps at once and
  // sprite 3 gets its turn.
  detail::tables.Sprites[2].Countdown = 0;
  MOVE();
  EXPECT_EQ(InfoOf(2).col, 104);
  EXPECT_EQ(InfoOf(3).col, 104);
}

TEST_F(LibraryTest, ASpriteCrossingTheScreenLeavesItAsItWas) {
  DefineThreeChars();
  TRACK("ROW", 40, 0, 319, 30, "E");
  TRACK("COL", 150, 0, 199, 10, "B");
  // Scattered pixels in rows 20 to 69 lie in sprite 1's path, so a picture that is not undone
  // exactly leaves a trace in the comparison.
  for (int x = 0; x < 320; x += 7) platform::SetPixel(x, 20 + x % 50, x % 16);
  CREATE(5, 3, 140, 30, 0, 0, 0, "S", "S", "");  // a standing sprite in the way
  // Taken after the standing sprite is drawn and before the moving ones are, so it is the screen
  // that must come back.
  const auto before = Screen();
  CREATE(1, 1, 1, 35, 40, 3, 90, "D", "D", "");
  CREATE(2, 2, 280, 45, 40, 2, 250, "D", "D", "");
  int moves = 0;
  // The cap of 500 ends the loop if a sprite never leaves. Sprite 1 alone needs 101 moves, from
  // column 1 in steps of 3 until it reaches 303, so more than 90 shows that it really crossed.
  while (ActiveCount(1, 2) > 0 && moves < 500) {
    MOVE();
    ++moves;
  }
  EXPECT_GT(moves, 90);
  EXPECT_EQ(ActiveCount(1, 2), 0);
  EXPECT_EQ(Screen(), before);
}

TEST_F(LibraryTest, StandingSpritesAreNotRedrawn) {
  DefineThreeChars();
  // Speed 0 is what makes the sprite stand; its step of 4 pixels and its direction have no effect
  // on MOVE.
  CREATE(1, 1, 100, 100, 0, 4, 90, "S", "S", "");
  // Paint over the standing sprite: a redraw would change these pixels.
  platform::DrawLine(100, 100, 116, 112, 4, platform::LineForm::kFilledBox);
  const auto painted = Screen();
  Moves(3);
  EXPECT_EQ(Screen(), painted);
}

TEST_F(LibraryTest, LastKeyCodeFoldsCapitalsAndTakesScanCodes) {
  DefineThreeChars();
  MOVE();
  EXPECT_EQ(LastKeyCode, 0);
  // Letters come back in lower case, so 'Q' and 'q' both give 113. Extended keys give their scan
  // code, and other codes, 200 among them, pass unchanged.
  const struct {
    uint16_t pressed;
    int code;
  } keys[] = {{'Q', 113},
              {'q', 113},
              {' ', 32},
              {27, 27},
              {ExtendedKey(kRightArrow), 77},
              {ExtendedKey(kUpArrow), 72},
              {'7', 55},
              {200, 200}};
  for (const auto& k : keys) {
    Press(k.pressed);
    MOVE();
    EXPECT_EQ(LastKeyCode, k.code) << "key " << k.pressed;
    MOVE();
    EXPECT_EQ(LastKeyCode, 0) << "one key per MOVE";
  }
}

TEST_F(LibraryTest, MoveReadsOneKeyPerCall) {
  DefineThreeChars();
  // Both keys are waiting before the first MOVE. It must take the older one and leave the other
  // for the next call.
  Press('a');
  Press('b');
  MOVE();
  EXPECT_EQ(LastKeyCode, 'a');
  MOVE();
  EXPECT_EQ(LastKeyCode, 'b');
}

TEST_F(LibraryTest, TheSlowdownFactorLengthensEveryFrame) {
  DefineThreeChars();
  // Sixty frames, a second at the reference pace.
  auto sixty_frames = [&](int factor) {
    SlowdownFactor = static_cast<int16_t>(factor);
    // This MOVE runs before the clock is read, so the first frame under the new factor is not part
    // of the measured time.
    MOVE();
    const int64_t start = backend_.NowMicros();
    Moves(60);
    return backend_.NowMicros() - start;
  };
  EXPECT_EQ(sixty_frames(0), 1000000);
  EXPECT_EQ(sixty_frames(-5), 1000000);
  // Each unit of the factor adds 20 microseconds to a frame: 100 adds 2000, or 120000 over sixty
  // frames. A negative factor counts as 0.
  EXPECT_EQ(sixty_frames(100), 1000000 + 60 * 2000);
  EXPECT_EQ(sixty_frames(200), 1000000 + 60 * 4000);
}

// Any negative argument keeps its setting, while 0 is a real speed or step. Direction 0 is
// special: it is taken when the pixel argument is negative, as in {-1, 0, -1}, but with a step
// given, as in {-1, 0, 3}, the old direction 90 stays.
struct MotionCase {
  int speed, direction, pixels;              // MOTION's arguments
  int speed_out, direction_out, pixels_out;  // as INFO reports them
};

// The sprite starts with Speed 20, Direction 90, Pixelspermove 4.
const MotionCase kMotions[] = {
    {-1, 180, -1, 20, 180, 4}, {10, -1, -1, 10, 90, 4}, {-1, 0, 3, 20, 90, 3},
    {-1, 0, -1, 20, 0, 4},     {-1, -1, -1, 20, 90, 4}, {0, -1, -1, 0, 90, 4},
    {-1, 270, 6, 20, 270, 6},  {40, -5, 0, 40, 90, 0},
};

class MotionTest : public LibraryTest, public ::testing::WithParamInterface<MotionCase> {};

TEST_P(MotionTest, ANegativeArgumentKeepsItsSetting) {
  const MotionCase& c = GetParam();
  DefineThreeChars();
  CREATE(1, 1, 100, 100, 20, 4, 90, "S", "S", "");
  MOTION(1, c.speed, c.direction, c.pixels);
  const SpriteInfo info = InfoOf(1);
  EXPECT_EQ(info.speed, c.speed_out);
  EXPECT_EQ(info.direction, c.direction_out);
  EXPECT_EQ(info.pixelspermove, c.pixels_out);
}

INSTANTIATE_TEST_SUITE_P(Rules, MotionTest, ::testing::ValuesIn(kMotions));

TEST_F(LibraryTest, MotionMakesTheNextMoveStepAtOnceWithTheNewTable) {
  DefineThreeChars();
  CREATE(1, 1, 100, 100, 20, 4, 90, "S", "S", "");
  // At speed 20 the sprite would normally wait before its first step, so row 104 after a single
  // MOVE shows that MOTION ended the wait. The second change, with steps of 3, does the same and
  // gives row 107.
  MOTION(1, -1, 180, -1);
  MOVE();
  EXPECT_EQ(InfoOf(1).row, 104);
  EXPECT_EQ(InfoOf(1).col, 100);
  MOTION(1, -1, 0, 3);  // keeps 180, steps of 3
  MOVE();
  EXPECT_EQ(InfoOf(1).row, 107);
  MOTION(1, -1, -1, -1);  // changes nothing, not even the timing
  MOVE();
  EXPECT_EQ(InfoOf(1).row, 107);
}

TEST_F(LibraryTest, MotionOnAKeyboardSpriteSetsOnlyItsKeyStep) {
  DefineThreeChars();
  CREATE(1, 1, 100, 100, 0, 4, 90, "S", "S", "");
  Control(1, "Y", "Y", 6, {}, {}, {}, {kRightArrow, 2});
  // For a sprite under key control the pixel argument replaces the key step of 6 given to Control,
  // and direction 180 is ignored, so INFO still reports 90.
  MOTION(1, -1, 180, 0);
  EXPECT_EQ(InfoOf(1).pixelspermove, 0);
  EXPECT_EQ(InfoOf(1).direction, 90);
  Press(ExtendedKey(kRightArrow));
  MOVE();
  EXPECT_EQ(InfoOf(1).col, 100) << "key steps are 0 pixels long";
  EXPECT_EQ(InfoOf(1).char_no, 1) << "and do not change the picture";
}

// MOVEBACK has one step to give back, so a second call changes nothing. The screen is compared as
// well, because the picture has to return along with the position.
TEST_F(LibraryTest, MovebackUndoesTheLastStepOnce) {
  DefineThreeChars();
  CREATE(1, 1, 100, 100, 40, 4, 90, "S", "S", "");
  CREATE(2, 2, 200, 100, 0, 4, 90, "S", "S", "");
  const auto start = Screen();
  MOVE();
  ASSERT_EQ(InfoOf(1).col, 104);
  MOVEBACK(1);
  EXPECT_EQ(InfoOf(1).col, 100);
  EXPECT_EQ(Screen(), start);
  MOVEBACK(1);
  EXPECT_EQ(InfoOf(1).col, 100);
  EXPECT_EQ(Screen(), start);
  MOVEBACK(2);  // never stepped: its previous position is not on the playfield
  EXPECT_EQ(InfoOf(2).col, 200);
}

TEST_F(LibraryTest, MovebackReturnsASpriteToTheRightOrBottomLimit) {
  DefineThreeChars();
  // A previous position is restored only if it lies on the playfield, and both limits belong to
  // it. These cases step away from 303 and 187 themselves, to 299 and 183, and must come back.
  const struct {
    const char* from;
    int col, row, direction, col_back, row_back;
  } cases[] = {{"the right limit", 303, 100, 270, 303, 100},
               {"the bottom limit", 100, 187, 0, 100, 187}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.from);
    CREATE(1, 1, c.col, c.row, 40, 4, c.direction, "S", "S", "");
    const auto start = Screen();
    MOVE();
    // Column and row are packed into one number, 303100 for the first case, so that a change in
    // either one counts as a step.
    ASSERT_NE(InfoOf(1).col * 1000 + InfoOf(1).row, c.col * 1000 + c.row) << "it stepped";
    MOVEBACK(1);
    EXPECT_EQ(InfoOf(1).col, c.col_back);
    EXPECT_EQ(InfoOf(1).row, c.row_back);
    EXPECT_EQ(Screen(), start);
    DELETE(1, 0);
  }
}

TEST_F(LibraryTest, MovebackAfterAWrapLeavesTheSpriteWhereItIs) {
  DefineThreeChars();
  CREATE(1, 1, 100, 186, 40, 2, 180, "S", "W", "");
  MOVE();
  ASSERT_EQ(InfoOf(1).row, 2);
  // After the wrap there is no step to undo, so the sprite stays at row 2. The pixel and the count
  // check that it is still drawn there, once.
  MOVEBACK(1);
  EXPECT_EQ(InfoOf(1).row, 2);
  EXPECT_EQ(platform::GetPixel(101, 3), 12);
  EXPECT_EQ(CountColour(12), 16 * 12);
}

TEST_F(LibraryTest, MovebackOfADeletedSpriteDrawsNothing) {
  DefineThreeChars();
  CREATE(1, 1, 100, 100, 40, 4, 90, "S", "S", "");
  MOVE();
  DELETE(1, 0);
  const auto blank = Screen();
  // Number 0 means that nothing was raised: the call on a deleted sprite is accepted and has no
  // effect.
  EXPECT_EQ(Catch([] { MOVEBACK(1); }).number, 0);
  EXPECT_EQ(Screen(), blank);
}

}  // namespace
}  // namespace fs::library::testing
