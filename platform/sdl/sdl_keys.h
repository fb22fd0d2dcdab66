// What a key pressed in the window means: a key code as the PC gives it, or one of the
// window's own keys (Alt+Enter, F11, F12).
#pragma once

#include <cstdint>

namespace fs::platform {

struct KeyPress {
  enum class Action { kNone, kKey, kToggleFullScreen, kScreenshot, kClip };
  Action action = Action::kNone;
  uint16_t code = 0;  // kKey: the code as KeySink takes it
};

// An SDL key press (SDL_Keycode, SDL_Keymod). Printable keys give kNone: their
// characters come as text.
KeyPress MapKeyDown(int32_t sym, uint16_t mod);

}  // namespace fs::platform
