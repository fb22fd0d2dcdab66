// PAUSE on the virtual clock: how long it waits and which keys it uses up.
#include <gtest/gtest.h>

#include <string>

#include "platform/errors.h"
#include "platform/keys.h"
#include "platform/timer.h"
#include "screens_fixture.h"

namespace fs::library {
namespace {

class PauseTest : public screens_testing::ScreensTest {};

TEST_F(PauseTest, WaitsTheSecondsOrForAKeyAndUsesTheKeyUp) {
  struct Case {
    int seconds;
    const char* keys;  // arriving together
    double keys_at;
    double waited;
    const char* left_waiting;
  };
  const Case cases[] = {
      {2, "", 0, 2.0, ""},      {2, "a", 0.5, 0.5, ""},
      {2, "a", 0, 0, ""},  // a key already waiting ends the wait at once
      {2, "ab", 0.5, 0.5, "b"}, {2, "a", 3.0, 2.0, "a"},  // too late: it waits for the next MOVE
      {0, "a", 1.5, 1.5, ""},   {-3, "a", 1, 1, ""},
      {0, "ab", 1, 1, ""},  // the key that ended the wait, and one more read
      {0, "abc", 1, 1, "c"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.seconds) + " \"" + c.keys + "\"");
    KeysAt(c.keys, c.keys_at);
    const double before = platform::Timer();
    PAUSE(c.seconds);
    EXPECT_NEAR(platform::Timer() - before, c.waited, 1e-3);
    backend.clock += 2000000;  // let late keys arrive
    std::string left;
    for (std::string k = platform::ReadKey(); !k.empty(); k = platform::ReadKey()) left += k;
    EXPECT_EQ(left, c.left_waiting);
  }
}

TEST_F(PauseTest, WaitingForAKeyThatNeverComesEndsAHeadlessRun) {
  EXPECT_THROW(PAUSE(0), platform::ProgramExit);
}

TEST_F(PauseTest, AnExtendedKeyEndsTheWaitAndIsUsedUpWhole) {
  ExtendedKeyAt(72, 0.25);
  const double before = platform::Timer();
  PAUSE(0);
  EXPECT_NEAR(platform::Timer() - before, 0.25, 1e-3);
  EXPECT_EQ(platform::ReadKey(), "");
}

}  // namespace
}  // namespace fs::library
