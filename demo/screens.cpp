// The screens that two games share (see screens.h).
#include "demo/screens.h"

#include <string>

#include "funsprite.h"

using namespace fs;

namespace fs::demo {

void TeamTitleScreen(const char* name, const char* underline,
                     std::initializer_list<const char*> lines) {
  TextLines[2] = std::string("                       ") + name;
  TextLines[3] = std::string("                       ") + underline;
  TextLines[5] = "                       BY:   the FUNSPRITE team";
  int row = 10;
  // The first line goes to row 10 and each further one a row lower, so three lines fill rows 10 to
  // 12.
  for (const char* line : lines) TextLines[row++] = line;
  TEXTSCREEN(2, "Y", "");
}

// question_row must not be 10, or the question would overwrite what happened.
bool PlayAgain(const char* what_happened, int question_row, const char* question) {
  TextLines[10] = what_happened;
  TextLines[question_row] = question;
  // Holds the accepted keys on the way in and the pressed key on the way out.
  std::string answer = "YN";
  TEXTSCREEN(1, "N", answer);
  return answer == "Y";
}

}  // namespace fs::demo
