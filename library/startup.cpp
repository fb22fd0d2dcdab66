#include "library/startup.h"

#include "library/call.h"
#include "library/internal.h"
#include "library/routines.h"
#include "library/shared_state.h"
#include "library/tables.h"
#include "platform/keys.h"
#include "platform/screen.h"
#include "platform/sound.h"
#include "platform/sprite_probe.h"
#include "platform/timer.h"

namespace fs::library {

namespace {

// The active sprites with their image's box, for the host's overlay.
size_t ProbeSprites(platform::ProbedSprite* out, size_t room) {
  const int width = ScreenMode == 2 ? 33 : 17;
  const int height = ScreenMode == 2 ? 31 : 13;
  size_t count = 0;
  for (int n = 1; n <= detail::kSpriteSlots && count < room; ++n) {
    const detail::Sprite& sprite = detail::tables.Sprites[n];
    if (!sprite.Active) continue;
    out[count++] = {n, sprite.Col, sprite.Row, width, height, sprite.Direction, sprite.Speed};
  }
  return count;
}

}  // namespace

void StartUp() {
  ResetSharedState();
  // Room for a tune, so that the frame that starts the first one takes no heap block.
  MusicQueue.reserve(64);
  detail::tables.MusicTune.reserve(64);
  platform::Seed(platform::Timer());
  platform::OnPlay(1, detail::MusicFeeder);
  platform::PlayEventsOn();
  platform::SetSteeringKeysSource(&SteeringKeys);
  platform::SetMode(12);
  platform::ClearScreen();
  MaxSprites = 90;
  MaxChars = 20;
  detail::tables.PaletteSetting.Fill(-1);
  platform::SetSpriteProbe(ProbeSprites);
  detail::started = true;
}

}  // namespace fs::library
