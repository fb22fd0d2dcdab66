// Everything a game written with FUNSPRITE needs: the library routines and shared
// settings, the screen, text, keyboard, timer and music operations, and RunGame.
#pragma once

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
using namespace fs::library;   // CREATE, MOVE, ScreenMode, TextLines, ...
using namespace fs::platform;  // Locate, Print, ReadKey, Timer, SetPixel, ...
using kit::RunGame;
}  // namespace fs
