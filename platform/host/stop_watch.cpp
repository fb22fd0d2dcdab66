#include "platform/host/stop_watch.h"

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#ifndef __EMSCRIPTEN__
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/timerfd.h>
#include <time.h>
#include <unistd.h>
#endif

#include "platform/errors.h"

namespace fs::platform {

namespace {

// A stop was taken: the run is ending.
std::atomic<bool> taken{false};
// The program's thread sleeps in its backend.
std::atomic<bool> sleeping{false};

#ifdef __EMSCRIPTEN__  // a page has neither signals nor a second thread
void Nudge() {}
#else
// While the program is awake, the watch looks this often: seldom enough to cost nothing,
// often enough for a stop within a second.
constexpr int64_t kLookEveryMicros = 100000;
// The program's thread leaves the busy timer as it is while it rings between this long and
// kLookEveryMicros after the end of a sleep: so it is set only every few frames, and rings
// in a sleep only when the sleep overruns its end by this much.
constexpr int64_t kOverrunMicros = 30000;

// The watch's thread sleeps on these (-1: none yet): `nudge` is set when a stop is asked
// (from a signal handler too) or the watch is to end, `busy` when the program has neither
// slept nor looked for a while. Made once, for every watch of the process.
std::atomic<int> nudge{-1};
std::atomic<int> busy{-1};

void Nudge() {
  const uint64_t one = 1;
  if (const int fd = nudge.load(); fd >= 0 && write(fd, &one, sizeof one) < 0) {
    // Already set: the watch wakes all the same.
  }
}

// When the busy timer rings as the program's thread last set it, in MonotonicMicros (0:
// never). The watch's own settings are not noted: the program's next sleep sets it again.
std::atomic<int64_t> rings_at{0};

int64_t MonotonicMicros() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return int64_t{now.tv_sec} * 1000000 + now.tv_nsec / 1000;
}

// The busy timer rings once, at `at` (MonotonicMicros; 0: never).
void ArmBusyAt(int64_t at) {
  const int fd = busy.load();
  if (fd < 0) return;
  itimerspec when{};
  when.it_value.tv_sec = static_cast<time_t>(at / 1000000);
  when.it_value.tv_nsec = static_cast<long>(at % 1000000 * 1000);
  timerfd_settime(fd, TFD_TIMER_ABSTIME, &when, nullptr);
}

void ArmBusy(int64_t micros) { ArmBusyAt(MonotonicMicros() + micros); }

// Set by the program's thread only.
void ProgramArmsBusyAt(int64_t at) {
  ArmBusyAt(at);
  rings_at.store(at, std::memory_order_relaxed);
}

void OnSignal(int number) {
  int none = 0;
  if (taken.load() || !detail::stop_pending.compare_exchange_strong(none, number)) {
    // The second: at once, as if nothing had caught the signal.
    signal(number, SIG_DFL);
    raise(number);
  }
  Nudge();
}

[[noreturn]] void EndNow(int why) {
  if (why == kWindowClosed) std::_Exit(0);
  signal(why, SIG_DFL);
  raise(why);
  std::_Exit(128 + why);
}
#endif

}  // namespace

void CatchStopSignals() {
#ifndef __EMSCRIPTEN__  // a page has neither signals nor a second thread
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
#endif
}

void RequestStop(int why) {
  int none = 0;
  if (detail::stop_pending.compare_exchange_strong(none, why)) Nudge();
}

void ProgramSleeps(int64_t micros) {
  sleeping.store(true, std::memory_order_relaxed);
#ifndef __EMSCRIPTEN__
  const int64_t at = rings_at.load(std::memory_order_relaxed);
  if (micros < 0 || micros > kLookEveryMicros) {
    // The watch sleeps as long as the program does.
    if (at != 0) ProgramArmsBusyAt(0);
    return;
  }
  const int64_t end = MonotonicMicros() + micros;
  if (at < end + kOverrunMicros || at > end + kLookEveryMicros) {
    ProgramArmsBusyAt(end + kLookEveryMicros);
  }
#else
  (void)micros;
#endif
}

void ProgramWakes() {
  sleeping.store(false, std::memory_order_relaxed);
#ifndef __EMSCRIPTEN__
  // Rung during the sleep (the watch let it be), disarmed, or set for a sleep that ended
  // early: awake, the program is looked at kLookEveryMicros from now at the latest.
  const int64_t now = MonotonicMicros();
  const int64_t at = rings_at.load(std::memory_order_relaxed);
  if (at <= now || at > now + kLookEveryMicros) ProgramArmsBusyAt(now + kLookEveryMicros);
#endif
}

