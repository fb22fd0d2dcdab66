#include "platform/upper_case.h"

#include <gtest/gtest.h>

#include <string>

namespace fs::platform {
namespace {

// Only a to z change: the characters beside them in ASCII and every byte above 127 stay,
// whatever the locale.
TEST(UpperCaseTest, ChangesOnlyTheLettersAToZ) {
  const std::string text = "`az{@AZ[ 09\xe9\xff";
  const std::string upper = "`AZ{@AZ[ 09\xe9\xff";
  EXPECT_EQ(UpperCase(text), upper);
  std::string in_place = text;
  UpperCaseInPlace(in_place);
  EXPECT_EQ(in_place, upper);
  static_assert(UpperCase('q') == 'Q' && UpperCase('\xe9') == '\xe9');
}

}  // namespace
}  // namespace fs::platform
