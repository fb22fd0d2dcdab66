// QUESTION and the answer typed key by key: the question shown at its rows and columns,
// the checks and write-backs, the judging of the answer and the answer's echo.
#include <gtest/gtest.h>

#include <string>

#include "platform/errors.h"
#include "platform/screen.h"
#include "platform/text.h"
#include "screens_fixture.h"

namespace fs::library {
namespace {

using screens_testing::RaisedBy;

class QuestionTest : public screens_testing::ScreensTest {
 protected:
  void SetUp() override {
    screens_testing::ScreensTest::SetUp();
    ScreenMode = 2;
    QuestionText[1] = "What is the|capital city of|France?";
    QuestionAnswers[1] = "Paris";
  }

  // One frame of a quiz: the key (if any) is pressed, MOVE reads it and hands it to the
  // answer, then the frame's QUESTION call judges.
  std::string Frame(const std::string& key) {
    if (key.size() == 2) {
      ExtendedKeyAt(static_cast<unsigned char>(key[1]));
    } else if (key.size() == 1) {
      backend.Key(static_cast<unsigned char>(key[0]), backend.clock);
    }
    MOVE();
    std::string result = "?";
    QUESTION(row, col, answer_row, answer_col, number, result);
    return result;
  }
  // Types each character of text in its own frame; the results of all frames but
  // the last are " ".
  std::string Type(const std::string& text) {
    std::string result;
    for (size_t i = 0; i < text.size(); ++i) {
      result = Frame(text.substr(i, 1));
      if (i + 1 < text.size()) {
        EXPECT_EQ(result, " ");
      }
    }
    return result;
  }

