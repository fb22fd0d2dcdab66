// What a host may learn of the sprites a program shows, for the look inside a running
// game (the overlay of the window's F9 and --overlay). The library sets the probe; the
// core knows nothing of sprites.
#pragma once

#include <cstddef>

namespace fs::platform {

struct ProbedSprite {
  int number = 0;
  int x = 0, y = 0;           // the top-left pixel of its image
  int width = 0, height = 0;  // of its image
  int direction = 0;          // compass degrees, 0 up, 90 right
  int speed = 0;
};

// Fills `out` with up to `room` active sprites, lowest number first; returns how many.
using SpriteProbe = size_t (*)(ProbedSprite* out, size_t room);

void SetSpriteProbe(SpriteProbe probe);
// The probe set, or nullptr when no library runs.
SpriteProbe GetSpriteProbe();

}  // namespace fs::platform
