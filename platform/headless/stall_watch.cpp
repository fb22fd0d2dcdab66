/*
 * Runs a thread that samples the count of waits and raises stalled_ once the count has stood still
 * for the limit. The program's own thread then ends the run by throwing from Check, so its stack
 * unwinds as usual. If no Check comes within the grace time, the watch thread prints the message
 * and ends the process itself. The flag ended_ tells it that the throw has happened.
 */
#include "platform/headless/stall_watch.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "platform/errors.h"
#include "platform/number_text.h"

namespace fs::platform {

namespace {
// A program that is told to stop but never reaches a statement that could stop it (a
// loop of its own that calls nothing of the kit) is ended this much later.
constexpr double kGraceSeconds = 2;
}  // namespace

StallWatch::StallWatch(double seconds, std::string program)
    : seconds_(seconds), program_(std::move(program)) {
  if (seconds_ > 0) thread_ = std::thread([this] { Watch(); });
}

StallWatch::~StallWatch() {
  if (!thread_.joinable()) return;
  {
    std::lock_guard lock(mutex_);
    done_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

std::string StallWatch::Message() const {
  return "the program did not wait for" + NumberText(seconds_) +
         " seconds of real time, so its clock stood still; the run is stopped (a loop that "
         "never calls MOVE or another waiting operation?)";
}

void StallWatch::Check() {
  if (!stalled_.load(std::memory_order_relaxed)) return;
  // Throws just once: a later Check made while the run winds down returns, and Watch sees ended_
  // and leaves the process alone.
  if (ended_.exchange(true)) return;
  throw ProgramExit{kStatus, Message()};
}

void StallWatch::Watch() {
  using Clock = std::chrono::steady_clock;
  const auto limit = std::chrono::duration<double>(seconds_);
  // Wakes after a quarter of the limit, at most 0.25 s: a limit of 0.4 s is looked at every 0.1 s.
  const auto step = std::chrono::duration<double>(std::min(0.25, seconds_ / 4));
  uint64_t seen = waits_.load(std::memory_order_relaxed);
  auto last_wait = Clock::now();
  auto stalled_at = last_wait;
  std::unique_lock lock(mutex_);
  while (!done_) {
    wake_.wait_for(lock, step);
    if (done_) return;
    const auto now = Clock::now();
    const uint64_t waits = waits_.load(std::memory_order_relaxed);
    if (waits != seen) {
      seen = waits;
      last_wait = now;
    } else if (!stalled_ && now - last_wait >= limit) {
      stalled_ = true;
      stalled_at = now;
    } else if (stalled_ && !ended_ &&
               now - stalled_at >= std::chrono::duration<double>(kGraceSeconds)) {
      std::fprintf(stderr, "%s: %s\n", program_.c_str(), Message().c_str());
      std::_Exit(kStatus);
    }
  }
}

}  // namespace fs::platform
