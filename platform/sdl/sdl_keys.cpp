#include "platform/sdl/sdl_keys.h"

#include <SDL.h>

#include "platform/backend.h"

namespace fs::platform {
namespace {

constexpr uint16_t Extended(int scan) { return static_cast<uint16_t>(KeySink::kExtended + scan); }

struct KeyCode {
  SDL_Keycode sym;
  uint16_t code;
};

// The keys with a code of their own; extended keys carry the PC's scan code.
constexpr KeyCode kKeys[] = {
    {SDLK_RETURN, 13},
    {SDLK_KP_ENTER, 13},
    {SDLK_BACKSPACE, 8},
    {SDLK_TAB, 9},
    {SDLK_ESCAPE, 27},
    {SDLK_F1, Extended(59)},
    {SDLK_F2, Extended(60)},
    {SDLK_F3, Extended(61)},
    {SDLK_F4, Extended(62)},
    {SDLK_F5, Extended(63)},
    {SDLK_F6, Extended(64)},
    {SDLK_F7, Extended(65)},
    {SDLK_F8, Extended(66)},
    {SDLK_F9, Extended(67)},
    {SDLK_F10, Extended(68)},
    {SDLK_HOME, Extended(71)},
    {SDLK_UP, Extended(72)},
    {SDLK_PAGEUP, Extended(73)},
    {SDLK_LEFT, Extended(75)},
    {SDLK_RIGHT, Extended(77)},
    {SDLK_END, Extended(79)},
    {SDLK_DOWN, Extended(80)},
    {SDLK_PAGEDOWN, Extended(81)},
    {SDLK_INSERT, Extended(82)},
    {SDLK_DELETE, Extended(83)},
};

// The keypad stands in for the arrows and the editing keys while Num Lock is off, as on
// the PC; with Num Lock on its digits come as text.
constexpr KeyCode kKeypad[] = {
    {SDLK_KP_7, Extended(71)},      {SDLK_KP_8, Extended(72)}, {SDLK_KP_9, Extended(73)},
    {SDLK_KP_4, Extended(75)},      {SDLK_KP_6, Extended(77)}, {SDLK_KP_1, Extended(79)},
    {SDLK_KP_2, Extended(80)},      {SDLK_KP_3, Extended(81)}, {SDLK_KP_0, Extended(82)},
    {SDLK_KP_PERIOD, Extended(83)},
};

template <size_t N>
uint16_t Find(const KeyCode (&table)[N], SDL_Keycode sym) {
  for (const KeyCode& key : table) {
    if (key.sym == sym) return key.code;
  }
  return 0;
}

KeyPress Key(uint16_t code) { return {KeyPress::Action::kKey, code}; }

}  // namespace

KeyPress MapKeyDown(int32_t sym, uint16_t mod) {
  const bool alt = (mod & KMOD_ALT) != 0;
  const bool ctrl = (mod & KMOD_CTRL) != 0;
  const bool shift = (mod & KMOD_SHIFT) != 0;
  if ((sym == SDLK_RETURN || sym == SDLK_KP_ENTER) && alt) {
    return {KeyPress::Action::kToggleFullScreen, 0};
  }
  if (sym == SDLK_F12) return {KeyPress::Action::kScreenshot, 0};
  if (sym == SDLK_F11) return {KeyPress::Action::kClip, 0};
  if (sym == SDLK_F9) return {KeyPress::Action::kOverlay, 0};
  if ((sym == SDLK_F10 && shift) || sym == SDLK_PAUSE) return {KeyPress::Action::kRunOn, 0};
  if (sym == SDLK_F10) return {KeyPress::Action::kStep, 0};
  if (sym == SDLK_TAB && shift) return Key(Extended(15));
  if (const uint16_t code = Find(kKeys, sym); code != 0) return Key(code);
  if ((mod & KMOD_NUM) == 0) {
    if (const uint16_t code = Find(kKeypad, sym); code != 0) return Key(code);
  }
  // Control with a letter gives the control code (Ctrl+C is 3); no text event comes for it.
  if (ctrl && !alt && sym >= SDLK_a && sym <= SDLK_z) {
    return Key(static_cast<uint16_t>(sym - SDLK_a + 1));
  }
  return {};
}

}  // namespace fs::platform
