// The PLAY language reader and the background note queue with its square-wave renderer.
#include "platform/music.h"

#include <algorithm>
#include <cmath>

#include "platform/errors.h"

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

// Walks the string as if its blanks were not there, letters folded to capitals.
class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  int Peek() {
    while (pos_ < text_.size() && text_[pos_] == ' ') ++pos_;
    if (pos_ == text_.size()) return kEnd;
    const auto c = static_cast<unsigned char>(text_[pos_]);
    return (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c;
  }
  int Next() {
    const int c = Peek();
    if (c != kEnd) ++pos_;
    return c;
  }
  bool Take(int c) {
    if (Peek() != c) return false;
    ++pos_;
    return true;
  }
  // The number that follows, or kNoNumber when no digit follows.
  int Number() {
    if (!IsDigit(Peek())) return kNoNumber;
    int value = 0;
    while (IsDigit(Peek())) {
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

  std::string_view text_;
  size_t pos_ = 0;
};

// Semitone above C of the letters A..G.
constexpr int kSemitone[7] = {9, 11, 0, 2, 4, 5, 7};

double Frequency(int index) { return 440.0 * std::exp2((index - 33) / 12.0); }

// Hands on one note (index >= 0) or rest (index < 0) of `length` with `dots`.
void Emit(NoteSink& sink, const PlayState& state, int index, int length, int dots) {
  double micros = 240e6 / (static_cast<double>(length) * state.tempo);
  for (int i = 0; i < dots; ++i) {
    micros *= 1.5;
    if (micros > kLongestNoteMicros) Refuse();
  }
  Note note;
  note.total_micros = std::llround(micros);
  if (index >= 0) {
    note.frequency = Frequency(index);
    const double part = state.articulation == 1 ? 1.0 : state.articulation == 2 ? 0.75 : 0.875;
    note.sound_micros = std::llround(micros * part);
  }
  sink.OnNote(note);
}

}  // namespace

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

// --- NoteQueue -----------------------------------------------------------------------

namespace {
constexpr double kAmplitude = 8192;  // a quarter of full scale, as loud as a speaker beep
constexpr double kRampSeconds = 0.0015;
}  // namespace

bool NoteQueue::Push(const Note& note, int64_t now, int64_t not_before) {
  if (Waiting(now) >= kCapacity) return false;
  // Only ended notes the audio pump never rendered can fill the storage; they are past.
  if (size_ == kStorage) Drop(now);
  Entry& entry = entries_[(head_ + size_) % kStorage];
  entry.note = note;
  // Notes never overlap, which the room check above relies on.
  entry.note.total_micros = std::max<int64_t>(0, note.total_micros);
  entry.start = std::max({End(now), now, not_before});
  ++size_;
  return true;
}

int NoteQueue::Waiting(int64_t now) const {
  int waiting = 0;
  while (waiting < size_ && At(size_ - 1 - waiting).start > now) ++waiting;
  return waiting;
}

// A gap before a note placed later than the queue's end counts as busy: the
// player still has music to play.
bool NoteQueue::Busy(int64_t now) const { return size_ > 0 && At(size_ - 1).End() > now; }

int64_t NoteQueue::NextChange(int64_t now) const {
  for (int i = 0; i < size_; ++i) {
    if (At(i).start > now) return At(i).start;
  }
  return Busy(now) ? At(size_ - 1).End() : -1;
}

int64_t NoteQueue::End(int64_t now) const {
  return size_ > 0 ? std::max(now, At(size_ - 1).End()) : now;
}

// The renderer keeps its envelope, so a tone cut off here fades out instead of clicking.
void NoteQueue::Clear() {
  head_ = 0;
  size_ = 0;
}

void NoteQueue::Drop(int64_t now) {
  while (size_ > 0 && At(0).End() <= now) {
    head_ = (head_ + 1) % kStorage;
    --size_;
  }
}

void NoteQueue::Render(int64_t from, int rate, int16_t* out, int count) {
  Drop(from);
  if (count <= 0) return;
  if (rate <= 0) {
    std::fill(out, out + count, int16_t{0});
    return;
  }
  const double step = 1.0 / std::max(1.0, rate * kRampSeconds);
  int i = 0;
  for (int k = 0; k < count; ++k) {
    const int64_t t = from + static_cast<int64_t>(k) * 1000000 / rate;
    while (i < size_ && At(i).End() <= t) ++i;
    bool tone = false;
    if (i < size_) {
      const Entry& entry = At(i);
      if (entry.note.frequency > 0 && entry.start <= t &&
          t < entry.start + entry.note.sound_micros) {
        tone = true;
        frequency_ = entry.note.frequency;
      }
    }
    envelope_ = tone ? std::min(1.0, envelope_ + step) : std::max(0.0, envelope_ - step);
    if (envelope_ <= 0) {
      // Every tone after silence starts at the top of its cycle.
      phase_ = 0;
      out[k] = 0;
      continue;
    }
    out[k] =
        static_cast<int16_t>(std::lround(envelope_ * (phase_ < 0.5 ? kAmplitude : -kAmplitude)));
    phase_ += frequency_ / rate;
    phase_ -= std::floor(phase_);
  }
}

}  // namespace fs::platform
