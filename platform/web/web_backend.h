// The web page backend: the screen in the page's canvas, the page's keyboard, sound
// through Web Audio and the page's clock. The blocking waits of a game sleep through
// Asyncify, so the page keeps running while the game waits.
//
// The page (page.html) supplies the fsPage object this backend talks to.
#pragma once

#include <array>
#include <cstdint>

#include "platform/host/present_pace.h"
#include "platform/host/program_clock.h"
#include "platform/host/run_options.h"
#include "platform/host/session.h"

namespace fs::platform {

class WebBackend : public HostBackend, private ProgramClock::Host {
 public:
  // Sound is rendered this far ahead of the clock: the page's timers are coarser than a
  // window's, and a tab in the background is woken only now and then.
  static constexpr int64_t kAudioLeadMicros = 100000;

  // A page has no files to write: a WAV file and a recording are not offered.
  explicit WebBackend(RunOptions options);
  WebBackend(const WebBackend&) = delete;
  WebBackend& operator=(const WebBackend&) = delete;

  HostSession& session() override { return session_; }

  // The program's clock moves only while the program waits, as in the window.
  int64_t NowMicros() override { return clock_.now(); }
  double StartSecondsSinceMidnight() override { return start_seconds_; }

  // A frame whose pixels equal the last one shown is not drawn again.
  void Present(const Frame& frame) override;
  bool WantsPresent() override;
  void Ended(const Frame& last) override { Present(last); }

  void Poll(KeySink& keys) override;
  void WaitUntil(int64_t until, bool wake_on_key, KeySink& keys) override;

  // The page's audio context's rate, 0 when the browser has no Web Audio.
  int SampleRate() override { return sample_rate_; }
  int64_t AudioLeadMicros() override { return kAudioLeadMicros; }
  void QueueAudio(const int16_t* samples, size_t count) override;

 private:
  int64_t WallMicros() const override;
  void Sleep(int64_t micros, bool wake_on_key) override;
  void Behind() override;
  void PageSleep(double ms);
  void HoldWhilePaused(KeySink& keys);
  bool SameAsShown(const Frame& frame) const;
  void TellSteeringKeys();

  HostSession session_;
  double start_wall_ms_ = 0;
  // A sleep in a page costs far more than a millisecond (the routines' own times of a
  // frame are such waits): the clock may run this far ahead of the wall instead.
  ProgramClock clock_{4000};
  bool waiting_ = false;  // in WaitUntil: the program waits, and an {expect} may be judged
  bool paused_ = false;   // F10: held at each wait, one frame a press
  int steps_ = 0;         // frames F10 let run while paused
  int64_t limit_ = 0;
  double start_seconds_ = 0;
  int sample_rate_ = 0;
  PresentPace pace_;
  bool spare_ = false;      // the last present, on the beat, found the frame as shown
  int64_t last_sleep_ = 0;  // wall time of the last time the page had its turn
  std::array<uint32_t, 640 * 480> rgba_{};
  // What the page shows: the frame's own pixels and palette.
  int shown_width_ = 0;
  int shown_height_ = 0;
  std::array<uint8_t, 640 * 480> shown_pixels_{};
  std::array<Rgb6, 256> shown_palette_{};
  std::array<uint8_t, 160> steering_{};
  int steering_count_ = -1;
};

}  // namespace fs::platform
