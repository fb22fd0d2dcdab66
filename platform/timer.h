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

// The least time one frame of a game lasts: the pace of the PC the kit was made for.
inline constexpr int64_t kReferenceFrameMicros = 10000;
// Ends a frame: waits until kReferenceFrameMicros have passed since the end of the
// previous frame (nothing when they have), then `extra_counts` more counts.
void PaceFrame(long extra_counts);
// Turns the frame pace off (benchmarks) or on again.
void SetFramePacing(bool on);

// A uniform real in [0, 1); Seed restarts the sequence from v.
double Random();
void Seed(double v);

}  // namespace fs::platform
