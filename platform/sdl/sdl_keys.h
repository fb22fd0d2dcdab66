// What a key pressed in the window means: a key code as the PC gives it, or one of the
// window's own keys (Alt+Enter, F9, F10, F11, F12, Pause).
#pragma once

#include <cstdint>

namespace fs::platform {

struct KeyPress {
  // kOverlay: F9 shows or hides the overlay; kStep: F10 pauses, and steps a frame while
  // paused; kRunOn: Shift+F10 or Pause pauses, or runs on while paused.
  enum class Action { kNone, kKey, kToggleFullScreen, kScreenshot, kClip, kOverlay, kStep, kRunOn };
  Action action = Action::kNone;
  uint16_t code = 0;  // kKey: the code as KeySink takes it
};

// An SDL key press (SDL_Keycode, SDL_Keymod). Printable keys give kNone: their
// characters come as text.
KeyPress MapKeyDown(int32_t sym, uint16_t mod);

}  // namespace fs::platform
