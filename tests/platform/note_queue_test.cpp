// The note queue's clock and the square-wave renderer.
#include "platform/note_queue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/play_parser.h"

namespace fs::platform {
namespace {

// --- NoteQueue clock ---------------------------------------------------------------

Note Tone(double hertz, int64_t sound, int64_t total) { return {hertz, sound, total}; }

// FindChange walks the moments NextChange steps through, with Waiting and Busy as they are
// from each; notes of no length and a gap before a late note included.
TEST(NoteQueue, FindChangeVisitsWhatNextChangeStepsThrough) {
  NoteQueue q;
  ASSERT_TRUE(q.Push(Tone(440, 700, 1000), 0, 0));
  ASSERT_TRUE(q.Push(Tone(440, 0, 0), 0, 0));
  ASSERT_TRUE(q.Push(Tone(440, 0, 0), 0, 0));
  ASSERT_TRUE(q.Push(Tone(330, 500, 600), 0, 0));
  ASSERT_TRUE(q.Push(Tone(330, 500, 600), 0, 2500));  // starts late, at 2500
  ASSERT_TRUE(q.Push(Tone(220, 0, 0), 0, 0));
  for (int64_t from : {-1, 0, 999, 1000, 1300, 1600, 2000, 2499, 2500, 3099, 3100, 3200}) {
    SCOPED_TRACE(from);
    struct Change {
      int64_t at;
      int waiting;
      bool busy;
      bool operator==(const Change&) const = default;
    };
    std::vector<Change> stepped, found;
    for (int64_t t = q.NextChange(from); t >= 0; t = q.NextChange(t)) {
      stepped.push_back({t, q.Waiting(t), q.Busy(t)});
      if (!q.Busy(t)) break;
    }
    EXPECT_EQ(q.FindChange(from,
                           [&](int64_t t, int waiting, bool busy) {
                             found.push_back({t, waiting, busy});
                             return false;
                           }),
              -1);
    EXPECT_TRUE(found == stepped) << found.size() << " found, " << stepped.size() << " stepped";
    // The first moment below a mark while a note sounds, for every mark; and whether it is
    // below now.
    for (int threshold = 0; threshold <= 8; ++threshold) {
      EXPECT_EQ(q.Low(from, threshold), q.Busy(from) && q.Waiting(from) < threshold)
          << "threshold " << threshold;
      EXPECT_EQ(q.FirstLow(from, threshold),
                q.FindChange(from, [&](int64_t, int waiting,
                                       bool busy) { return busy && waiting < threshold; }))
          << "threshold " << threshold;
    }
    // It stops where it is told to, and says where.
    if (stepped.size() > 1) {
      int calls = 0;
      EXPECT_EQ(q.FindChange(from, [&](int64_t, int, bool) { return ++calls == 2; }),
                stepped[1].at);
    }
  }
}

// PushAll places what Push placed note by note: after silence, behind a queue, past the
// storage of ended notes, up to a full queue (the rest dropped).
TEST(NoteQueue, PushAllPlacesWhatPushPlacesNoteByNote) {
  const std::vector<Note> notes = {Tone(440, 700, 1000), Tone(0, 0, 0), Tone(330, 500, 600),
                                   Tone(220, 0, -5), Tone(262, 900, 900)};
  NoteQueue one, all;
  int64_t now = 0;
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE(round);
    const int64_t not_before = round % 7 == 3 ? now + 2500 : now - 100;
    size_t placed = 0;
    for (const Note& note : notes) placed += one.Push(note, now, not_before) ? 1 : 0;
    EXPECT_EQ(all.PushAll(notes.data(), notes.size(), now, not_before), placed);
    for (int64_t t = now; t >= 0; t = one.NextChange(t)) {
      ASSERT_EQ(all.Waiting(t), one.Waiting(t)) << t;
      ASSERT_EQ(all.NextChange(t), one.NextChange(t)) << t;
      if (!one.Busy(t)) break;
    }
    now += round < 20 ? 300 : 4000;  // the queue fills, then runs down
    if (round % 5 == 4) {
      one.Drop(now);
      all.Drop(now);
    }
  }
}

TEST(NoteQueue, PlacesNotesEndToEnd) {
  NoteQueue q;
  EXPECT_FALSE(q.Busy(0));
  EXPECT_EQ(q.Waiting(0), 0);
  EXPECT_EQ(q.NextChange(0), -1);
  EXPECT_EQ(q.End(0), 0);

  for (int i = 0; i < 3; ++i) ASSERT_TRUE(q.Push(Tone(440, 875, 1000), 0, 0));
  // The first note sounds from 0, so it is not waiting.
  const struct {
    int64_t now;
    int waiting;
    bool busy;
    int64_t next;
  } steps[] = {
      {0, 2, true, 1000},    {999, 2, true, 1000},  {1000, 1, true, 2000}, {1500, 1, true, 2000},
      {2000, 0, true, 3000}, {2999, 0, true, 3000}, {3000, 0, false, -1},  {9000, 0, false, -1},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.now);
    EXPECT_EQ(q.Waiting(s.now), s.waiting);
    EXPECT_EQ(q.Busy(s.now), s.busy);
    EXPECT_EQ(q.NextChange(s.now), s.next);
  }
  EXPECT_EQ(q.End(0), 3000);
  EXPECT_EQ(q.End(5000), 5000);

