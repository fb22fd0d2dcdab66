// The error convention: a library error abandons the game's whole call and the game goes
// on; a run-time error halts; without a handler the caller gets the exception.
#include "library/call.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "library/args.h"
#include "library/checked_array.h"
#include "library/routines.h"
#include "library/shared_state.h"
#include "library/startup.h"
#include "platform/errors.h"
#include "platform/machine.h"
#include "platform/test_backend.h"
#include "platform/timer.h"

namespace fs::library {
namespace {

std::vector<int> trail;

// These tests run routines of their own, without the kit's start-up.
[[maybe_unused]] const bool kStarted = [] { return detail::started = true; }();

// A routine of the kind the library has: it checks, then works, and calls another.
void INNER(IntArg value, Where where = Where::current()) {
  RunRoutine("INNER", where, [&] {
    trail.push_back(1);
    if (value.get() < 0) RaiseLibraryError(999, "CALL INNER: value is negative");
    if (value.get() == 0) platform::RaiseRuntimeError(platform::kDivisionByZero);
    trail.push_back(2);
  });
}

void OUTER(IntArg value, IntArg result, Where where = Where::current()) {
  RunRoutine("OUTER", where, [&] {
    result = 5;  // written before the failing call, so it stays
    INNER(value);
    trail.push_back(3);  // abandoned with the whole outer call
    result = 7;
  });
}

class CallTest : public ::testing::Test {
 protected:
  void SetUp() override {
    trail.clear();
    ResetSharedState();
  }
  void TearDown() override { InstallErrorHandler(nullptr); }
};

TEST_F(CallTest, ALibraryErrorAbandonsTheOutermostCallAndTheGameGoesOn) {
  int seen_number = 0;
  int seen_line = 0;
  InstallErrorHandler([&](const platform::BasicError& e, const Where& where) {
    seen_number = e.number();
    seen_line = static_cast<int>(where.line());
    EXPECT_TRUE(e.library());
    EXPECT_EQ(ErrorMessage, "CALL INNER: value is negative");
  });
  int16_t result = 0;
  const int call_line = __LINE__ + 1;
  OUTER(-1, result);
  trail.push_back(4);  // the game's next statement
  EXPECT_EQ(seen_number, 999);
  EXPECT_EQ(seen_line, call_line);  // the game's call, not a line inside the library
  EXPECT_EQ(result, 5);
  EXPECT_EQ(trail, (std::vector<int>{1, 4}));
}

TEST_F(CallTest, ARunTimeErrorReachesTheHandlerWhichHalts) {
  InstallErrorHandler([](const platform::BasicError& e, const Where&) {
    EXPECT_FALSE(e.library());
    EXPECT_EQ(std::string(e.what()), "Division by zero");
    throw platform::ProgramExit{1};
  });
  int16_t result = 0;
  try {
    OUTER(0, result);
    FAIL() << "the program should have halted";
  } catch (const platform::ProgramExit& exit) {
    EXPECT_EQ(exit.status, 1);
  }
  EXPECT_EQ(trail, (std::vector<int>{1}));
}

TEST_F(CallTest, WithoutAHandlerTheCallerGetsTheError) {
  int16_t result = 0;
  try {
    OUTER(-1, result);
    FAIL() << "expected an error";
  } catch (const platform::BasicError& e) {
    EXPECT_EQ(e.number(), 999);
    EXPECT_STREQ(e.what(), "CALL INNER: value is negative");
  }
  OUTER(3, result);  // the depth count recovered
  EXPECT_EQ(result, 7);
}

TEST_F(CallTest, ArgumentsWriteBackToVariablesAndAcceptLiterals) {
  int16_t small = 0;
  int wide = 0;
  OUTER(1, small);
  OUTER(1, wide);
  OUTER(1, 0);  // a literal takes the write-back and forgets it
  EXPECT_EQ(small, 7);
  EXPECT_EQ(wide, 7);
  IntArg narrow(small);
  EXPECT_THROW(narrow = 40000, platform::BasicError);  // does not fit 16 bits: Overflow
  std::string text = "abc";
  StrArg by_ref(text);
  by_ref = "ABC";
  EXPECT_EQ(text, "ABC");
}

TEST_F(CallTest, TablesRaiseSubscriptOutOfRange) {
  try {
    TextLines[31] = "x";
    FAIL();
  } catch (const platform::BasicError& e) {
    EXPECT_EQ(e.number(), platform::kSubscriptOutOfRange);
  }
  EXPECT_NO_THROW(TextLines[30] = "x");
  EXPECT_THROW(CharPicture[-1][1], platform::BasicError);
}

}  // namespace
}  // namespace fs::library

