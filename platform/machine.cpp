#include "platform/machine.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/errors.h"
#include "platform/statement.h"
#include "platform/timer.h"

namespace fs::platform {

Machine::Machine(Backend& backend) : backend_(backend), clock_value_(backend.ClockValue()) {
  previous_ = current_;
  current_ = this;
  detail::frame_work = &clock_.frame_work;
  screen_.mode = 0;
  SetMode(12);
  backend_.Attach(*this);
}

Machine::~Machine() {
  current_ = previous_;
  detail::frame_work =
      previous_ != nullptr ? &previous_->clock_.frame_work : &detail::work_without_machine;
}

// A game that draws or reads a key before RunGame started the kit (from main, or a
// global's initialiser) is told what to do; there is no screen to show it on.
void Machine::NoMachine() {
  std::fprintf(stderr,
               "FUNSPRITE: the screen, the keys and the music were used before RunGame started "
               "the kit. Call the kit's routines and operations from Game(), the function that "
               "RunGame runs.\n");
  std::exit(1);
}

Frame Machine::CurrentFrame() const {
  return Frame{screen_.width, screen_.height, screen_.pixels.data(), &screen_.palette};
}

void Machine::Refresh() {
  if (!screen_.dirty) return;
  screen_.dirty = false;
  backend_.Present(CurrentFrame());
}

void Machine::TickWork() {
  if (poll_.counter >= kPollInterval) {
    poll_.counter = 0;
    backend_.Poll(*this);
    PumpAudio();
    if (screen_.dirty && backend_.WantsPresent()) Refresh();
  }
  // The program's clock moves only in waits, so the play event can only come due there or
  // when Play queues notes: an operation needs to look only when one of them said so.
  if (keys_.event_pending || sound_.check) DeliverEvents();
}

void detail::LookAtBackend() {
  detail::statements_unlooked = 0;
  Machine::AtStatement();
}

void Machine::AtStatement() {
  if (current_ != nullptr) current_->BetweenStatements();
}

void Machine::BetweenStatements() { backend_.Poll(*this); }

void Machine::RunDueHandlers() {
  struct HandlerScope {
    bool& flag;
    explicit HandlerScope(bool& f) : flag(f) { flag = true; }
    ~HandlerScope() { flag = false; }
  };
  if (!text_.in_input_line && keys_.event_pending) {
    SetKeyEventPending(false);
    for (auto& key : keys_.function_keys) {
      if (key.pressed && key.watched && key.handler) {
        key.pressed = false;
        HandlerScope scope(poll_.in_handler);
        key.handler();
      }
    }
  }
  if (sound_.check) {
    SetPlayCheck(false);
    if (sound_.events_on && sound_.handler) {
      const int64_t now = Now();
      if (sound_.notes.Low(now, sound_.threshold)) {
        // Looked at again at the next operation while the queue stays low and a note
        // sounds, so a tune fed in pieces that hold no note (blanks) never stalls.
        SetPlayCheck(true);
        HandlerScope scope(poll_.in_handler);
        sound_.handler();
      }
    }
  }
}

bool Machine::HandlersMayRun() {
  if (keys_.handled_keys > 0) return true;
  // Only Play queues notes, so a queue idle now stays idle.
  return sound_.events_on && sound_.handler && !sound_.notes.Empty() && sound_.notes.Busy(Now());
}

void Machine::Wait(int64_t until, bool wake_on_key) {
  // The backend has just looked at its input where the clock stands (a quiet wait).
  bool looked = false;
  for (;;) {
    if (!looked) backend_.Poll(*this);
    SetPlayCheck(true);
    const int keys_before = keys_.count;
    DeliverEvents();
    PumpAudio();
    if (wake_on_key && HasKey()) return;
    const int64_t now = Now();
    if (until >= 0 && now >= until) return;
    // The screen is always up to date while the program waits for a key.
    if (screen_.dirty && ((wake_on_key && until < 0) || backend_.WantsPresent())) Refresh();
    int64_t next = until;
    int64_t quiet = -1;
    // A handler that read a key may have made room for one the backend holds.
    const bool may_pass = keys_.count >= keys_before;
    if (!may_pass || !QuickEnd(now, until, next, quiet)) {
      auto sooner = [&next](int64_t t) {
        if (t >= 0 && (next < 0 || t < next)) next = t;
      };
      if (sound_.notes.Busy(now)) {
        if (sound_.events_on && sound_.handler) sooner(PlayHandlerStop(now));
        if (backend_.SampleRate() > 0)
          sooner(now + std::max<int64_t>(1000, backend_.AudioLeadMicros() / 2));
      }
      if (screen_.dirty && !(wake_on_key && until < 0)) sooner(now + kPresentStepMicros);
      if (may_pass) next = QuietEnd(now, next, until, wake_on_key, quiet);
    }
    // A stop before the backend's next input: the play handler's, or the end of the wait.
    looked = next > now && next < quiet && (until < 0 || next <= until) &&
             backend_.WaitQuietly(next, *this);
    if (!looked) backend_.WaitUntil(next, wake_on_key, *this);
  }
}

// QuietEnd's answer in the usual case, without the stops it passes: a play handler that is
// not due now, no sound rendered, and the backend's input no sooner than where the handler
// runs next or the wait ends (QuietEnd ends there whichever stop comes first). false when
// the case is another.
bool Machine::QuickEnd(int64_t now, int64_t until, int64_t& next, int64_t& quiet) {
  if (!sound_.events_on || !sound_.handler || poll_.in_handler ||
      sound_.notes.Low(now, sound_.threshold)) {
    return false;
  }
  const int64_t stop = HandlerOrWaitEnd(now, until);
  if (stop < 0 || backend_.SampleRate() > 0) return false;
  quiet = backend_.QuietUntil(*this);
  if (quiet < stop) return false;
  next = stop;
  return true;
}

// Where the play handler runs next or the wait ends, whichever comes first (-1: neither).
int64_t Machine::HandlerOrWaitEnd(int64_t now, int64_t until) const {
  const int64_t due = poll_.in_handler ? -1 : sound_.notes.FirstLow(now, sound_.threshold);
  return due >= 0 && (until < 0 || due < until) ? due : until;
}

// The handler runs at the first note change at which the queue is low while a note sounds;
// at the others nothing runs. (The queue changes meanwhile only when the handler runs.)
int64_t Machine::PlayHandlerStop(int64_t now) {
  if (poll_.in_handler || backend_.StopsAtEveryNoteChange()) return sound_.notes.NextChange(now);
  return sound_.notes.FindChange(
      now, [&](int64_t, int waiting, bool busy) { return busy && waiting < sound_.threshold; });
}

// The stops of the loop above are `until`, each note change while a play handler is set,
// every kPresentStepMicros while the screen is to be presented, and with a sound device
// every few milliseconds. On a clock that moves only in waits, a stop where no input
// arrived, no handler comes due and nothing is rendered does nothing: the clock may pass
// such stops in one step, to the first stop where something may happen (the one that
// ends the stretch in which the backend's next input falls), exactly as if it had
// stopped at each.
int64_t Machine::QuietEnd(int64_t now, int64_t next, int64_t until, bool wake_on_key,
                          int64_t& quiet) {
  quiet = backend_.QuietUntil(*this);
  if (next < 0 || quiet <= next || backend_.SampleRate() > 0) return next;
  const bool handler = sound_.events_on && sound_.handler;
  // Whether the play handler runs at a stop at t: the queue changes only at its notes.
  auto handler_due = [&](int64_t t) {
    return handler && !poll_.in_handler && sound_.notes.Low(t, sound_.threshold);
  };
  if (handler_due(now)) return next;  // it runs again at the next stop
  const bool stepped = screen_.dirty && !(wake_on_key && until < 0);
  // The stop that ends the stretch holding the input, when the last stop passed is `from`
  // and the next one other than a step is `bound` (-1: none) or later.
  auto stretch_end = [&](int64_t from, int64_t bound) {
    if (quiet <= from || !stepped) return quiet <= from || bound < 0 ? from : bound;
    const int64_t steps = (quiet - from + kPresentStepMicros - 1) / kPresentStepMicros;
    const int64_t step = from + steps * kPresentStepMicros;
    return bound >= 0 ? std::min(step, bound) : step;
  };
  int64_t from = now;
  if (handler) {
    // Where the handler runs next or the wait ends: when the input comes after it, the loop
    // below would pass every change before it.
    const int64_t stop = HandlerOrWaitEnd(now, until);
    if (stop >= 0 && quiet >= stop) return stop;
    int64_t end = 0;
    const auto found = sound_.notes.FindChange(now, [&](int64_t change, int waiting, bool busy) {
      const bool at_until = until >= 0 && until <= change;
      const int64_t bound = at_until ? until : change;
      if (quiet <= from || quiet < bound) {
        end = stretch_end(from, bound);
      } else if (at_until || (!poll_.in_handler && busy && waiting < sound_.threshold)) {
        end = bound;
      } else {
        from = change;
        return false;
      }
      return true;
    });
    if (found >= 0) return end;
  }
  if (quiet > from && until >= 0 && quiet >= until) return until;
  return stretch_end(from, until);
}

}  // namespace fs::platform
