// The library's shared settings and text tables: what the game program and the
// routines both see. The game writes ScreenMode, the four limits, SlowdownFactor,
// MusicSwitch, LastKeyCode (to clear it), QuestionPending and the text tables.
#pragma once

#include <cstdint>
#include <string>

#include "library/checked_array.h"

namespace fs::library {

extern int16_t MaxSprites;     // 90 after start-up
extern int16_t MaxChars;       // 20 after start-up
extern int16_t HighestSprite;  // highest sprite number CREATE was given
extern int16_t ScreenMode;     // 1: 320 x 200, 2: 640 x 480; 0 until the game sets it
extern int16_t TopLimit, BottomLimit, LeftLimit, RightLimit;
extern int16_t SlowdownFactor;
extern int16_t LastKeyCode;
extern std::string MusicSwitch;
extern std::string MusicQueue;
extern std::string ErrorMessage;
extern bool QuestionPending;
extern std::string AnswerText;
extern int16_t PendingQuestion, QuestionRow, QuestionCol, AnswerRow, AnswerCol;
extern bool NoErase;

// CharPicture[c][r]: row r (1..30) of character c (0..20), one text character a pixel.
extern GameTable<GameTable<std::string, 0, 30>, 0, 20> CharPicture;
// Lines 1..25 are shown by TEXTSCREEN.
extern GameTable<std::string, 0, 30> TextLines;
// Question lines separated by "|", and the accepted answers separated by blanks.
extern GameTable<std::string, 0, 20> QuestionText;
extern GameTable<std::string, 0, 20> QuestionAnswers;

}  // namespace fs::library
