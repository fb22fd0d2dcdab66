// The text a screen shows, read off its pixels as a user reads it: each cell of the text
// grid (8 x 8 on the 320 x 200 screen, 8 x 16 on the 640 x 480 one) is matched against the
// glyphs of the font. For key scripts that check what a run shows, and --text.
#pragma once

#include <string>
#include <vector>

#include "platform/backend.h"

namespace fs::platform {

// Every text row of the frame, from the top, each without its trailing blanks. Text is
// drawn in attribute 15 on attribute 0: a blank cell reads as a blank, and so does a cell
// that shows no glyph (a sprite, a colour bar); of glyphs that look alike the printable
// ASCII one wins, and a glyph outside printable ASCII reads as '?'.
std::vector<std::string> ScreenText(const Frame& frame);

// The rows as a text file has them: a line each, ended by '\n'.
std::string ScreenTextFile(const std::vector<std::string>& rows);

}  // namespace fs::platform
