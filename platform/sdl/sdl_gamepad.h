// Gamepads in the window: SDL's game controllers give the keys the games know. The d-pad
// and the left stick are the arrows, A is the space bar, B and Start are Enter, Back is
// Esc. A direction held down repeats, as a held key does, but only once the program has
// read the last one, so that letting go stops at once.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

union SDL_Event;
struct _SDL_GameController;

namespace fs::platform {

class Gamepads {
 public:
  // The first repeat of a held direction comes this long after the press, then one
  // every kRepeatMicros.
  static constexpr int64_t kRepeatDelayMicros = 300000;
  static constexpr int64_t kRepeatMicros = 50000;
  // The stick counts as pushed past this much of its travel, and let go below the other.
  static constexpr int kStickPress = 16000;
  static constexpr int kStickRelease = 8000;

  using KeyOut = std::function<void(uint16_t code)>;

  // Starts SDL's game controllers; without them there are no gamepads, and nothing fails.
  Gamepads();
  ~Gamepads();
  Gamepads(const Gamepads&) = delete;
  Gamepads& operator=(const Gamepads&) = delete;

  // Takes a controller event at wall time `now` (microseconds); the keys it means go to
  // `key`. Other events are left alone.
  void Handle(const SDL_Event& event, int64_t now, const KeyOut& key);
  // The repeat of a held direction, when it is due: to `key` unless a key still waits
  // (`waiting`), when this one is skipped.
  void Repeat(int64_t now, bool waiting, const KeyOut& key);
  // true while a pad is open: its events are read only by asking SDL for events.
  bool any_open() const { return !open_.empty(); }
  // When the next repeat is due, or -1 when no direction is held.
  int64_t NextRepeat() const { return repeat_code_ != 0 ? next_repeat_ : -1; }

 private:
  enum Direction { kUp, kDown, kLeft, kRight, kDirections };
  void Hold(Direction d, bool pad, bool down, int64_t now, const KeyOut& key);
  void Stick(Direction minus, Direction plus, int value, int64_t now, const KeyOut& key);

  bool started_ = false;
  std::vector<_SDL_GameController*> open_;
  // Each direction held by the d-pad and by the stick.
  bool by_pad_[kDirections] = {};
  bool by_stick_[kDirections] = {};
  uint16_t repeat_code_ = 0;  // the direction that repeats, 0 for none
  int64_t next_repeat_ = 0;
};

}  // namespace fs::platform
