// Everything a game written with FUNSPRITE needs, and only that: the library routines
// and shared settings, the screen, text, keyboard, timer and music operations of the
// manual, and RunGame. The kit's start-up and error machinery stay inside it.
#pragma once

#include "kit/operations.h"
#include "kit/run_game.h"
#include "library/routines.h"
#include "library/shared_state.h"
#include "platform/keys.h"
#include "platform/number_text.h"
#include "platform/screen.h"
#include "platform/sound.h"
#include "platform/text.h"
#include "platform/timer.h"

namespace fs {

// The routines.
using library::ACTIVE;
using library::CHANGECHAR;
using library::CHECKHIT;
using library::COLOUR;
using library::CONTROL;
using library::CREATE;
using library::DEFINECHAR;
using library::DELETE;
using library::DISTANCE;
using library::GETANGLE;
using library::INFO;
using library::MOTION;
using library::MOVE;
using library::MOVEBACK;
using library::MUSIC;
using library::PAUSE;
using library::PIXELCOLOUR;
using library::QUESTION;
using library::RANDOM;
using library::RESETCOLOURS;
using library::SHOOT;
using library::TEXTSCREEN;
using library::TRACK;
using library::WatchFrames;

// The shared settings and text tables.
using library::AnswerCol;
using library::AnswerRow;
using library::AnswerText;
using library::BottomLimit;
using library::CharPicture;
using library::ErrorMessage;
using library::HighestSprite;
using library::LastKeyCode;
using library::LeftLimit;
using library::MaxChars;
using library::MaxSprites;
using library::MusicQueue;
using library::MusicSwitch;
using library::NoErase;
using library::PendingQuestion;
using library::QuestionAnswers;
using library::QuestionCol;
using library::QuestionPending;
using library::QuestionRow;
using library::QuestionText;
using library::RightLimit;
using library::ScreenMode;
using library::SlowdownFactor;
using library::TextLines;
using library::TopLimit;

// The screen, text, keyboard, timer and music operations.
using platform::ClearScreen;
using platform::DrawLine;
using platform::GetPixel;
using platform::LineForm;
using platform::NumberText;
using platform::Print;
using platform::ReadKey;
using platform::RoundHalfEven;
using platform::SetPixel;
using platform::Sleep;
using platform::Timer;
using platform::WaitKey;

// These two with the game's line, for the error they may raise.
using kit::Locate;
using kit::Play;

using kit::RunGame;

}  // namespace fs
