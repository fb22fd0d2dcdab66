// The music macro language of BASIC's PLAY statement: strings read into notes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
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
  bool operator==(const PlayState&) const = default;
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

// Short PLAY strings read before, each with the settings it was read under, the notes it
// gave and the settings after it: a tune fed in the same few pieces again and again (a
// game's music) is read once a piece and setting. A string gives the same notes whenever it
// is read under the same settings; what changes is only whether a note finds room.
class PlayPieces {
 public:
  static constexpr size_t kLongest = 16;  // characters of a piece kept
  static constexpr size_t kNotes = 8;     // notes of a piece kept
  struct Piece {
    std::array<char, kLongest> text{};
    uint8_t size = 0;
    uint8_t count = 0;  // of notes
    bool kept = false;
    PlayState before;
    PlayState after;
    std::array<Note, kNotes> notes{};
  };

  // What `mml` gave when read under `state`; nullptr when it is not kept.
  const Piece* Find(std::string_view mml, const PlayState& state) {
    if (mml.size() > kLongest) return nullptr;
    const size_t slot = Slot(mml, state);
    for (const size_t at : {slot, slot ^ 1}) {
      const Piece& piece = pieces_[at];
      if (Holds(piece, mml, state)) {
        recent_[at / 2] = static_cast<uint8_t>(at & 1);
        return &piece;
      }
    }
    return nullptr;
  }
  // Keeps what `mml` gave when read under `before`, in place of the piece less recently
  // found of the two it may go beside; a longer string, or one of more notes, is not kept.
  void Keep(std::string_view mml, const PlayState& before, const PlayState& after,
            const Note* notes, size_t count);

 private:
  static constexpr size_t kSlots = 64;  // in pairs: a piece may go into either of its pair
  static size_t Slot(std::string_view mml, const PlayState& state) {
    uint32_t h = 2166136261u;
    auto mix = [&h](uint32_t v) { h = (h ^ v) * 16777619u; };
    for (const char c : mml) mix(static_cast<unsigned char>(c));
    mix(static_cast<uint32_t>(state.octave | state.length << 3 | state.tempo << 10 |
                              state.articulation << 18 | (state.background ? 1 << 20 : 0)));
    return (h * 2654435761u) >> (32 - 6);
  }
  static bool Holds(const Piece& piece, std::string_view mml, const PlayState& state) {
    if (!piece.kept || piece.size != mml.size() || !(piece.before == state)) return false;
    for (size_t i = 0; i < mml.size(); ++i) {
      if (piece.text[i] != mml[i]) return false;
    }
    return true;
  }
  std::array<Piece, kSlots> pieces_{};
  std::array<uint8_t, kSlots / 2> recent_{};  // of each pair, the one found or kept last
};

}  // namespace fs::platform
