// The screens that two games share: the title of a game by the FUNSPRITE team, and the
// question over the playfield whether to play again.
#pragma once

#include <initializer_list>

namespace fs::demo {

// In 640 x 480: the game's name and its underline on rows 2 and 3, the credit on row 5 and
// `lines` from row 10 on. Any key goes on.
void TeamTitleScreen(const char* name, const char* underline,
                     std::initializer_list<const char*> lines);

// Over the playfield: what happened on row 10 and `question` on `question_row`. True when
// the player answers Y, false for N.
bool PlayAgain(const char* what_happened, int question_row, const char* question);

}  // namespace fs::demo
