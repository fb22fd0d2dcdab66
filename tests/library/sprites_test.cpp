// Characters and sprites: DEFINECHAR, CHANGECHAR, CREATE, DELETE and ACTIVE.
#include <string>
#include <vector>

#include "library/library_fixture.h"
#include "platform/screen.h"
#include "platform/timer.h"

namespace fs::library::testing {
namespace {

// Defines characters from picture text, places them as sprites and checks the pixels, the shared
// limits and what INFO and ACTIVE report. A character has to be defined before CREATE can use it,
// and defining characters again clears the screen and the sprites. DefineThreeChars gives
// characters 1, 2 and 3 the colours 12, 10 and 9, so counting pixels of a colour tells which
// pictures are on the screen.
constexpr int kSolidPixels = 16 * 12;  // a solid character of screen mode 1

TEST_F(LibraryTest, DefinecharTurnsPictureTextIntoPixels) {
  DefineChars(1, {{1, {"9 a", "", "  F0x"}}});
  // Sprite number 0 stamps the picture without making an active sprite, which is enough to read
  // its pixels. Picture text starts one pixel in from the corner, so the "9" of row 1 lands at
  // column 51, row 61, and the "a" two further on is colour 10.
  CREATE(0, 1, 50, 60, 0, 0, 0, "S", "S", "");
  const std::vector<int> row1 = {0, 9, 0, 10, 0, 0};
  for (int x = 0; x < static_cast<int>(row1.size()); ++x) {
    EXPECT_EQ(platform::GetPixel(50 + x, 61), row1[static_cast<size_t>(x)]) << "x = " << x;
  }
  for (int x = 4; x <= 16; ++x) EXPECT_EQ(platform::GetPixel(50 + x, 61), 0);
  EXPECT_EQ(platform::GetPixel(53, 63), 15);
  EXPECT_EQ(platform::GetPixel(54, 63), 0);
  EXPECT_EQ(platform::GetPixel(50, 60), 0) << "row 0 and column 0 stay background";
  EXPECT_EQ(CharPicture[1][1], "") << "the picture rows are emptied";
}

TEST_F(LibraryTest, DefinecharLeavesNoSpriteAndAClearedScreenInTheGamesMode) {
  DefineThreeChars();
  CREATE(1, 1, 10, 10, 40, 4, 90, "S", "S", "");
  CREATE(2, 2, 50, 10, 0, 4, 90, "S", "S", "");
  DefineChars(2, {{4, Solid(2, '5')}});
  EXPECT_EQ(platform::CurrentMode(), 12);
  EXPECT_EQ(ActiveCount(1, 90), 0);
  EXPECT_EQ(CountColour(0), 640 * 480);
  // Redefining leaves -1 as the position, whereas a sprite removed by DELETE reports 0.
  const SpriteInfo info = InfoOf(1);
  EXPECT_EQ(info.col, -1);
  EXPECT_EQ(info.row, -1);
  EXPECT_EQ(info.char_no, 0);
}

TEST_F(LibraryTest, DefinecharReadsOnlyTheRowsAndColumnsOfTheScreenMode) {
  // Index 0 holds picture row 1, so these put their only text in rows 12 and 13. Screen mode 1
  // reads 12 rows: the second character stays undefined there and CREATE raises 153, until screen
  // mode 2 reads row 13 too.
  std::vector<std::string> row12(12), row13(13);
  row12[11] = "1";
  row13[12] = "1";
  DefineChars(1, {{1, row12}, {2, row13}});
  EXPECT_EQ(Catch([] { CREATE(1, 1, 10, 10, 0, 0, 0, "S", "S", ""); }).number, 0);
  EXPECT_EQ(Catch([] { CREATE(2, 2, 10, 10, 0, 0, 0, "S", "S", ""); }).number, 153);
  DefineChars(2, {{2, row13}});
  EXPECT_EQ(Catch([] { CREATE(2, 2, 10, 10, 0, 0, 0, "S", "S", ""); }).number, 0);

  // Text past column 16 is not read in screen mode 1.
  DefineChars(1, {{3, {std::string(16, ' ') + "FFFF"}}});
  // The 16 blanks that are read are enough to define the character, although it shows no coloured
  // pixel.
  EXPECT_EQ(Catch([] { CREATE(3, 3, 10, 10, 0, 0, 0, "S", "S", ""); }).number, 0);
  EXPECT_EQ(CountColour(15), 0);
}

TEST_F(LibraryTest, CharactersOfEarlierCallsStayDefined) {
  DefineChars(1, {{3, Solid(1, '3')}});
  DefineChars(1, {{1, Solid(1, '1')}, {2, Solid(1, '2')}});
  for (int c = 1; c <= 3; ++c) {
    // Sprites 20 columns apart do not overlap, as a character is 16 wide, so each colour keeps its
    // full 192 pixels.
    EXPECT_EQ(Catch([c] { CREATE(c, c, 20 * c, 10, 0, 0, 0, "S", "S", ""); }).number, 0);
    EXPECT_EQ(CountColour(c), kSolidPixels);
  }
}

TEST_F(LibraryTest, AnUnknownPictureCharacterKeepsWhatAnEarlierCharacterDrewThere) {
  // The unknown "x" leaves its pixel alone, so it shows what character 1 left at the same place: 7
  // in row 1, background in row 2, where character 1 had no text.
  DefineChars(1, {{1, {"77"}}, {2, {"x\t", "xx"}}});
  CREATE(2, 2, 100, 100, 0, 0, 0, "S", "S", "");
  EXPECT_EQ(platform::GetPixel(101, 101), 7) << "left from character 1";
  EXPECT_EQ(platform::GetPixel(102, 101), 0) << "a character below the blank is background";
  EXPECT_EQ(platform::GetPixel(101, 102), 0) << "character 1 drew background there";
}

TEST_F(LibraryTest, DefinecharAppliesTheColourSettings) {
  COLOUR("5", "mauve", 10, 20, 30);
  DefineThreeChars();
  // The first number given to COLOUR goes into the highest byte and the last into the lowest:
  // 655360 + 5120 + 30.
  EXPECT_EQ(platform::GetPalette(5), 30 + 256 * 20 + 65536 * 10);
}

// The limits are shared variables that CREATE corrects in place, so each case holds their values
// before and after the call.
struct LimitCase {
  int mode;
  int top, bottom, left, right;                  // before CREATE
  int top_out, bottom_out, left_out, right_out;  // after
};

// A bottom or right limit of 0 becomes the greatest allowed, in screen mode 1 200 - 12 - 1 = 187
// and 320 - 16 - 1 = 303. Other values are held between a least and a greatest one: there a bottom
// of 5 rises to 11 and one of 500 drops to 187. The last case shows that a top limit below the
// bottom one is left as it is.
const LimitCase kLimits[] = {
    {1, 0, 0, 0, 0, 0, 187, 0, 303},
    {2, 0, 0, 0, 0, 0, 449, 0, 607},
    {2, 0, 20, 0, 20, 0, 30, 0, 31},
    {1, 0, 20, 0, 20, 0, 20, 0, 20},
    {1, 0, 5, 0, 10, 0, 11, 0, 15},
    {1, -5, 100, -1, 100, 0, 100, 0, 100},
    {2, -5, 100, 0, 100, 0, 100, 0, 100},
    {1, 200, 500, 400, 500, 187, 187, 303, 303},
    {2, 500, 500, 700, 700, 449, 449, 607, 607},
    {1, 150, 50, 0, 0, 150, 50, 0, 303},
};

class LimitTest : public LibraryTest, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(LimitTest, CreateBringsTheLimitsIntoRange) {
  const LimitCase& c = GetParam();
  DefineThreeChars(c.mode);
  TopLimit = static_cast<int16_t>(c.top);
  BottomLimit = static_cast<int16_t>(c.bottom);
  LeftLimit = static_cast<int16_t>(c.left);
  RightLimit = static_cast<int16_t>(c.right);
  CREATE(1, 1, 0, 0, 0, 0, 0, "S", "S", "");
  EXPECT_EQ(TopLimit, c.top_out);
  EXPECT_EQ(BottomLimit, c.bottom_out);
  EXPECT_EQ(LeftLimit, c.left_out);
  EXPECT_EQ(RightLimit, c.right_out);
}

INSTANTIATE_TEST_SUITE_P(Rules, LimitTest, ::testing::ValuesIn(kLimits));

TEST_F(LibraryTest, TheLimitRulesComeBeforeTheRowCheck) {
  DefineThreeChars();
  // Row 188 is one past the greatest bottom limit of screen mode 1.
  const Raised raised = Catch([] { CREATE(1, 1, 10, 188, 0, 0, 0, "S", "S", ""); });
  EXPECT_EQ(raised.number, 154);
  EXPECT_EQ(raised.message, "CALL CREATE: Row greater than  187");
  EXPECT_EQ(Catch([] { CREATE(1, 1, 303, 187, 0, 0, 0, "S", "S", ""); }).number, 0)
      << "the largest row and column fit on the screen";
}

TEST_F(LibraryTest, CreateWritesBackItsTexts) {
  DefineThreeChars();
  // Variables are needed to see the write-back; the empty horizontal text turns into "S".
  std::string horiz, vert = "w", track = "a";
  CREATE(1, 1, 10, 10, 0, 4, 0, horiz, vert, track);
  EXPECT_EQ(horiz, "S");
  EXPECT_EQ(vert, "W");
  EXPECT_EQ(track, "A");
}

struct SpeedCase {
  int speed;
  int first_step;  // the MOVE call that makes the first step; 0 for none in 2000
};

class SpeedTest : public LibraryTest, public ::testing::WithParamInterface<SpeedCase> {};

// The expected calls fit 1600 / speed - 39, rounded: speed 20 gives 80 - 39 = 41, speed 39 gives
// 41.03 - 39, so 2, and speed 1 gives 1561. The loop runs to 2000 calls to leave room for the
// slowest sprite, so a result of 0 means that it stood still.
TEST_P(SpeedTest, FirstStepComesOnTheWaitPlusFirstMove) {
  DefineThreeChars();
  CREATE(1, 1, 10, 100, GetParam().speed, 1, 90, "S", "S", "");
  int first = 0;
  for (int call = 1; call <= 2000 && first == 0; ++call) {
    MOVE();
    if (InfoOf(1).col != 10) first = call;
  }
  EXPECT_EQ(first, GetParam().first_step);
}

INSTANTIATE_TEST_SUITE_P(Speeds, SpeedTest,
                         ::testing::Values(SpeedCase{40, 1}, SpeedCase{20, 41}, SpeedCase{1, 1561},
                                           SpeedCase{0, 0}, SpeedCase{39, 2}));

TEST_F(LibraryTest, ASpriteAtSpeed20StepsEvery41Calls) {
  DefineThreeChars();
  CREATE(1, 1, 10, 100, 20, 3, 90, "S", "S", "");
  Moves(41);
  EXPECT_EQ(InfoOf(1).col, 13);
  // Calls 42 to 81 are all waiting; the second step comes on call 82, 41 after the first.
  Moves(40);
  EXPECT_EQ(InfoOf(1).col, 13);
  MOVE();
  EXPECT_EQ(InfoOf(1).col, 16);
}

TEST_F(LibraryTest, CreatingAnActiveSpriteAgainMovesItsPicture) {
  DefineThreeChars();
  CREATE(5, 1, 10, 10, 0, 0, 0, "S", "S", "");
  CREATE(5, 2, 100, 100, 0, 0, 0, "S", "S", "");
  EXPECT_EQ(CountColour(12), 0) << "the old picture is erased";
  EXPECT_EQ(CountColour(10), kSolidPixels);
  EXPECT_EQ(platform::GetPixel(101, 101), 10);
  EXPECT_EQ(ActiveCount(1, 90), 1);
}

TEST_F(LibraryTest, StampsStayOnTheScreenAndNothingMovesThem) {
  DefineThreeChars();
  // Speed, step and direction are given on purpose, to show that they have no effect on sprite
  // number 0.
  CREATE(0, 1, 10, 10, 40, 4, 90, "S", "S", "");
  CREATE(0, 1, 100, 100, 40, 4, 90, "S", "S", "");
  Moves(5);
  EXPECT_EQ(CountColour(12), 2 * kSolidPixels);
  EXPECT_EQ(platform::GetPixel(11, 11), 12);
  EXPECT_EQ(platform::GetPixel(101, 101), 12);
  EXPECT_EQ(ActiveCount(1, 90), 0);
  DELETE(1, 90);
  EXPECT_EQ(CountColour(12), 2 * kSolidPixels);
}

TEST_F(LibraryTest, DeleteRemovesTheRangeAndWritesBackTheSecondNumber) {
  DefineThreeChars();
  const auto blank = Screen();
  for (int s = 1; s <= 5; ++s) CREATE(s, 1 + s % 3, 30 * s, 50, 0, 0, 0, "S", "S", "");
  // A second number of 0 stands for the first alone, and DELETE and ACTIVE both store the number
  // they used in the variable.
  int16_t second = 0;
  DELETE(3, second);
  EXPECT_EQ(second, 3);
  EXPECT_EQ(ActiveCount(1, 5), 4);
  int16_t count = -1;
  int16_t none = 0;
  ACTIVE(3, none, count);
  EXPECT_EQ(none, 3);
  EXPECT_EQ(count, 0);
  DELETE(2, 4);  // 3 is inactive already: passed over
  // Sprites 1 and 5 are left.
  EXPECT_EQ(ActiveCount(1, 90), 2);
  DELETE(1, 90);
  EXPECT_EQ(Screen(), blank);
  const SpriteInfo info = InfoOf(5);
  EXPECT_EQ(info.col, 0);
  EXPECT_EQ(info.row, 0);
  EXPECT_EQ(info.char_no, 0);
  EXPECT_EQ(info.speed, 0);
}

TEST_F(LibraryTest, ActiveCountsTheLivingSpritesOfARange) {
  DefineThreeChars();
  for (int s = 1; s <= 90; ++s) CREATE(s, 1, 3 * s, 50, 0, 0, 0, "S", "S", "");
  EXPECT_EQ(ActiveCount(6, 86), 81);
  DELETE(6, 86);
  EXPECT_EQ(ActiveCount(6, 86), 0);
  // Sprites 1 to 5 and 87 to 90 remain, 5 + 4 = 9.
  EXPECT_EQ(ActiveCount(1, 90), 9);
  EXPECT_EQ(ActiveCount(90, 0), 1);
}

// Whole numbers and argument objects take different ways through ACTIVE: the same count,
// error and frame work for every pair, in and out of range, with MaxSprites lowered too.
TEST_F(LibraryTest, ActiveOfPlainNumbersIsActiveOfArgumentObjects) {
  DefineThreeChars();
  // Every third sprite is active, 30 in all, so the ranges hold both active and inactive numbers.
  for (int s = 1; s <= 90; s += 3) CREATE(s, 1, s, 50, 0, 0, 0, "S", "S", "");
  for (const int max_sprites : {90, 40}) {
    MaxSprites = static_cast<int16_t>(max_sprites);
    // The numbers lie on and beside the edges 0, 40 and 90, where a range check would go wrong
    // first.
    for (const int first : {-3, 0, 1, 2, 39, 40, 41, 90, 91}) {
      for (const int second : {-1, 0, 1, 3, 40, 41, 90, 91}) {
        // Both results start at -9, so a call that raises an error before storing a count must do
        // so in both forms to match.
        int16_t plain = -9, object = -9;
        const int64_t before = platform::FrameWorkSoFar();
        const Raised plain_raised = Catch([&] { ACTIVE(first, second, plain); });
        const int64_t plain_work = platform::FrameWorkSoFar() - before;
        // Multiplying by 1.0 makes the arguments doubles, which takes the call through argument
        // objects instead of plain whole numbers.
        const Raised object_raised = Catch([&] { ACTIVE(first * 1.0, second * 1.0, object); });
        // The work counter keeps adding up, so the first call's share is taken off to get the
        // second's.
        const int64_t object_work = platform::FrameWorkSoFar() - before - plain_work;
        const std::string call = "ACTIVE(" + std::to_string(first) + ", " + std::to_string(second) +
                                 ") of " + std::to_string(max_sprites);
        EXPECT_EQ(plain, object) << call;
        EXPECT_EQ(plain_raised.number, object_raised.number) << call;
        EXPECT_EQ(plain_raised.message, object_raised.message) << call;
        EXPECT_EQ(plain_work, object_work) << call;
      }
    }
  }
}

TEST_F(LibraryTest, ChangecharSwapsThePictureOfAnActiveSpriteOnly) {
  DefineThreeChars();
  EXPECT_EQ(Catch([] { CHANGECHAR(4, 2); }).number, 0) << "an inactive sprite: nothing, no error";
  EXPECT_EQ(InfoOf(4).char_no, 0);

  CREATE(1, 1, 40, 40, 0, 0, 0, "S", "S", "");
  const auto shown = Screen();
  // Changing to the character already shown must leave the screen pixel for pixel the same.
  CHANGECHAR(1, 1);
  EXPECT_EQ(Screen(), shown);
  CHANGECHAR(1, 3);
  EXPECT_EQ(CountColour(12), 0);
  EXPECT_EQ(CountColour(9), kSolidPixels);
  EXPECT_EQ(InfoOf(1).char_no, 3);
  EXPECT_EQ(InfoOf(1).col, 40);
}

}  // namespace
}  // namespace fs::library::testing
