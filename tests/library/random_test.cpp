// RANDOM: every whole number between the bounds, given in either order.
#include <map>

#include "library/library_fixture.h"
#include "platform/timer.h"

namespace fs::library::testing {
namespace {

// Draws many numbers from RANDOM under a fixed seed and tallies them in a map, whose sorted keys
// then show the range reached and whether any value is missing.
struct BoundsCase {
  int low, high;
  int least, most;
};

class RandomTest : public LibraryTest, public ::testing::WithParamInterface<BoundsCase> {};

TEST_P(RandomTest, GivesEveryNumberBetweenTheBoundsAndNoOther) {
  const BoundsCase& c = GetParam();
  platform::Seed(7);
  std::map<int, int> counts;
  // The draws grow with the range to keep the expected tally at 400 a value: bounds 1 and 4 give
  // 1600 draws.
  const int draws = 400 * (c.most - c.least + 1);
  for (int i = 0; i < draws; ++i) {
    int16_t r = 0;
    RANDOM(c.low, c.high, r);
    ++counts[r];
  }
  EXPECT_EQ(counts.begin()->first, c.least);
  EXPECT_EQ(counts.rbegin()->first, c.most);
  // With both ends already checked, a full count of distinct values rules out gaps.
  EXPECT_EQ(static_cast<int>(counts.size()), c.most - c.least + 1);
  for (const auto& [value, n] : counts) EXPECT_GT(n, 250) << value << " is drawn too rarely";
}

INSTANTIATE_TEST_SUITE_P(Bounds, RandomTest,
                         ::testing::Values(BoundsCase{1, 4, 1, 4}, BoundsCase{4, 1, 1, 4},
                                           BoundsCase{5, 5, 5, 5}, BoundsCase{-3, 2, -3, 2},
                                           BoundsCase{2, -3, -3, 2}));

}  // namespace
}  // namespace fs::library::testing
