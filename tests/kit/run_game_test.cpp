// A student's game run through RunGame: a bad call shows its message and the game's own
// line, the game goes on after C, and a run-time error ends the program.
#include "kit/run_game.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "kit/error_handler.h"
#include "library/call.h"
#include "library/routines.h"
#include "library/shared_state.h"
#include "platform/errors.h"
#include "platform/text.h"
#include "tests/demo/screen_text.h"

namespace fs::kit {
namespace {

int RunMyGame(const std::function<void()>& game, const std::string& keys) {
  std::vector<std::string> args = {"mygame", "--headless", "--keys", keys};
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  const int status = RunGame(static_cast<int>(args.size()), argv.data(), "mygame", game);
  library::InstallErrorHandler(nullptr);
  return status;
}

TEST(RunGameTest, ABadCallShowsItsMessageAndTheLineOfTheGameThatMadeIt) {
  std::string screen;
  int line = 0;
  const int status = RunMyGame(
      [&] {
        library::ScreenMode = 1;
        try {
          line = __LINE__ + 1;
          library::CREATE(91, 1, 0, 0, 0, 0, 0, "S", "S", "");
        } catch (const platform::ProgramExit&) {
          screen = demo::testing::ScreenText();  // the error screen, waiting for C
          throw;
        }
      },
      "");
  EXPECT_EQ(status, kErrorScreenStatus);  // the keys ran out while the message waited for C
  EXPECT_NE(screen.find("CALL CREATE: Sprite.no is less than 0 or greater than  90"),
            std::string::npos)
      << screen;
  EXPECT_NE(screen.find("Press C to continue"), std::string::npos);
  EXPECT_NE(screen.find("Called from run_game_test.cpp line " + std::to_string(line)),
            std::string::npos)
      << screen;
}

TEST(RunGameTest, TheGameGoesOnAfterCAndEndsNormally) {
  bool went_on = false;
  const int status = RunMyGame(
      [&] {
        library::ScreenMode = 1;
        library::DELETE(3, 2);  // Sprite.no2 below Sprite.no1
        went_on = true;
      },
      "xc");  // x is ignored, c continues
  EXPECT_TRUE(went_on);
  EXPECT_EQ(status, 0);
}

TEST(RunGameTest, ARunTimeErrorInTheGamesOwnStatementsEndsTheProgramAfterC) {
  bool went_on = false;
  const int status = RunMyGame(
      [&] {
        platform::Locate(0, 1);
        went_on = true;
      },
      "c");
  EXPECT_FALSE(went_on);
  EXPECT_EQ(status, 1);
}

// A scripted run of a broken game fails the script: the exit status says how the run
// ended, and standard error has the error as the screen showed it.
TEST(RunGameTest, ARunThatStopsOnAnErrorSaysSoOnStandardError) {
  const library::Where call = library::Where::current();
  auto broken = [&] {
    library::ScreenMode = 1;
    library::DELETE(3, 2, call);
  };
  auto runtime = [] { platform::Locate(0, 1); };
  const std::string bad_call =
      "mygame: CALL DELETE: Sprite.no1 is 0 or Sprite.no1 is greater than Sprite.no2 (error 160)"
      " - Called from run_game_test.cpp line " +
      std::to_string(call.line()) + "\n";
  const std::string bad_operation = "mygame: Illegal function call (error 5)\n";
  const std::string ended = "mygame: the run ended on the error screen, waiting for C\n";
  struct Case {
    const char* what;
    std::function<void()> game;
    const char* keys;
    int status;
    std::string err;  // all of standard error
  };
  const Case cases[] = {
      {"a game that ends normally", [] { library::ScreenMode = 1; }, "", 0, ""},
      {"a library error left on the screen", broken, "", kErrorScreenStatus, bad_call + ended},
      {"a library error continued with C", broken, "c", 0, bad_call},
      {"a run-time error halts after C", runtime, "c", kRunTimeErrorStatus, bad_operation},
      {"a run-time error left on the screen", runtime, "", kRunTimeErrorStatus,
       bad_operation + ended},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ::testing::internal::CaptureStderr();
    const int status = RunMyGame(c.game, c.keys);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.err);
    EXPECT_EQ(status, c.status);
  }
}

}  // namespace
}  // namespace fs::kit
