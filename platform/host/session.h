// What a run holds besides its backend: the key script it plays, the shots, clips and WAV
// file it writes, the keys it records and the files that could not be written. Every
// backend owns one, so that a run behaves the same whichever backend hosts it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/errors.h"
#include "platform/host/gif_writer.h"
#include "platform/host/key_script.h"
#include "platform/host/overlay.h"
#include "platform/host/recording.h"
#include "platform/host/script_player.h"
#include "platform/host/stop_watch.h"
#include "platform/host/wav_writer.h"

namespace fs::platform {

// A run's time limit on the program's clock: `seconds` to the microsecond, at least 1 for
// any time above 0, and far enough from the clock's end that sums never overflow; 0 for
// seconds <= 0.
int64_t TimeLimitMicros(double seconds);

// The local time now as seconds since midnight, in whole microseconds so that the {seed}
// of a recording gives it back exactly: the start of Timer on a wall clock.
double LocalSecondsSinceMidnight();

// The exit status of a run whose key script expected what the screen did not show.
inline constexpr int kExpectationStatus = 5;

class HostSession {
 public:
  // Throws std::runtime_error when the WAV file (wav_path not empty) or the clip of the
  // whole run (gif_path not empty) cannot be created.
  HostSession(std::vector<KeyScriptItem> script, const std::string& wav_path, int sample_rate,
              bool record, const std::string& gif_path = "");
  ~HostSession() { CloseWav(); }
  HostSession(const HostSession&) = delete;
  HostSession& operator=(const HostSession&) = delete;

  // --- the screen ----------------------------------------------------------------
  void Attach(const FrameSource& source) { source_ = &source; }
  void Presented(const Frame& frame) { presented_ = frame; }
  // The screen as it is now, or the last frame presented before a source was attached.
  Frame CurrentFrame() const;
  // The overlay (see overlay.h) over the screen in shots and clips (--overlay), and in the
  // window or page while it is switched on.
  void SetOverlay(bool on) { overlay_on_ = on; }
  bool overlay() const { return overlay_on_; }
  // The screen as shots, clips and the window show it: with the overlay when it is on.
  Frame ShownFrame();
  // Writes the screen as a PNG file; false (a message on stderr) when it cannot.
  bool WriteShot(const std::string& path);

  // --- keys ----------------------------------------------------------------------
  // The {seed T} the script starts with, or `otherwise`.
  double Seed(double otherwise) const { return player_.Seed(otherwise); }
  // Hands on the typed keys held back and every item of the script due at `now`: keys to
  // `keys`, shots to files. Throws ProgramExit{0} at an {exit} item.
  // `waiting`: the program waits (an expectation is judged only then; see ScriptPlayer).
  // Throws ProgramExit{kExpectationStatus} at an expectation the screen does not meet.
  // Inline: the backends look many times a frame, and most looks come between two items
  // with no clip to catch up: then there is nothing to hand on.
  void Deliver(int64_t now, KeySink& keys, bool waiting = true) {
    TakeStop();
    if (held_count_ == 0 && player_.Idle(now, keys) &&
        (now == clip_clock_ || !(run_clip_.is_open() || clip_.is_open()))) {
      clip_clock_ = now;
      return;
    }
    DeliverDue(now, keys, waiting);
  }
  // The clock moves on to `to` (returned) before the time QuietUntil gave, the program having
  // read no key since: Deliver where it stands and at `to` would hand nothing on, and does
  // only this (a stop asked for and an {exit} reached end the run where the clock stands;
  // the clips take the screen shown meanwhile).
  int64_t Pass(int64_t to) {
    TakeStop();
    if (player_.ExitReached()) [[unlikely]]
      throw ProgramExit{0};
    if (to != clip_clock_ && (run_clip_.is_open() || clip_.is_open())) CatchUp(to);
    clip_clock_ = to;
    return to;
  }
  // The run ends: the expectations the script still holds are judged on the screen as it
  // is; throws ProgramExit{kExpectationStatus} at the first one not met, or not reached
  // because keys before it were never typed.
  void FinishScript();
  // Writes the screen's text (see ScreenText) into a file; false (a message on stderr)
  // when it cannot.
  bool WriteText(const std::string& path);
  // When the script's next item falls due (see ScriptPlayer::NextDue).
  int64_t NextDue() const { return player_.NextDue(); }
  // When Deliver will next hand anything on to `keys` while the program reads no key, for a
  // clock that moves only in waits: the next item's time; -1 when nothing is left or the
  // next item waits for a read; 0 when it may come at any moment.
  int64_t QuietUntil(const KeySink& keys) const {
    if (held_count_ > 0) return 0;
    // A key the buffer refuses now is refused when it falls due too, unless a key is read.
    if (player_.NextKeyRefused(keys)) return -1;
    const int64_t due = player_.NextDue();
    if (due >= 0 || player_.Done() || player_.ExitReached()) return due;
    return player_.WaitsForRead(keys.HasKey()) ? -1 : 0;
  }
  // A key typed by the user at `at` on the program's clock; false when the buffer is full
  // and the key was lost. A key that waits its turn (KeySink::WaitsItsTurn), and every key
  // typed after it, is held and handed on by Deliver in the order typed.
  bool Type(KeySink& keys, uint16_t code, int64_t at);
  // The host ends the run at `at` (window closed, time limit): throws ProgramExit{0}.
  [[noreturn]] void EndRun(int64_t at);
  // The keys the program has taken so far as a script that replays them (see
  // KeyRecording::Script); only the seed when the session does not record.
  std::string RecordedScript(double start_seconds) const {
    return recording_.Script(start_seconds);
  }

