// A sprite's entry in the library's table. Public only so that the quick path of INFO
// can be written into the game's call; games reach the table through the routines.
#pragma once

#include <cstdint>

namespace fs::library::detail {

inline constexpr int kSpriteSlots = 90;  // slots 0..90

struct Sprite {
  bool Active = false;
  int16_t CharNo = 0;
  int16_t Row = 0, Col = 0;
  int16_t PrevRow = 0, PrevCol = 0;
  int16_t WrapRow = 0, WrapCol = 0;
  int16_t MinRow = 0, MaxRow = 0, MinCol = 0, MaxCol = 0;
  int16_t Speed = 0;
  int16_t Wait = 0;
  int16_t Countdown = 0;
  int16_t Direction = 0;
  int16_t Pixelspermove = 0;
  int16_t StepIndex = 0;
  char HorizMode = 0, VertMode = 0;  // 'D', 'W', 'B' or 'S'
  char EdgeHit = 0;                  // 'B', 'T', 'R', 'L' or 0 for none
  int16_t Track = 0;                 // -1 none, 0, or 10..15
  bool Drawn = false;
  bool KeyControlled = false;
  int16_t ControlStep = 0;
  int16_t LastKey = 0;
};

// The table's slots 0..kSpriteSlots, for reading.
extern const Sprite* const sprite_slots;

}  // namespace fs::library::detail
