// What a backend supplies to the platform core: time, presentation, input and sound.
// The core knows nothing of SDL; backends know nothing of BASIC.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace fs::platform {

// One palette entry, 6 bits per component as on the VGA (0..63).
struct Rgb6 {
  uint8_t r = 0, g = 0, b = 0;
};

// An indexed frame: width x height attributes and the 256-entry palette they index.
struct Frame {
  int width = 0;
  int height = 0;
  const uint8_t* pixels = nullptr;  // row-major, width * height bytes
  const std::array<Rgb6, 256>* palette = nullptr;
};

// Where a backend delivers keys. Codes: an ordinary key is its character code
// (1..255); an extended key is kExtended + its PC scan code (72 for up, 59 for F1).
class KeySink {
 public:
  static constexpr uint16_t kExtended = 0x100;
  virtual ~KeySink() = default;
  // false when the key cannot be taken now: the key buffer is full, or the key waits its
  // turn (see WaitsItsTurn).
  virtual bool PushKey(uint16_t code) = 0;
  // true for a key that is refused while keys typed before it still wait in the buffer
  // (a function key, which may be watched and then bypasses the buffer): it is taken once
  // they have been read, so that the program sees keys in the order they were typed.
  virtual bool WaitsItsTurn(uint16_t /*code*/) const { return false; }
  // true when a key is waiting in the buffer.
  virtual bool HasKey() const = 0;
  // true when PushKey(code) would refuse the key now, so that a key refused once need not be
  // offered again until the program has read one; false when the sink cannot tell.
  virtual bool Refuses(uint16_t /*code*/) const { return false; }
};

class FrameSource;

class Backend {
 public:
  virtual ~Backend() = default;

  // Called once by the Machine that uses this backend, so that the backend can read the
  // screen whenever it needs to (scripted screenshots).
  virtual void Attach(const FrameSource& /*screen*/) {}

  // The program's clock in microseconds since the program started. Only the window
  // backend reads the wall clock; the headless one keeps a virtual clock.
  virtual int64_t NowMicros() = 0;
  // A clock that moves only inside this backend's WaitUntil may be read where it is kept,
  // without a call: its address, or nullptr (the default) to be asked NowMicros each time.
  virtual const int64_t* ClockValue() { return nullptr; }
  // Seconds since midnight when the program started (the base of Timer).
  virtual double StartSecondsSinceMidnight() = 0;

  // Shows a frame. Called by the core at most at display rate and before key waits.
  virtual void Present(const Frame& frame) = 0;
  // true when presenting is worth doing now (the window backend limits it to the
  // display rate; the headless one never needs it).
  virtual bool WantsPresent() = 0;

  // Hands waiting input to the sink. May throw ProgramExit (window closed).
  virtual void Poll(KeySink& keys) = 0;
  // Sleeps until the clock reaches `until` or, when wake_on_key, a key is waiting.
  // Delivers input meanwhile. A headless backend whose script has no keys left throws
  // ProgramExit{0} when asked to wait for a key with no end time (until < 0).
  virtual void WaitUntil(int64_t until, bool wake_on_key, KeySink& keys) = 0;

  // A backend whose clock moves only in waits: the time before which it delivers nothing to
  // `keys` while the program reads no key (its script's next item, the end of the run), so
  // that a wait may pass the clock's stops before it in one step. -1 (the default: a clock
  // that follows the wall, input at any moment) promises nothing.
  virtual int64_t QuietUntil(const KeySink& /*keys*/) { return -1; }
  // The wait WaitUntil(until, ...) for an `until` before the time QuietUntil gave (the program
  // has read no key since), which delivers nothing: true when the backend has moved its clock
  // there and looked at its input as WaitUntil would have, so that the core need not look
  // again; false (the default) when the core must call WaitUntil.
  virtual bool WaitQuietly(int64_t /*until*/, KeySink& /*keys*/) { return false; }

  // Sound: mono signed 16-bit samples at SampleRate(); the core renders ahead of the
  // clock by AudioLeadMicros() so the device never runs dry between two frames.
  virtual int SampleRate() = 0;
  virtual int64_t AudioLeadMicros() = 0;
  virtual void QueueAudio(const int16_t* samples, size_t count) = 0;
  // false when the sound may be rendered in pieces cut anywhere (a sound device): a wait
  // then passes the note changes at which the play handler would not run. A WAV file is
  // rendered in the pieces of every stop, so that a run and its replay write the same bytes.
  virtual bool StopsAtEveryNoteChange() { return true; }
};

}  // namespace fs::platform

namespace fs::platform {

// What a backend may read at any time: the screen as it is now (the headless
// backend takes its scripted screenshots from it).
class FrameSource {
 public:
  virtual ~FrameSource() = default;
  virtual Frame CurrentFrame() const = 0;
};

}  // namespace fs::platform
