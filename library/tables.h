// The library's private tables: sprites, keys, character images, palette settings.
// Games reach them only through the routines.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "library/checked_array.h"
#include "library/sprite.h"
#include "library/where.h"
#include "platform/screen.h"

namespace fs::library::detail {

inline constexpr int kCharSlots = 20;  // characters 0..20
inline constexpr int kKeyCodes = 142;  // key codes 0..142
inline constexpr int kSteps = 40;      // entries of a step table

// One entry of a sprite's step table: the pixels one step moves it.
struct StepEntry {
  int16_t Row = 0, Col = 0;
};

// A sprite's step table; a step's row and column lie side by side, read together.
using StepTable = CheckedArray<StepEntry, 1, kSteps>;

struct KeyBinding {
  int16_t KeySprite = 0;
  int16_t KeyChar = 0;
  int16_t KeyRowStep = 0, KeyColStep = 0;
  int16_t KeyShootDirect = 0;
  int16_t KeyShootChar = 0;
};

struct Tables {
  // The step tables apart from the sprites: the routines that read a sprite every frame
  // (MOVE, INFO, CHECKHIT, ACTIVE) then find the sprites side by side, a few to a cache line.
  CheckedArray<Sprite, 0, kSpriteSlots> Sprites;
  CheckedArray<StepTable, 0, kSpriteSlots> Steps;
  CheckedArray<KeyBinding, 0, kKeyCodes> Keys;
  CheckedArray<platform::ImageBlock, 0, kCharSlots> CharImage;
  CheckedArray<int32_t, 0, 15> PaletteSetting;
  // The sprites the last MOVE gave an edge hit, each once.
  std::array<int16_t, kSpriteSlots + 1> EdgeHitSprites{};
  int EdgeHits = 0;
  // The game's MUSIC call that queued the tune the feeder hands on, to blame for a
  // piece the player refuses later.
  Where MusicCall;
  std::string MusicTune;  // the notes of that call, for the message of a piece refused
};

extern Tables tables;

// SetPalette for every colour code whose setting is not negative: used right after a
// mode change the library makes itself (DEFINECHAR, TEXTSCREEN).
void ApplyColourSettings();

}  // namespace fs::library::detail