  int16_t row = 4, col = 2, answer_row = 10, answer_col = 5, number = 1;
};

TEST_F(QuestionTest, ShowsEachLineOfTheQuestionAtItsRowFromItsColumn) {
  EXPECT_EQ(Frame(""), " ");
  EXPECT_TRUE(QuestionPending);
  EXPECT_EQ(RowText(3), std::string(80, ' '));
  EXPECT_EQ(TextAt(4, 1, 13), " What is the ");
  EXPECT_EQ(TextAt(5, 1, 17), " capital city of ");
  EXPECT_EQ(TextAt(6, 1, 9), " France? ");
  EXPECT_EQ(RowText(7), std::string(80, ' '));
  EXPECT_EQ(PendingQuestion, 1);
  EXPECT_EQ(AnswerText, "");

  // While it is pending, later calls show nothing again.
  platform::Locate(5, 1);
  platform::Print("XX");
  EXPECT_EQ(Frame(""), " ");
  EXPECT_EQ(TextAt(5, 1, 3), "XXa");
}

TEST_F(QuestionTest, LinesBelowRowTwentyFiveAreNotShown) {
  row = 24;
  Frame("");
  EXPECT_EQ(TextAt(24, 2, 11), "What is the");
  EXPECT_EQ(TextAt(25, 2, 15), "capital city of");
  EXPECT_EQ(RowText(26), std::string(80, ' '));
}

TEST_F(QuestionTest, TheNextQuestionBlanksFromThePreviousQuestionsRowDown) {
  platform::Locate(3, 1);
  platform::Print("SCORE 10");
  Frame("");
  Frame("\r");  // judged: the question ends
  EXPECT_FALSE(QuestionPending);

  QuestionText[2] = "Next?";
  number = 2;
  row = 8;
  Frame("");
  EXPECT_EQ(TextAt(3, 1, 8), "SCORE 10");  // above the old question
  for (int r : {4, 5, 6, 7}) EXPECT_EQ(TextAt(r, 1, 79), std::string(79, ' ')) << r;
  EXPECT_EQ(TextAt(8, 2, 5), "Next?");
}

TEST_F(QuestionTest, SmallRowsAndColumnsAreRaisedWhenTheQuestionIsShown) {
  row = 0, col = -3, answer_row = -1, answer_col = -2;
  Frame("");
  EXPECT_EQ(row, 1);
  EXPECT_EQ(col, 1);
  EXPECT_EQ(answer_row, 0);
  EXPECT_EQ(answer_col, 0);
  EXPECT_EQ(TextAt(1, 1, 11), "What is the");

  // Not while a question is pending.
  row = -7;
  Frame("");
  EXPECT_EQ(row, -7);
}

TEST_F(QuestionTest, ChecksInOrderWithTheirMessages) {
  struct Case {
    int16_t row, col, answer_row, answer_col, number;
    const char* text;  // QuestionText of the number, when it is 0..20
    int raised;
    const char* message;
    int16_t row_after, col_after;
  };
  const Case cases[] = {
      {26, -5, 1, 1, 1, "Q", 151, "CALL QUESTION: Question Row greater than 25 ", 26, -5},
      {0, 80, 1, 1, 1, "Q", 151, "CALL QUESTION: Question Col greater than 79 ", 1, 80},
      {1, 1, 26, 1, 1, "Q", 151, "CALL QUESTION: Answer Row greater than 25 ", 1, 1},
      {1, 1, 1, 80, 1, "Q", 151, "CALL QUESTION: Answer Col greater than 79 ", 1, 1},
      {1, 1, 1, 1, 301, nullptr, 151, "CALL QUESTION: Question Number greater than 300", 1, 1},
      {1, 1, 1, 1, -1, nullptr, 151, "CALL QUESTION: Question Number greater than 300", 1, 1},
      {1, 1, 1, 1, 5, "", 151, "CALL QUESTION: Question Number  5 does not exist", 1, 1},
      {1, 1, 1, 1, 0, " ", 151, "CALL QUESTION: Question Number  0 does not exist", 1, 1},
      {1, 1, 1, 1, 7, "\tTab", 151, "CALL QUESTION: Question Number  7 does not exist", 1, 1},
      {1, 1, 1, 1, 21, nullptr, platform::kSubscriptOutOfRange, "", 1, 1},
      {1, 1, 1, 1, 300, nullptr, platform::kSubscriptOutOfRange, "", 1, 1},
      {25, 79, 25, 79, 20, "!", 0, "", 25, 79},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    QuestionPending = false;
    QuestionRow = 0;
    if (c.text != nullptr) QuestionText[c.number] = c.text;
    row = c.row, col = c.col, answer_row = c.answer_row, answer_col = c.answer_col;
    number = c.number;
    std::string result = "?";
    const screens_testing::Raised raised =
        RaisedBy([&] { QUESTION(row, col, answer_row, answer_col, number, result); });
    EXPECT_EQ(raised.number, c.raised);
    EXPECT_EQ(raised.message, c.message);
    EXPECT_EQ(result, " ");  // set before the checks
    EXPECT_EQ(QuestionPending, c.raised == 0);
    EXPECT_EQ(row, c.row_after);
    EXPECT_EQ(col, c.col_after);
  }
}

TEST_F(QuestionTest, AnAnswerIsRightWhenItContainsTheAnswerListOrLiesWithinItAsWholeWords) {
  struct Case {
    const char* accepted;
    const char* typed;
    const char* result;
  };
  const Case cases[] = {
      {"France Switzerland Austria", "Austria", "Y"},
      {"France Switzerland Austria", "aUSTRIA", "Y"},
      {"France Switzerland Austria", "Switzerland Austria", "Y"},
      {"France Switzerland Austria", "France Switzerland Austria", "Y"},
      {"France Switzerland Austria", "so France Switzerland Austria it is", "Y"},
      {"France Switzerland Austria", "Aus", "N"},
      {"France Switzerland Austria", "Austria France", "N"},
      {"France Switzerland Austria", "Austria ", "N"},  // a blank too many breaks the words
      {"c 28 ", "C", "Y"},
      {"c 28 ", "28", "Y"},
      {"c 28 ", "c 2", "N"},
      {"Paris", "Paris\b\bis", "Y"},  // Backspace takes back the last character
      {"Paris", "Pariss\b", "Y"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.accepted) + " / " + c.typed);
    QuestionAnswers[1] = c.accepted;
    EXPECT_EQ(Frame(""), " ");
    Type(c.typed);
    EXPECT_EQ(Frame("\r"), c.result);
    EXPECT_FALSE(QuestionPending);
  }
}

TEST_F(QuestionTest, EnterWithNothingTypedIsWrong) {
  QuestionAnswers[1] = "c 28 ";
  Frame("");
  EXPECT_EQ(Frame("\r"), "N");
  EXPECT_FALSE(QuestionPending);

  // Enter as the last key when the question is shown judges it in the same call.
  LastKeyCode = 13;
  std::string result;
  QUESTION(row, col, answer_row, answer_col, number, result);
  EXPECT_EQ(result, "N");
  EXPECT_FALSE(QuestionPending);
  EXPECT_EQ(TextAt(4, 2, 11), "What is the");
}

// Two questions answered by keys typed ahead, "Paris" Enter "Rome" Enter, asked by three
// kinds of loop. Only the loop that clears LastKeyCode and shows the question before the
// first MOVE types every key into the answer and judges each answer once.
TEST_F(QuestionTest, OnlyTheSafeLoopTypesEveryKeyAndJudgesEachAnswer) {
  QuestionText[2] = "And of Italy?";
  QuestionAnswers[2] = "Rome";
  enum class Loop { kMoveFirst, kShownFirst, kSafe };
  auto ask = [&](Loop loop, int16_t question) {
    std::string result = " ";
    if (loop == Loop::kSafe) LastKeyCode = 0;
    if (loop != Loop::kMoveFirst) QUESTION(4, 2, 10, 5, question, result);
    while (result == " ") {
      MOVE();
      QUESTION(4, 2, 10, 5, question, result);
    }
    return result + AnswerText;
  };
  struct Case {
    Loop loop;
    const char* first;
    const char* second;
  } cases[] = {
      {Loop::kMoveFirst, "Naris", "Nome"},  // the first MOVE reads the key: no typing
      {Loop::kShownFirst, "YParis", "N"},   // the stale Enter judges the second at once
      {Loop::kSafe, "YParis", "YRome"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.loop));
    QuestionPending = false;
    LastKeyCode = 0;
    KeysAt("Paris\rRome\r");
    EXPECT_EQ(ask(c.loop, 1), c.first);
    EXPECT_EQ(ask(c.loop, 2), c.second);
    while (!platform::ReadKey().empty()) {
    }
  }
}