  // --- the WAV file ----------------------------------------------------------------
  bool wav_open() const { return wav_.is_open(); }
  // Appends samples; the file is closed (and counted as failed) at a write error.
  void WriteWav(const int16_t* samples, size_t count);
  // Silence up to `micros` on the program's clock, for a file that keeps to the clock.
  void PadWavTo(int64_t micros);
  // Finishes the file; false (a message on stderr) when it could not be written.
  bool CloseWav();

  // --- GIF clips -------------------------------------------------------------------
  // Frames come from the screen each time the program's clock moves on, so the backends
  // need only pass the clock to Deliver.
  // Starts a clip of a stretch of the run ({gif FILE.gif}, F11 in the window) at `now`,
  // ending one already running; false when the file cannot be created.
  bool StartClip(const std::string& path, int64_t now);
  // Ends the stretch's clip at `now`; false when it could not be written.
  bool StopClip(int64_t now);
  bool clip_open() const { return clip_.is_open(); }
  const std::string& clip_path() const { return clip_.path(); }
  // The run ends at `now`: the screen as it is goes into the open clips, which are
  // written (a message on stderr for each that cannot be).
  void CloseClips(int64_t now);

  // Files that could not be written (shots, clips, the WAV file), for the exit status.
  int output_failures() const { return output_failures_; }

 private:
  class Recorder;
  // Throws ProgramExit{kExpectationStatus} when the screen does not show what it expects.
  void Judge(const KeyScriptItem& expectation, bool reached = true);
  void DeliverDue(int64_t now, KeySink& keys, bool waiting);
  void DeliverTyped(int64_t now, KeySink& keys);

  ScriptPlayer player_;
  // Typed keys waiting for a watched key before them to be taken; more are lost, as
  // keys typed into a full buffer are.
  static constexpr size_t kHeldKeys = 16;
  std::array<uint16_t, kHeldKeys> held_{};
  size_t held_head_ = 0;
  size_t held_count_ = 0;
  const FrameSource* source_ = nullptr;
  Frame presented_;
  WavWriter wav_;
  std::string wav_path_;
  int sample_rate_ = 0;
  bool record_ = false;
  KeyRecording recording_;
  int output_failures_ = 0;

  void CatchUp(int64_t now);
  bool Finish(GifWriter& clip, int64_t now);
  Overlay overlay_;
  bool overlay_on_ = false;
  GifWriter run_clip_;      // --gif: the whole run
  GifWriter clip_;          // a stretch of it
  int64_t clip_clock_ = 0;  // where the program's clock stood at the last look
};

// A backend that hosts a session: what the launcher needs to end every run the same way.
class HostBackend : public Backend {
 public:
  virtual HostSession& session() = 0;
  void Attach(const FrameSource& source) override { session().Attach(source); }
  // Finishes the WAV file; false when it could not be written. Also done on destruction.
  virtual bool CloseWav() { return session().CloseWav(); }
  // Called on another thread (the StopWatch's) while the program has not looked at the
  // backend for a while: a window notices its close button here.
  virtual void LookWhileBusy() {}
  // Called on another thread once the run is asked to stop: ends a wait that sleeps.
  virtual void WakeFromWait() {}
  // The program has ended and left this screen (a page keeps showing it).
  virtual void Ended(const Frame& /*last*/) {}
};

}  // namespace fs::platform
