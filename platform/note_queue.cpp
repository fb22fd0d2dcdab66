#include "platform/note_queue.h"

#include <algorithm>
#include <cmath>

namespace fs::platform {

namespace {
constexpr double kAmplitude = 8192;  // a quarter of full scale, as loud as a speaker beep
constexpr double kRampSeconds = 0.0015;
}  // namespace

bool NoteQueue::Push(const Note& note, int64_t now, int64_t not_before) {
  return PushAll(&note, 1, now, not_before) == 1;
}

size_t NoteQueue::PushAll(const Note* notes, size_t count, int64_t now, int64_t not_before) {
  int64_t end = std::max({End(now), now, not_before});
  for (size_t i = 0; i < count; ++i) {
    // Fewer notes than that in all cannot be kCapacity waiting.
    if (size_ >= kCapacity && Waiting(now) >= kCapacity) return i;
    // Only ended notes the audio pump never rendered can fill the storage; they are past.
    if (size_ == kStorage) Drop(now);
    Entry& entry = entries_[Slot(head_ + size_)];
    entry.note = notes[i];
    // Notes never overlap, which the room check above relies on.
    entry.note.total_micros = std::max<int64_t>(0, notes[i].total_micros);
    entry.start = end;
    end += entry.note.total_micros;
    ++size_;
  }
  return count;
}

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

void NoteQueue::Render(int64_t from, int rate, int16_t* out, int count) {
  Drop(from);
  if (count <= 0) return;
  if (rate <= 0) {
    std::fill(out, out + count, int16_t{0});
    return;
  }
  const double step = 1.0 / std::max(1.0, rate * kRampSeconds);
  // Sample k's time, from + k * 1000000 / rate, kept as its whole and its rest.
  const int64_t whole = 1000000 / rate;
  const int64_t part = 1000000 % rate;
  int64_t offset = 0;
  int64_t rest = 0;
  double advance = frequency_ / rate;
  int i = 0;
  for (int k = 0; k < count; ++k) {
    const int64_t t = from + offset;
    offset += whole;
    rest += part;
    if (rest >= rate) {
      rest -= rate;
      ++offset;
    }
    while (i < size_ && At(i).End() <= t) ++i;
    bool tone = false;
    if (i < size_) {
      const Entry& entry = At(i);
      if (entry.note.frequency > 0 && entry.start <= t &&
          t < entry.start + entry.note.sound_micros) {
        tone = true;
        if (entry.note.frequency != frequency_) {
          frequency_ = entry.note.frequency;
          advance = frequency_ / rate;
        }
      }
    }
    envelope_ = tone ? std::min(1.0, envelope_ + step) : std::max(0.0, envelope_ - step);
    if (envelope_ <= 0) {
      // Every tone after silence starts at the top of its cycle.
      phase_ = 0;
      out[k] = 0;
      continue;
    }
    const double level = phase_ < 0.5 ? kAmplitude : -kAmplitude;
    out[k] = envelope_ == 1.0 ? static_cast<int16_t>(level)
                              : static_cast<int16_t>(std::lround(envelope_ * level));
    phase_ += advance;
    if (phase_ >= 1.0) phase_ -= std::floor(phase_);
  }
}

}  // namespace fs::platform
