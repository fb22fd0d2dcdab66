// The sound on its way to a device that pulls it a buffer at a time from its own thread.
//
// The program renders on its own clock and hands samples over as it goes; the device
// takes a whole buffer at each pull. Sound plays a steady delay behind the program's
// clock: when the device has run out, the next sound is placed so that its first sample
// reaches the device that long after it was handed over, which leaves the program the
// delay less one buffer to hand over what follows. While the device has sound left, a
// silence of the program (the end of a tune, the next one soon after) is played as the
// program had it, so the device plays what a WAV file of the program's clock holds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace fs::platform {

class AudioStream {
 public:
  struct Stats {
    int starts = 0;             // sounds that began after the device had run out
    int gaps = 0;               // of those, sound the program had made without a break
    int reached = 0;            // starts whose first sample the device has taken
    int64_t latency_total = 0;  // microseconds from handing over a start to the pull of its
    int64_t latency_max = 0;    // first sample, summed over the starts, and the longest
    int64_t dropped = 0;        // samples that did not fit
  };

  // rate: samples a second; buffer: samples a pull takes; delay: microseconds from handing
  // over a start to its first sample's pull, at most; capacity: samples held at most.
  AudioStream(int rate, int buffer, int64_t delay, size_t capacity);

  // Samples that follow a silence up to sample `pad_to` of the program's clock (none when
  // the sound already reaches it), handed over at `wall` microseconds.
  void Queue(const int16_t* samples, size_t count, int64_t pad_to, int64_t wall);
  // The device takes `count` samples at `wall` microseconds: silence where there are none.
  void Pull(int16_t* out, size_t count, int64_t wall);

  // Samples waiting for the device.
  size_t queued() const { return static_cast<size_t>(written_ - read_); }
  // true when the device has played only silence since `micros` before `wall`.
  bool SilentFor(int64_t micros, int64_t wall) const {
    return dry_ && queued() == 0 && wall - dry_since_ >= micros;
  }
  const Stats& stats() const { return stats_; }

 private:
  void Write(const int16_t* samples, size_t count);  // nullptr: silence
  size_t LeadIn(int64_t wall) const;

  int rate_;
  int64_t period_;  // microseconds between two pulls
  int64_t delay_;
  std::vector<int16_t> ring_;
  uint64_t written_ = 0;
  uint64_t read_ = 0;
  int64_t clock_end_ = 0;  // the end of what was handed over, in samples of the program's clock
  bool dry_ = true;        // the device has played silence past everything handed over
  int64_t dry_since_ = 0;  // since this pull
  int64_t last_pull_ = -1;
  bool start_pending_ = false;
  uint64_t start_at_ = 0;
  int64_t start_wall_ = 0;
  Stats stats_;
};

}  // namespace fs::platform
