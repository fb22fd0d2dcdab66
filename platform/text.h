// Text on the graphics screens (the BASIC text statements).
#pragma once

#include <charconv>
#include <string>
#include <string_view>

#include "platform/number_text.h"

namespace fs::platform {

// Rows and columns count from 1; 0 or past the grid raises error 5.
void Locate(int row, int col);
// The cursor's row and column.
int CursorRow();
int CursorCol();
// Text columns and rows of the mode in force (40 x 25 or 80 x 30).
int TextColumns();
int TextRows();

// Writes text at the cursor in attribute 15 on attribute 0 and advances; with newline
// the cursor goes to column 1 of the next row. Writing past the last row scrolls the
// whole screen up one text row.
void Print(std::string_view text, bool newline = false);
// A number as PRINT writes it: " 100 " for 100, "-7 " for -7, " 2.5 " for 2.5.
template <Number T>
void Print(T number, bool newline = false) {
  if constexpr (WholeNumber<T>) {
    // Written in place, for a score printed every frame: blank or sign, digits, blank.
    char text[24];
    char* start = text + 1;
    char* end = std::to_chars(start, text + sizeof text - 1, number).ptr;
    if (start[0] != '-') *--start = ' ';
    *end++ = ' ';
    Print(std::string_view(start, static_cast<size_t>(end - start)), newline);
  } else {
    Print(NumberText(number) + " ", newline);
  }
}

// Shows prompt + "? ", echoes typing (Backspace edits) until Enter, and returns the line.
// A watched function key pressed meanwhile runs its handler when Enter ends the line,
// and the line is then not handed back (the result is empty).
std::string InputLine(std::string_view prompt);
// As InputLine, but typing runs on from the last column to column 1 of the next row, as
// BASIC's INPUT does, over `rows` rows in all (the row the typing starts on included, and no
// further than the last row of the screen); Backspace goes back over a row break.
std::string InputLine(std::string_view prompt, int rows);
// As InputLine, for a whole number: text that is not a number gives "Redo from start"
// and the question again; a fraction is rounded (half to even); a number outside
// -32768..32767 gives "Overflow" and the question again; an empty line gives 0.
int InputInteger(std::string_view prompt);

}  // namespace fs::platform
