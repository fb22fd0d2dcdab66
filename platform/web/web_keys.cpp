#include "platform/web/web_keys.h"

#include "platform/backend.h"
#include "platform/code_page.h"

namespace fs::platform {
namespace {

struct NamedKey {
  std::string_view name;
  int scan;  // an extended key's scan code
};

// Keypad keys with Num Lock off arrive under these names too, as on the PC.
constexpr NamedKey kExtendedKeys[] = {
    {"F1", 59},        {"F2", 60},         {"F3", 61},   {"F4", 62},        {"F5", 63},
    {"F6", 64},        {"F7", 65},         {"F8", 66},   {"F9", 67},        {"F10", 68},
    {"F11", 133},      {"F12", 134},       {"Home", 71}, {"ArrowUp", 72},   {"PageUp", 73},
    {"ArrowLeft", 75}, {"ArrowRight", 77}, {"End", 79},  {"ArrowDown", 80}, {"PageDown", 81},
    {"Insert", 82},    {"Delete", 83},
};

constexpr uint16_t Ext(int scan) { return static_cast<uint16_t>(KeySink::kExtended + scan); }

}  // namespace

uint16_t WebKeyCode(std::string_view key, WebKeyModifiers modifiers) {
  if (key == "Enter") return modifiers.alt ? 0 : 13;  // Alt+Enter is full screen
  if (key == "Backspace") return 8;
  if (key == "Tab") return modifiers.shift ? Ext(15) : 9;
  if (key == "Escape") return 27;
  for (const NamedKey& named : kExtendedKeys) {
    if (key == named.name) return Ext(named.scan);
  }
  if (key.size() != 1) {
    // A name (Shift, Dead, ...), or one character beyond ASCII: the code page's, as in the
    // window, where it has one (AltGr's too; with Ctrl or Alt alone nothing).
    const std::string typed = Cp437FromUtf8(key);
    const bool one = typed.size() == 1 && static_cast<unsigned char>(typed[0]) >= 128;
    if (!one || modifiers.ctrl != modifiers.alt) return 0;
    return static_cast<unsigned char>(typed[0]);
  }
  const auto c = static_cast<unsigned char>(key[0]);
  if (c < 32 || c >= 127) return 0;
  // Ctrl and Alt together is AltGr on many keyboards: the character it makes.
  if (modifiers.ctrl && modifiers.alt) return c;
  if (modifiers.ctrl) {
    // Control with a letter gives the control code (Ctrl+C is 3), as in the window.
    if (c >= 'a' && c <= 'z') return static_cast<uint16_t>(c - 'a' + 1);
    if (c >= 'A' && c <= 'Z') return static_cast<uint16_t>(c - 'A' + 1);
    return 0;
  }
  if (modifiers.alt) return 0;
  return c;
}

}  // namespace fs::platform
