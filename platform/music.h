// The music macro language of BASIC's PLAY statement and the background note queue.
#pragma once

#include <array>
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

// The background queue: up to kCapacity notes waiting behind the one that sounds,
// each placed on the program's clock right after the one before it.
class NoteQueue {
 public:
  static constexpr int kCapacity = 32;

  // Places a note to start at the end of the queue, but not before `not_before`.
  // Returns false (and queues nothing) when kCapacity notes are waiting.
  bool Push(const Note& note, int64_t now, int64_t not_before);
  // Notes that have not started yet at `now` (the sounding note not counted).
  int Waiting(int64_t now) const;
  // true while a note (or the silence that ends it) is still under way at `now`.
  bool Busy(int64_t now) const;
  // The next moment after `now` at which Waiting or Busy changes; -1 when idle.
  int64_t NextChange(int64_t now) const;
  // When the last queued note ends (now when idle).
  int64_t End(int64_t now) const;
  // Forgets every note.
  void Clear();

  // Writes the square wave of the notes for [from, from + count / rate seconds)
  // into out, then forgets notes that ended before `from`. Phase runs on from
  // note to note and tones start and stop with a short ramp, so there are no clicks.
  void Render(int64_t from, int rate, int16_t* out, int count);
  // Forgets notes that ended at or before `now` without rendering them.
  void Drop(int64_t now);

 private:
  struct Entry {
    Note note;
    int64_t start = 0;
    int64_t End() const { return start + note.total_micros; }
  };
  // Room for the waiting notes, the sounding one and the ended ones the audio pump
  // has not rendered yet.
  static constexpr int kStorage = 2 * kCapacity;

  const Entry& At(int i) const { return entries_[(head_ + i) % kStorage]; }

  std::array<Entry, kStorage> entries_{};
  int head_ = 0;
  int size_ = 0;
  // Renderer state, carried from one Render call to the next.
  double phase_ = 0;      // position in the square wave's cycle, 0..1
  double frequency_ = 0;  // of the tone sounding or fading out
  double envelope_ = 0;   // 0 silent .. 1 full amplitude
};

}  // namespace fs::platform
