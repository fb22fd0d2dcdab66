#include "platform/machine.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/errors.h"
#include "platform/statement.h"

namespace fs::platform {

Machine::Machine(Backend& backend) : backend_(backend) {
  previous_ = current_;
  current_ = this;
  mode_ = 0;
  SetMode(12);
  backend_.Attach(*this);
}

Machine::~Machine() { current_ = previous_; }

// A game that draws or reads a key before RunGame started the kit (from main, or a
// global's initialiser) is told what to do; there is no screen to show it on.
void Machine::NoMachine() {
  std::fprintf(stderr,
               "FUNSPRITE: the screen, the keys and the music were used before RunGame started "
               "the kit. Call the kit's routines and operations from Game(), the function that "
               "RunGame runs.\n");
  std::exit(1);
}

Frame Machine::CurrentFrame() const { return Frame{width_, height_, pixels_.data(), &palette_}; }

void Machine::Refresh() {
  if (!dirty_) return;
  dirty_ = false;
  backend_.Present(CurrentFrame());
}

void Machine::TickWork() {
  if (tick_counter_ >= kOperationsPerPoll) {
    tick_counter_ = 0;
    backend_.Poll(*this);
    PumpAudio();
    if (dirty_ && backend_.WantsPresent()) Refresh();
  }
  // The program's clock moves only in waits, so the play event can only come due there or
  // when Play queues notes: an operation needs to look only when one of them said so.
  if (key_event_pending_ || play_check_) DeliverEvents();
}

void detail::LookAtBackend() {
  detail::statements_unlooked = 0;
  Machine::AtStatement();
}

void Machine::AtStatement() {
  if (current_ != nullptr) current_->BetweenStatements();
}

void Machine::BetweenStatements() { backend_.Poll(*this); }

void Machine::DeliverEvents() {
  if (in_handler_) return;
  struct HandlerScope {
    bool& flag;
    explicit HandlerScope(bool& f) : flag(f) { flag = true; }
    ~HandlerScope() { flag = false; }
  };
  if (!in_input_line_ && key_event_pending_) {
    SetKeyEventPending(false);
    for (auto& key : function_keys_) {
      if (key.pressed && key.watched && key.handler) {
        key.pressed = false;
        HandlerScope scope(in_handler_);
        key.handler();
      }
    }
  }
  if (play_check_) {
    SetPlayCheck(false);
    const int64_t now = Now();
    if (play_events_on_ && play_handler_ && notes_.Busy(now) &&
        notes_.Waiting(now) < play_threshold_) {
      // Looked at again at the next operation while the queue stays low and a note
      // sounds, so a tune fed in pieces that hold no note (blanks) never stalls.
      SetPlayCheck(true);
      HandlerScope scope(in_handler_);
      play_handler_();
    }
  }
}

void Machine::Wait(int64_t until, bool wake_on_key) {
  for (;;) {
    backend_.Poll(*this);
    SetPlayCheck(true);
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

}  // namespace fs::platform
