// MUSIC's checks and write-backs, and the tune as the player hears it through the feeder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sound.h"
#include "platform/timer.h"
#include "screens_fixture.h"

namespace fs::library {
namespace {

using screens_testing::RaisedBy;

class MusicTest : public screens_testing::ScreensTest {
 protected:
  // Lets the virtual clock run, delivering the player's events meanwhile.
  static void Listen(int seconds) { PAUSE(seconds); }
};

struct SettingsCase {
  const char* type;
  const char* length;
  const char* tempo;
  const char* octave;
  int raised;  // 0: the tune starts; 5: the checks pass and the player refuses it
  const char* message;
};

constexpr const char* kType = "CALL MUSIC: type$ <> C or S";
constexpr const char* kLength = "CALL MUSIC: Length not = Lnn where n = 1 to 64";
constexpr const char* kDigits = "CALL MUSIC: Tempo not numeric";
constexpr const char* kTempo = "CALL MUSIC: Tempo not = Tnnn where n = 32 to 255";
constexpr const char* kOctave = "CALL MUSIC: Octave not = On where n = 0 to 6";

// Strings are compared by character codes, as the old kit compared them.
const SettingsCase kSettings[] = {
    {"S", "L64", "T255", "O4", 0, ""},
    {"s", "l64", "t255", "o4", 0, ""},  // upper-cased before the checks
    {"C", "L08", "T120", "O0", 0, ""},
    {"S", "L1", "T32", "O6", 0, ""},
    {"S", "L 4", "T120", "O4", 0, ""},    // blanks around the digits are trimmed
    {"S", "L00", "T120", "O4", 5, ""},    // "00" sorts between "0" and "64"
    {"S", "L6412", "T120", "O4", 0, ""},  // cut to "L64"
    {"S", "L64", "T2559", "O4", 0, ""},   // cut to "T255"
    {"S", "L64", "T120", "O49", 5, ""},   // characters after the digit are not tested
    {"S", "L64", "T120", "O4 ", 0, ""},
    {"X", "L64", "T120", "O4", 220, kType},
    {"", "L64", "T120", "O4", 220, kType},
    {"CS", "L64", "T120", "O4", 220, kType},
    {"S", "L8", "T120", "O4", 221, kLength},  // "8" sorts after "64"
    {"S", "L65", "T120", "O4", 221, kLength},
    {"S", "L0", "T120", "O4", 221, kLength},
    {"S", "L", "T120", "O4", 221, kLength},
    {"S", "X64", "T120", "O4", 221, kLength},
    {"S", "L64", "T3X", "O4", 223, kDigits},
    {"S", "L64", "T", "O4", 223, kDigits},  // a missing second character fails
    {"S", "L64", "T 99", "O4", 223, kDigits},
    {"S", "L64", "T30", "O4", 224, kTempo},  // missing characters count as "0" for the digits
    {"S", "L64", "T3", "O4", 224, kTempo},
    {"S", "L64", "T256", "O4", 224, kTempo},
    {"S", "L64", "X120", "O4", 224, kTempo},
    {"S", "L64", "T120", "O7", 225, kOctave},
    {"S", "L64", "T120", "O", 225, kOctave},
    {"S", "L64", "T120", "4", 225, kOctave},
    {"X", "L8", "T3X", "O7", 220, kType},  // the first failed check reports
    {"S", "L8", "T3X", "O7", 221, kLength},
};

TEST_F(MusicTest, SettingsAreCheckedInOrderByCharacterCodes) {
  for (const SettingsCase& c : kSettings) {
    SCOPED_TRACE(std::string(c.type) + " " + c.length + " " + c.tempo + " " + c.octave);
    MusicSwitch = "Y";
    MusicQueue.clear();
    const screens_testing::Raised raised =
        RaisedBy([&] { MUSIC(c.type, c.length, c.tempo, c.octave, "CDE"); });
    EXPECT_EQ(raised.number, c.raised);
    EXPECT_EQ(raised.message, c.message);
    EXPECT_EQ(raised.library, c.raised > platform::kIllegalFunctionCall);
    EXPECT_EQ(MusicQueue, c.raised > platform::kIllegalFunctionCall ? "" : "CDE");
    MusicQueue.clear();
    Listen(1);  // what was queued ends before the next case
  }
}

TEST_F(MusicTest, ArgumentsAreUpperCasedAndCutInTheCallersVariables) {
  MusicSwitch = "Y";
  std::string type = "s", length = "l08x", tempo = "t1205", octave = "o4", notes = "cde";
  MUSIC(type, length, tempo, octave, notes);
  EXPECT_EQ(type, "S");
  EXPECT_EQ(length, "L08");
  EXPECT_EQ(tempo, "T120");
  EXPECT_EQ(octave, "O4");
  EXPECT_EQ(notes, "CDE");

  // Written back even when a later check fails.
  type = "c", length = "l8", tempo = "t120", octave = "o4";
  EXPECT_EQ(RaisedBy([&] { MUSIC(type, length, tempo, octave, notes); }).number, 221);
  EXPECT_EQ(type, "C");
  EXPECT_EQ(length, "L8");
}

// Settings a character away from ones that just passed, or made of the same characters,
// are refused every time; so are empty ones before any passed.
TEST_F(MusicTest, SettingsNearOnesThatPassedAreCheckedAgain) {
  MusicSwitch = "Y";
  struct Case {
    const char *type, *length, *tempo, *octave;
    int raised;
  } cases[] = {
      {"", "", "", "", 220},           {"C", "L54", "T255", "O3", 0},
      {"C", "L54", "T255", "O2", 0},   {"C", "L54", "T255", "O4", 0},
      {"CL", "54", "T255", "O4", 220}, {"X", "L54", "T255", "O4", 220},
      {"C", "L54", "T255", "O4", 0},   {"C", "L65", "T255", "O4", 221},
      {"S", "L64", "T255", "O1", 0},   {"S", "L7", "T255", "O1", 221},
      {"C", "L54", "T256", "O4", 224}, {"C", "L54", "T2X5", "O4", 223},
      {"C", "L54", "T25", "O4", 224},  {"C", "L54", "T255", "O7", 225},
      {"C", "L54", "T255", "Q4", 225},
  };
  for (int round = 0; round < 2; ++round) {
    for (const Case& c : cases) {
      EXPECT_EQ(RaisedBy([&] { MUSIC(c.type, c.length, c.tempo, c.octave, "C"); }).number, c.raised)
          << c.type << c.length << c.tempo << c.octave;
    }
  }
  MusicQueue.clear();
  Listen(2);
}

// The opening PLAY string is made of the settings, the octave's text whole and the tune's
// first five notes; a tune given as a value is upper-cased in the queue alone.
TEST_F(MusicTest, LongTunesAndOctaveTextsPlayAsShortOnes) {
  MusicSwitch = "Y";
  struct Case {
    const char* octave;
    const char* notes;
    const char* queue;
    int waiting;
  } cases[] = {
      {"o4", "gabcdefgabcdefgabc", "GABCDEFGABCDEFGABC", 4},
      {"o4p64p64p64p64p64p64", "cde", "CDE", 8},   // 32 characters in all
      {"o4p64p64p64p64p64p64 ", "cde", "CDE", 8},  // 33
      {"o4p64p64p64p64p64p64p64p64p64p64", "cde", "CDE", 12},
  };
  for (const Case& c : cases) {
    MUSIC("s", "l64", "t255", c.octave, c.notes);
    EXPECT_EQ(MusicQueue, c.queue) << c.octave;
    EXPECT_EQ(platform::NotesWaiting(), c.waiting) << c.octave;
    MusicQueue.clear();
    Listen(2);
  }
}

TEST_F(MusicTest, TheSwitchOffInEitherCaseTurnsEverythingOff) {
  for (const char* off : {"N", "n"}) {
    MusicSwitch = off;
    std::string type = "x", length = "l8";
    EXPECT_EQ(RaisedBy([&] { MUSIC(type, length, "", "", ""); }).number, 0);
    EXPECT_EQ(type, "x");  // not even upper-cased
    EXPECT_EQ(length, "l8");
    MUSIC("S", "L64", "T255", "O4", "GABCDEF");
    EXPECT_EQ(MusicQueue, "");
    EXPECT_EQ(platform::NotesWaiting(), 0);
  }
  Listen(1);
  EXPECT_EQ(NotesHeard(4), "");

  MusicSwitch = "NO";  // only "N" itself is off
  EXPECT_EQ(RaisedBy([] { MUSIC("X", "", "", "", ""); }).number, 220);
}

TEST_F(MusicTest, TheOpeningNotesAreQueuedAtOnceAndThenFedAgainTwoAtATime) {
  MusicSwitch = "Y";
  MUSIC("S", "L64", "T255", "O4", "GABCDEF");
  // "MBL64T255O4GABCD": five notes, the first sounding.
  EXPECT_EQ(MusicQueue, "GABCDEF");
  EXPECT_EQ(platform::NotesWaiting(), 4);

  // Follow the queue as the feeder shortens it, two characters each time the player
  // runs dry; each piece it hands on is two notes more for the player.
  std::vector<std::string> queues{MusicQueue};
  std::vector<int> waiting_after_feed;
  for (int step = 0; step < 400 && !MusicQueue.empty(); ++step) {
    platform::Sleep(0.001);
    if (MusicQueue != queues.back()) {
      queues.push_back(MusicQueue);
      waiting_after_feed.push_back(platform::NotesWaiting());
    }
  }
  EXPECT_EQ(queues, (std::vector<std::string>{"GABCDEF", "BCDEF", "DEF", "F", ""}));
  EXPECT_EQ(waiting_after_feed, (std::vector<int>{2, 2, 2, 1}));

  Listen(1);
  EXPECT_EQ(NotesHeard(4),
            "GABCD"
            "GABCDEF");  // the opening notes are heard twice
}

TEST_F(MusicTest, TypeCKeepsTheTuneBeingFedAndTypeSReplacesIt) {
  MusicSwitch = "Y";
  MUSIC("S", "L64", "T255", "O4", "CCCCCCCC");
  MUSIC("C", "L64", "T255", "O4", "DDDDDDDD");
  EXPECT_EQ(MusicQueue, "CCCCCCCC");
  Listen(1);
  EXPECT_EQ(NotesHeard(4),
            "CCCCC"
            "CCCCCCCC");

  backend.samples.clear();
  MUSIC("C", "L64", "T255", "O4", "EF");  // nothing is being fed now
  EXPECT_EQ(MusicQueue, "EF");
  MUSIC("S", "L64", "T255", "O4", "GAB");
  EXPECT_EQ(MusicQueue, "GAB");
  Listen(1);
  // The notes already queued play on behind the new tune's opening.
  EXPECT_EQ(NotesHeard(4),
            "EF"
            "GAB"
            "GAB");
}

TEST_F(MusicTest, NotesThePlayerCannotReadRaiseIllegalFunctionCall) {
  MusicSwitch = "Y";
  const screens_testing::Raised at_once = RaisedBy([] { MUSIC("S", "L64", "T255", "O4", "GXA"); });
  EXPECT_EQ(at_once.number, platform::kIllegalFunctionCall);
  EXPECT_FALSE(at_once.library);
  MusicQueue.clear();  // the game's error handler halts here
  Listen(1);
  EXPECT_EQ(NotesHeard(4), "G");  // the notes before the fault were queued

  // "C16D" is read whole at first; the feeder's piece "6D" is a length without its note,
  // refused in whatever routine is running when the player runs dry.
  MUSIC("S", "L64", "T255", "O4", "C16D");
  EXPECT_EQ(RaisedBy([] { PAUSE(3); }).number, platform::kIllegalFunctionCall);
  EXPECT_EQ(MusicQueue, "");  // a refused piece is not offered again
}

// The piece is refused long after the MUSIC call returned, inside a routine or between
// two statements: the error still names the MUSIC call, and the game goes on after it.
TEST_F(MusicTest, APieceRefusedLaterBlamesTheMusicCallThatQueuedIt) {
  MusicSwitch = "Y";
  std::vector<std::string> blamed;
  InstallErrorHandler([&](const platform::BasicError& e, const Where& where) {
    EXPECT_EQ(e.number(), platform::kIllegalFunctionCall);
    const std::string file = where.file_name();
    blamed.push_back(file.substr(file.find_last_of('/') + 1) + " " + std::to_string(where.line()));
  });
  const std::string here = "music_test.cpp ";
  const int during_move = __LINE__ + 1;
  MUSIC("S", "L64", "T255", "O4", "C16D");
  for (int frame = 0; frame < 300 && blamed.empty(); ++frame) MOVE();
  const int between_statements = __LINE__ + 1;
  MUSIC("S", "L64", "T255", "O4", "C16D");
  platform::Sleep(3);  // the game's own wait, outside every routine
  PAUSE(3);
  EXPECT_EQ(blamed, (std::vector<std::string>{here + std::to_string(during_move),
                                              here + std::to_string(between_statements)}));
}

// A function key's handler runs in MOVE's frame pace: its error fails that MOVE, which
// reads no key, and names MOVE and the game's MOVE call.
TEST_F(MusicTest, AHandlerFailingInMovesFramePaceFailsThatMove) {
  std::vector<std::string> seen;
  InstallErrorHandler([&](const platform::BasicError& e, const Where& where) {
    seen.push_back(e.context() + " " + std::to_string(e.number()) + " " +
                   std::to_string(where.line()));
  });
  platform::OnKey(1, [] { platform::RaiseRuntimeError(platform::kOverflow); });
  platform::KeyEventsOn(1);
  MOVE();
  ExtendedKeyAt(59, 0.005);  // F1, before the frame's end
  KeysAt("a", 0.006);
  LastKeyCode = 99;
  const int failed = __LINE__ + 1;
  MOVE();
  EXPECT_EQ(seen, std::vector<std::string>{"MOVE 6 " + std::to_string(failed)});
  EXPECT_EQ(LastKeyCode, 99);
  MOVE();
  EXPECT_EQ(LastKeyCode, 'a');
}

}  // namespace
}  // namespace fs::library
