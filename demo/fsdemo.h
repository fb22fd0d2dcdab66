// The demonstration program: library start-up, introduction, slowdown factor and the
// game menu. Tests run FsdemoMain through platform::RunProgram, as main() does.
#pragma once

#include "platform/host/program.h"

namespace fs::demo {

// Name and options of the program for platform::RunProgram.
const platform::ProgramInfo& FsdemoInfo();

// The body of fsdemo: returns when the user leaves the menu with X.
void FsdemoMain();

}  // namespace fs::demo
