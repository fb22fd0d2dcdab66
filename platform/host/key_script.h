// The key script of --keys: what a scripted run types, when, and where it takes shots
// and clips.
//
//   a character          that key (printable ASCII; line breaks are ignored)
//   {Enter} {Esc} ...    a named key; {F1}..{F12}, {Up}, {Home}, {{} for a brace
//   {key N}              the key with code N as KeySink takes it (1..511)
//   {wait S}             the next item falls due S seconds after this point
//   {shot FILE.png}      the screen at this point
//   {gif FILE.gif}       a GIF clip of the screen from this point ...
//   {gif}                ... to this one (or to the end of the run)
//   {seed T}             (first item only) the run starts at T seconds since midnight
//   {exit}               the run ends here
//   {expect TEXT}        TEXT must stand in the screen's text here, else the run fails
//   {expect row R TEXT}  ... in text row R (from 1)
//   {text FILE}          the screen's text at this point, a line per text row
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace fs::platform {

struct KeyScriptItem {
  enum class Kind { kKey, kWait, kShot, kGif, kSeed, kExit, kExpect, kText };
  Kind kind = Kind::kKey;
  uint16_t key = 0;    // kKey: the code as KeySink::PushKey takes it
  int64_t micros = 0;  // kWait: the pause in microseconds
  double seconds = 0;  // kSeed: seconds since midnight
  // kShot: the PNG file to write; kGif: the clip to start, "" to end it; kText: the file
  std::string path;
  std::string text;  // kExpect: what must stand on the screen
  int row = 0;       // kExpect: the text row it must stand in (from 1); 0: any
  size_t at = 0;     // kExpect: the item's first character in the script (from 0)
  bool operator==(const KeyScriptItem&) const = default;
};

// A script that cannot be read; what() names the place and the fault.
class KeyScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads a script; throws KeyScriptError at its first fault.
std::vector<KeyScriptItem> ParseKeyScript(std::string_view text);

// The script text of one key, as ParseKeyScript reads it back ("a", "{Enter}", "{{}").
std::string KeyScriptText(uint16_t key);

// The longest pause and the latest seed a script may hold; the most text rows a screen has.
inline constexpr double kMaxWaitSeconds = 1e6;
inline constexpr double kSecondsPerDay = 86400.0;
inline constexpr int kMaxTextRows = 30;

}  // namespace fs::platform
