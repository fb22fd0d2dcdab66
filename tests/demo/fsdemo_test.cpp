// fsdemo run headless as a user runs it: a key script through the introduction,
// the slowdown question and the menu.
#include "demo/fsdemo.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "library/shared_state.h"
#include "platform/screen.h"
#include "tests/demo/demo_fixture.h"
#include "tests/demo/screen_text.h"
#include "tests/library/sprite_info.h"

namespace fs::demo::testing {
namespace {

constexpr const char* kPrompt = "                               SLOWDOWN FACTOR (1 TO 3000) : ? ";
// Four keys for the four waits of the introduction, each of another kind.
constexpr const char* kIntro = "a{Space}{Left}7";

RunEnd RunFsdemo(const std::string& keys, const std::function<void(RunEnd&)>& at_end = nullptr) {
  return RunHeadless(FsdemoMain, FsdemoInfo(), keys, at_end);
}

TEST(FsdemoTest, FirstIntroductionScreenWaitsForAKey) {
  std::string row3, row4, row7, row15, row16;
  const RunEnd end = RunFsdemo("", [&](RunEnd&) {
    row3 = ScreenRow(3);
    row4 = ScreenRow(4);
    row7 = ScreenRowTrimmed(7);
    row15 = ScreenRow(15);
    row16 = ScreenRowTrimmed(16);
  });
  EXPECT_FALSE(end.returned);
  EXPECT_EQ(end.width, 640);
  EXPECT_EQ(row3.substr(0, 43), std::string(19, ' ') + "FUNSPRITE Demonstration.");
  EXPECT_EQ(row4.substr(0, 42), std::string(19, ' ') + std::string(23, '-'));
  EXPECT_EQ(row7, "                Welcome to a demonstration of FUNSPRITE.");
  EXPECT_EQ(row15, std::string(80, ' '));
  EXPECT_EQ(row16, "");  // the second half waits for the key
}

// Each key passes one wait and is not handed on: the screen after n keys.
struct IntroCase {
  const char* keys;
  int row;
  const char* text;  // row `row` from column 1, trailing blanks removed
};

class IntroductionTest : public ::testing::TestWithParam<IntroCase> {};

TEST_P(IntroductionTest, AnyKeyPassesEachWait) {
  const IntroCase c = GetParam();
  std::string row;
  const RunEnd end = RunFsdemo(c.keys, [&](RunEnd&) { row = ScreenRowTrimmed(c.row); });
  EXPECT_FALSE(end.returned);
  EXPECT_EQ(row, c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Waits, IntroductionTest,
    ::testing::Values(
        IntroCase{"a", 19, "  included in file FSCODE.TXT"},
        IntroCase{"a{Space}", 3, "                   FUNSPRITE Demonstration.    (continued)"},
        IntroCase{"a{Space}{Left}", 19,
                  "                       QBasic           (which comes with "
                  "DOS 5 and higher)"},
        IntroCase{"a{Space}{Left}7", 24,
                  "(SEE FSDEMO.TXT FOR FACTORS TO SIMULATE QBASIC RUNNING ON YOUR PC)"}));

TEST(FsdemoTest, TheKeyThatEndsTheLastWaitIsNotTypedIntoTheAnswer) {
  std::string row;
  const RunEnd end = RunFsdemo(kIntro, [&](RunEnd&) { row = ScreenRow(25); });
  EXPECT_FALSE(end.returned);
  const std::string prompt = kPrompt;
  EXPECT_EQ(row.substr(0, prompt.size()), prompt);
  EXPECT_EQ(row.find('7'), std::string::npos) << row;  // the last key of kIntro
}

// The example run of the kit's README, with its own key script, ends at the menu.
TEST(FsdemoTest, TheReadmesExampleScriptReachesTheMenu) {
  std::ifstream readme(std::string(FS_SOURCE_DIR) + "/README.md");
  std::string line, keys;
  while (std::getline(readme, line)) {
    const size_t at = line.find("fsdemo --headless --keys '");
    if (at == std::string::npos) continue;
    const size_t from = line.find('\'', at) + 1;
    keys = line.substr(from, line.find('\'', from) - from);
  }
  ASSERT_FALSE(keys.empty()) << "no fsdemo example in README.md";
  std::string title;
  const RunEnd end = RunFsdemo(keys, [&](RunEnd&) { title = ScreenRowTrimmed(2); });
  EXPECT_FALSE(end.returned);
  EXPECT_EQ(title, "     FUNSPRITE DEMONSTRATIONS") << keys;
}

struct SlowdownCase {
  const char* answer;  // what is typed at the prompt
  int16_t stored;
};

class SlowdownTest : public ::testing::TestWithParam<SlowdownCase> {};

TEST_P(SlowdownTest, AnswerIsStoredAndTheMenuFollows) {
  const SlowdownCase c = GetParam();
  library::SlowdownFactor = -999;
  std::string title;
  const RunEnd end =
      RunFsdemo(std::string(kIntro) + c.answer, [&](RunEnd&) { title = ScreenRowTrimmed(2); });
  EXPECT_FALSE(end.returned);  // waiting at the menu
  EXPECT_EQ(title, "     FUNSPRITE DEMONSTRATIONS");
  EXPECT_EQ(library::SlowdownFactor, c.stored);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, SlowdownTest,
    ::testing::Values(SlowdownCase{"{Enter}", 0}, SlowdownCase{"5000{Enter}", 5000},
                      SlowdownCase{"-3{Enter}", -3}, SlowdownCase{"  250 {Enter}", 250},
                      // A fraction is rounded, a half to the even.
                      SlowdownCase{"2.5{Enter}", 2}, SlowdownCase{"7.6{Enter}", 8},
                      // Refused answers ask again.
                      SlowdownCase{"abc{Enter}12{Enter}", 12},
                      SlowdownCase{"40000{Enter}{Enter}", 0}));

struct RefusedCase {
  const char* answer;
  const char* message;
};

class RefusedAnswerTest : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedAnswerTest, IsRefusedWithAMessageAndTheQuestionAgain) {
  const RefusedCase c = GetParam();
  std::string row26, row27;
  const RunEnd end = RunFsdemo(std::string(kIntro) + c.answer + "{Enter}", [&](RunEnd&) {
    row26 = ScreenRowTrimmed(26);
    row27 = ScreenRow(27);
  });
  EXPECT_FALSE(end.returned);
  EXPECT_EQ(row26, c.message);
  EXPECT_EQ(row27.substr(0, std::string(kPrompt).size()), kPrompt);
}

INSTANTIATE_TEST_SUITE_P(Answers, RefusedAnswerTest,
                         ::testing::Values(RefusedCase{"abc", "Redo from start"},
                                           RefusedCase{"2x", "Redo from start"},
                                           RefusedCase{"40000", "Overflow"},
                                           RefusedCase{"-32769", "Overflow"}));

TEST(FsdemoTest, MenuShowsItsEntries) {
  std::string text;
  RunFsdemo(std::string(kIntro) + "{Enter}", [&](RunEnd&) { text = ScreenText(); });
  EXPECT_NE(text.find("\n1 = Alien Invaders Demo\n2 = Duvud iv Izive Demo\n"
                      "3 = Zidizez Idiz   Demo\n4 = Dare Zid       Demo\n"
                      "5 = Question       Demo\n6 = Tank           Demo\n\n"
                      "8 = 57-line Alien  Demo\n\nX = eXit\n"),
            std::string::npos)
      << text;
}

struct MenuCase {
  const char* keys;
  bool ends;
};

class MenuTest : public ::testing::TestWithParam<MenuCase> {};

TEST_P(MenuTest, OnlyXEndsTheProgramOtherKeysAreIgnored) {
  const MenuCase c = GetParam();
  std::string title;
  const RunEnd end = RunFsdemo(std::string(kIntro) + "{Enter}" + c.keys,
                               [&](RunEnd&) { title = ScreenRowTrimmed(2); });
  EXPECT_EQ(end.returned, c.ends);
  EXPECT_EQ(end.status, 0);
  if (!c.ends) {
    EXPECT_EQ(title, "     FUNSPRITE DEMONSTRATIONS");
  }
}

INSTANTIATE_TEST_SUITE_P(Keys, MenuTest,
                         ::testing::Values(MenuCase{"x", true}, MenuCase{"X", true},
                                           MenuCase{"79", false}, MenuCase{"79{Up}0x", true},
                                           MenuCase{"{Enter}{Esc}", false}));

TEST(FsdemoTest, AGameReturnsToTheMenuWithTheDefaultPalettePlusTheBackground) {
  // Alien Invaders: past its title, left alone until the level is lost, then
  // "N".
  bool palette_checked = false;
  std::string title;
  const RunEnd end = RunFsdemo(std::string(kIntro) + "{Enter}1 {wait 60}n", [&](RunEnd&) {
    title = ScreenRowTrimmed(2);
    EXPECT_EQ(platform::GetPalette(0), 40 + 256 * 25 + 65536 * 30);
    for (int a = 1; a < 16; ++a) {
      EXPECT_EQ(platform::GetPalette(a), platform::DefaultPalette(12, a)) << a;
    }
    palette_checked = true;
  });
  EXPECT_FALSE(end.returned);
  EXPECT_TRUE(palette_checked);
  EXPECT_EQ(title, "     FUNSPRITE DEMONSTRATIONS");
}

// Key bindings outlive DELETE, so a game must not inherit the last game's: Duvud iv Izive
// binds the arrows to sprite 1, which is Zidizez Idiz's ball.
TEST(FsdemoTest, AGameStartsWithNoKeysOfTheGameBefore) {
  bool duvud_left = false;
  int frames = 0;  // of Zidizez Idiz
  library::testing::SpriteInfo ball_after_up;
  library::WatchFrames([&] {
    if (!duvud_left) {
      // Duvud iv Izive's first frame: the level is cleared and N leaves it at once, with
      // the arrows bound.
      duvud_left = true;
      library::DELETE(10, 19);
      platform::Machine::Current().PushKey('n');
      return;
    }
    if (++frames == 120) ball_after_up = library::testing::InfoOf(1);
  });
  RunFsdemo(std::string(kIntro) +
            "{Enter}{wait 1}2{wait 1} {wait 1}3{wait 1} {wait 0.5}{Up}{Down}{wait 3}");
  library::WatchFrames(nullptr);
  ASSERT_GT(frames, 120);
  EXPECT_EQ(ball_after_up.char_no, 1) << "the ball keeps its own picture";
  EXPECT_EQ(ball_after_up.speed, 38) << "and keeps moving";
}

}  // namespace
}  // namespace fs::demo::testing
