#include "library/startup.h"

#include "library/call.h"
#include "library/internal.h"
#include "library/routines.h"
#include "library/shared_state.h"
#include "library/tables.h"
#include "platform/keys.h"
#include "platform/screen.h"
#include "platform/sound.h"
#include "platform/timer.h"

namespace fs::library {

void StartUp() {
  ResetSharedState();
  platform::Seed(platform::Timer());
  platform::OnPlay(1, detail::MusicFeeder);
  platform::PlayEventsOn();
  platform::SetSteeringKeysSource(&SteeringKeys);
  platform::SetMode(12);
  platform::ClearScreen();
  MaxSprites = 90;
  MaxChars = 20;
  detail::tables.PaletteSetting.Fill(-1);
  detail::started = true;
}

}  // namespace fs::library
