#include <algorithm>
#include <string>
#include <string_view>

#include "library/call.h"
#include "library/internal.h"
#include "library/routines.h"
#include "library/shared_state.h"
#include "platform/number_text.h"
#include "platform/text.h"
#include "platform/upper_case.h"

namespace fs::library {

namespace {

// Checks the arguments, shows the question in place of the last one and makes it the one
// whose answer MOVE takes.
void PoseQuestion(IntArg& question_row, IntArg& question_col, IntArg& answer_row,
                  IntArg& answer_col, IntArg& question_number) {
  if (question_row < 1) question_row = 1;
  if (question_row > 25) RaiseLibraryError(151, "CALL QUESTION: Question Row greater than 25 ");
  if (question_col < 1) question_col = 1;
  if (question_col > 79) RaiseLibraryError(151, "CALL QUESTION: Question Col greater than 79 ");
  if (answer_row < 0) answer_row = 0;
  if (answer_row > 25) RaiseLibraryError(151, "CALL QUESTION: Answer Row greater than 25 ");
  if (answer_col < 0) answer_col = 0;
  if (answer_col > 79) RaiseLibraryError(151, "CALL QUESTION: Answer Col greater than 79 ");
  const int number = question_number;
  if (number > 300 || number < 0) {
    RaiseLibraryError(151, "CALL QUESTION: Question Number greater than 300");
  }
  const std::string& text = QuestionText[number];
  if (!(text > " ")) {
    RaiseLibraryError(
        151, "CALL QUESTION: Question Number " + platform::NumberText(number) + " does not exist");
  }

  // Blank what the previous question left, from its first row down.
  if (QuestionRow > 0) {
    const std::string blanks(79, ' ');
    for (int row = QuestionRow; row <= 25; ++row) {
      platform::Locate(row, 1);
      platform::Print(blanks, true);
    }
  }

  std::string rest = text;
  int line = 0;
  while (!rest.empty()) {
    const size_t bar = rest.find('|');
    const size_t p = bar == std::string::npos ? rest.size() : bar;
    if (question_row + line < 26) {
      platform::Locate(question_row + line, question_col);
      platform::Print(rest.substr(0, p), true);
    }
    ++line;
    rest = p + 1 < rest.size() ? rest.substr(p + 1) : std::string();
  }

  AnswerText.clear();
  AnswerText.reserve(128);  // typing through MOVE then seldom allocates
  PendingQuestion = static_cast<int16_t>(number);
  QuestionPending = true;
  AnswerRow = static_cast<int16_t>(answer_row.get());
  QuestionRow = static_cast<int16_t>(question_row.get());
  AnswerCol = static_cast<int16_t>(answer_col.get());
  QuestionCol = static_cast<int16_t>(question_col.get());
}

// Right when, as whole blank-separated words, the answer typed contains the answer
// list or lies within it.
bool AnswerIsRight() {
  if (AnswerText.empty()) return false;
  const std::string typed = " " + platform::UpperCase(AnswerText) + " ";
  const std::string accepted = " " + platform::UpperCase(QuestionAnswers[PendingQuestion]) + " ";
  return typed.find(accepted) != std::string::npos || accepted.find(typed) != std::string::npos;
}

}  // namespace

void QUESTION(IntArg question_row, IntArg question_col, IntArg answer_row, IntArg answer_col,
              IntArg question_number, StrArg result, Where where) {
  RunRoutine("QUESTION", where, [&] {
    result.get() = " ";
    if (!QuestionPending) {
      PoseQuestion(question_row, question_col, answer_row, answer_col, question_number);
    }
    if (LastKeyCode == 13 && QuestionPending) {
      result.get() = AnswerIsRight() ? "Y" : "N";
      QuestionPending = false;
    }
  });
}

namespace detail {

void TypeAnswerKey(int key_code, const std::string& key_text) {
  // Extended keys (arrows, function keys) are not part of an answer: they are ignored.
  if (key_text.size() != 1) return;
  if (key_code == 8) {
    if (!AnswerText.empty()) AnswerText.pop_back();
  } else if (key_code != 13) {
    AnswerText += key_text;
  }

  // The echo blanks the rest of the line. It used to print 79 - length - AnswerCol
  // blanks, a negative count once the answer reached column 79; it now shows the
  // tail of the answer that fits and blanks up to the last column, never past it,
  // so a long answer can neither wrap nor scroll the screen. The cursor then goes to
  // the start of the next row, where the old echo's new line left it.
  static constexpr std::string_view kBlanks =
      "                                                                                ";
  platform::Locate(AnswerRow, AnswerCol);
  const int columns = platform::TextColumns();
  const size_t room = static_cast<size_t>(std::max(columns - AnswerCol + 1, 0));
  const size_t shown = std::min(AnswerText.size(), room);
  platform::Print(std::string_view(AnswerText).substr(AnswerText.size() - shown));
  platform::Print(kBlanks.substr(0, std::min(room - shown, kBlanks.size())));
  platform::Locate(std::min(AnswerRow + 1, platform::TextRows()), 1);
}

}  // namespace detail

}  // namespace fs::library
