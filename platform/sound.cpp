#include "platform/sound.h"

#include <algorithm>

#include "platform/machine.h"

namespace fs::platform {

void Machine::PumpAudio() {
  const int rate = backend_.SampleRate();
  const int64_t now = Now();
  if (rate <= 0) {
    sound_.notes.Drop(now);
    sound_.rendered_until = std::max(sound_.rendered_until, now);
    return;
  }
  if (sound_.rendered_until < now && !sound_.notes.Busy(sound_.rendered_until)) {
    // Nothing was queued since the last sound: the device played silence; carry on from now.
    sound_.rendered_samples = now * rate / 1000000;
    sound_.rendered_until = sound_.rendered_samples * 1000000 / rate;
  }
  // Render ahead of the clock, but never past the queued notes: a piece the feeder hands
  // on when the queue runs low then starts right where the last note ends, with no gap.
  int64_t target = now + backend_.AudioLeadMicros();
  if (sound_.notes.Busy(now)) {
    target = std::min(target, sound_.notes.End(now));
  } else {
    target = now;
  }
  while (sound_.rendered_until < target) {
    const int64_t wanted = (target - sound_.rendered_until) * rate / 1000000 + 1;
    const int count = static_cast<int>(std::min<int64_t>(wanted, sound_.buffer.size()));
    sound_.notes.Render(sound_.rendered_until, rate, sound_.buffer.data(), count);
    backend_.QueueAudio(sound_.buffer.data(), static_cast<size_t>(count));
    sound_.rendered_samples += count;
    sound_.rendered_until = sound_.rendered_samples * 1000000 / rate;
  }
}

class Machine::PlaySink : public NoteSink {
 public:
  explicit PlaySink(Machine& machine) : machine_(machine) {}
  void OnNote(const Note& note) override {
    for (;;) {
      const int64_t now = machine_.Now();
      if (machine_.sound_.notes.Push(note, now, machine_.sound_.rendered_until)) return;
      // Background music never holds the program up: a note with no room is dropped,
      // so the sound stays close behind the game.
      if (machine_.sound_.state.background) return;
      // Foreground music waits for room: its next note starts, delivering events.
      machine_.Wait(machine_.sound_.notes.NextChange(now), false);
    }
  }

 private:
  Machine& machine_;
};

void Machine::Play(std::string_view mml) {
  Tick();
  PlaySink sink(*this);
  ParsePlay(mml, sound_.state, sink);
  SetPlayCheck(true);
  if (!sound_.state.background) {
    while (sound_.notes.Busy(Now())) Wait(sound_.notes.NextChange(Now()), false);
  }
  PumpAudio();
}

void Machine::OnPlay(int n, std::function<void()> handler) {
  sound_.threshold = n;
  sound_.handler = std::move(handler);
  SetPlayCheck(true);
}

void Machine::PlayEvents(bool on) {
  sound_.events_on = on;
  SetPlayCheck(true);
}

int Machine::NotesWaiting() { return sound_.notes.Waiting(Now()); }

void Play(std::string_view mml) { Machine::Current().Play(mml); }
void OnPlay(int n, std::function<void()> handler) {
  Machine::Current().OnPlay(n, std::move(handler));
}
void PlayEventsOn() { Machine::Current().PlayEvents(true); }
void PlayEventsOff() { Machine::Current().PlayEvents(false); }
int NotesWaiting() { return Machine::Current().NotesWaiting(); }

}  // namespace fs::platform
