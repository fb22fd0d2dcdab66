// The page's keyboard events as the codes the window gives for the same keys.
#pragma once

#include <cstdint>
#include <string_view>

namespace fs::platform {

struct WebKeyModifiers {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
};

// The key code (see KeySink) for a keydown event whose KeyboardEvent.key is `key`, or 0
// when the program gets nothing for it (Shift alone, Alt+Enter, a letter with Alt, a
// character that code page 437 lacks).
uint16_t WebKeyCode(std::string_view key, WebKeyModifiers modifiers);

}  // namespace fs::platform
