// The PLAY language reader.
#include "platform/play_parser.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/errors.h"

namespace fs::platform {
namespace {

// Keeps a copy of each note in the order ParsePlay hands them on. The list outlives an exception,
// which lets a test look at what was played before a bad item.
class Recorder : public NoteSink {
 public:
  void OnNote(const Note& note) override { notes.push_back(note); }
  std::vector<Note> notes;
};

// Frequency of note index i (C of octave 0 is 0).
double Pitch(int i) { return 440.0 * std::pow(2.0, (i - 33) / 12.0); }

struct Heard {
  double frequency;
  int64_t sound_micros;
  int64_t total_micros;
};

// At T120 L4 a note lasts half a second; MN sounds 7/8 of it.
constexpr Heard kQuarter = {0, 437500, 500000};
// Takes the pitch index, 12 * octave + semitone: O4A is 48 + 9 = 57. The lengths hold just for
// T120 L4 with normal articulation.
Heard Quarter(int index) { return {Pitch(index), kQuarter.sound_micros, kQuarter.total_micros}; }
// A note lasts 240000000 / (tempo * length) microseconds, here 240000000 / (255 * 64) = 14705.9,
// rounded to 14706; 7/8 of it is 12867.6, rounded to 12868.
Heard Short(int index) { return {Pitch(index), 12868, 14706}; }  // L64 T255, 14705.9 us

// kRaises5 stands for a BasicError whose number is kIllegalFunctionCall.
enum Outcome { kPlays, kRaises5 };

struct PlayCase {
  // A std::string and not a char pointer, because one case has a zero byte inside it that must
  // reach the parser.
  std::string mml;
  std::vector<Heard> notes;  // for kRaises5: those handed on before the bad item
  PlayState after;
  Outcome outcome = kPlays;
};

// The defaults are the settings an untouched PlayState starts with, as the empty string's case
// checks. Articulation is 0 for MN, 1 for ML and 2 for MS, which sound 7/8, all and 3/4 of a note.
PlayState With(int octave, int length = 4, int tempo = 120, int articulation = 0,
               bool background = false) {
  return {octave, length, tempo, articulation, background};
}

TEST(ParsePlay, StringsThatPlayAndStringsThatRaiseFive) {
  // Each dot multiplies the length by 1.5, so C4.. lasts 500000 * 1.5 * 1.5 = 1125000 and not 1.75
  // times as long. N counts from 1, so N34 is index 33, or 440 Hz, and N0 is a rest. Sharps and
  // flats may cross an octave (O1C- is 12 - 1 = 11), but the index has to stay in 0..83: O0C-
  // gives -1 and O6B# gives 84. The < and > signs stop at octaves 0 and 6 without an error. Sixty
  // dots on a 7.5 second note would make about 2.8e17 microseconds, which is refused.
  const PlayCase cases[] = {
      {"", {}, With(4)},
      {"  ", {}, With(4)},
      {"O2A", {{440.0, 437500, 500000}}, With(2)},
      {"o2a", {{440.0, 437500, 500000}}, With(2)},
      {"O2 C", {Quarter(24)}, With(2)},  // middle C
      {"O4A", {Quarter(57)}, With(4)},
      {"L64T255O4GABCD", {Short(55), Short(57), Short(59), Short(48), Short(50)}, With(4, 64, 255)},
      {"MBL8C.", {{Pitch(48), 328125, 375000}}, With(4, 8, 120, 0, true)},
      {"MBMF", {}, With(4)},
      {"C64.", {{Pitch(48), 41016, 46875}}, With(4)},
      {"C4..", {{Pitch(48), 984375, 1125000}}, With(4)},
      {"C#D+E-", {Quarter(49), Quarter(51), Quarter(51)}, With(4)},
      {"O1C-", {Quarter(11)}, With(1)},
      {"O5B#", {Quarter(72)}, With(5)},
      {"O6B", {Quarter(83)}, With(6)},
      {"C 8 D", {{Pitch(48), 218750, 250000}, Quarter(50)}, With(4)},
      {"L1 6C", {{Pitch(48), 109375, 125000}}, With(4, 16)},
      {"N0", {{0, 0, 500000}}, With(4)},
      {"N1", {Quarter(0)}, With(4)},
      {"N84", {Quarter(83)}, With(4)},
      {"N34.", {{440.0, 656250, 750000}}, With(4)},
      {"P4", {{0, 0, 500000}}, With(4)},
      {"P8..", {{0, 0, 562500}}, With(4)},
      {"MLC", {{Pitch(48), 500000, 500000}}, With(4, 4, 120, 1)},
      {"MSC", {{Pitch(48), 375000, 500000}}, With(4, 4, 120, 2)},
      {"MSMNC", {Quarter(48)}, With(4)},
      {"MLM N", {}, With(4)},  // blanks are skipped even inside a command
      {"MLP4", {{0, 0, 500000}}, With(4, 4, 120, 1)},
      {"<<<<<<<C", {Quarter(0)}, With(0)},
      {"O6>>>C", {Quarter(72)}, With(6)},
      {"O0<O6>", {}, With(6)},
      {"T32L1C", {{Pitch(48), 6562500, 7500000}}, With(4, 1, 32)},
      {"T255L64", {}, With(4, 64, 255)},
      {"L004", {}, With(4)},
      // Refused with 5; settings and notes before the bad item stay as read.
      {"N85", {}, With(4), kRaises5},
      {"N", {}, With(4), kRaises5},
      {"T31", {}, With(4), kRaises5},
      {"T256", {}, With(4), kRaises5},
      {"T", {}, With(4), kRaises5},
      {"L0", {}, With(4), kRaises5},
      {"L65", {}, With(4), kRaises5},
      {"L", {}, With(4), kRaises5},
      {"L99999999999999999999", {}, With(4), kRaises5},
      {"O7", {}, With(4), kRaises5},
      {"O", {}, With(4), kRaises5},
      {"P0", {}, With(4), kRaises5},
      {"P65", {}, With(4), kRaises5},
      {"P", {}, With(4), kRaises5},
      {"C0", {}, With(4), kRaises5},
      {"C65", {}, With(4), kRaises5},
      {"O0C-", {}, With(0), kRaises5},
      {"O6B#", {}, With(6), kRaises5},
      {"MX", {}, With(4), kRaises5},
      {"M", {}, With(4), kRaises5},
      {"X", {}, With(4), kRaises5},
      {"R", {}, With(4), kRaises5},
      {"H", {}, With(4), kRaises5},
      {"5", {}, With(4), kRaises5},
      {".", {}, With(4), kRaises5},
      {";", {}, With(4), kRaises5},
      {"#", {}, With(4), kRaises5},
      {std::string("C\0D", 3), {Quarter(48)}, With(4), kRaises5},
      {"CDX", {Quarter(48), Quarter(50)}, With(4), kRaises5},
      {"C.5", {{Pitch(48), 656250, 750000}}, With(4), kRaises5},
      {"C#-", {Quarter(49)}, With(4), kRaises5},
      {"CDEN85", {Quarter(48), Quarter(50), Quarter(52)}, With(4), kRaises5},
      {"GA T2", {Quarter(55), Quarter(57)}, With(4), kRaises5},  // a tempo cut by the feeder
      {"MBO2L8T200CZ", {{Pitch(24), 131250, 150000}}, With(2, 8, 200, 0, true), kRaises5},
      {"L1T32C" + std::string(60, '.'), {}, With(4, 1, 32), kRaises5},
  };
  for (const PlayCase& c : cases) {
    SCOPED_TRACE(c.mml);
    // A fresh state for each case, or the settings left by one string would change the notes of
    // the next.
    PlayState state;
    Recorder sink;
    try {
      ParsePlay(c.mml, state, sink);
      // Reached just when nothing was thrown, so a string that should have been refused fails
      // here.
      EXPECT_EQ(c.outcome, kPlays) << "no error";
    } catch (const BasicError& e) {
      EXPECT_EQ(c.outcome, kRaises5);
      EXPECT_EQ(e.number(), kIllegalFunctionCall);
      EXPECT_FALSE(e.library());
    }
    // Checked after both outcomes: a refused string still has to hand on the notes before its bad
    // item. A wrong count ends the test here, since the loop indexes both lists.
    ASSERT_EQ(sink.notes.size(), c.notes.size());
    for (size_t i = 0; i < c.notes.size(); ++i) {
      SCOPED_TRACE(i);
      // Pitches come from floating-point powers and get a tolerance; durations are rounded to
      // whole microseconds and have to match exactly.
      EXPECT_NEAR(sink.notes[i].frequency, c.notes[i].frequency, 1e-6);
      EXPECT_EQ(sink.notes[i].sound_micros, c.notes[i].sound_micros);
      EXPECT_EQ(sink.notes[i].total_micros, c.notes[i].total_micros);
    }
    // Settings read before the fault are kept and the faulty one is not applied: T31 leaves the
    // tempo at 120, while MBO2L8T200CZ keeps all four of its settings.
    EXPECT_EQ(state.octave, c.after.octave);
    EXPECT_EQ(state.length, c.after.length);
    EXPECT_EQ(state.tempo, c.after.tempo);
    EXPECT_EQ(state.articulation, c.after.articulation);
    EXPECT_EQ(state.background, c.after.background);
  }
}

TEST(ParsePlay, KnownPitches) {
  // Written-out frequencies, so that a mistake shared by the parser and the Pitch formula would
  // still show. O2C is index 24, 440 * 2^(-9/12) = 261.626.
  const struct {
    const char* mml;
    double hertz;
  } cases[] = {{"O2A", 440.0}, {"O2C", 261.626}, {"O0C", 65.406}, {"N84", 7902.13}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mml);
    PlayState state;
    Recorder sink;
    ParsePlay(c.mml, state, sink);
    ASSERT_EQ(sink.notes.size(), 1u);
    EXPECT_NEAR(sink.notes[0].frequency, c.hertz, 0.01);
  }
}

// A tune handed on two characters at a time, with its settings in an opening
// string, sounds exactly like the whole tune played at once.
TEST(ParsePlay, SettingsCarryFromPieceToPiece) {
  PlayState whole_state;
  Recorder whole;
  ParsePlay("MBL64T255O4GABCDGABCDEF", whole_state, whole);

  PlayState state;
  Recorder pieces;
  // Holds all the settings and the first five notes. The pieces after it contain bare note
  // letters, so no cut falls inside a command; a tempo cut short, as in "GA T2" above, would raise
  // an error.
  ParsePlay("MBL64T255O4GABCD", state, pieces);
  // The same state goes into each call. With a new one the later notes would fall back to T120 L4
  // and last 500000 microseconds instead of 14706.
  for (const char* piece : {"GA", "BC", "DE", "F"}) ParsePlay(piece, state, pieces);

  ASSERT_EQ(pieces.notes.size(), whole.notes.size());
  for (size_t i = 0; i < whole.notes.size(); ++i) {
    // Exact equality is wanted even for the frequencies: equal settings and letters should lead to
    // the same arithmetic.
    EXPECT_EQ(pieces.notes[i].frequency, whole.notes[i].frequency);
    EXPECT_EQ(pieces.notes[i].total_micros, whole.notes[i].total_micros);
  }
  // MB stood in the first string alone, so this shows that later pieces leave the background
  // setting on.
  EXPECT_TRUE(state.background);
}

}  // namespace
}  // namespace fs::platform