  // Pushed while sounding: right after the last note, not at `now`.
  ASSERT_TRUE(q.Push(Tone(440, 875, 1000), 2500, 2500));
  EXPECT_EQ(q.End(2500), 4000);
  EXPECT_EQ(q.Waiting(2500), 1);
  // Pushed after the queue ran dry: at `now`.
  ASSERT_TRUE(q.Push(Tone(440, 875, 1000), 7000, 0));
  EXPECT_EQ(q.Waiting(6999), 1);
  EXPECT_TRUE(q.Busy(4500));
  EXPECT_EQ(q.Waiting(4500), 1);
  EXPECT_EQ(q.End(7000), 8000);
}

TEST(NoteQueue, NotBeforeDelaysAStartAfterSilence) {
  NoteQueue q;
  ASSERT_TRUE(q.Push(Tone(440, 875, 1000), 0, 300));
  EXPECT_EQ(q.Waiting(0), 1);
  EXPECT_TRUE(q.Busy(0));  // a gap before a placed note counts as busy
  EXPECT_EQ(q.NextChange(0), 300);
  EXPECT_EQ(q.Waiting(300), 0);
  EXPECT_EQ(q.End(0), 1300);
  // A later not_before does not hold back a note that follows another.
  ASSERT_TRUE(q.Push(Tone(440, 875, 1000), 0, 200));
  EXPECT_EQ(q.End(0), 2300);
}

TEST(NoteQueue, HoldsThirtyTwoWaitingBehindTheSoundingNote) {
  NoteQueue q;
  ASSERT_TRUE(q.Push(Tone(440, 875, 1000), 0, 0));  // sounds at once
  for (int i = 0; i < NoteQueue::kCapacity; ++i) {
    ASSERT_TRUE(q.Push(Tone(440, 875, 1000), 0, 0)) << i;
  }
  EXPECT_EQ(q.Waiting(0), 32);
  EXPECT_FALSE(q.Push(Tone(440, 875, 1000), 0, 0));
  EXPECT_EQ(q.End(0), 33000);  // the refused note was not queued
  // Once the first note has ended and the second sounds, there is room for one.
  EXPECT_EQ(q.Waiting(1000), 31);
  EXPECT_TRUE(q.Push(Tone(440, 875, 1000), 1000, 0));
  EXPECT_FALSE(q.Push(Tone(440, 875, 1000), 1000, 0));
  EXPECT_EQ(q.End(0), 34000);
}

TEST(NoteQueue, FullWhenNoNoteHasStarted) {
  NoteQueue q;
  for (int i = 0; i < NoteQueue::kCapacity; ++i) {
    ASSERT_TRUE(q.Push(Tone(440, 875, 1000), 0, 10)) << i;
  }
  EXPECT_EQ(q.Waiting(0), 32);
  EXPECT_FALSE(q.Push(Tone(440, 875, 1000), 0, 10));
}

