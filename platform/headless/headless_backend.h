// A backend without a window: a virtual clock that moves only when the program waits,
// keys from a script, screenshots as PNG files and music optionally into a WAV file.
// The same script gives the same run, pixel for pixel.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/host/key_script.h"
#include "platform/host/script_player.h"
#include "platform/host/wav_writer.h"

namespace fs::platform {

struct HeadlessOptions {
  std::vector<KeyScriptItem> script;
  double seconds = 600;  // the run ends when the clock would pass this
  std::string wav_path;  // empty: no sound is rendered
};

class HeadlessBackend : public Backend {
 public:
  // The start of Timer unless the script begins with {seed T}: fixed, so runs repeat.
  static constexpr double kStartSeconds = 36000.0;
  static constexpr int kSampleRate = 44100;
  // The WAV file stands in for a sound device, and the core keeps a device a little
  // ahead of the clock: sound it has not rendered by the time the clock passes is taken
  // as played (a device that ran dry).
  static constexpr int64_t kAudioLeadMicros = 20000;

  HeadlessBackend() : HeadlessBackend(HeadlessOptions{}) {}
  // Throws std::runtime_error when the WAV file cannot be created.
  explicit HeadlessBackend(HeadlessOptions options);
  ~HeadlessBackend() override { CloseWav(); }
  HeadlessBackend(const HeadlessBackend&) = delete;
  HeadlessBackend& operator=(const HeadlessBackend&) = delete;

  void Attach(const FrameSource& source) override { source_ = &source; }

  int64_t NowMicros() override { return now_; }
  double StartSecondsSinceMidnight() override { return player_.Seed(kStartSeconds); }

  void Present(const Frame& frame) override { presented_ = frame; }
  bool WantsPresent() override { return false; }

  // Throws ProgramExit{0} at an {exit} item.
  void Poll(KeySink& keys) override;
  // Moves the clock through the due items up to `until`; see backend.h. Throws
  // ProgramExit{0} at the time limit (the clock stops on it) and at an {exit} item.
  void WaitUntil(int64_t until, bool wake_on_key, KeySink& keys) override;

  int SampleRate() override { return wav_.is_open() ? kSampleRate : 0; }
  int64_t AudioLeadMicros() override { return wav_.is_open() ? kAudioLeadMicros : 0; }
  void QueueAudio(const int16_t* samples, size_t count) override;

  // Writes the screen as it is now; false (and a message on stderr) when it cannot.
  bool WriteShot(const std::string& path);
  // Files that could not be written (shots, the WAV file), for the run's exit status.
  int output_failures() const { return output_failures_; }
  // Finishes the WAV file, with silence up to the clock so that it lasts as long as the
  // run; false when it could not be written. Also done on destruction.
  bool CloseWav();

 private:
  void Deliver(KeySink& keys);
  Frame CurrentFrame() const;
  void PadWavToClock();

  ScriptPlayer player_;
  int64_t now_ = 0;
  int64_t limit_ = 0;
  const FrameSource* source_ = nullptr;
  Frame presented_;
  WavWriter wav_;
  std::string wav_path_;
  int output_failures_ = 0;
};

}  // namespace fs::platform
