/*
 * Turns a key script into a list of items and a key code back into script text. ParseKeyScript
 * walks the text once from left to right: a plain character becomes a key item, and a group in
 * braces becomes one item whose first word picks its kind. A fault goes through Fail, which throws
 * with the place counted from 1, so a caller gets the whole list or none of it. Both directions
 * use the table kNamedKeys, so a name that KeyScriptText writes is one the parser knows.
 */
#include "platform/host/key_script.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <optional>

#include "platform/backend.h"
#include "platform/host/read_real.h"

namespace fs::platform {
namespace {

// One row of the table that serves both ways: the parser looks up the name without regard to case,
// KeyScriptText looks up the code.
struct NamedKey {
  std::string_view name;
  uint16_t code;
};

// An extended key (a zero byte, then its scan code) as the key buffer holds it.
constexpr uint16_t ExtendedKey(int scan) {
  // Extended keys lie above the one-byte codes: with kExtended at 256, Up (scan code 72) is 328,
  // so {key 328} and {Up} give the same item.
  return static_cast<uint16_t>(KeySink::kExtended + scan);
}

// The first name of a code is the one KeyScriptText writes.
constexpr std::array<NamedKey, 29> kNamedKeys{{
    {"Enter", 13},
    {"Esc", 27},
    {"Space", 32},
    {"Backspace", 8},
    {"Tab", 9},
    {"ShiftTab", ExtendedKey(15)},
    {"Up", ExtendedKey(72)},
    {"Down", ExtendedKey(80)},
    {"Left", ExtendedKey(75)},
    {"Right", ExtendedKey(77)},
    {"Home", ExtendedKey(71)},
    {"End", ExtendedKey(79)},
    {"PgUp", ExtendedKey(73)},
    {"PgDn", ExtendedKey(81)},
    {"Ins", ExtendedKey(82)},
    {"Del", ExtendedKey(83)},
    {"F1", ExtendedKey(59)},
    {"F2", ExtendedKey(60)},
    {"F3", ExtendedKey(61)},
    {"F4", ExtendedKey(62)},
    {"F5", ExtendedKey(63)},
    {"F6", ExtendedKey(64)},
    {"F7", ExtendedKey(65)},
    {"F8", ExtendedKey(66)},
    {"F9", ExtendedKey(67)},
    {"F10", ExtendedKey(68)},
    {"F11", ExtendedKey(133)},
    {"F12", ExtendedKey(134)},
    {"{", '{'},
}};

// Folds only A to Z, so the result does not depend on the locale; {ENTER} and {enter} are the same
// key.
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// Strips blanks only, not tabs or line breaks, and returns a view into the same text, which must
// outlive the result.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// Joins pieces of a message. (GCC 12 warns falsely about chains of std::string + at -O2.)
std::string Join(std::initializer_list<std::string_view> parts) {
  std::string text;
  for (std::string_view part : parts) text.append(part);
  return text;
}

// `at` counts from 0 as the parser does; the message counts from 1. Being noreturn, it lets the
// callers go on without an else.
[[noreturn]] void Fail(size_t at, const std::string& what) {
  throw KeyScriptError(Join({"key script, character ", std::to_string(at + 1), ": ", what}));
}

// A real written in plain digits ("2", "0.25", "1e3"); nothing else, no sign.
double ReadSeconds(std::string_view text, size_t at, std::string_view item, double limit) {
  const std::optional<double> read = ReadReal(text);
  const double value = read.value_or(0);
  // The empty test must stand before front(), which needs a character. The test for '-' also
  // refuses "-0", which the range check below would let through.
  if (text.empty() || text.front() == '-' || !read || !std::isfinite(value)) {
    Fail(at, Join({"{", item, "} needs a number of seconds, not \"", text, "\""}));
  }
  // The limit itself is allowed here; a caller that must exclude it, as {seed} does, checks again.
  if (value < 0 || value > limit) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", limit);
    Fail(at, Join({"{", item, " ", text, "} is out of range 0..", buffer}));
  }
  return value;
}

}  // namespace

