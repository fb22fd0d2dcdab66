// The operations a game calls that can refuse their arguments, with the game's call site,
// so that the error they raise names the student's line (and, for Play, the tune).
#pragma once

#include <string_view>

#include "library/where.h"
#include "platform/errors.h"
#include "platform/sound.h"
#include "platform/text.h"

namespace fs::kit {

// Gives the error the operation and the call site (the tune shown cut to a screen line).
void AtOperation(platform::BasicError& error, std::string_view operation, std::string_view text,
                 const library::Where& where);

// Plays a string of the music macro language; an unreadable one is error 5 at this line.
inline void Play(std::string_view mml, library::Where where = library::Where::current()) {
  try {
    platform::Play(mml);
  } catch (platform::BasicError& error) {
    AtOperation(error, "Play", mml, where);
    throw;
  }
}

// Moves the text cursor; a row or column off the text grid is error 5 at this line.
inline void Locate(int row, int col, library::Where where = library::Where::current()) {
  try {
    platform::Locate(row, col);
  } catch (platform::BasicError& error) {
    AtOperation(error, "Locate", {}, where);
    throw;
  }
}

}  // namespace fs::kit