namespace fs::library {
namespace {

void SETTWICE(IntArg value, StrArg text, Where where = Where::current()) {
  RunRoutine("SETTWICE", where, [&] {
    value = value.get() * 2;
    text = text.get() + "!";
  });
}

void HANDON(IntArg value, StrArg text, Where where = Where::current()) {
  RunRoutine("HANDON", where, [&] { SETTWICE(value, text); });
}

TEST(ArgTest, ARoutineHandsItsArgumentsOnAndTheWritesReachTheCaller) {
  int16_t n = 4;
  std::string s = "hi";
  HANDON(n, s);
  EXPECT_EQ(n, 8);
  EXPECT_EQ(s, "hi!");
  HANDON(3, "literal");  // literals take part too
}

// Reads its text after handing it on twice.
void TWICEMORE(StrArg text, std::string& seen, Where where = Where::current()) {
  RunRoutine("TWICEMORE", where, [&] {
    SETTWICE(0, text);
    SETTWICE(0, text);
    seen = text.get();
  });
}

// A literal too long for a string to keep in itself is read where it lies until a routine
// asks for the string: what the routine and the ones it hands it on to write is seen as
// with short text and other values, and the game's text is never written.
TEST(ArgTest, LongTextValuesAreWrittenAndHandedOnAsShortOnes) {
  const char* pointer = "a tune of more than fifteen";
  const std::string_view view = "another tune, long enough";
  std::string seen;
  for (const auto& [call, expected] : std::vector<std::pair<std::function<void()>, std::string>>{
           {[&] { TWICEMORE("a literal longer than fifteen", seen); },
            "a literal longer than fifteen!!"},
           {[&] { TWICEMORE(pointer, seen); }, "a tune of more than fifteen!!"},
           {[&] { TWICEMORE(view, seen); }, "another tune, long enough!!"},
           {[&] { TWICEMORE("short", seen); }, "short!!"},
           {[&] { TWICEMORE("exactly fifteen", seen); }, "exactly fifteen!!"},
           {[&] { TWICEMORE("sixteen chars ok", seen); }, "sixteen chars ok!!"},
       }) {
    call();
    EXPECT_EQ(seen, expected);
  }
  EXPECT_EQ(std::string(pointer), "a tune of more than fifteen");
  EXPECT_EQ(view, "another tune, long enough");
  std::string variable = "a variable longer than fifteen";
  TWICEMORE(variable, seen);
  EXPECT_EQ(variable, "a variable longer than fifteen!!");
}

void TAKE(IntArg value, StrArg text, int& seen, std::string& seen_text,
          Where where = Where::current()) {
  RunRoutine("TAKE", where, [&] {
    seen = value.get();
    seen_text = text.get();
    value = -1;
    text = "written";
  });
}

enum Key { kRight = 77 };

// Constants and expressions of any number or text type are values: converted as BASIC
// converts them (a real rounded half to even) and never written back.
TEST(ArgTest, ValuesOfEveryTypeAreTakenAndNothingIsWrittenBack) {
  const int16_t speed = 40;
  const long wide = 70000;
  const char* tune = "CDE";
  const std::string name = "NAME";
  const std::string_view view = "VIEW";
  struct Case {
    std::function<void(int&, std::string&)> call;
    int value;
    const char* text;
  } cases[] = {
      {[&](int& n, std::string& t) { TAKE(speed, tune, n, t); }, 40, "CDE"},
      {[&](int& n, std::string& t) { TAKE(wide, name, n, t); }, 70000, "NAME"},
      {[&](int& n, std::string& t) { TAKE(2.5, view, n, t); }, 2, "VIEW"},
      {[&](int& n, std::string& t) { TAKE(3.5f, name + "!", n, t); }, 4, "NAME!"},
      {[&](int& n, std::string& t) { TAKE(-2.5, std::string(2, 'x'), n, t); }, -2, "xx"},
      {[&](int& n, std::string& t) { TAKE(kRight, "S", n, t); }, 77, "S"},
      {[&](int& n, std::string& t) { TAKE('a', "", n, t); }, 97, ""},
      {[&](int& n, std::string& t) { TAKE(name.size(), "", n, t); }, 4, ""},
  };
  for (const Case& c : cases) {
    int seen = 0;
    std::string seen_text;
    c.call(seen, seen_text);
    EXPECT_EQ(seen, c.value);
    EXPECT_EQ(seen_text, c.text);
  }
  EXPECT_EQ(speed, 40);
  EXPECT_EQ(std::string(tune), "CDE");
  EXPECT_EQ(name, "NAME");
}

TEST(ArgTest, AValueNoIntCanHoldIsAnOverflow) {
  int seen = 0;
  std::string text;
  for (const auto& call : std::vector<std::function<void()>>{
           [&] { TAKE(3000000000LL, "", seen, text); },
           [&] { TAKE(size_t{1} << 40, "", seen, text); },
           [&] { TAKE(1e10, "", seen, text); },
       }) {
    try {
      call();
      ADD_FAILURE() << "no overflow";
    } catch (const platform::BasicError& e) {
      EXPECT_EQ(e.number(), platform::kOverflow);
    }
  }
}

// A loop of routine calls alone, with no operation and no wait, still ends when the window
// is closed: the routines look at the backend now and then, as operations do.
class ClosingBackend : public platform::testing::TestBackend {
 public:
  bool closed = false;
  void Poll(platform::KeySink& keys) override {
    if (closed) throw platform::ProgramExit{0};
    TestBackend::Poll(keys);
  }
};

TEST(StatementTest, ALoopOfRoutineCallsEndsWhenTheWindowIsClosed) {
  int16_t hit = 0, col = 0, row = 0, speed = 0, direction = 0, char_no = 0, step = 0;
  int col_int = 0, row_int = 0, speed_int = 0, direction_int = 0, char_int = 0, step_int = 0;
  std::string edge;
  // INFO of a sprite that is there goes a quicker way than the other calls.
  const std::vector<std::pair<const char*, std::function<void()>>> calls_of = {
      {"CHECKHIT", [&] { CHECKHIT(1, 0, 0, 10, hit); }},
      {"INFO into int16_t", [&] { INFO(1, col, row, speed, direction, char_no, edge, step); }},
      {"INFO into int",
       [&] { INFO(1, col_int, row_int, speed_int, direction_int, char_int, edge, step_int); }},
  };
  for (const auto& [name, call] : calls_of) {
    SCOPED_TRACE(name);
    ClosingBackend backend;
    platform::Machine machine(backend);
    StartUp();
    // Each call is a statement of the game's and costs the frame its time, quick or not.
    const int64_t work = platform::FrameWorkSoFar();
    call();
    EXPECT_EQ(platform::FrameWorkSoFar() - work, detail::kCallMicros);
    backend.closed = true;
    int calls = 0;
    EXPECT_THROW(
        {
          for (; calls < 100000; ++calls) call();
        },
        platform::ProgramExit);
    EXPECT_LT(calls, 100);
  }
}

}  // namespace
}  // namespace fs::library
