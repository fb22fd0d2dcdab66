// TEXTSCREEN: the checks, the lines shown, the key wait, the write-backs, the emptied
// lines and the game's display mode afterwards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/errors.h"
#include "platform/keys.h"
#include "platform/screen.h"
#include "platform/text.h"
#include "platform/timer.h"
#include "screens_fixture.h"

namespace fs::library {
namespace {

using screens_testing::RaisedBy;

// Every test here runs with the game in mode 2. That is also the mode TEXTSCREEN(2, ...) shows its
// text in, so the rows can still be read back after the call; the tests that need another game
// mode set ScreenMode themselves.
class TextScreenTest : public screens_testing::ScreensTest {
 protected:
  void SetUp() override {
    screens_testing::ScreensTest::SetUp();
    ScreenMode = 2;
  }
};

constexpr int kUp = 72;    // 'H' as a character
constexpr int kLeft = 75;  // 'K'

struct KeyCase {
  const char* allowed;
  std::vector<int> presses;  // character codes; negative: an extended key's scan code
  std::string taken;
  const char* left_waiting;
};

// In the first case z, the up arrow and 9 are read and dropped, X is taken, and nothing is left.
// The result is a capital whichever case the list or the press has. In the YN case y ends the wait
// at once, so n must still be waiting afterwards.
const KeyCase kKeyCases[] = {
    {"1234568x", {'z', -kUp, '9', 'X'}, "X", ""},
    {"1234568x", {'x'}, "X", ""},
    {"YN", {'y', 'n'}, "Y", "n"},
    {"", {'a'}, "A", ""},
    {"", {-kUp}, std::string("\0H", 2), ""},  // any key, an arrow too
    // An arrow's scan code is a letter's code: the whole key text is compared.
    {"H", {-kUp, 'h'}, "H", ""},
    {"hk", {-kLeft, -kUp, 'k'}, "K", ""},
    {"1", {'!', '1', '2'}, "1", "2"},
};

TEST_F(TextScreenTest, WaitsForOneOfTheAllowedKeysAndHandsItBack) {
  for (const KeyCase& c : kKeyCases) {
    SCOPED_TRACE(std::string("allowed \"") + c.allowed + "\"");
    // The presses are all queued before the call, because TEXTSCREEN does not return until it has
    // read a key it accepts. A negative entry is turned back into its positive scan code here.
    for (int press : c.presses) {
      if (press < 0) {
        ExtendedKeyAt(-press, 0.1);
      } else {
        backend.Key(static_cast<uint16_t>(press), backend.clock + 100000);
      }
    }
    std::string keys = c.allowed;
    TEXTSCREEN(2, "N", keys);
    EXPECT_EQ(keys, c.taken);
    std::string left;
    // Reading until ReadKey gives an empty text collects what TEXTSCREEN left, and it also empties
    // the queue so that no key leaks into the next case.
    for (std::string k = platform::ReadKey(); !k.empty(); k = platform::ReadKey()) left += k;
    EXPECT_EQ(left, c.left_waiting);
  }
}

// None of a, b and c matches Q, so the wait goes on after the last key, and the headless run ends
// it by throwing ProgramExit.
TEST_F(TextScreenTest, WithoutAnAllowedKeyItWaitsOnAndTheHeadlessRunEnds) {
  KeysAt("abc");
  EXPECT_THROW(TEXTSCREEN(2, "N", "Q"), platform::ProgramExit);
}

TEST_F(TextScreenTest, ChecksComeFirstAndStopTheCall) {
  struct Case {
    int mode;
    const char* clear;
    const char* clear_after;
    const char* message;
  };
  // The third case has both arguments wrong: the mode message wins, yet clear already comes back
  // as a capital. "yes" fails because the whole text is compared, not its first letter.
  const Case cases[] = {
      {3, "Y", "Y", "CALL TEXTSCREEN: Screen Mode is not 1 or 2 "},
      {0, "Y", "Y", "CALL TEXTSCREEN: Screen Mode is not 1 or 2 "},
      {3, "x", "X", "CALL TEXTSCREEN: Screen Mode is not 1 or 2 "},
      {1, "x", "X", "CALL TEXTSCREEN: Clear screen is not Y or N "},
      {2, "", "", "CALL TEXTSCREEN: Clear screen is not Y or N "},
      {2, "yes", "YES", "CALL TEXTSCREEN: Clear screen is not Y or N "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.mode) + " \"" + c.clear + "\"");
    TextLines[1] = "MENU";
    KeysAt("k");
    std::string clear = c.clear;
    // A completed call would hand this back as "K". The small k shows that a refused call never
    // got as far as the key wait.
    std::string keys = "k";
    const screens_testing::Raised raised = RaisedBy([&] { TEXTSCREEN(c.mode, clear, keys); });
    EXPECT_EQ(raised.number, 160);
    EXPECT_EQ(raised.message, c.message);
    EXPECT_EQ(clear, c.clear_after);
    EXPECT_EQ(keys, "k");
    EXPECT_EQ(TextLines[1], "MENU");  // nothing after the checks was done
    EXPECT_EQ(platform::ReadKey(), "k");
  }
}

TEST_F(TextScreenTest, ShowsLinesOneToTwentyFiveCutToEightyAndEmptiesAllOfThem) {
  TextLines[0] = "LINE ZERO";
  TextLines[1] = "FUNSPRITE";
  TextLines[3] = "  1  Alien Invaders";
  // 83 characters: the three Z must be dropped, not carried over to row 5.
  TextLines[4] = std::string(80, 'A') + "ZZZ";
  TextLines[25] = "Press a key";
  TextLines[26] = "LINE 26";
  TextLines[30] = "LINE 30";
  std::string clear = "y";
  KeysAt("1");
  TEXTSCREEN(2, clear, "");
  EXPECT_EQ(clear, "Y");

  // The game's mode is the text screen's, so the text is still there to read.
  EXPECT_EQ(TextAt(1, 1, 10), "FUNSPRITE ");
  EXPECT_EQ(RowText(2), std::string(80, ' '));
  EXPECT_EQ(TextAt(3, 1, 20), "  1  Alien Invaders ");
  EXPECT_EQ(RowText(4), std::string(80, 'A'));
  EXPECT_EQ(RowText(5), std::string(80, ' '));  // the cut-off end shows nowhere
  EXPECT_EQ(TextAt(25, 1, 12), "Press a key ");
  for (int row = 26; row <= 30; ++row) EXPECT_EQ(RowText(row), std::string(80, ' ')) << row;

  // Entries 0 and 26 to 30 are emptied as well, although they were never shown.
  for (int n = 0; n <= 30; ++n) EXPECT_EQ(TextLines[n], "") << n;
}

// The small screen has 25 rows: line 25 ends on its last row, so the screen scrolls up
// one row and line 1 is lost.
TEST_F(TextScreenTest, LineTwentyFiveOnTheSmallScreenScrollsLineOneAway) {
  // The game's mode matches the small screen here, so the scrolled picture stays readable after
  // the call.
  ScreenMode = 1;
  TextLines[1] = "FIRST";
  TextLines[2] = "SECOND";
  TextLines[25] = "LAST";
  KeysAt("1");
  TEXTSCREEN(1, "Y", "");
  EXPECT_EQ(TextAt(1, 1, 6), "SECOND");
  EXPECT_EQ(TextAt(24, 1, 4), "LAST");
  EXPECT_EQ(RowText(25), std::string(40, ' '));
  for (int row = 1; row <= 25; ++row) EXPECT_NE(TextAt(row, 1, 5), "FIRST") << row;
}

TEST_F(TextScreenTest, ClearScreenNKeepsThePictureAndEmptyLinesKeepWhatWasThere) {
  // This text and the pixel stand for an older picture. Only TextLines[1] is filled, so row 2 must
  // keep its old text when the screen is not cleared.
  platform::Locate(2, 1);
  platform::Print("OLD SECOND ROW");
  platform::SetPixel(300, 300, 4);
  TextLines[1] = "NEW";
  std::string clear = "n";
  KeysAt("y");
  std::string keys = "YN";
  TEXTSCREEN(2, clear, keys);
  EXPECT_EQ(clear, "N");
  EXPECT_EQ(keys, "Y");
  EXPECT_EQ(TextAt(1, 1, 4), "NEW ");
  EXPECT_EQ(TextAt(2, 1, 14), "OLD SECOND ROW");
  EXPECT_EQ(platform::GetPixel(300, 300), 4);

  // The first call emptied TextLines, so this one prints nothing: a blank row 2 and pixel 0 can
  // only come from the clearing.
  KeysAt("y");
  TEXTSCREEN(2, "Y", "");
  EXPECT_EQ(TextAt(2, 1, 14), std::string(14, ' '));
  EXPECT_EQ(platform::GetPixel(300, 300), 0);
}

TEST_F(TextScreenTest, ShowsInItsOwnModeAndPutsTheGamesModeBack) {
  struct Case {
    int game_mode;    // ScreenMode
    int screen_mode;  // TEXTSCREEN's Screen Mode
    int shown_in;
    int after;
  };
  // Screen Mode 2 is shown in display mode 12 and 1 in 13. With a game mode of 1 or 2 the display
  // ends in that game's mode, whatever was shown in between.
  const Case cases[] = {
      {1, 2, 12, 13}, {2, 1, 13, 12}, {1, 1, 13, 13},
      {2, 2, 12, 12}, {0, 1, 13, 13},  // a game that set no mode gets none back
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.game_mode) + " " + std::to_string(c.screen_mode));
    ScreenMode = static_cast<int16_t>(c.game_mode);
    int shown_in = 0;
    std::string shown_text;
    TextLines[2] = "HELLO";
    // Mode and text are noted during the key wait, since a change back to the game's mode would
    // lose them.
    LookWhileWaiting(
        [&] {
          shown_in = platform::CurrentMode();
          shown_text = TextAt(2, 1, 5);
        },
        "x");
    TEXTSCREEN(c.screen_mode, "Y", "");
    EXPECT_EQ(shown_in, c.shown_in);
    EXPECT_EQ(shown_text, "HELLO");
    EXPECT_EQ(platform::CurrentMode(), c.after);
  }
}

TEST_F(TextScreenTest, ATunePlaysOnWhileTheScreenWaits) {
  MusicSwitch = "Y";
  MUSIC("S", "L64", "T255", "O4", "GABCDEF");
  const double before = platform::Timer();
  // The key comes after 2 seconds and must end the wait by itself, within 0.01 s. By then the
  // queue is empty and the notes heard end with the full GABCDEF, so the music was served during
  // the wait.
  KeysAt("x", 2.0);
  TEXTSCREEN(2, "Y", "");
  EXPECT_NEAR(platform::Timer() - before, 2.0, 0.01);
  EXPECT_EQ(MusicQueue, "");
  EXPECT_EQ(NotesHeard(4), "GABCDGABCDEF");
}

}  // namespace
}  // namespace fs::library
