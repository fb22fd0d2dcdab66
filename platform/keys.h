// The keyboard (BASIC's INKEY$) and the watched function keys (ON KEY).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace fs::platform {

// "" when no key waits; one character for an ordinary key; a zero byte and the
// scan code for an extended key ("\0H" for up). Returns at once.
std::string ReadKey();
// Waits for a key and returns it as ReadKey does. Delivers events while it waits.
std::string WaitKey();
// Throws away every waiting key.
void FlushKeys();

// Function key numbers for OnKey: 1..10 are F1..F10, 11 and 12 are F11 and F12.
// While key k is watched, its presses are not put into the key buffer; the handler
// runs between two operations (or, during InputLine, when Enter ends the line).
void OnKey(int k, std::function<void()> handler);
void KeyEventsOn(int k);
void KeyEventsOff(int k);
// False when no function key's handler and no play handler can run in a wait from now on
// (none is watched and set, no note sounds with a play handler on), until the program sets
// one: then a wait runs none of the program's code.
bool HandlersMayRun();

// The keys that steer the program's sprites (the library's CONTROL bindings), so that a
// touch screen can offer them: each a character's code or an extended key's scan code. The
// source writes at most `size` codes and returns how many; none set gives 0.
using SteeringKeysSource = int (*)(uint8_t* codes, int size);
void SetSteeringKeysSource(SteeringKeysSource source);
int SteeringKeys(uint8_t* codes, int size);

}  // namespace fs::platform
