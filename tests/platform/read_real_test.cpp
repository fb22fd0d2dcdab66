// Numbers in key scripts and options: what from_chars would read, and nothing else.
#include "platform/host/read_real.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace fs::platform {
namespace {

TEST(ReadReal, ReadsWholeNumbersOnly) {
  struct Case {
    const char* text;
    std::optional<double> value;
  };
  const Case cases[] = {
      {"2", 2.0},
      {"0.25", 0.25},
      {".5", 0.5},
      {"5.", 5.0},
      {"1e3", 1000.0},
      {"-1.5", -1.5},
      {"1e-6", 1e-6},
      {"", std::nullopt},
      {" 2", std::nullopt},  // from_chars takes no blanks
      {"2 ", std::nullopt},
      {"+2", std::nullopt},
      {"0x10", std::nullopt},
      {"1e", std::nullopt},
      {"2s", std::nullopt},
      {"1e400", std::nullopt},
      {"1e-400", std::nullopt},  // out of range, not 0
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadReal(c.text), c.value) << '"' << c.text << '"';
  }
  EXPECT_TRUE(std::isinf(*ReadReal("inf")));  // the callers refuse it for not being finite
}

}  // namespace
}  // namespace fs::platform
