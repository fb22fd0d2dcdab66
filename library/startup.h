// The library's start-up, which RunGame (and fsdemo) performs before the game runs.
#pragma once

namespace fs::library {

// The library start-up: tables, random seed, music feeder, screen, limits, palette.
void StartUp();

// Every shared setting and table back to its initial value (numbers 0, strings empty,
// the library's private tables too). The first step of the start-up.
void ResetSharedState();

}  // namespace fs::library
