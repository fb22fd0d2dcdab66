// The error handler: a library error is shown on a cleared 640 x 480 screen with the
// game's call site and the game goes on after C; a run-time error halts after C.
#include "kit/error_handler.h"

#include <gtest/gtest.h>

#include <string>

#include "library/routines.h"
#include "library/shared_state.h"
#include "platform/errors.h"
#include "platform/screen.h"
#include "platform/text.h"
#include "tests/demo/demo_fixture.h"
#include "tests/demo/screen_text.h"

namespace fs::demo::testing {
namespace {

using library::ErrorMessage;

constexpr const char* kPressC =
    "Press C to continue, then F8 twice to get to line BELOW line causing error.";

class ErrorHandlerTest : public DemoTest {
 protected:
  // A 320 x 200 game with something drawn on its screen.
  void StartGameScreen() {
    library::ScreenMode = 1;
    platform::SetMode(13);
    platform::DrawLine(0, 0, 50, 50, 4, platform::LineForm::kFilledBox);
  }
};

TEST_F(ErrorHandlerTest, LibraryErrorShowsMessageAndCallSiteOnCleared640x480Screen) {
  StartGameScreen();
  int line = 0;
  // No C typed: the run ends while the message waits for it.
  const RunEnd end = Run([&] {
    line = __LINE__ + 1;
    library::COLOUR("g", "green", 0, 0, 0);
  });
  EXPECT_EQ(end.status, kit::kErrorScreenStatus);
  EXPECT_EQ(end.width, 640);
  EXPECT_EQ(ScreenRowTrimmed(1), "CALL COLOUR: Colour Code not between 0 to 9 or between A to F");
  EXPECT_EQ(ScreenRowTrimmed(2), "");
  EXPECT_EQ(ScreenRowTrimmed(3), kPressC);
  EXPECT_EQ(ScreenRowTrimmed(5), "Called from error_handler_test.cpp line " + std::to_string(line));
  // Cleared: the game's box is gone, every other row is blank.
  EXPECT_EQ(platform::GetPixel(10, 200), 0);
  for (int row = 6; row <= 30; ++row) EXPECT_EQ(ScreenRowTrimmed(row), "") << row;
}

TEST_F(ErrorHandlerTest, LibraryErrorWaitsForCThenTheGameGoesOnIn320x200) {
  StartGameScreen();
  Type("x yN\rc");  // only the last key continues
  bool next_statement_ran = false;
  const RunEnd end = Run([&] {
    library::MUSIC("Q", "L64", "T255", "O1", "AB");
    next_statement_ran = true;
  });
  EXPECT_TRUE(end.returned);
  EXPECT_TRUE(next_statement_ran);
  EXPECT_FALSE(KeyWaiting());
  EXPECT_EQ(ErrorMessage, "");
  EXPECT_EQ(end.width, 320);  // the game's display is back, empty
  EXPECT_EQ(platform::GetPixel(10, 10), 0);
}

TEST_F(ErrorHandlerTest, SmallCAlsoContinues) {
  Type("c");
  EXPECT_TRUE(Run([] { library::TEXTSCREEN(3, "Y", ""); }).returned);
}

TEST_F(ErrorHandlerTest, LibraryErrorIn640x480GameStaysIn640x480) {
  library::ScreenMode = 2;
  platform::SetMode(12);
  Type("C");
  const RunEnd end = Run([] { library::TEXTSCREEN(2, "maybe", ""); });
  EXPECT_TRUE(end.returned);
  EXPECT_EQ(end.width, 640);
}

TEST_F(ErrorHandlerTest, RunTimeErrorInARoutineShowsItsMessageAndHaltsAfterC) {
  StartGameScreen();
  Type("qC");
  bool next_statement_ran = false;
  // A component of 64 passes COLOUR's check and SetPalette refuses it.
  const RunEnd end = Run([&] {
    library::COLOUR("1", "blue", 64, 0, 0);
    next_statement_ran = true;
  });
  EXPECT_FALSE(end.returned);
  EXPECT_EQ(end.status, 1);
  EXPECT_FALSE(next_statement_ran);
  EXPECT_FALSE(KeyWaiting());
  EXPECT_EQ(ErrorMessage, "");
}

TEST_F(ErrorHandlerTest, RunTimeErrorMessageIsShownUntilC) {
  StartGameScreen();
  const RunEnd end = Run([&] { library::COLOUR("1", "blue", 64, 0, 0); });
  EXPECT_EQ(end.status, kit::kRunTimeErrorStatus);  // ended while waiting for C
  EXPECT_EQ(ScreenRowTrimmed(1), "Illegal function call");
  EXPECT_EQ(ScreenRowTrimmed(3), kPressC);
  EXPECT_NE(ScreenRowTrimmed(5).find("In COLOUR, called from error_handler_test.cpp line "),
            std::string::npos);
}

TEST_F(ErrorHandlerTest, DivisionByZeroInMoveShowsItsMessageAndEndsTheProgramAfterC) {
  StartGameScreen();
  library::CharPicture[1][1] = "FFFF";
  library::DEFINECHAR();
  // A sprite with steps of 0 pixels created on the bottom limit wraps there: the wrap
  // divides by the step length.
  library::CREATE(1, 1, 100, 187, 40, 0, 180, "S", "W", "");
  const RunEnd shown = Run([] { library::MOVE(); });
  EXPECT_EQ(shown.status, kit::kRunTimeErrorStatus);
  EXPECT_EQ(shown.width, 640);
  EXPECT_EQ(ScreenRowTrimmed(1), "Division by zero");

  library::ErrorMessage.clear();  // the first run ended inside the handler
  Type("xc");
  bool next_statement_ran = false;
  const RunEnd end = Run([&] {
    library::MOVE();
    next_statement_ran = true;
  });
  EXPECT_EQ(end.status, 1);
  EXPECT_FALSE(next_statement_ran);
}

// The handler as the error mechanism calls it, for codes the library does not raise.
struct CodeCase {
  int code;
  const char* message;
};

class RunTimeMessageTest : public DemoTest, public ::testing::WithParamInterface<CodeCase> {};

TEST_P(RunTimeMessageTest, ShowsTheRunTimesMessageForTheCode) {
  library::ScreenMode = 1;
  platform::SetMode(13);
  const CodeCase c = GetParam();
  const RunEnd end = Run([&] {
    kit::HandleGameError(platform::BasicError(c.code, "ignored", false), library::Where{});
  });
  EXPECT_EQ(end.status, kit::kRunTimeErrorStatus);
  EXPECT_EQ(end.width, 640);
  EXPECT_EQ(ScreenRowTrimmed(1), c.message);
  EXPECT_EQ(ScreenRowTrimmed(5), "");  // no call site known
}

INSTANTIATE_TEST_SUITE_P(
    Codes, RunTimeMessageTest,
    ::testing::Values(
        CodeCase{11, "Division by zero"}, CodeCase{9, "Subscript out of range"},
        CodeCase{61, "Disk Full. Please delete some files"},
        CodeCase{13,
                 "Basic Error  13 has occurred. Refer to Basic HELP ERROR CODES (Alt,H,C,R,R)"}));

TEST_F(ErrorHandlerTest, UnknownCodeHaltsAfterC) {
  Type("C");
  const RunEnd end = Run([] {
    kit::HandleGameError(platform::BasicError(13, "Type mismatch", false), library::Where{});
  });
  EXPECT_EQ(end.status, 1);
}

TEST_F(ErrorHandlerTest, AfterALibraryErrorARunTimeErrorStillShowsItsOwnMessage) {
  Type("C");
  ASSERT_TRUE(Run([] { library::MUSIC("Q", "L64", "T255", "O1", "AB"); }).returned);
  const RunEnd end = Run([] { library::COLOUR("2", "green", 0, 64, 0); });
  EXPECT_EQ(end.status, kit::kRunTimeErrorStatus);
  EXPECT_EQ(ScreenRowTrimmed(1), "Illegal function call");
}

TEST_F(ErrorHandlerTest, RepeatedBadCallShowsTheMessageOncePerCall) {
  Type("CC");
  int shown = 0;
  const RunEnd end = Run([&] {
    for (int i = 0; i < 3; ++i) {
      library::COLOUR("Z", "none", 0, 0, 0);
      ++shown;
    }
  });
  // Two C's answer two messages; the third waits.
  EXPECT_EQ(end.status, kit::kErrorScreenStatus);
  EXPECT_EQ(shown, 2);
  EXPECT_EQ(ScreenRowTrimmed(1), "CALL COLOUR: Colour Code not between 0 to 9 or between A to F");
}

}  // namespace
}  // namespace fs::demo::testing