// Without an audio pump nothing renders or drops the ended notes; the queue must
// keep taking notes for ever all the same.
TEST(NoteQueue, EndedUnrenderedNotesNeverFillIt) {
  NoteQueue q;
  int64_t now = 0;
  for (int i = 0; i < 500; ++i) {
    ASSERT_TRUE(q.Push(Tone(440, 875, 1000), now, now)) << i;
    ASSERT_TRUE(q.Push(Tone(440, 875, 1000), now, now)) << i;
    EXPECT_EQ(q.Waiting(now), i == 0 ? 1 : 2);
    now = q.End(now) - 1000;  // the last note starts
  }
  EXPECT_EQ(q.Waiting(now), 0);
  EXPECT_EQ(q.End(now), now + 1000);
}

TEST(NoteQueue, ClearForgetsEverything) {
  NoteQueue q;
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(q.Push(Tone(440, 875, 1000), 0, 0));
  q.Clear();
  EXPECT_FALSE(q.Busy(0));
  EXPECT_EQ(q.Waiting(0), 0);
  EXPECT_EQ(q.NextChange(0), -1);
  EXPECT_EQ(q.End(100), 100);
  ASSERT_TRUE(q.Push(Tone(440, 875, 1000), 100, 0));
  EXPECT_EQ(q.End(100), 1100);
}

// --- Render --------------------------------------------------------------------------

constexpr int kRate = 50000;  // 20 us a sample keeps the arithmetic exact
constexpr int kFull = 8192;   // a quarter of full scale

std::vector<int16_t> RenderAll(NoteQueue& q, int64_t from, int count, int chunk = 0) {
  std::vector<int16_t> out(count);
  if (chunk <= 0) chunk = count;
  for (int k = 0; k < count; k += chunk) {
    const int n = std::min(chunk, count - k);
    q.Render(from + static_cast<int64_t>(k) * 1000000 / kRate, kRate, out.data() + k, n);
  }
  return out;
}

// Lengths of the runs of one sign in [begin, end).
std::vector<int> HalfCycles(const std::vector<int16_t>& s, int begin, int end) {
  std::vector<int> runs;
  int run = 0;
  for (int k = begin; k < end; ++k) {
    if (k > begin && (s[k] > 0) != (s[k - 1] > 0)) {
      runs.push_back(run);
      run = 0;
    }
    ++run;
  }
  return runs;
}

TEST(Render, NoGapBetweenTwoQueuedNotes) {
  NoteQueue q;
  // Legato, so no silent part; the first note ends 44.6 cycles in, inside a half
  // cycle, where a wave that restarted would show a short one.
  ASSERT_TRUE(q.Push(Tone(440, 101364, 101364), 0, 0));
  ASSERT_TRUE(q.Push(Tone(880, 100000, 100000), 0, 0));
  const std::vector<int16_t> s = RenderAll(q, 0, 10068);  // boundary at sample 5068

  // Full amplitude from the end of the opening ramp to the end of the second note.
  for (int k = 150; k < 10068; ++k) ASSERT_EQ(std::abs(s[k]), kFull) << k;
  // Every half cycle, the one across the boundary included, is as long as one of
  // the two notes makes it: the wave neither stalls nor restarts.
  const std::vector<int> runs = HalfCycles(s, 150, 10068);
  for (size_t r = 1; r < runs.size(); ++r) {  // the first run is cut by `begin`
    EXPECT_GE(runs[r], 28) << r;              // 880 Hz: 28.4 samples
    EXPECT_LE(runs[r], 58) << r;              // 440 Hz: 56.8 samples
  }
  // Both pitches are heard: about 2 x 440 x 0.098 and 2 x 880 x 0.1 sign changes.
  EXPECT_NEAR(static_cast<double>(HalfCycles(s, 150, 5068).size()), 86, 3);
  EXPECT_NEAR(static_cast<double>(HalfCycles(s, 5068, 10068).size()), 176, 3);
}

TEST(Render, RestAndSilentPartsAreSilent) {
  NoteQueue q;
  ASSERT_TRUE(q.Push(Tone(0, 0, 100000), 0, 0));        // P
  ASSERT_TRUE(q.Push(Tone(440, 50000, 100000), 0, 0));  // half sounds, half silent
  const std::vector<int16_t> s = RenderAll(q, 0, 10000);
  for (int k = 0; k < 5000; ++k) ASSERT_EQ(s[k], 0) << k;
  int loud = 0;
  for (int k = 5000; k < 7500; ++k) loud += s[k] != 0;
  EXPECT_GT(loud, 2400);
  // The tone fades within 2 ms of its end (100 samples) and then stays silent.
  for (int k = 7600; k < 10000; ++k) ASSERT_EQ(s[k], 0) << k;
  // Nothing queued: silence.
  const std::vector<int16_t> after = RenderAll(q, 200000, 1000);
  for (int16_t v : after) ASSERT_EQ(v, 0);
}

