// SHOOT: missiles from keyboard-steered shooters and at targets.
#include <string>

#include "library/library_fixture.h"
#include "platform/screen.h"

namespace fs::library::testing {
namespace {

// Fires missiles with SHOOT and reads them back through INFO, ACTIVE and the screen. The shooter
// must exist before SHOOT is called, since the missile starts at its position. A keyboard-steered
// shooter passes its last key's direction and character on to the missile, while other shooters
// aim at a target sprite.
class ShootTest : public LibraryTest {
 protected:
  void SetUp() override { DefineThreeChars(); }
};

TEST_F(ShootTest, ACannonFiresAlongItsLastKeyWithTheKeysMissile) {
  CREATE(1, 1, 150, 170, 0, 4, 0, "S", "S", "");
  Control(1, "Y", "Y", 4, {kUpArrow, 1, 0, 3}, {}, {kLeftArrow, 1, 270, 2}, {});
  Press(ExtendedKey(kUpArrow));
  MOVE();
  const SpriteInfo cannon = InfoOf(1);
  // Passed as variables because SHOOT writes back: the character 1 gives way to the up key's 3,
  // and the edge texts come back in capitals.
  int16_t c = 1;
  std::string horiz = "d", vert = "d";
  SHOOT(10, c, 1, 0, 40, 5, horiz, vert);
  EXPECT_EQ(c, 3);
  EXPECT_EQ(horiz, "D");
  EXPECT_EQ(vert, "D");
  const SpriteInfo missile = InfoOf(10);
  EXPECT_EQ(missile.col, cannon.col);
  EXPECT_EQ(missile.row, cannon.row);
  EXPECT_EQ(missile.direction, 0);
  EXPECT_EQ(missile.char_no, 3);
  EXPECT_EQ(missile.speed, 40);
  EXPECT_EQ(missile.pixelspermove, 5);

  MOVE();
  EXPECT_EQ(InfoOf(10).row, cannon.row - 5);
  int moves = 1;
  while (ActiveCount(10, 0) == 1 && moves < 100) {
    MOVE();
    ++moves;
  }
  // From row 170, for example, 33 moves of 5 pixels leave row 5 and the 34th reaches 0: 169 / 5 +
  // 1 = 34.
  EXPECT_EQ(moves, (cannon.row - 1) / 5 + 1) << "deleted on reaching the top limit";
  EXPECT_EQ(CountColour(9), 0);
}

struct AimCase {
  int target_col, target_row;
  int direction;
};

class AimTest : public ShootTest, public ::testing::WithParamInterface<AimCase> {};

TEST_P(AimTest, AnEnemyFiresStraightAtItsTarget) {
  CREATE(20, 2, 100, 50, 0, 0, 0, "S", "S", "");
  CREATE(1, 1, GetParam().target_col, GetParam().target_row, 0, 0, 0, "S", "S", "");
  SHOOT(30, 3, 20, 1, 10, 2, "S", "S");
  EXPECT_EQ(InfoOf(30).direction, GetParam().direction);
  EXPECT_EQ(InfoOf(30).col, 100);
  EXPECT_EQ(InfoOf(30).row, 50);
}

// Directions run clockwise from the shooter at column 100, row 50. Straight up is reported as 360,
// not 0; 40 right and 40 up gives 45.
INSTANTIATE_TEST_SUITE_P(Targets, AimTest,
                         ::testing::Values(AimCase{100, 150, 180}, AimCase{200, 50, 90},
                                           AimCase{100, 10, 360}, AimCase{20, 50, 270},
                                           AimCase{140, 10, 45}));

TEST_F(ShootTest, FiringTheSameMissileAgainStartsItAfreshAtTheShooter) {
  CREATE(20, 2, 100, 50, 0, 0, 0, "S", "S", "");
  CREATE(1, 1, 100, 150, 0, 0, 0, "S", "S", "");
  SHOOT(30, 3, 20, 1, 40, 2, "D", "D");
  const auto fired = Screen();
  Moves(10);
  SHOOT(30, 3, 20, 1, 40, 2, "D", "D");
  EXPECT_EQ(Screen(), fired);
  EXPECT_EQ(InfoOf(30).row, 50);
  // Shooter, target and one missile: the second shot reuses sprite 30.
  EXPECT_EQ(ActiveCount(1, 90), 3);
}

}  // namespace
}  // namespace fs::library::testing
