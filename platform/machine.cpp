#include "platform/machine.h"

#include <algorithm>
#include <cstring>

#include "platform/errors.h"
#include "platform/timer.h"

namespace fs::platform {

namespace {
Machine* current_machine = nullptr;
// Only every so many operations look at the backend (input, sound, presentation), so
// that PutImage in a tight loop stays cheap; waits always look.
constexpr int kOperationsPerPoll = 64;
}  // namespace

Machine::Machine(Backend& backend) : backend_(backend) {
  previous_ = current_machine;
  current_machine = this;
  mode_ = 0;
  SetMode(12);
  backend_.Attach(*this);
}

Machine::~Machine() { current_machine = previous_; }

Machine& Machine::Current() {
  if (current_machine == nullptr) throw std::logic_error("no platform Machine is running");
  return *current_machine;
}

bool Machine::HasCurrent() { return current_machine != nullptr; }

Frame Machine::CurrentFrame() const { return Frame{width_, height_, pixels_.data(), &palette_}; }

void Machine::Refresh() {
  if (!dirty_) return;
  dirty_ = false;
  backend_.Present(CurrentFrame());
}

void Machine::Tick() {
  if (++tick_counter_ >= kOperationsPerPoll) {
    tick_counter_ = 0;
    backend_.Poll(*this);
    PumpAudio();
    if (dirty_ && backend_.WantsPresent()) Refresh();
  }
  // The program's clock moves only in waits, so the play event can only come due there or
  // when Play queues notes: an operation needs to look only when one of them said so.
  if (key_event_pending_ || play_check_) DeliverEvents();
}

void Machine::DeliverEvents() {
  if (in_handler_) return;
  struct HandlerScope {
    bool& flag;
    explicit HandlerScope(bool& f) : flag(f) { flag = true; }
    ~HandlerScope() { flag = false; }
  };
  if (!in_input_line_ && key_event_pending_) {
    key_event_pending_ = false;
    for (auto& key : function_keys_) {
      if (key.pressed && key.watched && key.handler) {
        key.pressed = false;
        HandlerScope scope(in_handler_);
        key.handler();
      }
    }
  }
  if (play_check_) {
    play_check_ = false;
    const int64_t now = Now();
    if (play_events_on_ && play_handler_ && notes_.Busy(now) &&
        notes_.Waiting(now) < play_threshold_) {
      // Looked at again at the next operation while the queue stays low and a note
      // sounds, so a tune fed in pieces that hold no note (blanks) never stalls.
      play_check_ = true;
      HandlerScope scope(in_handler_);
      play_handler_();
    }
  }
}

void Machine::Wait(int64_t until, bool wake_on_key) {
  for (;;) {
    backend_.Poll(*this);
    play_check_ = true;
    DeliverEvents();
    PumpAudio();
    if (wake_on_key && HasKey()) return;
    const int64_t now = Now();
    if (until >= 0 && now >= until) return;
    // The screen is always up to date while the program waits for a key.
    if (dirty_ && ((wake_on_key && until < 0) || backend_.WantsPresent())) Refresh();
    int64_t next = until;
    auto sooner = [&next](int64_t t) {
      if (t >= 0 && (next < 0 || t < next)) next = t;
    };
    if (notes_.Busy(now)) {
      if (play_events_on_ && play_handler_) sooner(notes_.NextChange(now));
      if (backend_.SampleRate() > 0)
        sooner(now + std::max<int64_t>(1000, backend_.AudioLeadMicros() / 2));
    }
    if (dirty_ && !(wake_on_key && until < 0)) sooner(now + 16000);
    backend_.WaitUntil(next, wake_on_key, *this);
  }
}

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

// --- sound -----------------------------------------------------------------------

class Machine::PlaySink : public NoteSink {
 public:
  explicit PlaySink(Machine& machine) : machine_(machine) {}
  void OnNote(const Note& note) override {
    for (;;) {
      const int64_t now = machine_.Now();
      if (machine_.notes_.Push(note, now, machine_.rendered_until_)) return;
      // The queue is full: wait for its next note to start, delivering events.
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
  play_check_ = true;
  if (!play_state_.background) {
    while (notes_.Busy(Now())) Wait(notes_.NextChange(Now()), false);
  }
  PumpAudio();
}

void Machine::OnPlay(int n, std::function<void()> handler) {
  play_threshold_ = n;
  play_handler_ = std::move(handler);
  play_check_ = true;
}

void Machine::PlayEvents(bool on) {
  play_events_on_ = on;
  play_check_ = true;
}

int Machine::NotesWaiting() { return notes_.Waiting(Now()); }

// --- time ------------------------------------------------------------------------

double Machine::Timer() {
  double t = backend_.StartSecondsSinceMidnight() + static_cast<double>(Now()) / 1e6;
  while (t >= 86400.0) t -= 86400.0;
  return t;
}

void Machine::Sleep(double seconds) {
  Tick();
  if (seconds <= 0) return;
  Wait(Now() + static_cast<int64_t>(seconds * 1e6), true);
}

void Machine::WaitCounts(long counts) {
  Tick();
  if (counts > 0) Wait(Now() + counts, false);
}

void Machine::PaceFrame(long extra_counts) {
  Tick();
  if (pacing_) {
    const int64_t target = frame_end_ + kReferenceFrameMicros;
    if (Now() < target) Wait(target, false);
  }
  if (extra_counts > 0) Wait(Now() + extra_counts, false);
  frame_end_ = Now();
}

double Machine::Random() {
  // 24 bits, as a single-precision RND gives.
  return static_cast<double>(random_() >> 8) / 16777216.0;
}

void Machine::Seed(double v) {
  uint64_t bits = 0;
  std::memcpy(&bits, &v, sizeof bits);
  random_.seed(static_cast<std::mt19937::result_type>(bits ^ (bits >> 32)));
}

}  // namespace fs::platform
