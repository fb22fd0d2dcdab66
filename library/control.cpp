/*
 * Binds up to four keys to a sprite, one for each direction, and lists or clears such bindings.
 * CONTROL checks its arguments, frees the keys the sprite had, then writes the new ones into the
 * shared key table. A non-zero KeySprite marks a key as bound, and SteeringKeys and UnbindAllKeys
 * work from that mark alone.
 */
#include <array>
#include <cstdint>

#include "library/call.h"
#include "library/internal.h"
#include "library/routines.h"
#include "library/shared_state.h"
#include "library/startup.h"
#include "library/tables.h"
#include "platform/number_text.h"
#include "platform/upper_case.h"

namespace fs::library {

namespace {

struct Group {
  int key, chr, shoot_direct, shoot_char;
};

// Row and column steps of the groups up, down, left, right.
constexpr std::array<int, 4> kRowSteps = {-1, 1, 0, 0};
// Both step tables and the groups array in CONTROL share one order: index 2 is left, with row step
// 0 and column step -1.
constexpr std::array<int, 4> kColSteps = {0, 0, -1, 1};

}  // namespace

void CONTROL(IntArg sprite_no, StrArg movehoriz, StrArg movevert, IntArg step, StrArg /*up_label*/,
             IntArg up_key, IntArg up_char, IntArg up_shootdirect, IntArg up_shootchar,
             StrArg /*down_label*/, IntArg down_key, IntArg down_char, IntArg down_shootdirect,
             IntArg down_shootchar, StrArg /*left_label*/, IntArg left_key, IntArg left_char,
             IntArg left_shootdirect, IntArg left_shootchar, StrArg /*right_label*/,
             IntArg right_key, IntArg right_char, IntArg right_shootdirect, IntArg right_shootchar,
             Where where) {
  RunRoutine("CONTROL", where, [&] {
    platform::UpperCaseInPlace(movehoriz.get());
    platform::UpperCaseInPlace(movevert.get());
    const std::array<Group, 4> groups = {{
        {up_key, up_char, up_shootdirect, up_shootchar},
        {down_key, down_char, down_shootdirect, down_shootchar},
        {left_key, left_char, left_shootdirect, left_shootchar},
        {right_key, right_char, right_shootdirect, right_shootchar},
    }};
    auto& images = detail::tables.CharImage;

    const int s = sprite_no;
    if (detail::NoSuchSprite(s)) {
      detail::RaiseSpriteNoError(141, "CALL CONTROL: Sprite.no is 0 or greater than ");
    }
    const std::string& horiz = movehoriz;
    const std::string& vert = movevert;
    if (horiz != "Y" && horiz != "N") {
      RaiseLibraryError(143, "CALL CONTROL: movehoriz$ value not Y or N");
    }
    if (vert != "Y" && vert != "N")
      RaiseLibraryError(143, "CALL CONTROL: movevert$ value not Y or N");
    // These checks all run before the key table is touched, so a call they refuse leaves the
    // sprite's earlier bindings working. A key of 0 or less passes and leaves that direction
    // without a key.
    for (const Group& g : groups) {
      if (g.key > 134) RaiseLibraryError(144, "CALL CONTROL: Invalid Key up/down/left/right value");
    }
    for (const Group& g : groups) {
      if (g.chr > 0 && images[g.chr].empty()) {
        RaiseLibraryError(145,
                          "CALL CONTROL: Char up/down/left/right not created by call definechar");
      }
    }
    for (const Group& g : groups) {
      if (g.shoot_direct > 360) {
        RaiseLibraryError(146,
                          "CALL CONTROL: Shootdirect up/down/left/right value greater than 360");
      }
    }
    for (const Group& g : groups) {
      if (g.shoot_char > MaxChars) {
        RaiseLibraryError(147, "CALL CONTROL: Shootchar up/down/left/right greater than " +
                                   platform::NumberText(MaxChars));
      }
    }
    for (const Group& g : groups) {
      if (g.shoot_char > 0 && images[g.shoot_char].empty()) {
        RaiseLibraryError(
            148, "CALL CONTROL: Shootchar up/down/left/right not created by call definechar");
      }
    }

    auto& keys = detail::tables.Keys;
    // Keys from an earlier call are freed first; otherwise a key left out of this one would go on
    // steering the sprite.
    for (int k = 1; k <= detail::kKeyCodes; ++k) {
      if (keys[k].KeySprite == s) keys[k].KeySprite = 0;
    }
    for (size_t i = 0; i < groups.size(); ++i) {
      const Group& g = groups[i];
      // Groups 0 and 1 obey movevert, 2 and 3 movehoriz: with movehoriz "N" the left and right
      // keys stay unbound.
      const bool allowed = (i < 2 ? vert : horiz) == "Y";
      if (g.key <= 0 || !allowed) continue;
      // A key holds one binding, so the last writer wins: it is taken from another sprite, and if
      // up and left name the same key, left's steps remain.
      detail::KeyBinding& binding = keys[g.key];
      binding.KeyShootDirect = platform::ToInt16(g.shoot_direct);
      binding.KeyShootChar = platform::ToInt16(g.shoot_char);
      binding.KeyChar = platform::ToInt16(g.chr);
      binding.KeySprite = static_cast<int16_t>(s);
      binding.KeyRowStep = static_cast<int16_t>(kRowSteps[i]);
      binding.KeyColStep = static_cast<int16_t>(kColSteps[i]);
      detail::Sprite& sprite = detail::tables.Sprites[s];
      sprite.ControlStep = platform::ToInt16(step);
      sprite.Pixelspermove = platform::ToInt16(step);
    }
    detail::Sprite& sprite = detail::tables.Sprites[s];
    sprite.KeyControlled = true;
    // Keys 72, 80, 75 and 77 leave LastKey at 77, the last one above 0, whether or not its
    // direction is allowed.
    for (const Group& g : groups) {
      if (g.key > 0) sprite.LastKey = platform::ToInt16(g.key);
    }
  });
}

// Writes the bound key codes in ascending order and returns how many. It stops at size, so codes
// needs room for that many bytes.
int SteeringKeys(uint8_t* codes, int size) {
  int count = 0;
  for (int k = 1; k <= detail::kKeyCodes && count < size; ++k) {
    if (detail::tables.Keys[k].KeySprite != 0) codes[count++] = static_cast<uint8_t>(k);
  }
  return count;
}

// Clearing KeySprite is enough to free a key; the other fields keep old values until CONTROL binds
// it again.
void UnbindAllKeys() {
  for (int k = 1; k <= detail::kKeyCodes; ++k) detail::tables.Keys[k].KeySprite = 0;
}

}  // namespace fs::library
