// The library's start-up, which RunGame (and fsdemo) performs before the game runs.
#pragma once

#include <cstdint>

namespace fs::library {

// The library start-up: tables, random seed, music feeder, screen, limits, palette.
void StartUp();

// Every shared setting and table back to its initial value (numbers 0, strings empty,
// the library's private tables too). The first step of the start-up.
void ResetSharedState();

// No key steers any sprite any more. Bindings outlive DELETE by design, so fsdemo calls
// this between games: otherwise a key bound by one game steers the same sprite number in
// the next, which may not expect it (Duvud's arrows would stop Zidizez's ball).
void UnbindAllKeys();

// The keys that steer a sprite now, at most `size` of them: the platform's steering keys.
int SteeringKeys(uint8_t* codes, int size);

}  // namespace fs::library
