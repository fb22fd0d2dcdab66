// The pace of the games on the program's clock: a frame lasts 1/60 s with
// slowdown 0, and 20 counts of 1 microsecond more for every unit of the
// slowdown factor.
#include <gtest/gtest.h>

#include <functional>

#include "demo/games.h"
#include "library/routines.h"
#include "library/shared_state.h"
#include "platform/errors.h"
#include "platform/timer.h"
#include "tests/demo/demo_fixture.h"

namespace fs::demo::testing {
namespace {

struct PaceCase {
  int16_t slowdown;
  double frame_seconds;
};

class MovePaceTest : public DemoTest, public ::testing::WithParamInterface<PaceCase> {};

TEST_P(MovePaceTest, AFrameLastsTheReferenceTimePlusTheSlowdown) {
  const PaceCase c = GetParam();
  library::ScreenMode = 1;
  library::SlowdownFactor = c.slowdown;
  library::MOVE();  // the first frame ends the time spent before it
  constexpr int kFrames = 1000;
  const double start = platform::Timer();
  for (int i = 0; i < kFrames; ++i) library::MOVE();
  const double elapsed = platform::Timer() - start;
  EXPECT_NEAR(elapsed, kFrames * c.frame_seconds,
              0.06);  // Timer may tick in 1/18.2 s
}

INSTANTIATE_TEST_SUITE_P(Factors, MovePaceTest,
                         ::testing::Values(PaceCase{0, 1 / 60.0}, PaceCase{100, 1 / 60.0 + 0.002},
                                           PaceCase{-3, 1 / 60.0},  // no delay
                                           PaceCase{5000, 1 / 60.0 + 0.100}));

// The first alien of level 1 lands after 26 steps of 139 frames: about a
// minute at factor 0.
class LandingPaceTest : public DemoTest, public ::testing::WithParamInterface<PaceCase> {
 protected:
  void TearDown() override {
    library::WatchFrames(nullptr);
    DemoTest::TearDown();
  }
};

TEST_P(LandingPaceTest, FirstLevelOneAlienLandsOnTime) {
  const PaceCase c = GetParam();
  library::SlowdownFactor = c.slowdown;
  int frames = 0;
  double first = 0;
  double last = 0;
  library::WatchFrames([&] {
    library::DELETE(4, 0);  // no bombs: the cannon survives until the landing
    last = platform::Timer();
    if (++frames == 1) first = last;
    if (frames > 5000) throw platform::ProgramExit{99};
  });
  Type(" ");
  const RunEnd end = Run(AlienInvaders);
  ASSERT_EQ(end.status, 0);  // waiting at the loss screen
  EXPECT_EQ(ScreenRowTrimmed(10), "        We landed - you lose!");
  EXPECT_EQ(frames, 26 * 139);
  EXPECT_NEAR(last - first, (frames - 1) * c.frame_seconds, 0.06);
}

INSTANTIATE_TEST_SUITE_P(Factors, LandingPaceTest,
                         ::testing::Values(PaceCase{0, 1 / 60.0},  // 60.2 s
                                           PaceCase{100, 1 / 60.0 + 0.002}));

}  // namespace
}  // namespace fs::demo::testing
