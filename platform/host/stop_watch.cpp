#include "platform/host/stop_watch.h"

#include <signal.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "platform/errors.h"

namespace fs::platform {

namespace {

// The stop asked and not yet taken (a signal number or kWindowClosed), 0 for none.
std::atomic<int> pending{0};
// A stop was taken: the run is ending.
std::atomic<bool> taken{false};
// How often the program has looked at its backend.
std::atomic<uint64_t> looks{0};

void OnSignal(int number) {
  int none = 0;
  if (taken.load() || !pending.compare_exchange_strong(none, number)) {
    // The second: at once, as if nothing had caught the signal.
    signal(number, SIG_DFL);
    raise(number);
  }
}

[[noreturn]] void EndNow(int why) {
  if (why == kWindowClosed) std::_Exit(0);
  signal(why, SIG_DFL);
  raise(why);
  std::_Exit(128 + why);
}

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
  pending.compare_exchange_strong(none, why);
}

void TakeStop() {
  looks.fetch_add(1, std::memory_order_relaxed);
  if (pending.load(std::memory_order_relaxed) == 0 || taken.exchange(true)) [[likely]]
    return;
  const int why = pending.load();
  if (why == kWindowClosed) throw ProgramExit{0};
  throw ProgramExit{128 + why, why == SIGINT ? "interrupted (Ctrl+C)" : "stopped (SIGTERM)"};
}

StopWatch::StopWatch(std::string program, std::function<void()> look, std::function<void()> wake)
    : program_(std::move(program)), look_(std::move(look)), wake_(std::move(wake)) {
  pending = 0;
  taken = false;
#ifndef __EMSCRIPTEN__
  thread_ = std::thread([this] { Watch(); });
#endif
}

StopWatch::~StopWatch() {
  if (!thread_.joinable()) return;
  {
    std::lock_guard lock(mutex_);
    done_ = true;
  }
  done_signal_.notify_all();
  thread_.join();
}

void StopWatch::Watch() {
  using Clock = std::chrono::steady_clock;
  using std::chrono::duration;
  // A program that has not looked at its backend for this long is busy in a loop of its
  // own: the window is looked at for it.
  constexpr duration<double> kBusy(0.25);
  constexpr duration<double> kLookEvery(0.1);
  constexpr duration<double> kGrace(kStopGraceSeconds);
  uint64_t seen = looks.load(std::memory_order_relaxed);
  auto last_look = Clock::now();
  auto looked_for_it = last_look;
  auto asked_at = Clock::time_point{};
  bool asked = false;
  std::unique_lock lock(mutex_);
  while (!done_) {
    // Often enough for a stop within a second, seldom enough to cost an idle program
    // nothing: each look is a wake-up of this thread.
    done_signal_.wait_for(lock, std::chrono::milliseconds(100));
    if (done_) return;
    const auto now = Clock::now();
    if (const uint64_t n = looks.load(std::memory_order_relaxed); n != seen) {
      seen = n;
      last_look = now;
    }
    const int why = pending.load();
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
    } else if (why == 0 && look_ && now - last_look >= kBusy && now - looked_for_it >= kLookEvery) {
      looked_for_it = now;
      look_();
    }
  }
}

}  // namespace fs::platform
