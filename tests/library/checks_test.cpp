// Every argument check of the sprite routines: the argument that fails it, the message
// (limits appended as BASIC prints a number) and the number.
#include <cctype>
#include <functional>
#include <string>

#include "library/library_fixture.h"

namespace fs::library::testing {
namespace {

// One row of kChecks. ChecksTest runs call with sprites 1 and 2 active, then compares the number
// and the whole message by equality, so spacing and punctuation in the message count.
struct CheckCase {
  // Becomes the last part of the test's name through CaseName. Two rows whose texts differ only in
  // spaces or punctuation would end up with the same name, which googletest rejects.
  const char* what;
  std::function<void()> call;
  // Does not identify the check by itself: CREATE raises 157 for both direction and track, and
  // INFO and MOVEBACK share 191. The message tells such rows apart.
  int number;
  // An appended limit brings its own leading blank, hence two spaces in "than  90", while a limit
  // written into the text, as in "greater than 40", has one.
  std::string message;
};

// The defaults for the last three arguments pass CREATE's checks, so a row spells out only what it
// needs to break. The 4 is the same for every row.
void Create(int s, int c, int col, int row, int speed, int direction, const char* horiz = "S",
            const char* vert = "S", const char* track = "") {
  CREATE(s, c, col, row, speed, 4, direction, horiz, vert, track);
}

// Takes plain text pointers, so the upper-case letters SHOOT writes back reach no variable. Rows
// can pass literals and look at the error alone.
void Shoot(int s, int c, int from, int to, int speed, const char* horiz, const char* vert) {
  SHOOT(s, c, from, to, speed, 5, horiz, vert);
}

// Fixes the fourth and fifth arguments at 100 and 2, so a row can fail only through the kind, the
// number, the start or the track.
void Track(const char* kind, int number, int start, const char* track) {
  TRACK(kind, number, start, 100, 2, track);
}

// Takes the results of the routines under test; no test reads it. It lives at namespace scope so
// that the lambdas in the static table can name it without a capture and it still exists when they
// run.
int out = 0;

// Each row breaks one rule, and numeric limits are mostly tried one step past the edge: sprite 91
// of 90, char 21 of 20, row 188 of 187, col 304 of 303. Char 5 is in range but undefined, and
// sprites 3 and 4 are in range but not active. SHOOT at target 0 passes SHOOT's own checks and
// fails in the GETANGLE call it makes, so the message names GETANGLE and the number is 181.
const CheckCase kChecks[] = {
    {"ACTIVE first above max", [] { ACTIVE(91, 0, out); }, 100,
     "CALL ACTIVE: Sprite.no1 or Sprite.no2 is greater than  90"},
    {"ACTIVE second above max", [] { ACTIVE(1, 91, out); }, 100,
     "CALL ACTIVE: Sprite.no1 or Sprite.no2 is greater than  90"},
    {"ACTIVE first 0", [] { ACTIVE(0, 5, out); }, 101, "CALL ACTIVE: Sprite.no1 is 0"},
    {"ACTIVE second below first", [] { ACTIVE(5, 3, out); }, 102,
     "CALL ACTIVE: Sprite.no1 less than Sprite.no2"},

    {"CHANGECHAR sprite 0", [] { CHANGECHAR(0, 1); }, 110,
     "CALL CHANGECHAR: Sprite.no or Char.no is 0 or greater than max allowed"},
    {"CHANGECHAR sprite above max", [] { CHANGECHAR(91, 1); }, 110,
     "CALL CHANGECHAR: Sprite.no or Char.no is 0 or greater than max allowed"},
    {"CHANGECHAR char 0", [] { CHANGECHAR(1, 0); }, 110,
     "CALL CHANGECHAR: Sprite.no or Char.no is 0 or greater than max allowed"},
    {"CHANGECHAR char above max", [] { CHANGECHAR(1, 21); }, 110,
     "CALL CHANGECHAR: Sprite.no or Char.no is 0 or greater than max allowed"},
    {"CHANGECHAR char undefined", [] { CHANGECHAR(1, 5); }, 111,
     "CALL CHANGECHAR: Char.no not created by call definechar"},

    {"CHECKHIT first 0", [] { CHECKHIT(0, 0, 0, 5, out); }, 130,
     "CALL CHECKHIT: Sprite.no1 is 0 or Sprite.no1, 2 or 3 is greater than  90"},
    {"CHECKHIT first above max", [] { CHECKHIT(91, 0, 0, 5, out); }, 130,
     "CALL CHECKHIT: Sprite.no1 is 0 or Sprite.no1, 2 or 3 is greater than  90"},
    {"CHECKHIT second above max", [] { CHECKHIT(1, 91, 0, 5, out); }, 130,
     "CALL CHECKHIT: Sprite.no1 is 0 or Sprite.no1, 2 or 3 is greater than  90"},
    {"CHECKHIT third above max", [] { CHECKHIT(1, 2, 91, 5, out); }, 130,
     "CALL CHECKHIT: Sprite.no1 is 0 or Sprite.no1, 2 or 3 is greater than  90"},
    {"CHECKHIT range reversed", [] { CHECKHIT(1, 5, 3, 6, out); }, 131,
     "CALL CHECKHIT: Range Error - Sprite.no2 not less than Sprite.no3"},
    {"CHECKHIT range empty", [] { CHECKHIT(1, 5, 5, 6, out); }, 131,
     "CALL CHECKHIT: Range Error - Sprite.no2 not less than Sprite.no3"},

    {"CONTROL sprite 0", [] { Control(0, "Y", "Y", 4, {}, {}, {}, {}); }, 141,
     "CALL CONTROL: Sprite.no is 0 or greater than  90"},
    {"CONTROL sprite above max", [] { Control(91, "Y", "Y", 4, {}, {}, {}, {}); }, 141,
     "CALL CONTROL: Sprite.no is 0 or greater than  90"},
    {"CONTROL movehoriz", [] { Control(1, "X", "Y", 4, {}, {}, {}, {}); }, 143,
     "CALL CONTROL: movehoriz$ value not Y or N"},
    {"CONTROL movehoriz empty", [] { Control(1, "", "Y", 4, {}, {}, {}, {}); }, 143,
     "CALL CONTROL: movehoriz$ value not Y or N"},
    {"CONTROL movevert", [] { Control(1, "Y", "YES", 4, {}, {}, {}, {}); }, 143,
     "CALL CONTROL: movevert$ value not Y or N"},
    {"CONTROL key above 134", [] { Control(1, "Y", "Y", 4, {}, {}, {}, {135}); }, 144,
     "CALL CONTROL: Invalid Key up/down/left/right value"},
    {"CONTROL char undefined",
     [] {
       // Each brace group holds a key, a char, a shoot direction and a shoot char. Here char 5 in
       // the second group is within 1 to 20 but undefined. The CONTROL rows put the bad value in
       // different groups, so a check that looked at one group alone would be noticed.
       Control(1, "Y", "Y", 4, {}, {72, 5}, {}, {});
     },
     145, "CALL CONTROL: Char up/down/left/right not created by call definechar"},
    {"CONTROL shootdirect above 360",
     [] {
       // Char 1 is defined, so the char check lets this group through and the direction 361, one
       // above 360, is what fails.
       Control(1, "Y", "Y", 4, {}, {}, {75, 1, 361}, {});
     },
     146, "CALL CONTROL: Shootdirect up/down/left/right value greater than 360"},
    {"CONTROL shootchar above max",
     [] {
       // The direction 90 is valid, leaving the shoot char 21 to fail on the maximum of 20. Shoot
       // chars have this range check of their own, with its own number, before the lookup.
       Control(1, "Y", "Y", 4, {}, {}, {}, {77, 1, 90, 21});
     },
     147, "CALL CONTROL: Shootchar up/down/left/right greater than  20"},
    {"CONTROL shootchar undefined",
     [] {
       // Shoot char 5 passes the range check that stops 21, then fails because it was never
       // defined. A shoot direction of 0 is accepted.
       Control(1, "Y", "Y", 4, {72, 1, 0, 5}, {}, {}, {});
     },
     148, "CALL CONTROL: Shootchar up/down/left/right not created by call definechar"},

    {"CREATE sprite negative", [] { Create(-1, 1, 10, 10, 0, 0); }, 151,
     "CALL CREATE: Sprite.no is less than 0 or greater than  90"},
    {"CREATE sprite above max", [] { Create(91, 1, 10, 10, 0, 0); }, 151,
     "CALL CREATE: Sprite.no is less than 0 or greater than  90"},
    {"CREATE char 0", [] { Create(5, 0, 10, 10, 0, 0); }, 152,
     "CALL CREATE: Char.no is 0 or greater than  20"},
    {"CREATE char above max", [] { Create(5, 21, 10, 10, 0, 0); }, 152,
     "CALL CREATE: Char.no is 0 or greater than  20"},
    {"CREATE char undefined", [] { Create(5, 5, 10, 10, 0, 0); }, 153,
     "CALL CREATE: Char.no not created by CALL DEFINECHAR"},
    {"CREATE row below the bottom", [] { Create(5, 1, 10, 188, 0, 0); }, 154,
     "CALL CREATE: Row greater than  187"},
    {"CREATE col right of the limit", [] { Create(5, 1, 304, 10, 0, 0); }, 155,
     "CALL CREATE: Col greater than  303"},
    {"CREATE speed", [] { Create(5, 1, 10, 10, 41, 0); }, 156,
     "CALL CREATE: Speed greater than 40"},
    {"CREATE direction", [] { Create(5, 1, 10, 10, 0, 361); }, 157,
     "CALL CREATE: Direction greater than 360"},
    {"CREATE horiz", [] { Create(5, 1, 10, 10, 0, 0, "X"); }, 158,
     "CALL CREATE: Horiz$ not = D, W, B or S"},
    {"CREATE horiz two letters", [] { Create(5, 1, 10, 10, 0, 0, "SS"); }, 158,
     "CALL CREATE: Horiz$ not = D, W, B or S"},
    {"CREATE vert", [] { Create(5, 1, 10, 10, 0, 0, "S", "Q"); }, 159,
     "CALL CREATE: Vert$ not = D, W, B or S"},
    {"CREATE track G", [] { Create(5, 1, 10, 10, 0, 0, "S", "S", "G"); }, 157,
     "CALL CREATE: Track not 0 or between A to F"},
    {"CREATE track after F", [] { Create(5, 1, 10, 10, 0, 0, "S", "S", "FA"); }, 157,
     "CALL CREATE: Track not 0 or between A to F"},
    {"CREATE track 1", [] { Create(5, 1, 10, 10, 0, 0, "S", "S", "1"); }, 157,
     "CALL CREATE: Track not 0 or between A to F"},

    {"DELETE first 0", [] { DELETE(0, 3); }, 160,
     "CALL DELETE: Sprite.no1 is 0 or Sprite.no1 is greater than Sprite.no2"},
    {"DELETE second below first", [] { DELETE(3, 2); }, 160,
     "CALL DELETE: Sprite.no1 is 0 or Sprite.no1 is greater than Sprite.no2"},
    {"DELETE second above max", [] { DELETE(1, 91); }, 161,
     "CALL DELETE: Sprite.no 1 or 2 is greater than  90"},
    {"DELETE first above max", [] { DELETE(91, 0); }, 161,
     "CALL DELETE: Sprite.no 1 or 2 is greater than  90"},

    {"DISTANCE first 0", [] { DISTANCE(0, 1, out); }, 171,
     "CALL DISTANCE: Sprite.no1 or Sprite.no2 is 0 or greater than  90"},
    {"DISTANCE second above max", [] { DISTANCE(1, 91, out); }, 171,
     "CALL DISTANCE: Sprite.no1 or Sprite.no2 is 0 or greater than  90"},
    {"GETANGLE second 0", [] { GETANGLE(1, 0, out); }, 181,
     "CALL GETANGLE: Sprite.no1 or Sprite.no2 is 0 or greater than  90"},
    {"GETANGLE first above max", [] { GETANGLE(91, 1, out); }, 181,
     "CALL GETANGLE: Sprite.no1 or Sprite.no2 is 0 or greater than  90"},
    {"INFO sprite 0", [] { InfoOf(0); }, 191, "CALL INFO: Sprite.no is 0 or greater than  90"},
    {"INFO sprite above max", [] { InfoOf(91); }, 191,
     "CALL INFO: Sprite.no is 0 or greater than  90"},

    {"MOTION sprite 0", [] { MOTION(0, 1, 1, 1); }, 210,
     "CALL MOTION: Sprite.no is 0 or greater than  90"},
    {"MOTION sprite above max", [] { MOTION(91, 1, 1, 1); }, 210,
     "CALL MOTION: Sprite.no is 0 or greater than  90"},
    {"MOTION speed", [] { MOTION(1, 41, 1, 1); }, 211, "CALL MOTION: Speed greater than 40"},
    {"MOTION direction", [] { MOTION(1, 1, 361, 1); }, 212,
     "CALL MOTION: Direction greater than 360"},
    {"MOTION pixelspermove", [] { MOTION(1, 1, 1, 608); }, 212,
     "CALL MOTION: Pixelspermove greater than 607"},
    {"MOVEBACK sprite 0", [] { MOVEBACK(0); }, 191,
     "CALL MOVEBACK: Sprite.no is 0 or greater than  90"},
    {"MOVEBACK sprite above max", [] { MOVEBACK(91); }, 191,
     "CALL MOVEBACK: Sprite.no is 0 or greater than  90"},
    {"PIXELCOLOUR sprite 0", [] { PIXELCOLOUR(0, out, out, out, out); }, 130,
     "CALL PIXELCOLOUR: Sprite.no is 0 or greater than  90"},
    {"PIXELCOLOUR sprite above max", [] { PIXELCOLOUR(91, out, out, out, out); }, 130,
     "CALL PIXELCOLOUR: Sprite.no is 0 or greater than  90"},

    {"SHOOT sprite 0", [] { Shoot(0, 1, 1, 2, 40, "D", "D"); }, 230,
     "CALL SHOOT: Sprite.no is 0 or greater than  90"},
    {"SHOOT sprite above max", [] { Shoot(91, 1, 1, 2, 40, "D", "D"); }, 230,
     "CALL SHOOT: Sprite.no is 0 or greater than  90"},
    {"SHOOT char 0", [] { Shoot(10, 0, 1, 2, 40, "D", "D"); }, 231,
     "CALL SHOOT: Char.no is 0 or greater than  20"},
    {"SHOOT char above max", [] { Shoot(10, 21, 1, 2, 40, "D", "D"); }, 231,
     "CALL SHOOT: Char.no is 0 or greater than  20"},
    {"SHOOT char undefined", [] { Shoot(10, 5, 1, 2, 40, "D", "D"); }, 232,
     "CALL SHOOT: Char.no not created by CALL DEFINECHAR"},
    {"SHOOT from inactive", [] { Shoot(10, 1, 3, 2, 40, "D", "D"); }, 233,
     "CALL SHOOT: From Sprite.no not active"},
    {"SHOOT to inactive", [] { Shoot(10, 1, 1, 4, 40, "D", "D"); }, 234,
     "CALL SHOOT: To Sprite.no not active"},
    {"SHOOT at itself", [] { Shoot(10, 1, 1, 1, 40, "D", "D"); }, 235,
     "CALL SHOOT: From Sprite.no = To Sprite.no"},
    {"SHOOT speed", [] { Shoot(10, 1, 1, 2, 41, "D", "D"); }, 236,
     "CALL SHOOT: Speed greater than 40"},
    {"SHOOT horiz bounce", [] { Shoot(10, 1, 1, 2, 40, "B", "D"); }, 237,
     "CALL SHOOT: Horiz$ not = D, W or S"},
    {"SHOOT vert bounce", [] { Shoot(10, 1, 1, 2, 40, "D", "B"); }, 238,
     "CALL SHOOT: Vert$ not = D, W or S"},
    {"SHOOT at no target", [] { Shoot(10, 1, 1, 0, 40, "D", "D"); }, 181,
     "CALL GETANGLE: Sprite.no1 or Sprite.no2 is 0 or greater than  90"},

    {"TRACK kind", [] { Track("ROWS", 10, 10, "A"); }, 151,
     "CALL TRACK: Row/Column not equal to 'ROW' or 'COL' "},
    {"TRACK range", [] { Track("ROW", 200, 0, "A"); }, 154,
     "CALL TRACK: Column or start/end row number outside allowable range"},
    {"TRACK track G", [] { Track("ROW", 10, 10, "G"); }, 157,
     "CALL TRACK: Track not 0 or between A and F"},
    {"TRACK track empty", [] { Track("ROW", 10, 10, ""); }, 157,
     "CALL TRACK: Track not 0 or between A and F"},
    {"TRACK track blank", [] { Track("COL", 10, 10, " "); }, 157,
     "CALL TRACK: Track not 0 or between A and F"},
};

// Googletest makes a new object and runs SetUp for each row, so every row can count on sprites 1
// and 2 being there.
class ChecksTest : public LibraryTest, public ::testing::WithParamInterface<CheckCase> {
 protected:
  // The characters come first, because CREATE refuses an undefined one with error 153. Exactly two
  // sprites may be active afterwards: the SHOOT rows need 1 and 2 active and 3 and 4 not, and the
  // test body expects a count of 2.
  void SetUp() override {
    DefineThreeChars();
    CREATE(1, 1, 100, 100, 0, 4, 90, "S", "S", "");
    CREATE(2, 2, 150, 100, 0, 4, 90, "S", "S", "");
  }
};

TEST_P(ChecksTest, StoresTheMessageAndRaisesTheNumber) {
  const CheckCase& c = GetParam();
  // Taken after SetUp, so the comparison below covers the failing call alone.
  const auto before = Screen();
  const Raised raised = Catch(c.call);
  EXPECT_EQ(raised.number, c.number);
  // Separates a library error, after which a game can go on, from a run-time error, which ends it.
  EXPECT_TRUE(raised.library);
  EXPECT_EQ(raised.message, c.message);
  // The text is held twice, in the raised error and in the shared ErrorMessage, and both must
  // agree.
  EXPECT_EQ(ErrorMessage, c.message);
  EXPECT_EQ(Screen(), before) << "a failed check draws nothing";
  // Matters most for rows such as DELETE(1, 91), whose range includes both sprites: deleting
  // before checking would bring the count below 2.
  EXPECT_EQ(ActiveCount(1, 90), 2) << "a failed check creates and deletes nothing";
}

// Works for any case type with a what member, so both suites share it. Googletest accepts only
// letters, digits and underscores in these names: "ACTIVE first 0" becomes ACTIVE_first_0.
template <class Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& param_info) {
  std::string name = param_info.param.what;
  for (char& ch : name) {
    // The cast is needed because isalnum is undefined for a negative char value.
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  }
  return name;
}

// ValuesIn copies the table during static initialization, so kChecks has to be defined above this
// line in the same file.
INSTANTIATE_TEST_SUITE_P(EveryCheck, ChecksTest, ::testing::ValuesIn(kChecks), CaseName<CheckCase>);

// Run-time failures: the run time's own number, not a library message.
struct RuntimeCase {
  const char* what;
  std::function<void()> call;
  // 9 is BASIC's "Subscript out of range" and 5 its "Illegal function call".
  int number;
};

// Most of these values slip past checks that look only for 0 or for too large a number. Char -1 is
// neither 0 nor above 20, so CREATE goes on to index a table with it and gets 9; row -1 is not
// above 187, so putting the image fails with 5. A negative sprite in CREATE is not listed here,
// since its check does cover numbers below 0 and raises 151.
const RuntimeCase kRuntimeFailures[] = {
    {"CREATE with a negative char indexes the image table", [] { Create(5, -1, 10, 10, 0, 0); }, 9},
    {"CREATE at a negative row cannot put the image", [] { Create(5, 1, 10, -1, 0, 0); }, 5},
    {"CREATE at a negative col cannot put the image", [] { Create(5, 1, -3, 10, 0, 0); }, 5},
    {"DELETE of a negative sprite", [] { DELETE(-1, 0); }, 9},
    {"CHANGECHAR of a negative sprite", [] { CHANGECHAR(-2, 1); }, 9},
    {"CONTROL with a char above the table",
     [] {
       // Char 21 as the movement char has no range check, unlike the shoot char, so the table
       // lookup itself fails with 9.
       Control(1, "Y", "Y", 4, {72, 21}, {}, {}, {});
     },
     9},
    {"INFO of a negative sprite", [] { InfoOf(-1); }, 9},
    {"SHOOT from a negative sprite", [] { Shoot(10, 1, -1, 2, 40, "D", "D"); }, 9},
};

class RuntimeFailureTest : public LibraryTest, public ::testing::WithParamInterface<RuntimeCase> {};

TEST_P(RuntimeFailureTest, RaisesTheRunTimeError) {
  // Sets up the same characters and sprites as ChecksTest, so that the bad argument is the only
  // reason for a row to fail.
  DefineThreeChars();
  CREATE(1, 1, 100, 100, 0, 4, 90, "S", "S", "");
  CREATE(2, 2, 150, 100, 0, 4, 90, "S", "S", "");
  const Raised raised = Catch(GetParam().call);
  EXPECT_EQ(raised.number, GetParam().number);
  EXPECT_FALSE(raised.library);
}

INSTANTIATE_TEST_SUITE_P(Cases, RuntimeFailureTest, ::testing::ValuesIn(kRuntimeFailures),
                         CaseName<RuntimeCase>);

// What a routine does before its failing check stays done.
TEST_F(LibraryTest, WorkBeforeAFailedCheckStaysDone) {
  DefineThreeChars();
  CREATE(1, 1, 100, 100, 0, 4, 90, "S", "S", "");

  // Variables rather than literals, so the write-back can be seen. CREATE turns "w" into "W",
  // fills the empty vert with "S" and raises "g" to "G", and only then rejects G as a track.
  std::string horiz = "w", vert = "", track = "g";
  // Values CREATE corrects before its track check: a bottom limit of 0 becomes 187 and a negative
  // top limit becomes 0.
  BottomLimit = 0;
  TopLimit = -5;
  // Direction errors also carry 157, but the direction here is 0, so the number can only come from
  // the track.
  EXPECT_EQ(Catch([&] { CREATE(5, 1, 10, 10, 0, 4, 0, horiz, vert, track); }).number, 157);
  EXPECT_EQ(horiz, "W");
  EXPECT_EQ(vert, "S");
  EXPECT_EQ(track, "G");
  EXPECT_EQ(BottomLimit, 187);
  EXPECT_EQ(TopLimit, 0);

  // Starts at 7 so that the 0 afterwards proves CHECKHIT cleared its result before it checked the
  // range.
  int16_t hit = 7;
  EXPECT_EQ(Catch([&] { CHECKHIT(1, 5, 3, 6, hit); }).number, 131);
  EXPECT_EQ(hit, 0);

  // "y" is valid once in upper case and "x" is not, so the call fails on movevert with both texts
  // already converted.
  std::string move_horiz = "y", move_vert = "x";
  EXPECT_EQ(Catch([&] {
              CONTROL(1, move_horiz, move_vert, 4, "", 0, 0, 0, 0, "", 0, 0, 0, 0, "", 0, 0, 0, 0,
                      "", 0, 0, 0, 0);
            }).number,
            143);
  EXPECT_EQ(move_horiz, "Y");
  EXPECT_EQ(move_vert, "X");

  // Target 0 would lead to error 181 from GETANGLE. Getting 238 instead shows that SHOOT checks
  // vert before it asks for the angle.
  std::string shoot_horiz = "d", shoot_vert = "b";
  EXPECT_EQ(Catch([&] { SHOOT(10, 1, 1, 0, 40, 5, shoot_horiz, shoot_vert); }).number, 238);
  EXPECT_EQ(shoot_horiz, "D");
  EXPECT_EQ(shoot_vert, "B");

  // The kind fails first, yet colour comes back as "A": TRACK converts both texts before its first
  // check.
  std::string kind = "rox", colour = "a";
  int16_t number = -4;
  EXPECT_EQ(Catch([&] { TRACK(kind, number, 0, 10, 1, colour); }).number, 151);
  EXPECT_EQ(kind, "ROX");
  EXPECT_EQ(colour, "A");
  EXPECT_EQ(number, -4) << "the negative number is raised to 0 only after the checks";

  // The opposite of CHECKHIT: ACTIVE fails before it touches its result, so the 9 survives, and
  // second keeps its 0.
  int16_t count = 9, second = 0;
  EXPECT_EQ(Catch([&] { ACTIVE(0, second, count); }).number, 101);
  EXPECT_EQ(count, 9);
  EXPECT_EQ(second, 0);
}

}  // namespace
}  // namespace fs::library::testing