TEST(Render, RampsInAfterSilenceAndOutIntoSilence) {
  NoteQueue q;
  ASSERT_TRUE(q.Push(Tone(200, 50000, 60000), 0, 1000));
  const std::vector<int16_t> s = RenderAll(q, 0, 3000);
  for (int k = 0; k < 50; ++k) ASSERT_EQ(s[k], 0) << k;  // starts at 1 ms
  EXPECT_GT(std::abs(s[50]), 0);
  EXPECT_LT(std::abs(s[50]), kFull / 10);
  for (int k = 51; k < 150; ++k) ASSERT_GE(std::abs(s[k]), std::abs(s[k - 1])) << k;
  EXPECT_EQ(std::abs(s[150]), kFull);  // full within 2 ms
  int peak = 0;
  for (int16_t v : s) peak = std::max(peak, std::abs(static_cast<int>(v)));
  EXPECT_EQ(peak, kFull);
  // The tone sounds until 51 ms (sample 2550), then falls away, never jumping.
  EXPECT_EQ(std::abs(s[2549]), kFull);
  for (int k = 2551; k < 2650; ++k) ASSERT_LE(std::abs(s[k]), std::abs(s[k - 1])) << k;
  EXPECT_LT(std::abs(s[2640]), kFull / 10);
  for (int k = 2650; k < 3000; ++k) ASSERT_EQ(s[k], 0) << k;
}

TEST(Render, ChunksJoinSeamlessly) {
  NoteQueue q;
  for (double hz : {300.0, 410.0, 0.0, 523.0, 523.0}) {
    ASSERT_TRUE(q.Push(Tone(hz, 30000, 40000), 0, 0));
  }
  NoteQueue copy = q;
  const std::vector<int16_t> whole = RenderAll(q, 0, 12000);
  const std::vector<int16_t> pieces = RenderAll(copy, 0, 12000, 333);
  EXPECT_EQ(whole, pieces);
}

// The renderer's sums, one sample at a time as written plainly: the notes end to end from
// 0, its state carried from call to call.
class PlainRenderer {
 public:
  explicit PlainRenderer(std::vector<Note> notes) {
    int64_t start = 0;
    for (const Note& note : notes) {
      notes_.push_back({note, start});
      start += note.total_micros;
    }
  }
  void Render(int64_t from, int rate, int16_t* out, int count) {
    const double step = 1.0 / std::max(1.0, rate * 0.0015);
    size_t i = 0;
    for (int k = 0; k < count; ++k) {
      const int64_t t = from + static_cast<int64_t>(k) * 1000000 / rate;
      while (i < notes_.size() && notes_[i].start + notes_[i].note.total_micros <= t) ++i;
      bool tone = false;
      if (i < notes_.size()) {
        const auto& [note, start] = notes_[i];
        if (note.frequency > 0 && start <= t && t < start + note.sound_micros) {
          tone = true;
          frequency_ = note.frequency;
        }
      }
      envelope_ = tone ? std::min(1.0, envelope_ + step) : std::max(0.0, envelope_ - step);
      if (envelope_ <= 0) {
        phase_ = 0;
        out[k] = 0;
        continue;
      }
      out[k] = static_cast<int16_t>(std::lround(envelope_ * (phase_ < 0.5 ? kFull : -kFull)));
      phase_ += frequency_ / rate;
      phase_ -= std::floor(phase_);
    }
  }

 private:
  struct Placed {
    Note note;
    int64_t start;
  };
  std::vector<Placed> notes_;
  double phase_ = 0, frequency_ = 0, envelope_ = 0;
};

