// A backend without a window: a virtual clock that moves only when the program waits,
// keys from a script, screenshots as PNG files, clips as GIF files and music optionally
// into a WAV file.
// The same script gives the same run, pixel for pixel.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/headless/stall_watch.h"
#include "platform/host/run_options.h"
#include "platform/host/session.h"

namespace fs::platform {

class HeadlessBackend : public HostBackend {
 public:
  // The start of Timer unless the script begins with {seed T}: fixed, so runs repeat.
  static constexpr double kStartSeconds = 36000.0;
  static constexpr int kSampleRate = 44100;
  // The WAV file stands in for a sound device, and the core keeps a device a little
  // ahead of the clock: sound it has not rendered by the time the clock passes is taken
  // as played (a device that ran dry).
  static constexpr int64_t kAudioLeadMicros = 20000;

  // A run with no script and no files that no stall watch ends, for a program run inside
  // a test.
  HeadlessBackend() : HeadlessBackend(Unwatched()) {}
  // Uses the script, the time limit, the stall watch, the WAV and GIF paths of options.
  // Throws std::runtime_error when the WAV or GIF file cannot be created.
  explicit HeadlessBackend(RunOptions options);
  ~HeadlessBackend() override { CloseWav(); }
  HeadlessBackend(const HeadlessBackend&) = delete;
  HeadlessBackend& operator=(const HeadlessBackend&) = delete;

  HostSession& session() override { return session_; }

  int64_t NowMicros() override { return now_; }
  const int64_t* ClockValue() override { return &now_; }
  double StartSecondsSinceMidnight() override { return session_.Seed(kStartSeconds); }

  void Present(const Frame& frame) override { session_.Presented(frame); }
  bool WantsPresent() override { return false; }

  // Throws ProgramExit{0} at an {exit} item, and ProgramExit{StallWatch::kStatus} once
  // the program has not waited for the stall time.
  void Poll(KeySink& keys) override;
  // Moves the clock through the due items up to `until`; see backend.h. Throws
  // ProgramExit{0} at the time limit (the clock stops on it) and at an {exit} item.
  void WaitUntil(int64_t until, bool wake_on_key, KeySink& keys) override;

  int64_t QuietUntil(const KeySink& keys) override {
    const int64_t due = session_.QuietUntil(keys);
    return due >= 0 && due < limit_ ? due : limit_;
  }
  // What WaitUntil does when no item falls due before `until`: Deliver's looks on the way
  // would hand nothing on.
  bool WaitQuietly(int64_t until, KeySink& /*keys*/) override {
    stall_watch_.Waited();
    now_ = session_.Pass(std::max(now_, until));
    return true;
  }

  int SampleRate() override { return session_.wav_open() ? kSampleRate : 0; }
  int64_t AudioLeadMicros() override { return session_.wav_open() ? kAudioLeadMicros : 0; }
  void QueueAudio(const int16_t* samples, size_t count) override;

  // Writes the screen as it is now; false (and a message on stderr) when it cannot.
  bool WriteShot(const std::string& path) { return session_.WriteShot(path); }
  // Files that could not be written (shots, the WAV file), for the run's exit status.
  int output_failures() const { return session_.output_failures(); }
  // Finishes the WAV file, with silence up to the clock so that it lasts as long as the
  // run; false when it could not be written. Also done on destruction.
  bool CloseWav() override;

 private:
  static RunOptions Unwatched() {
    RunOptions options;
    options.stall_seconds = 0;
    return options;
  }

  HostSession session_;
  int64_t now_ = 0;
  int64_t limit_ = 0;
  StallWatch stall_watch_;
};

}  // namespace fs::platform
