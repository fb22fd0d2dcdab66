// COLOUR and RESETCOLOURS: the checks, the colour shown at once, and the settings kept
// across the mode changes the library makes itself.
#include <gtest/gtest.h>

#include <string>

#include "platform/keys.h"
#include "platform/screen.h"
#include "screens_fixture.h"

namespace fs::library {
namespace {

using screens_testing::RaisedBy;

class ColourTest : public screens_testing::ScreensTest {
 protected:
  // A text screen in the other display mode and back, as games show their titles.
  void TextScreenAndBack() {
    ScreenMode = 2;
    KeysAt(" ");
    TEXTSCREEN(1, "Y", "");
    ASSERT_EQ(platform::CurrentMode(), 12);
  }
};

constexpr const char* kCode = "CALL COLOUR: Colour Code not between 0 to 9 or between A to F";
constexpr const char* kBlue = "CALL COLOUR: blue component not between 0 and 64";
constexpr const char* kGreen = "CALL COLOUR: green component not between 0 and 64";
constexpr const char* kRed = "CALL COLOUR: red component not between 0 and 64";

struct ColourCase {
  const char* code;
  int blue, green, red;
  const char* code_after;  // the caller's variable after the call
  int raised;
  const char* message;
};

const ColourCase kColours[] = {
    {"0", 30, 25, 40, "0", 0, ""},
    {"f", 63, 63, 63, "F", 0, ""},
    {"9", 0, 0, 63, "9", 0, ""},
    {"a", 1, 2, 3, "A", 0, ""},
    {"g", 1, 1, 1, "G", 151, kCode},
    {"10", 1, 1, 1, "10", 151, kCode},
    {"", 1, 1, 1, "", 151, kCode},
    {" 1", 1, 1, 1, " 1", 151, kCode},
    {"/", 1, 1, 1, "/", 151, kCode},
    {"1", -1, 99, 99, "1", 151, kBlue},
    {"1", 65, 1, 1, "1", 151, kBlue},
    {"1", 1, -1, 99, "1", 151, kGreen},  // green is checked before red
    {"1", 1, 1, 65, "1", 151, kRed},
    {"g", -1, -1, -1, "G", 151, kCode},
    // 64 passes the routine's own check; the palette refuses it.
    {"1", 64, 0, 0, "1", 5, ""},
    {"1", 0, 0, 64, "1", 5, ""},
};

TEST_F(ColourTest, ChecksWriteBacksAndTheColourShown) {
  for (const ColourCase& c : kColours) {
    SCOPED_TRACE(std::string("code \"") + c.code + "\" " + std::to_string(c.blue) + " " +
                 std::to_string(c.green) + " " + std::to_string(c.red));
    RESETCOLOURS();
    std::string code = c.code;
    const screens_testing::Raised raised =
        RaisedBy([&] { COLOUR(code, "name", c.blue, c.green, c.red); });
    EXPECT_EQ(raised.number, c.raised);
    EXPECT_EQ(raised.message, c.message);
    EXPECT_EQ(code, c.code_after);
    if (c.raised == 0) {
      const int attribute = code[0] <= '9' ? code[0] - '0' : code[0] - 'A' + 10;
      const long value = 65536L * c.blue + 256L * c.green + c.red;
      EXPECT_EQ(platform::GetPalette(attribute), value);
      TextScreenAndBack();  // the setting was kept
      EXPECT_EQ(platform::GetPalette(attribute), value);
    } else {
      for (int a = 0; a <= 15; ++a) {
        EXPECT_EQ(platform::GetPalette(a), platform::DefaultPalette(12, a)) << a;
      }
    }
  }
}

TEST_F(ColourTest, ARefusedComponentLeavesNoSettingBehind) {
  EXPECT_EQ(RaisedBy([] { COLOUR("1", "x", 64, 0, 0); }).number, 5);
  TextScreenAndBack();
  EXPECT_EQ(platform::GetPalette(1), platform::DefaultPalette(12, 1));
}

TEST_F(ColourTest, SettingsOutliveTheTextScreensOwnModeAndAreForgottenByReset) {
  COLOUR("A", "track", 10, 20, 30);
  COLOUR("0", "background", 5, 0, 0);
  const long chosen_a = 65536L * 10 + 256L * 20 + 30;

  // Shown in the text screen's own mode while it waits (looked at from a function-key
  // handler, which runs during the wait), and in the game's mode after it.
  long during = -1;
  int mode_during = 0;
  platform::OnKey(1, [&] {
    during = platform::GetPalette(10);
    mode_during = platform::CurrentMode();
  });
  platform::KeyEventsOn(1);
  ExtendedKeyAt(59, 0.5);  // F1
  KeysAt("q", 1.0);
  ScreenMode = 2;
  TEXTSCREEN(1, "N", "");
  platform::KeyEventsOff(1);
  EXPECT_EQ(mode_during, 13);
  EXPECT_EQ(during, chosen_a);
  EXPECT_EQ(platform::CurrentMode(), 12);
  EXPECT_EQ(platform::GetPalette(10), chosen_a);
  EXPECT_EQ(platform::GetPalette(0), 5L * 65536);

  ScreenMode = 1;  // the game's mode is the text screen's: no change back
  KeysAt("q");
  TEXTSCREEN(1, "Y", "");
  EXPECT_EQ(platform::CurrentMode(), 13);
  EXPECT_EQ(platform::GetPalette(10), chosen_a);
  // Attributes no one chose keep mode 13's own colours.
  EXPECT_EQ(platform::GetPalette(200), platform::DefaultPalette(13, 200));

  RESETCOLOURS();
  EXPECT_EQ(platform::GetPalette(10), platform::DefaultPalette(13, 10));
  ScreenMode = 2;
  KeysAt("q");
  TEXTSCREEN(1, "Y", "");
  for (int a = 0; a <= 15; ++a) {
    EXPECT_EQ(platform::GetPalette(a), platform::DefaultPalette(12, a)) << a;
  }
}

TEST_F(ColourTest, SettingsOutliveTheModeChangesOfDefineChar) {
  COLOUR("a", "alien", 40, 0, 63);
  const long chosen = 65536L * 40 + 63;
  for (int mode : {1, 2}) {
    SCOPED_TRACE(mode);
    ScreenMode = static_cast<int16_t>(mode);
    for (int r = 1; r <= 12; ++r) CharPicture[1][r] = std::string(16, 'A');
    DEFINECHAR();
    ASSERT_EQ(platform::CurrentMode(), mode == 1 ? 13 : 12);
    EXPECT_EQ(platform::GetPalette(10), chosen);
    CREATE(1, 1, 100, 100, 0, 1, 90, "S", "S", "");
    EXPECT_EQ(platform::GetPixel(105, 105), 10);  // the character is drawn in code A
  }
}

}  // namespace
}  // namespace fs::library
