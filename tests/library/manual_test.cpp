// The reference manual's error tables against the kit: every library-error row of
// docs/errors.md is what a failing call of its routine stores and raises, every failing
// call and every message in the library's sources is a row, and the run-time messages
// are the ones the error handler shows.
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "library/library_fixture.h"
#include "platform/errors.h"

namespace fs::library::testing {
namespace {

// A file that cannot be opened gives an empty text, not an error, so the tests that use this must
// check that they found something.
std::string ReadText(const std::filesystem::path& path) {
  // Binary mode keeps the bytes as they are. A carriage return at a line's end would therefore
  // stay and make the exact header comparison in TableAfter fail.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string Manual() { return ReadText(std::filesystem::path(FS_SOURCE_DIR) / "docs/errors.md"); }

struct Row {
  int line = 0;  // in errors.md, for the failure messages
  std::vector<std::string> cells;
};

// The rows of the table whose header line is `header`, up to the first line that is not a
// table line. Cells are trimmed; the separator line is skipped.
std::vector<Row> TableAfter(const std::string& text, const std::string& header) {
  std::vector<Row> rows;
  std::istringstream in(text);
  std::string line;
  int number = 0;
  bool inside = false;
  while (std::getline(in, line)) {
    ++number;
    if (!inside) {
      // The header must match the whole line, blanks included. The header itself is not stored:
      // the loop goes on to the next line either way.
      inside = line == header;
      continue;
    }
    // rfind with position 0 can only match at the start, so this asks whether the line begins with
    // a bar. The first line that does not ends the table, even if another table follows.
    if (line.rfind('|', 0) != 0) break;
    if (line.rfind("|---", 0) == 0) continue;
    Row row{number, {}};
    std::string cell;
    // Dropping the leading bar avoids an empty first cell. The closing bar adds none either,
    // because getline finds nothing after it: "| A | B |" gives the two cells A and B. A bar
    // inside a cell would split it.
    std::istringstream cells(line.substr(1));
    while (std::getline(cells, cell, '|')) {
      // A message's own blanks are inside its quotes, out of reach of the trimming.
      const size_t first = cell.find_first_not_of(' ');
      const size_t last = cell.find_last_not_of(' ');
      // A cell of blanks only has no first character to cut from, so it is stored as an empty
      // string and still counts as a cell.
      row.cells.push_back(first == std::string::npos ? "" : cell.substr(first, last - first + 1));
    }
    rows.push_back(row);
  }
  return rows;
}

struct ErrorRow {
  int line = 0;
  std::string routine;
  std::string message;
  int number = 0;
};

// The library-error table: `ROUTINE` | `"message"` | number. A row in another form is a
// fault of the manual, not a row to skip.
std::vector<ErrorRow> LibraryErrorRows(const std::string& text) {
  // regex_match must cover the whole cell, so extra words around a routine, message or number make
  // the row malformed. The patterns are static to be compiled only once.
  static const std::regex routine_cell("`([A-Z]+)`");
  static const std::regex message_cell("`\"(.*)\"`");
  static const std::regex number_cell("([0-9]+)");
  std::vector<ErrorRow> rows;
  for (const Row& row : TableAfter(text, "| Routine | Message | Number |")) {
    std::smatch routine, message, number;
    const bool ok = row.cells.size() == 3 &&
                    std::regex_match(row.cells[0], routine, routine_cell) &&
                    std::regex_match(row.cells[1], message, message_cell) &&
                    std::regex_match(row.cells[2], number, number_cell);
    // EXPECT and not ASSERT, so the remaining rows are still read. A malformed row fails the test
    // and is also left out of the result, which keeps the captures below from being used
    // unmatched.
    EXPECT_TRUE(ok) << "errors.md line " << row.line << " is not routine | message | number";
    if (ok) rows.push_back({row.line, routine[1], message[1], std::stoi(number[1])});
  }
  return rows;
}

// A cell "\"text\"" without its quotes; the cell itself when it is not quoted.
std::string Unquoted(const std::string& cell) {
  // The length check keeps a lone quote from counting as both the opening and the closing one;
  // size() - 2 would then wrap round to a huge length.
  if (cell.size() >= 2 && cell.front() == '"' && cell.back() == '"') {
    return cell.substr(1, cell.size() - 2);
  }
  return cell;
}

// One failing call of each row of the manual's table, in the manual's order.
struct FailingCall {
  const char* routine;
  const char* what;
  // The table is built before any test runs, but the calls need a started library, so each is
  // stored as a function and run later by RunFailingCalls.
  std::function<void()> call;
};

// These take what the routines write back. They are at namespace scope so that the lambdas, which
// capture nothing, can reach them; the tests do not look at their values.
int out = 0;
std::string result;
std::string keys;

// The wrappers here fix the arguments no row varies, such as the step of 4, so that a row shows
// little more than the value that makes it fail.
void Create(int s, int c, int col, int row, int speed, int direction, const char* horiz = "S",
            const char* vert = "S", const char* track = "") {
  CREATE(s, c, col, row, speed, 4, direction, horiz, vert, track);
}
void Shoot(int s, int c, int from, int to, int speed, const char* horiz, const char* vert) {
  SHOOT(s, c, from, to, speed, 5, horiz, vert);
}
void Question(int question_row, int question_col, int answer_row, int answer_col, int number) {
  QUESTION(question_row, question_col, answer_row, answer_col, number, result);
}
// The two fixed numbers stand between start and track in TRACK's list. The row "track empty" keeps
// a usable kind and number, so only the empty track can be refused.
void Track(const char* kind, int number, int start, const char* track) {
  TRACK(kind, number, start, 100, 2, track);
}

// Characters 1 to 3 are defined and sprites 1 and 2 are active (see ManualTest).
const FailingCall kFailingCalls[] = {
    {"ACTIVE", "a number above the limit", [] { ACTIVE(1, 91, out); }},
    {"ACTIVE", "first 0", [] { ACTIVE(0, 5, out); }},
    {"ACTIVE", "range reversed", [] { ACTIVE(5, 3, out); }},
    {"CHANGECHAR", "char above the limit", [] { CHANGECHAR(1, 21); }},
    {"CHANGECHAR", "char not defined", [] { CHANGECHAR(1, 5); }},
    {"CHECKHIT", "first 0", [] { CHECKHIT(0, 0, 0, 5, out); }},
    {"CHECKHIT", "range reversed", [] { CHECKHIT(1, 5, 3, 6, out); }},
    {"COLOUR", "code G", [] { COLOUR("g", "", 0, 0, 0); }},
    {"COLOUR", "blue 65", [] { COLOUR("1", "", 65, 0, 0); }},
    {"COLOUR", "green below 0", [] { COLOUR("1", "", 0, -1, 99); }},
    {"COLOUR", "red 65", [] { COLOUR("1", "", 0, 0, 65); }},
    {"CONTROL", "sprite 0", [] { Control(0, "Y", "Y", 4, {}, {}, {}, {}); }},
    {"CONTROL", "movehoriz X", [] { Control(1, "X", "Y", 4, {}, {}, {}, {}); }},
    {"CONTROL", "movevert YES", [] { Control(1, "Y", "YES", 4, {}, {}, {}, {}); }},
    {"CONTROL", "key 135", [] { Control(1, "Y", "Y", 4, {}, {}, {}, {135}); }},
    {"CONTROL", "char not defined",
     [] {
       // Character 5 is within the limit of 20 but has no picture, which is a different error from
       // a number above the limit.
       Control(1, "Y", "Y", 4, {}, {72, 5}, {}, {});
     }},
    {"CONTROL", "shootdirect 361",
     [] {
       // The key and the character of this group are valid, so the check reaches the direction,
       // one degree more than a full circle.
       Control(1, "Y", "Y", 4, {}, {}, {75, 1, 361}, {});
     }},
    {"CONTROL", "shootchar 21",
     [] {
       // A missile character above 20 is a library error, whereas a Char above 20 in the same call
       // ends in run-time error 9; see kRunTimeCases.
       Control(1, "Y", "Y", 4, {}, {}, {}, {77, 1, 90, 21});
     }},
    {"CONTROL", "shootchar not defined",
     [] {
       // The group's own character 1 is defined; only its missile character 5 is not.
       Control(1, "Y", "Y", 4, {72, 1, 0, 5}, {}, {}, {});
     }},
    {"CREATE", "sprite 91", [] { Create(91, 1, 10, 10, 0, 0); }},
    {"CREATE", "char 21", [] { Create(5, 21, 10, 10, 0, 0); }},
    {"CREATE", "char not defined", [] { Create(5, 5, 10, 10, 0, 0); }},
    {"CREATE", "row 188", [] { Create(5, 1, 10, 188, 0, 0); }},
    {"CREATE", "col 304", [] { Create(5, 1, 304, 10, 0, 0); }},
    {"CREATE", "speed 41", [] { Create(5, 1, 10, 10, 41, 0); }},
    {"CREATE", "direction 361", [] { Create(5, 1, 10, 10, 0, 361); }},
    {"CREATE", "horiz X", [] { Create(5, 1, 10, 10, 0, 0, "x"); }},
    {"CREATE", "vert Q", [] { Create(5, 1, 10, 10, 0, 0, "S", "Q"); }},
    {"CREATE", "track G", [] { Create(5, 1, 10, 10, 0, 0, "S", "S", "G"); }},
    {"DELETE", "range reversed", [] { DELETE(3, 2); }},
    {"DELETE", "second above the limit", [] { DELETE(1, 91); }},
    {"DISTANCE", "second 0", [] { DISTANCE(1, 0, out); }},
    {"GETANGLE", "first above the limit", [] { GETANGLE(91, 1, out); }},
    {"INFO", "sprite 0", [] { InfoOf(0); }},
    {"MOTION", "sprite 91", [] { MOTION(91, 1, 1, 1); }},
    {"MOTION", "speed 41", [] { MOTION(1, 41, 1, 1); }},
    {"MOTION", "direction 361", [] { MOTION(1, 1, 361, 1); }},
    {"MOTION", "pixelspermove 608", [] { MOTION(1, 1, 1, 608); }},
    {"MOVEBACK", "sprite 0", [] { MOVEBACK(0); }},
    {"MUSIC", "type X", [] { MUSIC("X", "L4", "T120", "O4", "C"); }},
    {"MUSIC", "length L8", [] { MUSIC("S", "L8", "T120", "O4", "C"); }},
    {"MUSIC", "tempo T3X", [] { MUSIC("S", "L4", "T3X", "O4", "C"); }},
    {"MUSIC", "tempo T30", [] { MUSIC("S", "L4", "T30", "O4", "C"); }},
    {"MUSIC", "octave O7", [] { MUSIC("S", "L4", "T120", "O7", "C"); }},
    {"PIXELCOLOUR", "sprite 91", [] { PIXELCOLOUR(91, out, out, out, out); }},
    {"QUESTION", "question row 26", [] { Question(26, 1, 1, 1, 1); }},
    {"QUESTION", "question col 80", [] { Question(1, 80, 1, 1, 1); }},
    {"QUESTION", "answer row 26", [] { Question(1, 1, 26, 1, 1); }},
    {"QUESTION", "answer col 80", [] { Question(1, 1, 1, 80, 1); }},
    {"QUESTION", "number 301", [] { Question(1, 1, 1, 1, 301); }},
    {"QUESTION", "number 5 without a text", [] { Question(1, 1, 1, 1, 5); }},
    {"SHOOT", "sprite 0", [] { Shoot(0, 1, 1, 2, 40, "D", "D"); }},
    {"SHOOT", "char 0", [] { Shoot(10, 0, 1, 2, 40, "D", "D"); }},
    {"SHOOT", "char not defined", [] { Shoot(10, 5, 1, 2, 40, "D", "D"); }},
    {"SHOOT", "from inactive", [] { Shoot(10, 1, 3, 2, 40, "D", "D"); }},
    {"SHOOT", "to inactive", [] { Shoot(10, 1, 1, 4, 40, "D", "D"); }},
    {"SHOOT", "at itself", [] { Shoot(10, 1, 1, 1, 40, "D", "D"); }},
    {"SHOOT", "speed 41", [] { Shoot(10, 1, 1, 2, 41, "D", "D"); }},
    {"SHOOT", "horiz bounce", [] { Shoot(10, 1, 1, 2, 40, "b", "D"); }},
    {"SHOOT", "vert bounce", [] { Shoot(10, 1, 1, 2, 40, "D", "B"); }},
    {"TEXTSCREEN", "screen mode 3", [] { TEXTSCREEN(3, "Y", keys); }},
    {"TEXTSCREEN", "clear screen X", [] { TEXTSCREEN(1, "x", keys); }},
    {"TRACK", "kind ROWS", [] { Track("rows", 10, 10, "A"); }},
    {"TRACK", "row 200 in screen mode 1", [] { Track("ROW", 200, 0, "A"); }},
    {"TRACK", "track empty", [] { Track("COL", 10, 10, ""); }},
};

struct Result {
  std::string routine;
  std::string what;
  int number = 0;
  bool library = false;
  // Kept apart from message because a library error has to show the same text in both places, and
  // the first test compares them.
  std::string raised;   // the error's own text
  std::string message;  // ErrorMessage after the call
};

class ManualTest : public LibraryTest {
 protected:
  // Later rows depend on this exact state: SHOOT needs sprites 1 and 2 active and 3 and 4
  // inactive, and the "not defined" rows need character 5 without a picture.
  void SetUp() override {
    DefineThreeChars();
    CREATE(1, 1, 100, 100, 0, 4, 90, "S", "S", "");
    CREATE(2, 2, 150, 100, 0, 4, 90, "S", "S", "");
    // Question 1 has a text, so the QUESTION rows with a bad row or column fail for that reason
    // alone; question 5 is left without one for its own row.
    QuestionText[1] = "Which?";
  }

  // The calls run one after another on the same machine. A new row must leave the state set up
  // above as it is, or rows after it may fail for another reason.
  std::vector<Result> RunFailingCalls() {
    std::vector<Result> results;
    for (const FailingCall& c : kFailingCalls) {
      // Without this, a call that stores nothing would be credited with the message of the call
      // before it.
      ErrorMessage.clear();
      // A number of 0 stands for a call that raised nothing; no row lists it, so such a call fails
      // the test.
      Result r{c.routine, c.what, 0, false, "", ""};
      try {
        c.call();
      } catch (const platform::BasicError& e) {
        r.number = e.number();
        r.library = e.library();
        r.raised = e.what();
      }
      r.message = ErrorMessage;
      results.push_back(r);
    }
    return results;
  }
};

TEST_F(ManualTest, EveryLibraryErrorInTheManualIsWhatAFailingCallOfItsRoutineRaises) {
  const std::vector<ErrorRow> rows = LibraryErrorRows(Manual());
  ASSERT_FALSE(rows.empty()) << "no library-error table in docs/errors.md";
  const std::vector<Result> results = RunFailingCalls();

  for (const ErrorRow& row : rows) {
    // Exactly one call must match, so two calls that end in the same message with the same number
    // fail as surely as a row without a call.
    int calls = 0;
    for (const Result& r : results) {
      // The stored ErrorMessage is compared here, and the loop over the results below ties the
      // raised text to it.
      calls += r.routine == row.routine && r.message == row.message && r.number == row.number;
    }
    EXPECT_EQ(calls, 1) << "errors.md line " << row.line << ": no failing call of " << row.routine
                        << " stores \"" << row.message << "\" and raises " << row.number;
    EXPECT_EQ(row.message.rfind("CALL " + row.routine + ": ", 0), 0u)
        << "errors.md line " << row.line << ": the message does not name " << row.routine;
  }

  // The other direction: a call whose error has no row, or has it twice, is reported here.
  for (const Result& r : results) {
    SCOPED_TRACE(std::string(r.routine) + " " + r.what);
    // A run-time error from the same call would carry a number and a text too, so the flag is what
    // shows that the routine's own check refused it.
    EXPECT_TRUE(r.library) << "raised " << r.number << " \"" << r.raised << "\"";
    EXPECT_EQ(r.raised, r.message) << "the error's text is not what was stored in ErrorMessage";
    int listed = 0;
    for (const ErrorRow& row : rows) {
      listed += row.routine == r.routine && row.message == r.message && row.number == r.number;
    }
    EXPECT_EQ(listed, 1) << "\"" << r.message << "\" (" << r.number
                         << ") is not in the manual's table exactly once";
  }
}

// A message added to a routine without a row (and a call) in the manual is caught here.
TEST_F(ManualTest, EveryMessageOfTheLibrarySourcesIsInTheManual) {
  const std::vector<ErrorRow> rows = LibraryErrorRows(Manual());
  // The first capture is the message and the second its routine. A match ends at the next quote,
  // so a message split over several literals is seen only up to the end of the first.
  const std::regex literal("\"(CALL ([A-Z]+): [^\"]*)\"");
  int found = 0;
  for (const auto& entry :
       std::filesystem::directory_iterator(std::filesystem::path(FS_SOURCE_DIR) / "library")) {
    // Only the source files directly in the directory are read; the iterator does not go into
    // subdirectories.
    if (entry.path().extension() != ".cpp") continue;
    // The match iterator points into this string, so it must stay alive in a variable for the
    // whole inner loop.
    const std::string source = ReadText(entry.path());
    for (auto it = std::sregex_iterator(source.begin(), source.end(), literal);
         it != std::sregex_iterator(); ++it) {
      ++found;
      const std::string text = (*it)[1];
      const std::string routine = (*it)[2];
      bool listed = false;
      // A message that goes on with a number is listed with the number appended.
      for (const ErrorRow& row : rows)
        listed |= row.routine == routine && row.message.rfind(text, 0) == 0;
      EXPECT_TRUE(listed) << entry.path().filename().string() << ": \"" << text
                          << "\" is in no row of the manual";
    }
  }
  // Guards against passing on nothing: a pattern that no longer fits the sources would find too
  // few messages and never reach the check inside the loop.
  EXPECT_GE(found, static_cast<int>(std::size(kFailingCalls)));
}

// The routines' pages quote the same messages, with the same numbers where they give one.
TEST_F(ManualTest, EveryMessageQuotedWithTheRoutinesIsInTheErrorTable) {
  const std::vector<ErrorRow> rows = LibraryErrorRows(Manual());
  const std::string routines = ReadText(std::filesystem::path(FS_SOURCE_DIR) / "docs/routines.md");
  // The optional tail takes the number from the next table cell, as in a message followed by "|
  // 152 |". In running text the tail is absent and the third capture is empty.
  const std::regex quoted("\"(CALL [A-Z]+: [^\"]*)\"(`? \\| ([0-9]+) \\|)?");
  int found = 0;
  for (auto it = std::sregex_iterator(routines.begin(), routines.end(), quoted);
       it != std::sregex_iterator(); ++it) {
    ++found;
    const std::string message = (*it)[1];
    const std::string number = (*it)[3];
    bool listed = false;
    for (const ErrorRow& row : rows) {
      // The empty test must come first, since stoi throws on an empty string. Without a number the
      // message alone decides.
      listed |= row.message == message && (number.empty() || std::stoi(number) == row.number);
    }
    EXPECT_TRUE(listed) << "routines.md: \"" << message << "\" " << number
                        << " is not in the table of errors.md";
  }
  // This counts quotations, not different messages, so a message quoted twice counts twice.
  EXPECT_GE(found, static_cast<int>(rows.size()));
}

TEST_F(ManualTest, RunTimeMessagesAreThoseTheHandlerShows) {
  const std::string manual = Manual();
  // Takes the first run of digits and allows other characters around it, so a code may be marked
  // up or followed by words.
  const std::regex code("[^0-9]*([0-9]+).*");
  int checked = 0;
  for (const char* header :
       {"| Number | Message | When it happens |", "| Code | Message shown |"}) {
    const std::vector<Row> rows = TableAfter(manual, header);
    EXPECT_FALSE(rows.empty()) << "no table " << header << " in docs/errors.md";
    for (const Row& row : rows) {
      std::smatch number;
      // ASSERT, because the lines below index cells 0 and 1 and must not run on a shorter row.
      ASSERT_GE(row.cells.size(), 2u);
      ASSERT_TRUE(std::regex_match(row.cells[0], number, code)) << "errors.md line " << row.line;
      // Quotes are removed if present, so both tables can go through the same comparison however
      // they write the message.
      EXPECT_EQ(Unquoted(row.cells[1]), platform::RuntimeMessage(std::stoi(number[1])))
          << "errors.md line " << row.line;
      ++checked;
    }
  }
  EXPECT_GT(checked, 0);
}

// The run-time errors the manual says the kit raises, each from a call it names.
struct RunTimeCase {
  const char* what;
  std::function<void()> call;
  int number;
};

// Sixteen bits hold at most 32767. RANDOM is asked for a number from 40000 to 40000, so the result
// cannot fit whatever is drawn.
int16_t small = 0;

// These values get past the routines' own checks and fail further in. COLOUR, for example, accepts
// a component of 64 but the palette refuses it with error 5, while 65 in kFailingCalls is a
// library error.
const RunTimeCase kRunTimeCases[] = {
    {"CREATE at a negative row", [] { Create(5, 1, 10, -1, 0, 0); }, 5},
    {"COLOUR with a component of 64", [] { COLOUR("1", "", 64, 0, 0); }, 5},
    {"RANDOM into a 16-bit variable too small for the result", [] { RANDOM(40000, 40000, small); },
     6},
    {"CREATE with a step length beyond 16 bits",
     [] { CREATE(6, 1, 10, 10, 0, 40000, 0, "S", "S", ""); }, 6},
    {"CONTROL with a Char value above 20",
     [] {
       // Character 21 is one past the limit of 20 and raises run-time error 9, not one of
       // CONTROL's own messages.
       Control(1, "Y", "Y", 4, {72, 21}, {}, {}, {});
     },
     9},
    {"QUESTION with question number 21", [] { Question(1, 1, 1, 1, 21); }, 9},
    {"CREATE with a negative char", [] { Create(5, -1, 10, 10, 0, 0); }, 9},
    // Last: the notes stay queued for the feeder.
    {"MUSIC with notes the player cannot read", [] { MUSIC("S", "L4", "T120", "O4", "CX"); }, 5},
};

TEST_F(ManualTest, TheRunTimeErrorsTheManualNamesAreRaisedByTheCallsItNames) {
  for (const RunTimeCase& c : kRunTimeCases) {
    SCOPED_TRACE(c.what);
    const Raised raised = Catch(c.call);
    EXPECT_EQ(raised.number, c.number);
    // The number alone would not tell the two kinds of error apart, so the flag and the standard
    // text are checked as well.
    EXPECT_FALSE(raised.library);
    EXPECT_EQ(raised.message, platform::RuntimeMessage(c.number));
  }
}

TEST_F(ManualTest, AWrapWithAStepLengthOfZeroDividesByZero) {
  // A sprite that does not step reaches a limit only when it was created on it.
  CREATE(5, 1, 303, 50, 40, 0, 90, "W", "S", "");
  // Column 303 is the limit here, as CREATE refuses 304. The sprite heads right at speed 40 with
  // edge mode W, so the MOVE tries to wrap it and divides by its step of 0.
  EXPECT_EQ(Catch([] { MOVE(); }).number, 11);
}

TEST_F(ManualTest, AQuestionAnsweredAtRowZeroCannotEchoTheAnswer) {
  // Outside Catch on purpose: QUESTION itself accepts answer row 0, and an error raised already
  // here would fail the test.
  Question(1, 1, 0, 5, 1);
  Press('a');
  // The waiting key is taken by this MOVE, which has to show it at row 0, and only then is error 5
  // raised.
  EXPECT_EQ(Catch([this] { MOVE(); }).number, 5);
}

}  // namespace
}  // namespace fs::library::testing
