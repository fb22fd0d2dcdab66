// The sound device: SDL pulls the samples the program hands over from its audio thread,
// a small buffer at a time, at a steady delay behind the program's clock (AudioStream).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "platform/host/audio_stream.h"

namespace fs::platform {

class SdlAudio {
 public:
  // A buffer of 1024 samples (23.2 ms at 44100 Hz) where the device allows it: the device's
  // thread wakes once a buffer, 43 times a second. (SDL wants a power of two: its dummy
  // driver fails on closing a device of 882.)
  static constexpr int kBufferSamples = 1024;
  // The time from a sound handed over to its first sample reaching the device, at the most:
  // this, or a buffer and kDelayPastBufferMicros when that is longer (25.7 ms here). The
  // program hands on the rest of a tune at its notes' changes: what it hands on is due at
  // the device the delay less a buffer later, plus the note still sounding (15 ms at
  // L64 T255), which leaves the program's thread 17 ms to be late.
  static constexpr int64_t kDelayMicros = 20000;
  static constexpr int64_t kDelayPastBufferMicros = 2500;
  // The delay of a device that takes `buffer` samples at a time at `rate`: a larger buffer
  // leaves less time to hand sound over before the device takes it.
  static constexpr int64_t DelayMicros(int buffer, int rate) {
    const int64_t period = int64_t{buffer} * 1000000 / rate;
    return period + kDelayPastBufferMicros > kDelayMicros ? period + kDelayPastBufferMicros
                                                          : kDelayMicros;
  }
  // The silence after which the device's thread is held.
  static constexpr int64_t kIdleMicros = 500000;

  // Opens the default sound device at `rate` samples a second, mono; without one (or
  // without SDL's audio) the program runs silently and open() is false.
  explicit SdlAudio(int rate);
  ~SdlAudio();
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  bool open() const { return device_ != 0; }
  // Samples the program rendered, after a silence up to `pad_to_micros` on its clock.
  void Queue(const int16_t* samples, size_t count, int64_t pad_to_micros);
  // The program is about to sleep: after a while of silence the device's thread is held
  // (it wakes no more) until the next sound is handed over.
  void Idle();
  // What the device has played so far (starts, gaps, latency), for benchmarks.
  AudioStream::Stats stats() const;

 private:
  static void Pull(void* self, uint8_t* stream, int bytes);
  int64_t Micros() const;

  int rate_;
  uint32_t device_ = 0;
  uint64_t counter_start_ = 0;
  uint64_t counter_rate_ = 1;
  std::optional<AudioStream> stream_;   // made once the device's buffer size is known
  bool held_ = false;                   // this thread keeps the device locked
  int64_t last_queued_ = -kIdleMicros;  // when samples were last handed over
};

}  // namespace fs::platform
