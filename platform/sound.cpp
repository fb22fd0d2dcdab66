#include "platform/sound.h"

#include <algorithm>
#include <array>

#include "platform/machine.h"

namespace fs::platform {

void Machine::RenderAudio(int rate) {
  const int64_t now = Now();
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

// Passes the notes on and notes them down, for a string that may be kept (PlayPieces):
// one whose every note is background music, so that none waits for room. (A note that waits
// runs the program's handlers, which could play and read the settings half-way.)
class Machine::KeepingSink : public NoteSink {
 public:
  explicit KeepingSink(Machine& machine) : machine_(machine), sink_(machine) {}
  void OnNote(const Note& note) override {
    if (!machine_.sound_.state.background) background_ = false;
    if (count_ < notes_.size()) notes_[count_] = note;
    ++count_;
    sink_.OnNote(note);
  }
  bool keepable() const { return background_; }
  const Note* notes() const { return notes_.data(); }
  size_t count() const { return count_; }

 private:
  Machine& machine_;
  PlaySink sink_;
  std::array<Note, PlayPieces::kNotes> notes_;
  size_t count_ = 0;
  bool background_ = true;
};

void Machine::Play(std::string_view mml) {
  Tick();
  if (const PlayPieces::Piece* piece = sound_.pieces.Find(mml, sound_.state)) {
    // Each note was background music: one with no room is dropped.
    sound_.notes.PushAll(piece->notes.data(), piece->count, Now(), sound_.rendered_until);
    sound_.state = piece->after;
  } else {
    const PlayState before = sound_.state;
    KeepingSink sink(*this);
    ParsePlay(mml, sound_.state, sink);
    if (sink.keepable()) sound_.pieces.Keep(mml, before, sound_.state, sink.notes(), sink.count());
  }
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
