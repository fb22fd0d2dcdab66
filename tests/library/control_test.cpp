// CONTROL and the key step MOVE makes for a bound key.
#include <string>

#include "library/library_fixture.h"
#include "platform/screen.h"

namespace fs::library::testing {
namespace {

// Sprite 1 starts at column 100, row 100 with speed 0, so a change of place comes from a key
// unless a test calls MOTION.
class ControlTest : public LibraryTest {
 protected:
  void SetUp() override {
    // The characters must exist before CREATE, which refuses one that is not defined.
    DefineThreeChars();
    CREATE(1, 1, 100, 100, 0, 4, 0, "S", "S", "");
  }
  // The arrows steer sprite s with characters 1 (up), 2 (down), 3 (left) and 2 (right).
  static void BindArrows(int s, int step) {
    // Each group is key, character, direction and missile character. The keys are plain scan codes
    // here, while a press carries ExtendedKey of the same code.
    Control(s, "Y", "Y", step, {kUpArrow, 1, 0, 3}, {kDownArrow, 2, 180, 3},
            {kLeftArrow, 3, 270, 3}, {kRightArrow, 2, 90, 3});
  }
  void Step(uint16_t key) {
    Press(key);
    MOVE();
  }
};

struct KeyCase {
  int scan;
  int col, row, direction, char_no;
};

class KeyStepTest : public ControlTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeyStepTest, TheBoundKeyGivesOneStepItsDirectionAndItsPicture) {
  const KeyCase& c = GetParam();
  // A step of 12 differs from the 4 given to CREATE, so the expected places show that a key step
  // uses CONTROL's length: 100 + 12 = 112 to the right.
  BindArrows(1, 12);
  Step(ExtendedKey(c.scan));
  const SpriteInfo info = InfoOf(1);
  EXPECT_EQ(info.col, c.col);
  EXPECT_EQ(info.row, c.row);
  EXPECT_EQ(info.direction, c.direction);
  EXPECT_EQ(info.char_no, c.char_no);
  // The characters are solid, so a pixel just inside the corner tells which picture is drawn: the
  // right arrow puts colour 10 of character 2 at 113, 101.
  EXPECT_EQ(platform::GetPixel(c.col + 1, c.row + 1), c.char_no == 1   ? 12
                                                      : c.char_no == 2 ? 10
                                                                       : 9);
  MOVE();
  EXPECT_EQ(InfoOf(1).col, c.col) << "one step per key press";
  EXPECT_EQ(InfoOf(1).row, c.row);
}

INSTANTIATE_TEST_SUITE_P(Arrows, KeyStepTest,
                         ::testing::Values(KeyCase{kRightArrow, 112, 100, 90, 2},
                                           KeyCase{kLeftArrow, 88, 100, 270, 3},
                                           KeyCase{kUpArrow, 100, 88, 0, 1},
                                           KeyCase{kDownArrow, 100, 112, 180, 2}));

TEST_F(ControlTest, ControlWritesBackTheSwitchesAndDrawsNothing) {
  const auto before = Screen();
  // CONTROL gets variables here because the Control helper takes const strings and could not show
  // the write-back.
  std::string horiz = "y", vert = "n";
  CONTROL(1, horiz, vert, 4, "Up", kUpArrow, 1, 0, 0, "Down", 0, 0, 0, 0, "Left", 0, 0, 0, 0,
          "Right", 0, 0, 0, 0);
  EXPECT_EQ(horiz, "Y");
  EXPECT_EQ(vert, "N");
  EXPECT_EQ(Screen(), before);
  EXPECT_EQ(InfoOf(1).direction, 0);
}

TEST_F(ControlTest, WithMovevertNOnlyTheSideKeysSteerButLastKeyComesFromAll) {
  Control(1, "Y", "n", 4, {kUpArrow, 1, 0, 3}, {kDownArrow, 1, 180, 2}, {},
          {kRightArrow, 2, 90, 0});
  Step(ExtendedKey(kUpArrow));
  EXPECT_EQ(InfoOf(1).row, 100) << "up is not bound";
  Step(ExtendedKey(kRightArrow));
  EXPECT_EQ(InfoOf(1).col, 104);

  // Without side keys the down key is the last key, though it was not bound: SHOOT
  // finds no missile character for it.
  CREATE(2, 1, 200, 100, 0, 4, 0, "S", "S", "");
  Control(2, "Y", "N", 4, {kUpArrow, 1, 0, 3}, {kDownArrow, 1, 180, 2}, {}, {});
  // c starts as a defined character, so the 0 afterwards shows that SHOOT replaced it with the
  // last key's missile character.
  int16_t c = 1;
  const Raised raised = Catch([&] { SHOOT(10, c, 2, 0, 40, 5, "D", "D"); });
  EXPECT_EQ(raised.number, 152);
  EXPECT_EQ(raised.message, "CALL CREATE: Char.no is 0 or greater than  20");
  EXPECT_EQ(c, 0);
}

TEST_F(ControlTest, AGroupWithCharZeroMovesButKeepsPictureDirectionAndLastKey) {
  Control(1, "Y", "Y", 5, {kUpArrow, 2, 0, 3}, {}, {}, {kRightArrow, 0, 90, 0});
  Step(ExtendedKey(kUpArrow));
  Step(ExtendedKey(kRightArrow));
  const SpriteInfo info = InfoOf(1);
  EXPECT_EQ(info.col, 105);
  EXPECT_EQ(info.row, 95);
  EXPECT_EQ(info.char_no, 2);
  EXPECT_EQ(info.direction, 0);
  int16_t c = 1;
  // The up group's missile character is 3 and the right group's is 0, so c tells which of them
  // counts as the last key.
  SHOOT(10, c, 1, 0, 40, 5, "D", "D");
  EXPECT_EQ(c, 3) << "the up key is still the last key";
}

TEST_F(ControlTest, WithStepZeroABoundKeyDoesNothingVisible) {
  BindArrows(1, 0);
  const auto before = Screen();
  Step(ExtendedKey(kRightArrow));
  EXPECT_EQ(Screen(), before);
  // The right group asks for direction 90, but a step of 0 leaves the old direction in place.
  EXPECT_EQ(InfoOf(1).direction, 0);
  EXPECT_EQ(InfoOf(1).col, 100);
}

TEST_F(ControlTest, TwoSpritesWithTheirOwnKeysAndAKeyTakenOver) {
  CREATE(2, 2, 200, 100, 0, 4, 0, "S", "S", "");
  Control(1, "Y", "Y", 4, {'w', 1}, {'s', 1}, {'a', 1}, {'d', 1});
  BindArrows(2, 6);
  Step('D');  // capitals fold to the small letter's code
  Step(ExtendedKey(kLeftArrow));
  EXPECT_EQ(InfoOf(1).col, 104);
  EXPECT_EQ(InfoOf(2).col, 194);

  BindArrows(1, 3);  // takes the arrows over, and sprite 1 forgets w, a, s, d
  Step(ExtendedKey(kLeftArrow));
  Step('d');
  // 104 less the new step of 3; the d that follows no longer adds 4.
  EXPECT_EQ(InfoOf(1).col, 101);
  EXPECT_EQ(InfoOf(2).col, 194);
}

TEST_F(ControlTest, AKeyStepTakesAwayTheAutomaticSpeed) {
  MOTION(1, 40, 90, -1);
  BindArrows(1, 4);
  MOVE();
  // Bound keys alone do not stop the automatic move; the key step below does.
  EXPECT_EQ(InfoOf(1).col, 104);
  Step(ExtendedKey(kDownArrow));
  EXPECT_EQ(InfoOf(1).row, 104);
  EXPECT_EQ(InfoOf(1).speed, 0);
  Moves(3);
  EXPECT_EQ(InfoOf(1).col, 104);
  EXPECT_EQ(InfoOf(1).row, 104);
}

TEST_F(ControlTest, KeysSurviveDeleteAndSteerTheSpriteCreatedAgain) {
  BindArrows(1, 4);
  DELETE(1, 0);
  Step(ExtendedKey(kRightArrow));  // the key step of an inactive sprite moves nothing
  EXPECT_EQ(ActiveCount(1, 0), 0);
  CREATE(1, 1, 50, 50, 0, 4, 0, "S", "S", "");
  Step(ExtendedKey(kRightArrow));
  EXPECT_EQ(InfoOf(1).col, 54);
}

TEST_F(ControlTest, AKeyStepObeysTheEdgeModes) {
  // CREATE refuses column 304 in this screen mode, and a step of 4 from 300 would land there, so
  // the S edge holds the sprite at 300.
  CREATE(1, 1, 300, 100, 0, 4, 0, "S", "S", "");
  BindArrows(1, 4);
  Step(ExtendedKey(kRightArrow));
  EXPECT_EQ(InfoOf(1).col, 300);
  EXPECT_EQ(InfoOf(1).edge, "R");
}

TEST_F(ControlTest, KeysPastTheKeyTableSteerNothing) {
  BindArrows(1, 4);
  const auto before = Screen();
  Step(233);  // a one-character key whose code is past the table
  // The key was read all the same, so the unchanged screen is not due to a press left waiting.
  EXPECT_EQ(LastKeyCode, 233);
  EXPECT_EQ(Screen(), before);
}

}  // namespace
}  // namespace fs::library::testing
