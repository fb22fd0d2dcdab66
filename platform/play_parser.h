// The music macro language of BASIC's PLAY statement: strings read into notes.
#pragma once

#include <cstdint>
#include <string_view>

namespace fs::platform {

// One note or rest as the player sounds it.
struct Note {
  double frequency = 0;      // Hz; 0 for a rest (P, N0)
  int64_t sound_micros = 0;  // how long the tone sounds (articulation applied)
  int64_t total_micros = 0;  // how long the note lasts, silence after the tone included
};

// The player's settings that carry over from one PLAY string to the next.
struct PlayState {
  int octave = 4;        // 0..6
  int length = 4;        // L 1..64
  int tempo = 120;       // T 32..255
  int articulation = 0;  // 0 normal (7/8), 1 legato (full), 2 staccato (3/4)
  bool background = false;
};

// Receives the notes of a string as they are read, and mode switches (MB, MF).
class NoteSink {
 public:
  virtual ~NoteSink() = default;
  virtual void OnNote(const Note& note) = 0;
};

// Reads one PLAY string, updating `state` and handing each note to `sink` in order.
// Raises run-time error 5 "Illegal function call" at the first item it cannot read
// (notes before it have already been handed on, as BASIC has played them).
// Allocates nothing.
void ParsePlay(std::string_view mml, PlayState& state, NoteSink& sink);

}  // namespace fs::platform