void detail::TakeAskedStop() {
  if (taken.exchange(true)) return;
  const int why = detail::stop_pending.load();
  if (why == kWindowClosed) throw ProgramExit{0};
  throw ProgramExit{128 + why, why == SIGINT ? "interrupted (Ctrl+C)" : "stopped (SIGTERM)"};
}

StopWatch::StopWatch(std::string program, std::function<void()> look, std::function<void()> wake)
    : program_(std::move(program)), look_(std::move(look)), wake_(std::move(wake)) {
  detail::stop_pending = 0;
  taken = false;
#ifndef __EMSCRIPTEN__
  if (nudge.load() < 0) nudge = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (busy.load() < 0) busy = timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK);
  thread_ = std::thread([this] { Watch(); });
#endif
}

StopWatch::~StopWatch() {
  if (!thread_.joinable()) return;
  done_ = true;
  Nudge();
  thread_.join();
}

void StopWatch::Watch() {
#ifndef __EMSCRIPTEN__
  using Clock = std::chrono::steady_clock;
  using std::chrono::duration;
  // A program that has not looked at its backend for this long is busy in a loop of its
  // own: the window is looked at for it.
  constexpr duration<double> kBusy(0.25);
  constexpr duration<double> kLookEvery(kLookEveryMicros / 1e6);
  constexpr duration<double> kGrace(kStopGraceSeconds);
  uint64_t seen = detail::backend_looks.load(std::memory_order_relaxed);
  auto last_look = Clock::now();
  auto looked_for_it = last_look;
  auto asked_at = Clock::time_point{};
  bool asked = false;
  if (!sleeping.load()) ArmBusy(kLookEveryMicros);
  while (!done_) {
    // No timeout but the grace of a stop asked: each wake-up costs an idle program. Without
    // its eventfd or timer (none left to make) the watch looks every kLookEveryMicros.
    const bool unaided = nudge.load() < 0 || busy.load() < 0;
    int timeout = unaided ? static_cast<int>(kLookEveryMicros / 1000) : -1;
    if (asked && !taken.load()) {
      const auto left = kGrace - (Clock::now() - asked_at);
      const int grace_left = std::max(
          0, static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(left).count()) +
                 1);
      timeout = timeout < 0 ? grace_left : std::min(timeout, grace_left);
    }
    pollfd fds[2] = {{nudge.load(), POLLIN, 0}, {busy.load(), POLLIN, 0}};
    poll(fds, 2, timeout);
    uint64_t count = 0;
    if ((fds[0].revents & POLLIN) != 0 && read(fds[0].fd, &count, sizeof count) < 0) {
      // Taken by now.
    }
    const bool rang =
        unaided || ((fds[1].revents & POLLIN) != 0 && read(fds[1].fd, &count, sizeof count) > 0);
    if (done_) return;
    const auto now = Clock::now();
    if (const uint64_t n = detail::backend_looks.load(std::memory_order_relaxed); n != seen) {
      seen = n;
      last_look = now;
    }
    const int why = detail::stop_pending.load();
    if (why != 0 && !taken.load()) {
      if (!asked) {
        asked = true;
        asked_at = now;
        if (wake_) wake_();
      } else if (now - asked_at >= kGrace) {
        std::fprintf(stderr,
                     "%s: %s; the program did not come back to the kit within %g s "
                     "(a loop that calls nothing of the kit?), so it is ended here\n",
                     program_.c_str(),
                     why == kWindowClosed ? "the window was closed"
                     : why == SIGINT      ? "interrupted (Ctrl+C)"
                                          : "stopped (SIGTERM)",
                     kStopGraceSeconds);
        EndNow(why);
      }
    } else if (rang && why == 0 && !sleeping.load()) {
      // The program has not slept for a while: while it looks at its backend, it takes a
      // stop itself; else the window is looked at for it.
      if (look_ && now - last_look >= kBusy && now - looked_for_it >= kLookEvery) {
        looked_for_it = now;
        look_();
      }
      ArmBusy(kLookEveryMicros);
    }
  }
#endif
}

}  // namespace fs::platform
