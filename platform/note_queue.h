// The background note queue of PLAY and its square-wave renderer.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/play_parser.h"

namespace fs::platform {

// The background queue: up to kCapacity notes waiting behind the one that sounds,
// each placed on the program's clock right after the one before it.
class NoteQueue {
 public:
  static constexpr int kCapacity = 32;

  // Places a note to start at the end of the queue, but not before `not_before`.
  // Returns false (and queues nothing) when kCapacity notes are waiting.
  bool Push(const Note& note, int64_t now, int64_t not_before);
  // Notes that have not started yet at `now` (the sounding note not counted).
  int Waiting(int64_t now) const {
    int waiting = 0;
    while (waiting < size_ && At(size_ - 1 - waiting).start > now) ++waiting;
    return waiting;
  }
  // true while a note (or the silence that ends it) is still under way at `now`. A gap
  // before a note placed later than the queue's end counts as busy: the player still has
  // music to play.
  bool Empty() const { return size_ == 0; }
  bool Busy(int64_t now) const { return size_ > 0 && At(size_ - 1).End() > now; }
  // The next moment after `now` at which Waiting or Busy changes; -1 when idle.
  int64_t NextChange(int64_t now) const;
  // Calls visit(t, waiting, busy) for each moment after `from` at which Waiting or Busy
  // changes, in order, with what they are from then on, until visit returns true; returns
  // that moment, or -1 when it never did. One pass over the queue.
  template <class Visit>
  int64_t FindChange(int64_t from, Visit&& visit) const {
    if (size_ == 0) return -1;
    const int64_t end = At(size_ - 1).End();
    int64_t last_seen = from;
    for (int i = 0; i < size_; ++i) {
      const int64_t t = At(i).start;
      if (t <= last_seen) continue;
      int last = i;  // notes of no length start together
      while (last + 1 < size_ && At(last + 1).start == t) ++last;
      if (visit(t, size_ - 1 - last, end > t)) return t;
      last_seen = t;
      i = last;
    }
    if (end > last_seen && visit(end, 0, false)) return end;
    return -1;
  }
  // Busy(now) && Waiting(now) < threshold, without counting: fewer than `threshold` wait when
  // the threshold-th note from the last has started.
  bool Low(int64_t now, int threshold) const {
    return threshold > 0 && Busy(now) && (threshold > size_ || At(size_ - threshold).start <= now);
  }
  // Places the notes one after another as Push does each in turn; returns how many it placed
  // (the rest found no room).
  size_t PushAll(const Note* notes, size_t count, int64_t now, int64_t not_before);
  // The first moment after `from` at which fewer than `threshold` notes wait while a note is
  // under way (FindChange's first with busy && waiting < threshold); -1 when none. Waiting
  // only falls, so it is where the threshold-th note from the last starts, if that is later.
  int64_t FirstLow(int64_t from, int threshold) const {
    if (size_ == 0 || threshold <= 0) return -1;
    int64_t t = threshold <= size_ ? At(size_ - threshold).start : from;
    if (t <= from) t = NextChange(from);
    return t >= 0 && t < At(size_ - 1).End() ? t : -1;
  }
  // When the last queued note ends (now when idle).
  int64_t End(int64_t now) const;
  // Forgets every note.
  void Clear();

  // Writes the square wave of the notes for [from, from + count / rate seconds)
  // into out, then forgets notes that ended before `from`. Phase runs on from
  // note to note and tones start and stop with a short ramp, so there are no clicks.
  void Render(int64_t from, int rate, int16_t* out, int count);
  // Forgets notes that ended at or before `now` without rendering them. In line: every stop of
  // a wait drops.
  void Drop(int64_t now) {
    while (size_ > 0 && At(0).End() <= now) {
      head_ = static_cast<int>(Slot(head_ + 1));
      --size_;
    }
  }

 private:
  struct Entry {
    Note note;
    int64_t start = 0;
    int64_t End() const { return start + note.total_micros; }
  };
  // Room for the waiting notes, the sounding one and the ended ones the audio pump
  // has not rendered yet.
  static constexpr int kStorage = 2 * kCapacity;

  static_assert((kStorage & (kStorage - 1)) == 0, "a mask finds a place in the ring");
  static size_t Slot(int i) { return static_cast<size_t>(i) & (kStorage - 1); }
  const Entry& At(int i) const { return entries_[Slot(head_ + i)]; }

  std::array<Entry, kStorage> entries_{};
  int head_ = 0;
  int size_ = 0;
  // Renderer state, carried from one Render call to the next.
  double phase_ = 0;      // position in the square wave's cycle, 0..1
  double frequency_ = 0;  // of the tone sounding or fading out
  double envelope_ = 0;   // 0 silent .. 1 full amplitude
};

}  // namespace fs::platform
