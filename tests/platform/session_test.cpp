// What the host session gives every backend: the run's time limit on the program's clock.
#include "platform/host/session.h"

#include <gtest/gtest.h>

#include <limits>

namespace fs::platform {
namespace {

TEST(TimeLimitMicros, RoundsToTheMicrosecondAndSaturates) {
  // Far beyond any run, yet a wait can be added to it without overflow.
  constexpr int64_t kFarEnd = std::numeric_limits<int64_t>::max() / 4;
  struct Case {
    double seconds;
    int64_t micros;
  } cases[] = {
      {0, 0},         {-1, 0},          {1e-9, 1},        {0.0000015, 2},
      {2.5, 2500000}, {600, 600000000}, {1e300, kFarEnd}, {static_cast<double>(kFarEnd), kFarEnd},
  };
  for (const Case& c : cases) EXPECT_EQ(TimeLimitMicros(c.seconds), c.micros) << c.seconds;
}

}  // namespace
}  // namespace fs::platform
