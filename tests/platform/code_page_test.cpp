// Keyboard text as the PC's characters.
#include "platform/code_page.h"

#include <gtest/gtest.h>

#include <map>

namespace fs::platform {
namespace {

TEST(CodePage, EveryCharacterOfTheCodePageHasOneUnicodeCharacter) {
  std::map<int, int> found;  // code page character -> how many Unicode characters give it
  for (char32_t c = 0; c < 0x10000; ++c) {
    if (const uint8_t pc = Cp437FromUnicode(c); pc != 0) ++found[pc];
  }
  for (int pc = 1; pc < 256; ++pc) {
    const int expected = pc < 32 || pc == 127 ? 0 : pc == 225 || pc == 230 ? 2 : 1;
    EXPECT_EQ(found[pc], expected) << pc;
  }
}

TEST(CodePage, Utf8TextKeepsWhatTheCodePageHas) {
  const struct {
    const char* utf8;
    std::string cp437;
  } cases[] = {
      {"L\xc3\xa9vesque", "L\x82vesque"},
      {"Montr\xc3\xa9"
       "al \xc3\x87\xc3\xa0 \xc3\xb1 \xc2\xbd \xe2\x96\x91",
       "Montr\x82"
       "al \x80\x85 \xa4 "
       "\xab \xb0"},
      {"\xf0\x9f\x98\x80x\xe2\x82\xac", "x"},  // an emoji and the euro sign have no place
      {"a\tb\x7f", "ab"},                      // control characters are not typed as text
      {"\xc3", ""},                            // cut short
      {"\xc3(\xa9z\xc0\xaf", "(z"},            // malformed bytes are skipped
  };
  for (const auto& c : cases) EXPECT_EQ(Cp437FromUtf8(c.utf8), c.cp437) << c.utf8;
}

}  // namespace
}  // namespace fs::platform