std::vector<KeyScriptItem> ParseKeyScript(std::string_view text) {
  std::vector<KeyScriptItem> items;
  // A group is skipped by setting pos to its closing brace at the end of the body; the ++pos here
  // then steps past it.
  for (size_t pos = 0; pos < text.size(); ++pos) {
    // Unsigned, so that a byte above 127 is reported as 128..255 and not as a negative number.
    const unsigned char c = static_cast<unsigned char>(text[pos]);
    KeyScriptItem item;
    if (c == '\n' || c == '\r') continue;  // so a script file can be broken into lines
    if (c != '{') {
      if (c == '\t') {
        item.key = 9;
      } else if (c >= 32 && c < 127) {
        item.key = c;
      } else {
        Fail(pos, Join({"byte ", std::to_string(c), " is not a key; write {key N}"}));
      }
      items.push_back(item);
      continue;
    }
    const size_t close = text.find('}', pos + 1);
    if (close == std::string_view::npos) Fail(pos, "unclosed {");
    const std::string_view inside = text.substr(pos + 1, close - pos - 1);
    // Catches a group whose brace was forgotten: in "{wait 1 {Enter}" the first } belongs to
    // Enter, so the inside holds a second {. The one inside that may hold a brace is "{" alone,
    // the key written {{}.
    if (inside != "{" && inside.find('{') != std::string_view::npos) Fail(pos, "unclosed {");
    const std::string_view body = Trim(inside);
    // With no blank this is npos: the word is then the whole body and the argument stays empty.
    const size_t blank = body.find(' ');
    const std::string_view word = body.substr(0, blank);
    const std::string_view arg =
        blank == std::string_view::npos ? std::string_view() : Trim(body.substr(blank));
    const std::string shown = Join({"{", inside, "}"});

    if (SameName(word, "wait")) {
      item.kind = KeyScriptItem::Kind::kWait;
      // {wait 0.25} gives 250000; the longest wait, 1e6 seconds, gives 1e12, which needs the
      // 64-bit field.
      item.micros = std::llround(ReadSeconds(arg, pos, "wait", kMaxWaitSeconds) * 1e6);
    } else if (SameName(word, "shot")) {
      if (arg.empty()) Fail(pos, "{shot} needs a file name");
      item.kind = KeyScriptItem::Kind::kShot;
      item.path = std::string(arg);
    } else if (SameName(word, "gif")) {
      item.kind = KeyScriptItem::Kind::kGif;
      item.path = std::string(arg);
    } else if (SameName(word, "seed")) {
      // Line breaks add no item, so a seed may still stand on a later line of a script file as
      // long as nothing else came before it.
      if (!items.empty()) Fail(pos, "{seed} must come before everything else");
      item.kind = KeyScriptItem::Kind::kSeed;
      item.seconds = ReadSeconds(arg, pos, "seed", kSecondsPerDay);
      // ReadSeconds accepts its limit, but 86400 is already the next midnight, so it is refused
      // here.
      if (item.seconds >= kSecondsPerDay) Fail(pos, Join({shown, " is not a time of day"}));
    } else if (SameName(word, "key")) {
      int code = 0;
      auto [ptr, ec] = std::from_chars(arg.data(), arg.data() + arg.size(), code);
      // from_chars stops at the first character that is no digit, so the end pointer must be
      // compared too, or "13x" would pass as 13.
      if (arg.empty() || ec != std::errc() || ptr != arg.data() + arg.size() || code < 1 ||
          code >= 2 * KeySink::kExtended) {
        Fail(pos, Join({shown, " needs a key code 1..511"}));
      }
      item.key = static_cast<uint16_t>(code);
    } else if (SameName(word, "expect")) {
      item.kind = KeyScriptItem::Kind::kExpect;
      item.at = pos;
      std::string_view expected = arg;
      // "row" counts as the keyword only when something follows it: {expect row 3 Game Over} looks
      // for "Game Over" in row 3, while {expect row} looks for the word itself. A text that begins
      // with "row " must therefore have a number next.
      if (const size_t gap = arg.find(' ');
          gap != std::string_view::npos && SameName(arg.substr(0, gap), "row")) {
        const std::string_view rest = Trim(arg.substr(gap));
        const size_t end = rest.find(' ');
        const std::string_view number = rest.substr(0, end);
        int row = 0;
        auto [ptr, ec] = std::from_chars(number.data(), number.data() + number.size(), row);
        if (number.empty() || ec != std::errc() || ptr != number.data() + number.size() ||
            row < 1 || row > kMaxTextRows) {
          Fail(pos, Join({shown, " needs a row 1..", std::to_string(kMaxTextRows)}));
        }
        item.row = row;
        expected = end == std::string_view::npos ? std::string_view() : Trim(rest.substr(end));
      }
      if (expected.empty()) Fail(pos, Join({shown, " needs the text to look for"}));
      item.text = std::string(expected);
    } else if (SameName(word, "text")) {
      if (arg.empty()) Fail(pos, "{text} needs a file name");
      item.kind = KeyScriptItem::Kind::kText;
      // With an argument, {exit} falls through to the key names and ends as an unknown key.
      item.path = std::string(arg);
    } else if (SameName(word, "exit") && arg.empty()) {
      item.kind = KeyScriptItem::Kind::kExit;
    } else {
      const NamedKey* found = nullptr;
      for (const NamedKey& named : kNamedKeys) {
        // Compares the whole body, not its first word, so {F1 x} is not taken for F1.
        if (SameName(body, named.name)) found = &named;
      }
      if (found == nullptr) {
        if (body.empty()) Fail(pos, "empty {}");
        Fail(pos, Join({"unknown key ", shown}));
      }
      item.key = found->code;
    }
    items.push_back(std::move(item));
    pos = close;
  }
  return items;
}

std::string KeyScriptText(uint16_t key) {
  // The table goes first because '{' is also printable: written bare it would open a group when
  // read back.
  for (const NamedKey& named : kNamedKeys) {
    if (named.code == key) {
      return named.code == ' ' ? std::string(" ") : Join({"{", named.name, "}"});
    }
  }
  // Blank (32) was handled by the table, so the range starts at 33. Other codes get the numeric
  // form, for example 1 becomes {key 1}.
  if (key >= 33 && key < 127) return std::string(1, static_cast<char>(key));
  return Join({"{key ", std::to_string(key), "}"});
}

}  // namespace fs::platform
