// The program's clock of a backend on the wall clock. It moves only while the program waits,
// to the end of the wait or to the moment the host woke for input, as the headless clock
// moves: so a recorded session replays headless exactly. The wall time a program lost while
// it ran slower than real time is forgiven, so the clock never falls far behind.
#pragma once

#include <cstdint>
#include <limits>

#include "platform/backend.h"
#include "platform/host/session.h"

namespace fs::platform {

class ProgramClock {
 public:
  static constexpr int64_t kForever = std::numeric_limits<int64_t>::max();
  // A program this far behind real time has its lost time forgiven.
  static constexpr int64_t kMaxLagMicros = 250000;
  // A wait that would end this close to now ends now, the clock this much ahead of the wall
  // at the most: a sleep this short costs a wake-up and is late by as much as it lasts.
  static constexpr int64_t kEarlyMicros = 1000;

  // What the clock needs of the backend that runs it.
  class Host {
   public:
    // Microseconds since the program started, on the wall clock.
    virtual int64_t WallMicros() const = 0;
    // Hands the input that came to `keys`.
    virtual void Poll(KeySink& keys) = 0;
    // Sleeps `micros` (kForever: until input), or less when input comes that the program
    // may want: keys when wake_on_key, anything the host itself must handle.
    virtual void Sleep(int64_t micros, bool wake_on_key) = 0;
    // A wait's end came without a sleep: the program is behind real time. A host that must
    // have its turn now and then (a page, for its keys) may take it here.
    virtual void Behind() {}

   protected:
    ~Host() = default;
  };

  ProgramClock() = default;
  // A host whose sleeps cost more (a page's) lets the clock run further ahead.
  explicit ProgramClock(int64_t early_micros) : early_(early_micros) {}

  int64_t now() const { return clock_; }
  // Moves the clock on to `at` (never back).
  void MoveTo(int64_t at) {
    if (at > clock_) clock_ = at;
  }
  // Wall time that must not count on the program's clock (the window held it paused).
  void Forgive(int64_t micros) { lag_ += micros; }
  // The wall clock less the time forgiven: where the program's clock would be on time.
  int64_t Wall(const Host& host) const { return host.WallMicros() - lag_; }

  // Waits until the clock reaches `until` (< 0: no end) or, when wake_on_key, a key is
  // waiting; items of the session's script and the time limit (0: none) fall due on the way.
  void Wait(Host& host, const HostSession& session, int64_t until, bool wake_on_key, KeySink& keys,
            int64_t limit) {
    for (;;) {
      host.Poll(keys);
      if (wake_on_key && keys.HasKey()) return;
      if (until >= 0 && clock_ >= until) return;
      int64_t next = until >= 0 ? until : kForever;
      if (const int64_t due = session.NextDue(); due >= 0 && due < next) next = due;
      if (limit > 0 && limit < next) next = limit;
      const int64_t wall = Wall(host);
      if (next != kForever && wall >= next - early_) {
        MoveTo(next);
        if (wall - clock_ > kMaxLagMicros) lag_ += wall - clock_;
        host.Behind();
        continue;
      }
      host.Sleep(next == kForever ? kForever : next - wall, wake_on_key);
      const int64_t woke = Wall(host);
      MoveTo(woke < next ? woke : next);
    }
  }

 private:
  int64_t clock_ = 0;
  int64_t lag_ = 0;
  int64_t early_ = kEarlyMicros;
};

}  // namespace fs::platform
