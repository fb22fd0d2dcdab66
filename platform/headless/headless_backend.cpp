#include "platform/headless/headless_backend.h"

#include <algorithm>
#include <limits>

#include "platform/errors.h"

namespace fs::platform {

HeadlessBackend::HeadlessBackend(RunOptions options)
    : session_(std::move(options.script), options.wav_path, kSampleRate, false, options.gif_path),
      limit_(TimeLimitMicros(options.seconds > 0 ? options.seconds : kHeadlessSeconds)),
      stall_watch_(options.stall_seconds, std::move(options.title)) {}

void HeadlessBackend::Poll(KeySink& keys) {
  stall_watch_.Check();
  session_.Deliver(now_, keys, false);
}

void HeadlessBackend::WaitUntil(int64_t until, bool wake_on_key, KeySink& keys) {
  stall_watch_.Waited();
  for (;;) {
    session_.Deliver(now_, keys);
    if (wake_on_key && keys.HasKey()) return;
    if (until >= 0 && now_ >= until) return;
    int64_t next = until >= 0 ? until : std::numeric_limits<int64_t>::max();
    const int64_t due = session_.NextDue();
    if (due >= 0 && due < next) next = std::max(due, now_);
    // Waiting with no end and nothing left in the script that could end the wait: the
    // shots after the last key have been taken on the way here.
    if (next == std::numeric_limits<int64_t>::max()) throw ProgramExit{0};
    if (next > limit_) {
      now_ = limit_;
      session_.Deliver(now_, keys);
      session_.EndRun(limit_);
    }
    now_ = next;
  }
}

// The file keeps to the clock, so that it lasts as long as the run.
void HeadlessBackend::QueueAudio(const int16_t* samples, size_t count) {
  if (!session_.wav_open()) return;
  session_.PadWavTo(now_);
  session_.WriteWav(samples, count);
}

bool HeadlessBackend::CloseWav() {
  session_.PadWavTo(now_);
  return session_.CloseWav();
}

}  // namespace fs::platform
