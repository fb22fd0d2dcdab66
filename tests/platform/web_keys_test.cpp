// The page's keyboard events as the program sees them: the same codes as the window.
#include "platform/web/web_keys.h"

#include <gtest/gtest.h>

#include "platform/backend.h"

namespace fs::platform {
namespace {

constexpr uint16_t Ext(int scan) { return static_cast<uint16_t>(KeySink::kExtended + scan); }

struct KeyCase {
  const char* key;  // KeyboardEvent.key
  WebKeyModifiers modifiers;
  uint16_t code;
};

constexpr WebKeyModifiers kNone{};
constexpr WebKeyModifiers kShift{true, false, false};
constexpr WebKeyModifiers kCtrl{false, true, false};
constexpr WebKeyModifiers kAlt{false, false, true};
constexpr WebKeyModifiers kAltGr{false, true, true};

TEST(WebKeys, GiveTheWindowsCodes) {
  const KeyCase cases[] = {
      {"Enter", kNone, 13},
      {"Enter", kShift, 13},
      {"Backspace", kNone, 8},
      {"Escape", kNone, 27},
      {"Tab", kNone, 9},
      {"Tab", kShift, Ext(15)},
      {" ", kNone, 32},
      {"a", kNone, 'a'},
      {"A", kShift, 'A'},  // letters keep their case
      {"~", kShift, '~'},
      {"7", kNone, '7'},  // the keypad with Num Lock on gives digits
      {"ArrowUp", kNone, Ext(72)},
      {"ArrowDown", kNone, Ext(80)},
      {"ArrowLeft", kShift, Ext(75)},
      {"ArrowRight", kNone, Ext(77)},
      {"Home", kNone, Ext(71)},
      {"End", kNone, Ext(79)},
      {"PageUp", kNone, Ext(73)},
      {"PageDown", kNone, Ext(81)},
      {"Insert", kNone, Ext(82)},
      {"Delete", kNone, Ext(83)},
      {"F1", kNone, Ext(59)},
      {"F10", kNone, Ext(68)},
      {"F11", kNone, Ext(133)},
      {"F12", kNone, Ext(134)},
      {"c", kCtrl, 3},  // control codes, as in the window
      {"Z", {true, true, false}, 26},
      {"@", kAltGr, '@'},         // AltGr's character
      {"\xc3\xa9", kNone, 130},   // é, as code page 437 and the window have it
      {"\xc3\x9f", kShift, 225},  // ß
      {"\xc3\xab", kAltGr, 137},  // ë made with AltGr
  };
  for (const KeyCase& c : cases) {
    EXPECT_EQ(WebKeyCode(c.key, c.modifiers), c.code) << c.key;
  }
}

TEST(WebKeys, GiveNothingForKeysTheWindowIgnores) {
  const KeyCase cases[] = {
      {"Enter", kAlt, 0},  // Alt+Enter is full screen
      {"Shift", kShift, 0},
      {"Control", kCtrl, 0},
      {"Dead", kNone, 0},  // a dead key's accent
      {"x", kAlt, 0},
      {"1", kCtrl, 0},
      {"\xe2\x82\xac", kNone, 0},  // €: not in the code page
      {"\xc3\xa9", kAlt, 0},       // é with Alt
      {"F13", kNone, 0},
      {"", kNone, 0},
  };
  for (const KeyCase& c : cases) {
    EXPECT_EQ(WebKeyCode(c.key, c.modifiers), c.code) << c.key;
  }
}

}  // namespace
}  // namespace fs::platform