TEST_F(QuestionTest, BackspaceOnAnEmptyAnswerChangesNothing) {
  Frame("");
  Frame("\b");
  EXPECT_EQ(AnswerText, "");
  EXPECT_EQ(RowText(answer_row), std::string(80, ' '));
  Type("Paris");
  EXPECT_EQ(Frame("\r"), "Y");
}

TEST_F(QuestionTest, ExtendedKeysAreNotPartOfTheAnswer) {
  Frame("");
  Type("Par");
  Frame(std::string("\0H", 2));  // up: scan code 72, an 'H' as a character
  Frame(std::string("\0K", 2));  // left
  Type("is");
  EXPECT_EQ(AnswerText, "Paris");
  EXPECT_EQ(Frame("\r"), "Y");
}

TEST_F(QuestionTest, TheEchoShowsTheAnswerAsTypedAndBlanksTheRestOfTheLine) {
  platform::Locate(answer_row, 1);
  platform::Print(std::string(80, 'X'));
  Frame("");
  Type("pAri");
  EXPECT_EQ(RowText(answer_row), "XXXXpAri" + std::string(72, ' '));
  Frame("\b");
  EXPECT_EQ(RowText(answer_row), "XXXXpAr" + std::string(73, ' '));
  EXPECT_EQ(platform::CursorRow(), answer_row + 1);
  EXPECT_EQ(platform::CursorCol(), 1);
}

TEST_F(QuestionTest, ALongAnswerShowsItsTailUpToTheLastColumnAndNeverScrolls) {
  answer_col = 70;
  platform::Locate(1, 1);
  platform::Print("TOP ROW");
  platform::Locate(answer_row + 1, 1);
  platform::Print(std::string(80, 'Y'));
  Frame("");
  Type("ABCDEFGHIJKLMNO");  // 15 characters from column 70: 11 fit
  EXPECT_EQ(TextAt(answer_row, 70, 11), "EFGHIJKLMNO");
  EXPECT_EQ(RowText(answer_row + 1), std::string(80, 'Y'));  // nothing wrapped
  EXPECT_EQ(TextAt(1, 1, 7), "TOP ROW");                     // nothing scrolled
  for (int i = 0; i < 10; ++i) Frame("\b");
  EXPECT_EQ(TextAt(answer_row, 70, 11), "ABCDE      ");
  EXPECT_EQ(AnswerText, "ABCDE");
}

TEST_F(QuestionTest, AnEchoOnTheLastRowOfTheSmallScreenDoesNotScrollIt) {
  ScreenMode = 1;
  platform::SetMode(13);  // 40 x 25
  platform::Locate(1, 1);
  platform::Print("TOP ROW");
  answer_row = 25, answer_col = 30;
  row = 2;
  Frame("");
  Type("abcdefghijklmnopqrst");
  EXPECT_EQ(TextAt(25, 30, 11), "jklmnopqrst");
  EXPECT_EQ(TextAt(1, 1, 7), "TOP ROW");
  EXPECT_EQ(TextAt(2, 2, 11), "What is the");
  EXPECT_EQ(Frame("\r"), "N");
}

TEST_F(QuestionTest, AnAnswerColumnOfZeroEndsInIllegalFunctionCallAtTheEcho) {
  answer_col = 0;
  Frame("");
  EXPECT_TRUE(QuestionPending);
  EXPECT_EQ(RaisedBy([&] { Frame("a"); }).number, platform::kIllegalFunctionCall);
}

}  // namespace
}  // namespace fs::library
