// Time and random numbers.
#pragma once

#include <cstdint>

namespace fs::platform {

// Seconds since midnight, with sub-second steps, on the program's clock.
double Timer();
// Waits n seconds or until a key is pressed; the key stays waiting.
void Sleep(double seconds);
// Waits n counts of one microsecond (sleeping, not spinning); nothing for n <= 0.
void WaitCounts(long counts);

// The least time one frame of a game lasts: a sixtieth of a second, a display's refresh.
inline constexpr int kReferenceFramesPerSecond = 60;
// The reference length of the paced frame number `frame` (from 0) in whole microseconds:
// 16 666 or 16 667, so that every 60 frames in a row last exactly one second.
constexpr int64_t ReferenceFrameMicros(int64_t frame) {
  const int64_t k = frame % kReferenceFramesPerSecond;
  return (k + 1) * 1000000 / kReferenceFramesPerSecond - k * 1000000 / kReferenceFramesPerSecond;
}
// Ends a frame: waits until the reference length, or the time the frame's work takes on
// the reference PC when that is longer, has passed since the end of the previous frame
// (nothing when it has), then `extra_counts` more counts.
void PaceFrame(long extra_counts);
namespace detail {
// Where the work goes while no machine runs: counted, never read.
inline int64_t work_without_machine = 0;
// The current machine's tally of the frame's work, else work_without_machine: never null,
// so that adding to it needs no test.
inline int64_t* frame_work = &work_without_machine;
}  // namespace detail
// Adds the reference PC's time for some work of the program to the frame under way.
// Does nothing that matters when no machine runs. Inline: every routine call of a frame
// passes here.
inline void SpendFrameWork(int64_t micros) noexcept { *detail::frame_work += micros; }
// That time so far, and setting it again: work done in between (a test that watches the
// game) then costs the frame nothing. 0, and nothing, when no machine runs.
int64_t FrameWorkSoFar();
void SetFrameWork(int64_t micros);
// Turns the frame pace off (benchmarks) or on again.
void SetFramePacing(bool on);

// A uniform real in [0, 1); Seed restarts the sequence from v.
double Random();
void Seed(double v);

}  // namespace fs::platform
