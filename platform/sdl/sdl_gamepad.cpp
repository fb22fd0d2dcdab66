/*
 * Turns SDL's controller events into key codes for a callback. Handle opens and closes pads and
 * sends plain buttons straight on, while the d-pad and the stick both go through Hold, which
 * merges them into one state for each direction and chooses the one that repeats. Repeat does
 * nothing by itself: the owner has to call it with the current time for held directions to go on
 * giving keys. Events are not told apart by pad, so the open pads act as one.
 */
#include "platform/sdl/sdl_gamepad.h"

#include <SDL.h>

#include "platform/backend.h"

namespace fs::platform {
namespace {

// Hold indexes this with a Direction, so the order must stay up, down, left, right.
constexpr uint16_t kArrows[] = {KeySink::kExtended + 72, KeySink::kExtended + 80,
                                KeySink::kExtended + 75, KeySink::kExtended + 77};

// The buttons that are keys of their own; the d-pad's are directions.
uint16_t ButtonKey(int button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A:
      return ' ';
    case SDL_CONTROLLER_BUTTON_B:
    case SDL_CONTROLLER_BUTTON_START:
      return 13;
    case SDL_CONTROLLER_BUTTON_BACK:
      return 27;
    default:
      return 0;
  }
}

}  // namespace

Gamepads::Gamepads() {
  // Remembered so that the destructor quits only a subsystem that did start.
  started_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  // Controllers there at the start come as added devices with the first events.
}

Gamepads::~Gamepads() {
  for (SDL_GameController* pad : open_) SDL_GameControllerClose(pad);
  if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void Gamepads::Handle(const SDL_Event& event, int64_t now, const KeyOut& key) {
  switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED:
      // Here `which` is a device index; in the removed event below it is an instance id, hence the
      // search through the open pads.
      if (SDL_GameController* pad = SDL_GameControllerOpen(event.cdevice.which)) {
        open_.push_back(pad);
      }
      return;
    case SDL_CONTROLLERDEVICEREMOVED:
      for (auto it = open_.begin(); it != open_.end(); ++it) {
        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(*it)) == event.cdevice.which) {
          SDL_GameControllerClose(*it);
          // The erase invalidates the iterator, so the loop must end here.
          open_.erase(it);
          break;
        }
      }
      return;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      const bool down = event.type == SDL_CONTROLLERBUTTONDOWN;
      switch (event.cbutton.button) {
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
          return Hold(kUp, true, down, now, key);
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
          return Hold(kDown, true, down, now, key);
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
          return Hold(kLeft, true, down, now, key);
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
          return Hold(kRight, true, down, now, key);
        default:
          // These keys come once a press: they never reach Hold, so they do not repeat.
          if (const uint16_t code = ButtonKey(event.cbutton.button); down && code != 0) key(code);
          return;
      }
    }
    case SDL_CONTROLLERAXISMOTION:
      if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) {
        Stick(kLeft, kRight, event.caxis.value, now, key);
      } else if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) {
        Stick(kUp, kDown, event.caxis.value, now, key);
      }
      return;
    default:
      return;
  }
}

void Gamepads::Stick(Direction minus, Direction plus, int value, int64_t now, const KeyOut& key) {
  // Between the two marks the stick keeps what it was doing.
  auto push = [&](Direction d, bool pushed, bool let_go) {
    if (pushed) Hold(d, false, true, now, key);
    if (let_go) Hold(d, false, false, now, key);
  };
  // At -20000 minus is pressed; back at -10000 nothing changes; at 10000 minus is let go (above
  // -8000) but plus is not yet pressed (16000).
  push(minus, value<-kStickPress, value> - kStickRelease);
  push(plus, value > kStickPress, value < kStickRelease);
}

void Gamepads::Hold(Direction d, bool pad, bool down, int64_t now, const KeyOut& key) {
  // A direction held by both d-pad and stick gives one key, and ends only when both let go.
  const bool was = by_pad_[d] || by_stick_[d];
  (pad ? by_pad_ : by_stick_)[d] = down;
  const bool is = by_pad_[d] || by_stick_[d];
  if (!was && is) {
    // The newest direction is the one that repeats, as with keys.
    key(kArrows[d]);
    repeat_code_ = kArrows[d];
    next_repeat_ = now + kRepeatDelayMicros;
  } else if (was && !is && repeat_code_ == kArrows[d]) {
    repeat_code_ = 0;
  }
}

void Gamepads::Repeat(int64_t now, bool waiting, const KeyOut& key) {
  if (repeat_code_ == 0 || now < next_repeat_) return;
  if (!waiting) key(repeat_code_);
  // Counted from now and not from the missed time, so a late call gives one key and no burst.
  next_repeat_ = now + kRepeatMicros;
}

}  // namespace fs::platform
