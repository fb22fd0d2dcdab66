// The step tables: rounded running sums, so that any run of steps adds up exactly.
#include <numeric>
#include <vector>

#include "library/internal.h"
#include "library/library_fixture.h"
#include "library/tables.h"

namespace fs::library::testing {
namespace {

struct StepCase {
  int direction, pixels;
  std::vector<int> first_cols, first_rows;  // entries 1.. as far as given
  int col_sum, row_sum;                     // entries 1..40
};

const StepCase kSteps[] = {
    {90, 5, std::vector<int>(40, 5), std::vector<int>(40, 0), 200, 0},
    {0, 4, std::vector<int>(40, 0), std::vector<int>(40, -4), 0, -160},
    {45, 1, {1, 0, 1, 1, 1, 0, 1, 1, 0, 1}, {-1, 0, -1, -1, -1, 0, -1, -1, 0, -1}, 28, -28},
    // The kit's degree factor is not exactly pi / 180: straight down drifts a little to the left.
    {180, 607, {}, {}, -7, 24280},
};

class StepTableTest : public LibraryTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(StepTableTest, EntriesAndSums) {
  const StepCase& c = GetParam();
  detail::BuildStepTables(7, c.direction, c.pixels);
  const detail::StepTable& steps = detail::tables.Steps[7];
  int col_sum = 0, row_sum = 0;
  for (int i = 1; i <= detail::kSteps; ++i) {
    col_sum += steps[i].Col;
    row_sum += steps[i].Row;
    if (static_cast<size_t>(i) <= c.first_cols.size()) {
      EXPECT_EQ(steps[i].Col, c.first_cols[static_cast<size_t>(i - 1)]) << "entry " << i;
      EXPECT_EQ(steps[i].Row, c.first_rows[static_cast<size_t>(i - 1)]) << "entry " << i;
    }
  }
  EXPECT_EQ(col_sum, c.col_sum);
  EXPECT_EQ(row_sum, c.row_sum);
}

INSTANTIATE_TEST_SUITE_P(Examples, StepTableTest, ::testing::ValuesIn(kSteps));

// Tables are built again and again for the same direction and step: each build must give
// that pair's table, whatever was built, overwritten or refused in between.
TEST_F(LibraryTest, EveryBuildGivesItsOwnPairsTable) {
  auto expect_straight_right = [](int s, int pixels) {
    const detail::StepTable& steps = detail::tables.Steps[s];
    for (int i = 1; i <= detail::kSteps; ++i) {
      ASSERT_EQ(steps[i].Col, pixels) << pixels << " pixels, entry " << i;
      ASSERT_EQ(steps[i].Row, 0) << pixels << " pixels, entry " << i;
    }
  };
  // More pairs than any few kept, each built twice, into two sprites.
  for (int round = 0; round < 2; ++round) {
    for (int pixels = 1; pixels <= 20; ++pixels) {
      detail::BuildStepTables(1 + round, 90, pixels);
      expect_straight_right(1 + round, pixels);
    }
  }
  // A key step overwrites a sprite's first entry; the next sprite's table is the built one.
  detail::BuildStepTables(3, 90, 7);
  detail::tables.Steps[3][1] = {-2, 3};
  detail::BuildStepTables(4, 90, 7);
  expect_straight_right(4, 7);
  // A step too long for 16 bits is refused every time.
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(Catch([] { detail::BuildStepTables(5, 90, 40000); }).number, platform::kOverflow);
  }
}

// Seen from the screen: 40 steps of a sprite at 45 degrees, 1 pixel a step, go 28 right
// and 28 up, using the entries from 39 down to 1 and then 40.
TEST_F(LibraryTest, FortyStepsMoveByTheRoundedDisplacement) {
  DefineThreeChars();
  CREATE(1, 1, 100, 100, 40, 1, 45, "S", "S", "");
  const detail::StepTable& steps = detail::tables.Steps[1];
  std::vector<int> col_steps;
  int col = 100;
  for (int i = 0; i < 40; ++i) {
    MOVE();
    const SpriteInfo info = InfoOf(1);
    col_steps.push_back(info.col - col);
    col = info.col;
  }
  EXPECT_EQ(InfoOf(1).col, 128);
  EXPECT_EQ(InfoOf(1).row, 72);
  for (int n = 0; n < 39; ++n) EXPECT_EQ(col_steps[static_cast<size_t>(n)], steps[39 - n].Col);
  EXPECT_EQ(col_steps[39], steps[40].Col);
}

}  // namespace
}  // namespace fs::library::testing
