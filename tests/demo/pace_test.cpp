// The pace of the games on the program's clock: a frame lasts at least 1/60 s, or the
// reference PC's time for its work, and 20 counts of 1 microsecond more for every unit of
// the slowdown factor.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "demo/games.h"
#include "kit/error_handler.h"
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

TEST_F(DemoTest, AWatcherSeesEveryMoveAndItsCallsCostTheFrameNothing) {
  library::ScreenMode = 1;
  library::SlowdownFactor = 0;
  int watched = 0;
  library::WatchFrames([&] {
    ++watched;
    int count = 0;
    for (int i = 0; i < 20; ++i) library::ACTIVE(1, 90, count);  // 40 ms on the reference PC
  });
  library::MOVE();
  const double start = platform::Timer();
  for (int i = 0; i < 100; ++i) library::MOVE();
  EXPECT_NEAR(platform::Timer() - start, 100 / 60.0, 0.06);
  EXPECT_EQ(watched, 101);
  library::WatchFrames(nullptr);
  library::MOVE();
  EXPECT_EQ(watched, 101);
}

// The first alien of level 1 lands after 26 steps of 139 frames, a few minutes at factor
// 0; each unit of the factor adds 20 microseconds to every one of those frames.
class LandingPaceTest : public DemoTest {
 protected:
  // The seconds from the first frame to the landing, and the frames; on a machine of its
  // own, each run from the clock's start.
  std::pair<double, int> Landing(int16_t slowdown) {
    platform::HeadlessBackend backend;
    platform::Machine machine{backend};
    library::StartUp();
    kit::InstallGameErrorHandler("fsdemo");
    library::SlowdownFactor = slowdown;
    int frames = 0;
    double first = 0, last = 0;
    library::WatchFrames([&] {
      library::DELETE(4, 0);  // no bombs: the cannon survives until the landing
      last = platform::Timer();
      if (++frames == 1) first = last;
      if (frames > 5000) throw platform::ProgramExit{99};
    });
    machine.PushKey(' ');
    const RunEnd end = Run(AlienInvaders);
    EXPECT_EQ(end.status, 0);  // waiting at the loss screen
    EXPECT_EQ(ScreenRowTrimmed(10), "        We landed - you lose!");
    return {last - first, frames};
  }
};

TEST_F(LandingPaceTest, TheFirstAlienLandsAfterTheSameFramesAtEveryFactor) {
  const auto [plain, frames] = Landing(0);
  EXPECT_EQ(frames, 26 * 139);
  EXPECT_GT(plain, 180.0);
  EXPECT_LT(plain, 420.0);
  const auto [slowed, slowed_frames] = Landing(1000);
  EXPECT_EQ(slowed_frames, frames);
  EXPECT_NEAR(slowed - plain, (frames - 1) * 0.020, 0.06);  // Timer may tick in 1/18.2 s
}

// How long a cannon that is never moved lives after the title key at the default pace:
// the median of 12 seeds must leave a person time to see the first bomb and step aside,
// and a game must not crawl.
struct IdleCase {
  const char* name;
  void (*game)();
  double least, most;  // seconds
};

class IdleCannonTest : public DemoTest, public ::testing::WithParamInterface<IdleCase> {};

TEST_P(IdleCannonTest, LivesLongEnoughToDodgeTheFirstBomb) {
  const IdleCase c = GetParam();
  std::vector<double> lives;
  for (int seed = 1; seed <= 12; ++seed) {
    library::StartUp();
    kit::InstallGameErrorHandler("fsdemo");
    platform::Seed(seed);
    Type(" ");
    const double start = platform::Timer();
    const RunEnd end = Run(c.game);
    ASSERT_EQ(end.status, 0);  // waiting at the loss screen
    EXPECT_NE(end.screen.find("you"), std::string::npos) << end.screen;
    lives.push_back(platform::Timer() - start);
  }
  std::sort(lives.begin(), lives.end());
  const double median = (lives[5] + lives[6]) / 2;
  EXPECT_GE(median, c.least);
  EXPECT_LE(median, c.most);
}

INSTANTIATE_TEST_SUITE_P(Games, IdleCannonTest,
                         ::testing::Values(IdleCase{"AlienInvaders", AlienInvaders, 2.0, 6.0},
                                           IdleCase{"AlienInvaders57", AlienInvaders57, 2.0, 6.0}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
}  // namespace fs::demo::testing
