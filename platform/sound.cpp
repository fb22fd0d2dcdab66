#include "platform/sound.h"

#include "platform/machine.h"

namespace fs::platform {

void Play(std::string_view mml) { Machine::Current().Play(mml); }
void OnPlay(int n, std::function<void()> handler) {
  Machine::Current().OnPlay(n, std::move(handler));
}
void PlayEventsOn() { Machine::Current().PlayEvents(true); }
void PlayEventsOff() { Machine::Current().PlayEvents(false); }
int NotesWaiting() { return Machine::Current().NotesWaiting(); }

}  // namespace fs::platform