// Sample for sample what the plain sums give, at rates whose samples fall between whole
// microseconds, in pieces of any size: tones above the rate, notes of no length, rests,
// repeated and unusual pitches, ramps cut short.
TEST(Render, WritesWhatThePlainSumsGive) {
  // Changes on samples that fall on whole microseconds (every 441st at 44100 and 22050).
  std::vector<Note> notes = {Tone(440, 10000, 10000), Tone(880, 20000, 20000),
                             Tone(0, 10000, 10000), Tone(523, 20000, 20000)};
  const double pitches[] = {440, 0, 523.2511306, 12000, 12000, 30000, 61.7, 0, 8000, 1e-3, 97};
  for (int n = 4; n <= NoteQueue::kCapacity; ++n) {
    const double hz = pitches[n % 11];
    const int64_t total = n % 9 == 4 ? 0 : 700 + n * 733 % 41000;
    notes.push_back(Tone(hz, n % 5 == 0 ? total : total * 7 / 8, total));
  }
  for (const int rate : {44100, 22050, 11025, 8000, 48000, 7}) {
    for (const int chunk : {1, 17, 1024, 1 << 20}) {
      SCOPED_TRACE(std::to_string(rate) + " a second, pieces of " + std::to_string(chunk));
      NoteQueue q;
      for (const Note& note : notes) ASSERT_TRUE(q.Push(note, 0, 0));
      PlainRenderer plain(notes);
      const int64_t length = q.End(0) + 5000;
      const int count = static_cast<int>(length * rate / 1000000);
      std::vector<int16_t> got(static_cast<size_t>(count)), want(got.size());
      for (int k = 0; k < count; k += chunk) {
        const int n = std::min(chunk, count - k);
        const int64_t from = static_cast<int64_t>(k) * 1000000 / rate;
        q.Render(from, rate, got.data() + k, n);
        plain.Render(from, rate, want.data() + k, n);
      }
      ASSERT_EQ(got, want);
    }
  }
}

TEST(Render, ForgetsNotesThatEndedBeforeItsStart) {
  NoteQueue q;
  ASSERT_TRUE(q.Push(Tone(440, 1000, 1000), 0, 0));
  ASSERT_TRUE(q.Push(Tone(440, 1000, 1000), 0, 0));
  int16_t out[200];
  q.Render(1000, kRate, out, 10);
  EXPECT_EQ(q.End(0), 2000);  // the second note is still there
  q.Render(2000, kRate, out, 200);
  EXPECT_EQ(q.End(0), 0);
  // What was sounding fades out and nothing else is heard.
  for (int k = 100; k < 200; ++k) EXPECT_EQ(out[k], 0) << k;
}

TEST(Render, DropForgetsWithoutSound) {
  NoteQueue q;
  ASSERT_TRUE(q.Push(Tone(440, 100000, 100000), 0, 0));
  q.Drop(99999);
  EXPECT_EQ(q.End(0), 100000);
  q.Drop(100000);
  EXPECT_FALSE(q.Busy(0));
  const std::vector<int16_t> s = RenderAll(q, 0, 1000);
  for (int16_t v : s) ASSERT_EQ(v, 0);
}

// The library's feeder: the first notes at once, then two characters each time the
// queue runs dry. Each piece lands right after the last note, so the tune never breaks.
TEST(Render, TuneFedInPiecesKeepsSounding) {
  class Pusher : public NoteSink {
   public:
    Pusher(NoteQueue& q, int64_t& now) : q_(q), now_(now) {}
    void OnNote(const Note& note) override { ASSERT_TRUE(q_.Push(note, now_, now_)); }

   private:
    NoteQueue& q_;
    int64_t& now_;
  };
  NoteQueue q;
  PlayState state;
  int64_t now = 0;
  Pusher sink(q, now);
  ParsePlay("MBMLL64T255O4GABCD", state, sink);
  for (const char* piece : {"GA", "BC", "DE", "F "}) {
    while (q.Waiting(now) > 0) now = q.NextChange(now);  // the player runs dry
    ParsePlay(piece, state, sink);
  }
  EXPECT_EQ(q.End(0), 12 * 14706);
  const int count = static_cast<int>(q.End(0) / 20);
  const std::vector<int16_t> s = RenderAll(q, 0, count);
  for (int k = 150; k < count; ++k) ASSERT_EQ(std::abs(s[k]), kFull) << k;
}

}  // namespace
}  // namespace fs::platform
