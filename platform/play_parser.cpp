#include "platform/play_parser.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "platform/errors.h"
#include "platform/upper_case.h"

namespace fs::platform {
namespace {

constexpr int kEnd = -1;
// Numbers are only ever checked against small ranges; capping them while reading
// keeps a long run of digits from overflowing.
constexpr int kNumberCap = 1000000;
constexpr int kNoNumber = -1;
constexpr int kHighestIndex = 83;  // B of octave 6, N84
// A dotted note may grow past any tune's need; refuse it before it overflows the clock.
constexpr double kLongestNoteMicros = 3600e6;

[[noreturn]] void Refuse() { RaiseRuntimeError(kIllegalFunctionCall); }

// Walks the string as if its blanks were not there, letters folded to capitals. The
// character ahead is kept read, so that looking at it again costs nothing.
class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) { Advance(0); }

  int Peek() const { return ahead_; }
  int Next() {
    const int c = ahead_;
    if (c != kEnd) Advance(pos_ + 1);
    return c;
  }
  bool Take(int c) {
    if (ahead_ != c) return false;
    Advance(pos_ + 1);
    return true;
  }
  // The number that follows, or kNoNumber when no digit follows.
  int Number() {
    if (!IsDigit(ahead_)) return kNoNumber;
    int value = 0;
    while (IsDigit(ahead_)) {
      value = std::min(kNumberCap, value * 10 + (Next() - '0'));
    }
    return value;
  }
  // A number that must be there and lie in [low, high].
  int Required(int low, int high) {
    const int value = Number();
    if (value == kNoNumber || value < low || value > high) Refuse();
    return value;
  }
  int Dots() {
    int dots = 0;
    while (Take('.')) ++dots;
    return dots;
  }

 private:
  static bool IsDigit(int c) { return c >= '0' && c <= '9'; }
  // Moves to the first character at or after `pos` that is not a blank.
  void Advance(size_t pos) {
    while (pos < text_.size() && text_[pos] == ' ') ++pos;
    pos_ = pos;
    ahead_ = pos < text_.size() ? static_cast<unsigned char>(UpperCase(text_[pos])) : kEnd;
  }

  std::string_view text_;
  size_t pos_ = 0;
  int ahead_ = kEnd;
};

// Semitone above C of the letters A..G.
constexpr int kSemitone[7] = {9, 11, 0, 2, 4, 5, 7};

// A tune plays the same few notes again and again: each frequency is worked out once, at
// its first use, and the length of the last kind of note is kept.
double Frequency(int index) {
  thread_local std::array<double, kHighestIndex + 1> known{};
  double& frequency = known[static_cast<size_t>(index)];
  if (frequency == 0) frequency = 440.0 * std::exp2((index - 33) / 12.0);
  return frequency;
}

struct Length {
  int length = 0, tempo = 0, dots = 0, articulation = 0;
  int64_t total = 0, sound = 0;
};

// Hands on one note (index >= 0) or rest (index < 0) of `length` with `dots`.
void Emit(NoteSink& sink, const PlayState& state, int index, int length, int dots) {
  thread_local Length last;
  if (length != last.length || state.tempo != last.tempo || dots != last.dots ||
      state.articulation != last.articulation) {
    double micros = 240e6 / (static_cast<double>(length) * state.tempo);
    for (int i = 0; i < dots; ++i) {
      micros *= 1.5;
      if (micros > kLongestNoteMicros) Refuse();
    }
    const double part = state.articulation == 1 ? 1.0 : state.articulation == 2 ? 0.75 : 0.875;
    last = {length,
            state.tempo,
            dots,
            state.articulation,
            std::llround(micros),
            std::llround(micros * part)};
  }
  Note note;
  note.total_micros = last.total;
  if (index >= 0) {
    note.frequency = Frequency(index);
    note.sound_micros = last.sound;
  }
  sink.OnNote(note);
}

}  // namespace

void PlayPieces::Keep(std::string_view mml, const PlayState& before, const PlayState& after,
                      const Note* notes, size_t count) {
  if (mml.size() > kLongest || count > kNotes) return;
  const size_t slot = Slot(mml, before);
  const size_t pair = slot / 2;
  // An empty place first, else the one not found last.
  size_t at = !pieces_[slot].kept       ? slot
              : !pieces_[slot ^ 1].kept ? slot ^ 1
                                        : pair * 2 + (recent_[pair] ^ 1u);
  recent_[pair] = static_cast<uint8_t>(at & 1);
  Piece& piece = pieces_[at];
  std::copy(mml.begin(), mml.end(), piece.text.begin());
  piece.size = static_cast<uint8_t>(mml.size());
  piece.count = static_cast<uint8_t>(count);
  piece.before = before;
  piece.after = after;
  std::copy(notes, notes + count, piece.notes.begin());
  piece.kept = true;
}

void ParsePlay(std::string_view mml, PlayState& state, NoteSink& sink) {
  Reader in(mml);
  for (int c = in.Next(); c != kEnd; c = in.Next()) {
    switch (c) {
      case 'A':
      case 'B':
      case 'C':
      case 'D':
      case 'E':
      case 'F':
      case 'G': {
        int index = 12 * state.octave + kSemitone[c - 'A'];
        if (in.Take('#') || in.Take('+')) {
          ++index;
        } else if (in.Take('-')) {
          --index;
        }
        // C- of octave 0 and B# of octave 6 have no key to play.
        if (index < 0 || index > kHighestIndex) Refuse();
        int length = in.Number();
        if (length == kNoNumber) {
          length = state.length;
        } else if (length < 1 || length > 64) {
          Refuse();
        }
        Emit(sink, state, index, length, in.Dots());
        break;
      }
      case 'N': {
        const int n = in.Required(0, 84);
        // Dots lengthen N notes as they do lettered ones.
        Emit(sink, state, n - 1, state.length, in.Dots());
        break;
      }
      case 'P': {
        const int length = in.Required(1, 64);
        Emit(sink, state, -1, length, in.Dots());
        break;
      }
      case 'O':
        state.octave = in.Required(0, 6);
        break;
      case '<':
        state.octave = std::max(0, state.octave - 1);
        break;
      case '>':
        state.octave = std::min(6, state.octave + 1);
        break;
      case 'L':
        state.length = in.Required(1, 64);
        break;
      case 'T':
        state.tempo = in.Required(32, 255);
        break;
      case 'M':
        switch (in.Next()) {
          case 'N':
            state.articulation = 0;
            break;
          case 'L':
            state.articulation = 1;
            break;
          case 'S':
            state.articulation = 2;
            break;
          case 'B':
            state.background = true;
            break;
          case 'F':
            state.background = false;
            break;
          default:
            Refuse();
        }
        break;
      default:
        Refuse();
    }
  }
}

}  // namespace fs::platform
