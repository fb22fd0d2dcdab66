// Start-up and the main menu.
#include <gtest/gtest.h>

#include "harness.h"
#include "platform/screen.h"

namespace fs::menu::testing {
namespace {

// Types answers into the menu through a MenuRun and compares the screen with the expected text.
// Answer queues a typed line and Then queues a check that runs at that point of the script; Run
// plays the queue in order. It returns -1 when X has ended the menu and -2 when the script runs
// out first.
std::vector<std::string> MenuScreen() {
  return {Row(2), Row(7), Row(9), Row(14), Row(20), Row(23)};
}

const std::vector<std::string> kMenu = {
    std::string(23, ' ') + "FunSprite Menu - 1.1",
    std::string(9, ' ') + "R = Registration Screen",
    std::string(9, ' ') + "M = Make Demos of FunSprite for distribution",
    std::string(9, ' ') + std::string(41, '-'),
    std::string(9, ' ') + "X = eXit",
    std::string(9, ' ') + "Enter Choice: ? _",
};

TEST(MainMenu, StartsOnAnOliveBackgroundInThe640x480Mode) {
  MenuRun run;
  run.script.Then([] {
    EXPECT_EQ(platform::CurrentMode(), 12);
    // A palette value holds red, green times 256 and blue times 65536, so this is red 30, green
    // 30, blue 20.
    EXPECT_EQ(platform::GetPalette(0), 30 + 256 * 30 + 65536 * 20);
    EXPECT_EQ(platform::GetPalette(15), platform::DefaultPalette(12, 15));
    EXPECT_EQ(MenuScreen(), kMenu);
  });
  run.script.Answer("x");
  EXPECT_EQ(run.Run(), -1);
}

TEST(MainMenu, AnswersThatNameNoEntryShowTheMenuAgain) {
  MenuRun run;
  // The whole answer must match: "Mx" is not taken for M, and the blank in " r" is not trimmed.
  for (const char* answer : {"RR", "", "1", "Mx", " r", "exit"}) {
    run.script.Answer(answer);
    // The answer is captured by value because the check runs later, inside Run, when the loop
    // variable is gone.
    run.script.Then([answer] { EXPECT_EQ(MenuScreen(), kMenu) << answer; });
  }
  run.script.Answer("X");
  EXPECT_EQ(run.Run(), -1);
}

TEST(MainMenu, EntriesOpenInEitherCase) {
  struct Case {
    const char* answer;
    int row;
    std::string shown;
  } cases[] = {
      {"R", 1, std::string(24, ' ') + "FUNSPRITE Registration  -  Screen 1"},
      {"r", 1, std::string(24, ' ') + "FUNSPRITE Registration  -  Screen 1"},
      {"M", 5, "     I agree to the following terms and conditions when I distribute"},
      {"m", 5, "     I agree to the following terms and conditions when I distribute"},
  };
  for (const Case& c : cases) {
    MenuRun run;
    std::string shown;
    run.script.Answer(c.answer);
    run.script.Then([&] { shown = Row(c.row); });
    EXPECT_EQ(run.Run(), -2) << "the script ends inside the entry";
    EXPECT_EQ(shown, c.shown) << c.answer;
  }
}

}  // namespace
}  // namespace fs::menu::testing
