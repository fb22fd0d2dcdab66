#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "library/call.h"
#include "library/internal.h"
#include "library/routines.h"
#include "library/shared_state.h"
#include "library/tables.h"
#include "platform/sound.h"
#include "platform/upper_case.h"

namespace fs::library {

namespace {

// BASIC's MID$: characters from position `from` (counting from 1), at most `count`. Views,
// so that checking the settings of every frame's MUSIC call copies no text.
std::string_view Mid(std::string_view text, size_t from, size_t count = std::string_view::npos) {
  if (from > text.size()) return {};
  return text.substr(from - 1, count);
}

std::string_view TrimBlanks(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  const size_t last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

bool IsDigitText(std::string_view c) { return c >= "0" && c <= "9"; }

// The checks compare text by character codes, as the old kit did: a one-digit
// length such as "8" sorts after "64" and is refused, "08" passes.
void CheckSettings(std::string_view type, std::string_view length, std::string_view tempo,
                   std::string_view octave) {
  if (type != "C" && type != "S") RaiseLibraryError(220, "CALL MUSIC: type$ <> C or S");

  const std::string_view length_digits = TrimBlanks(Mid(length, 2, 2));
  if (Mid(length, 1, 1) != "L" || !(length_digits > "0") || length_digits > "64") {
    RaiseLibraryError(221, "CALL MUSIC: Length not = Lnn where n = 1 to 64");
  }

  // A missing third or fourth character counts as "0"; a missing second does not.
  const std::string_view third = tempo.size() >= 3 ? Mid(tempo, 3, 1) : "0";
  const std::string_view fourth = tempo.size() >= 4 ? Mid(tempo, 4, 1) : "0";
  if (!IsDigitText(Mid(tempo, 2, 1)) || !IsDigitText(third) || !IsDigitText(fourth)) {
    RaiseLibraryError(223, "CALL MUSIC: Tempo not numeric");
  }
  const std::string_view tempo_digits = Mid(tempo, 2);  // one to three digits by now
  int tempo_value = 0;
  std::from_chars(tempo_digits.data(), tempo_digits.data() + tempo_digits.size(), tempo_value);
  if (Mid(tempo, 1, 1) != "T" || tempo_value < 32 || tempo_value > 255) {
    RaiseLibraryError(224, "CALL MUSIC: Tempo not = Tnnn where n = 32 to 255");
  }

  const std::string_view octave_digit = Mid(octave, 2, 1);
  if (Mid(octave, 1, 1) != "O" || octave_digit < "0" || octave_digit > "6") {
    RaiseLibraryError(225, "CALL MUSIC: Octave not = On where n = 0 to 6");
  }
}

// The settings as the checks read them (the octave's first two characters), packed; the
// answer of the checks depends on them alone.
struct Settings {
  std::array<char, 12> text{};
  std::array<uint8_t, 4> sizes{};
  bool packed = false;  // so that an empty slot matches no settings, empty ones included
  bool operator==(const Settings&) const = default;
};

// false when they do not fit, as no settings that pass the checks do.
bool Pack(std::string_view type, std::string_view length, std::string_view tempo,
          std::string_view octave, Settings& settings) {
  const std::string_view parts[] = {type, length, tempo, octave.substr(0, 2)};
  size_t at = 0;
  for (size_t i = 0; i < 4; ++i) {
    if (parts[i].size() > settings.text.size() - at) return false;
    std::copy(parts[i].begin(), parts[i].end(), settings.text.begin() + static_cast<long>(at));
    settings.sizes[i] = static_cast<uint8_t>(parts[i].size());
    at += parts[i].size();
  }
  settings.packed = true;
  return true;
}

// The last two settings that passed: a game gives the same ones every frame, and another
// for its sound effects.
std::array<Settings, 2> passed_settings;

// UCASE$(MID$(text, 1, count)) back into text, in place.
void UpperCut(std::string& text, size_t count) {
  if (text.size() > count) text.resize(count);
  platform::UpperCaseInPlace(text);
}

// The texts one after another, in `buffer` when they fit: a tune starts in a frame, which
// takes no heap block. Longer ones go into `spill`.
std::string_view Joined(std::initializer_list<std::string_view> parts, std::array<char, 32>& buffer,
                        std::string& spill) {
  size_t size = 0;
  for (const std::string_view part : parts) size += part.size();
  if (size > buffer.size()) {
    for (const std::string_view part : parts) spill += part;
    return spill;
  }
  char* end = buffer.data();
  for (const std::string_view part : parts) end = std::copy(part.begin(), part.end(), end);
  return {buffer.data(), size};
}

}  // namespace

void MUSIC(StrArg type, StrArg length, StrArg tempo, StrArg octave, StrArg notes, Where where) {
  RunRoutine("MUSIC", where, [&] {
    // Compared as views: in line, where the string's compare is a call.
    const std::string_view music_switch = MusicSwitch;
    if (music_switch == "N" || music_switch == "n") return;
    // Upper-cased and cut in the caller's variables, in place.
    platform::UpperCaseInPlace(type.get());
    UpperCut(length.get(), 3);
    UpperCut(tempo.get(), 4);
    platform::UpperCaseInPlace(octave.get());
    // A tune given as a value is read where it is, and upper-cased in the queue.
    if (notes.variable()) platform::UpperCaseInPlace(notes.get());
    Settings settings;
    const bool packed = Pack(type.view(), length.view(), tempo.view(), octave.view(), settings);
    if (!packed || (settings != passed_settings[0] && settings != passed_settings[1])) {
      CheckSettings(type.get(), length.get(), tempo.get(), octave.get());
      if (packed) passed_settings = {settings, passed_settings[0]};
    }

    if (std::string_view(type.get()) == "C" && !MusicQueue.empty()) return;
    // The queue keeps the opening notes too: the feeder starts again from the first
    // character, so they are heard twice, as they always were.
    MusicQueue = notes.view();
    platform::UpperCaseInPlace(MusicQueue);
    detail::tables.MusicCall = where;
    detail::tables.MusicTune = MusicQueue;
    platform::PlayEventsOn();
    std::array<char, 32> buffer;
    std::string spill;
    platform::Play(Joined(
        {"MB", length.get(), tempo.get(), octave.get(), std::string_view(MusicQueue).substr(0, 5)},
        buffer, spill));
  });
}

namespace detail {

void MusicFeeder() {
  if (MusicQueue.empty()) return;
  const size_t n = std::min<size_t>(MusicQueue.size(), 2);
  // The piece leaves the queue before it is played, so a piece the player refuses
  // is not offered again at the next low-water event.
  char piece[2] = {MusicQueue[0], n > 1 ? MusicQueue[1] : ' '};
  MusicQueue.erase(0, n);
  try {
    platform::Play(std::string_view(piece, n));
  } catch (platform::BasicError& error) {
    error.SetContext("the tune " + QuotedTune(tables.MusicTune) + " of MUSIC");
    // The piece is the game's MUSIC call carried on, whatever routine or statement the
    // feeder happens to run in: that call is the one to blame, and the one resumed after.
    HandleError(error, tables.MusicCall);
  }
}

}  // namespace detail

}  // namespace fs::library
