// The compiler's messages as fsgame shows them: an error the kit's headers report for a
// call of the game (an argument a routine cannot take) is shown first at the game's own
// file, line and column, with the argument's place where it can be told.
#pragma once

#include <string>
#include <string_view>

namespace fs::fsgame {

// The messages with each such error put at the game's line, as
// "mygame.cpp:12:3: error: argument 4 of CREATE: FUNSPRITE: a number argument ...",
// followed by the game's line as the compiler shows it; every other message unchanged.
// `source` is the game file as the compiler was given it.
std::string ExplainMessages(std::string_view messages, const std::string& source);

// The text without its terminal colour sequences.
std::string WithoutColour(std::string_view text);

}  // namespace fs::fsgame
