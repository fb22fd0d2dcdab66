/*
 * Turns durations into absolute targets on the program's clock, in microseconds, and hands them to
 * Wait after a Tick. Frame pacing shares the end of the last frame and its tallied work through
 * clock_. The free functions forward to the machine.
 */
#include "platform/timer.h"

#include <algorithm>
#include <cstring>

#include "platform/machine.h"

namespace fs::platform {

// Wraps at midnight: a start at 86390 plus 20 seconds run gives 10.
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
  if (clock_.pacing) {
    // From frame 0, 5000 of work still waits 16666, while 20000 waits 20000.
    const int64_t target =
        clock_.frame_end + std::max(ReferenceFrameMicros(clock_.frames_paced++), clock_.frame_work);
    if (Now() < target) Wait(target, false);
  }
  if (extra_counts > 0) Wait(Now() + extra_counts, false);
  // Taken after the extra counts, so they lengthen this frame, and a late frame is not made up by
  // shortening the next.
  clock_.frame_end = Now();
  clock_.frame_work = 0;
}

double Machine::Random() {
  // 24 bits, as a single-precision RND gives.
  return static_cast<double>(clock_.random() >> 8) / 16777216.0;
}

void Machine::Seed(double v) {
  uint64_t bits = 0;
  std::memcpy(&bits, &v, sizeof bits);
  // Folds in the upper half, since 1.0 and 2.0 differ only there and the generator keeps 32 bits
  // of seed.
  clock_.random.seed(static_cast<std::mt19937::result_type>(bits ^ (bits >> 32)));
}

double Timer() { return Machine::Current().Timer(); }
void Sleep(double seconds) { Machine::Current().Sleep(seconds); }
void WaitCounts(long counts) { Machine::Current().WaitCounts(counts); }
void PaceFrame(long extra_counts) { Machine::Current().PaceFrame(extra_counts); }
void SetFramePacing(bool on) { Machine::Current().SetFramePacing(on); }
int64_t FrameWorkSoFar() {
  const Machine* machine = Machine::Running();
  return machine != nullptr ? machine->FrameWork() : 0;
}
void SetFrameWork(int64_t micros) {
  if (Machine* machine = Machine::Running()) machine->SetFrameWork(micros);
}
double Random() { return Machine::Current().Random(); }
void Seed(double v) { Machine::Current().Seed(v); }

}  // namespace fs::platform
