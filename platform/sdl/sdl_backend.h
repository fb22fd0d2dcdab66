// The window backend: the screen in a resizable window at the 4:3 shape of a VGA monitor,
// the keyboard and gamepads (sdl_gamepad.h), the sound device and the wall clock.
//
// Alt+Enter toggles full screen; F12 saves the screen as fsshot-NNN.png in the current
// directory, F11 starts and stops a GIF clip fsclip-NNN.gif there; F9 shows the overlay
// (overlay.h), F10 pauses and steps a frame at a time, Shift+F10 runs on; closing the
// window ends the program (ProgramExit{0}).
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/host/audio_stream.h"
#include "platform/host/program_clock.h"
#include "platform/host/run_options.h"
#include "platform/host/session.h"

union SDL_Event;

namespace fs::platform {

class SdlScreen;
class Gamepads;
class SdlAudio;

class SdlBackend : public HostBackend, private ProgramClock::Host {
 public:
  static constexpr int kSampleRate = 44100;
  static constexpr int64_t kAudioLeadMicros = 50000;
  // Polls between waits ask the display for events at most this often.
  static constexpr int64_t kPumpMicros = 4000;
  // A timed wait no key ends sleeps without asking the display for events when it is no
  // longer than this (a few frames).
  static constexpr int64_t kBlindSleepMicros = 50000;
  // After such a sleep SDL is asked for events only when the display sent some or a pad is
  // open, and at least this often, for what comes another way: a pad plugged in, or an
  // input method's text that did not come with its key (IBus and Fcitx answer a key with
  // its text before SDL's pump that handed it over ends).
  static constexpr int64_t kQuietPumpMicros = 250000;

  // Opens the window (and the sound device, when there is one: without it the program
  // runs silently), titled options.title, at options.place_file's place; keys of
  // options.script come on the wall clock. Throws std::runtime_error when no window can be
  // opened.
  explicit SdlBackend(RunOptions options);
  ~SdlBackend() override;
  SdlBackend(const SdlBackend&) = delete;
  SdlBackend& operator=(const SdlBackend&) = delete;

  HostSession& session() override { return session_; }

  int64_t NowMicros() override;
  double StartSecondsSinceMidnight() override { return start_seconds_; }

  void Present(const Frame& frame) override;
  bool WantsPresent() override;

  void Poll(KeySink& keys) override;
  void WaitUntil(int64_t until, bool wake_on_key, KeySink& keys) override;

  // Called on the StopWatch's thread (see HostBackend).
  void LookWhileBusy() override;
  void WakeFromWait() override;

  int SampleRate() override;
  int64_t AudioLeadMicros() override { return kAudioLeadMicros; }
  void QueueAudio(const int16_t* samples, size_t count) override;
  bool StopsAtEveryNoteChange() override { return false; }

  // The keys the program has taken so far, as a key script that replays them: a
  // {seed T} with the start time, then each key after a {wait S} on the program's
  // clock; when the window was closed or the time limit ended the run, a last wait
  // and {exit}.
  std::string RecordedScript() const { return session_.RecordedScript(start_seconds_); }
  // true when the sound device opened.
  bool has_audio() const;
  // What the sound device has played so far.
  AudioStream::Stats audio_stats() const;

 private:
  void Handle(const SDL_Event& event, KeySink& keys);
  void HandleKeyDown(const SDL_Event& event, KeySink& keys);
  void Push(KeySink& keys, uint16_t code);
  void SaveScreenshot();
  void ToggleClip();
  void SetTitleNote(const std::string& note);
  void ShowTitle(bool changed);
  void KeepPlace();
  void HoldWhilePaused(KeySink& keys);
  void CheckClock();

  std::string title_;
  std::string place_file_;
  std::unique_ptr<SdlScreen> screen_;
  std::unique_ptr<SdlAudio> audio_;
  std::unique_ptr<Gamepads> gamepads_;

  // The wall clock, and the program's clock on it.
  int64_t WallMicros() const override;
  void Sleep(int64_t micros, bool wake_on_key) override;
  // Ends a sleep of the program's thread from another thread.
  class Wake {
   public:
    Wake();
    ~Wake();
    Wake(const Wake&) = delete;
    Wake& operator=(const Wake&) = delete;
    int fd() const { return fd_; }
    void Set() const;
    void Clear() const;

   private:
    int fd_;
  };
  Wake wake_;
  uint64_t counter_start_ = 0;
  uint64_t counter_rate_ = 1;
  ProgramClock clock_;
  double start_seconds_ = 0;
  int64_t limit_ = 0;  // 0: none
  int64_t title_note_until_ = -1;
  std::string title_note_;
  bool title_noted_ = false;          // the title shows title_note_
  bool title_recording_ = false;      // the title says that a clip records
  int64_t last_pump_ = -1000000;      // when the display was last asked for events
  int64_t last_sdl_pump_ = -1000000;  // when SDL was last asked
  // Set as SDL queues an event (on any thread): a poll looks at SDL's queue only then.
  std::atomic<bool> events_queued_{true};
  static int NoteQueued(void* self, SDL_Event* event);

  HostSession session_;
  // Held while the program is in SDL (a poll, a wait, a present), so that LookWhileBusy
  // knows when it may pump events for a busy program.
  std::recursive_mutex sdl_mutex_;
  bool in_wait_ = false;
  bool paused_ = false;         // F10: held at each wait, one frame a press
  int steps_ = 0;               // frames F10 let run while paused
  int64_t wait_start_ = 0;      // the program's clock when the current wait began
  int64_t wait_until_ = -1;     // and when it ends (-1: at a key)
  std::vector<uint16_t> held_;  // keys that came while the program was busy
  int64_t event_time_ = 0;      // when the events being handled were taken
};

}  // namespace fs::platform
