// The program's clock of the window and the page on a wall clock the test moves.
#include "platform/host/program_clock.h"

#include <gtest/gtest.h>

#include <vector>

namespace fs::platform {
namespace {

class NoKeys : public KeySink {
 public:
  bool PushKey(uint16_t /*code*/) override { return false; }
  bool HasKey() const override { return false; }
};

// A wall clock that moves only when the clock sleeps, by what it asks (or `late` more), or
// when the test makes the program busy.
class FakeHost : public ProgramClock::Host {
 public:
  int64_t WallMicros() const override { return wall; }
  void Poll(KeySink& /*keys*/) override {}
  void Sleep(int64_t micros, bool /*wake_on_key*/) override {
    sleeps.push_back(micros);
    wall += micros + late;
  }
  int64_t wall = 0;
  int64_t late = 0;
  std::vector<int64_t> sleeps;
};

struct ClockTest : ::testing::Test {
  FakeHost host;
  ProgramClock clock;
  HostSession session{{}, "", 0, false};
  NoKeys keys;
};

TEST_F(ClockTest, AWaitSleepsOnceToItsEndAndTheClockStopsThere) {
  host.late = 300;  // a sleep that overslept
  clock.Wait(host, session, 16667, false, keys, 0);
  EXPECT_EQ(host.sleeps, std::vector<int64_t>({16667}));
  EXPECT_EQ(clock.now(), 16667) << "the end of the wait, not the moment of waking";
}

TEST_F(ClockTest, AWaitThatEndsWithinAMillisecondDoesNotSleep) {
  host.wall = 10000;
  clock.MoveTo(10000);
  for (const int64_t until : {10140, 11000}) {
    clock.Wait(host, session, until, false, keys, 0);
    EXPECT_EQ(clock.now(), until);
  }
  EXPECT_TRUE(host.sleeps.empty());
  // Ahead of the wall by a millisecond at the most: the next wait sleeps the rest.
  clock.Wait(host, session, 12000, false, keys, 0);
  EXPECT_EQ(host.sleeps, std::vector<int64_t>({2000}));
}

TEST_F(ClockTest, OnlyTimeLostBeyondAQuarterSecondIsForgiven) {
  const struct {
    int64_t busy;   // wall time the program spent before its first wait of 10 ms
    int64_t slept;  // what the next wait, of 16 ms, sleeps
  } cases[] = {{200000, -1}, {1000000, 16000}};
  for (const auto& c : cases) {
    FakeHost busy_host;
    ProgramClock busy_clock;
    busy_host.wall = c.busy;
    busy_clock.Wait(busy_host, session, 10000, false, keys, 0);
    busy_clock.Wait(busy_host, session, 26000, false, keys, 0);
    EXPECT_EQ(busy_clock.now(), 26000);
    // Behind by less: the clock catches up without sleeping.
    EXPECT_EQ(busy_host.sleeps,
              c.slept < 0 ? std::vector<int64_t>{} : std::vector<int64_t>{c.slept})
        << c.busy;
  }
}

}  // namespace
}  // namespace fs::platform
