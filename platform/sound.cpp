#include "platform/sound.h"

#include <algorithm>

#include "platform/machine.h"

namespace fs::platform {

void Machine::PumpAudio() {
  const int rate = backend_.SampleRate();
  const int64_t now = Now();
  if (rate <= 0) {
    notes_.Drop(now);
    rendered_until_ = std::max(rendered_until_, now);
    return;
  }
  if (rendered_until_ < now && !notes_.Busy(rendered_until_)) {
    // Nothing was queued since the last sound: the device played silence; carry on from now.
    rendered_samples_ = now * rate / 1000000;
    rendered_until_ = rendered_samples_ * 1000000 / rate;
  }
  // Render ahead of the clock, but never past the queued notes: a piece the feeder hands
  // on when the queue runs low then starts right where the last note ends, with no gap.
  int64_t target = now + backend_.AudioLeadMicros();
  if (notes_.Busy(now)) {
    target = std::min(target, notes_.End(now));
  } else {
    target = now;
  }
  while (rendered_until_ < target) {
    const int64_t wanted = (target - rendered_until_) * rate / 1000000 + 1;
    const int count = static_cast<int>(std::min<int64_t>(wanted, audio_buffer_.size()));
    notes_.Render(rendered_until_, rate, audio_buffer_.data(), count);
    backend_.QueueAudio(audio_buffer_.data(), static_cast<size_t>(count));
    rendered_samples_ += count;
    rendered_until_ = rendered_samples_ * 1000000 / rate;
  }
}

class Machine::PlaySink : public NoteSink {
 public:
  explicit PlaySink(Machine& machine) : machine_(machine) {}
  void OnNote(const Note& note) override {
    for (;;) {
      const int64_t now = machine_.Now();
      if (machine_.notes_.Push(note, now, machine_.rendered_until_)) return;
      // Background music never holds the program up: a note with no room is dropped,
      // so the sound stays close behind the game.
      if (machine_.play_state_.background) return;
      // Foreground music waits for room: its next note starts, delivering events.
      machine_.Wait(machine_.notes_.NextChange(now), false);
    }
  }

 private:
  Machine& machine_;
};

void Machine::Play(std::string_view mml) {
  Tick();
  PlaySink sink(*this);
  ParsePlay(mml, play_state_, sink);
  SetPlayCheck(true);
  if (!play_state_.background) {
    while (notes_.Busy(Now())) Wait(notes_.NextChange(Now()), false);
  }
  PumpAudio();
}

void Machine::OnPlay(int n, std::function<void()> handler) {
  play_threshold_ = n;
  play_handler_ = std::move(handler);
  SetPlayCheck(true);
}

void Machine::PlayEvents(bool on) {
  play_events_on_ = on;
  SetPlayCheck(true);
}

int Machine::NotesWaiting() { return notes_.Waiting(Now()); }

void Play(std::string_view mml) { Machine::Current().Play(mml); }
void OnPlay(int n, std::function<void()> handler) {
  Machine::Current().OnPlay(n, std::move(handler));
}
void PlayEventsOn() { Machine::Current().PlayEvents(true); }
void PlayEventsOff() { Machine::Current().PlayEvents(false); }
int NotesWaiting() { return Machine::Current().NotesWaiting(); }

}  // namespace fs::platform
