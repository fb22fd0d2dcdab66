// Background music through the machine: Play, the low-water event and the sound pump.
#include "platform/sound.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/errors.h"
#include "platform/machine.h"
#include "platform/screen.h"
#include "platform/timer.h"
#include "test_backend.h"

namespace fs::platform {
namespace {

using testing::TestBackend;

// The longest run of silent samples between the first and the last sounding sample.
size_t LongestInnerSilence(const std::vector<int16_t>& audio) {
  size_t first = 0;
  while (first < audio.size() && audio[first] == 0) ++first;
  size_t last = audio.size();
  while (last > first && audio[last - 1] == 0) --last;
  size_t longest = 0;
  size_t run = 0;
  for (size_t i = first; i < last; ++i) {
    run = audio[i] == 0 ? run + 1 : 0;
    longest = std::max(longest, run);
  }
  return longest;
}

struct Feeder {
  std::string rest;
  int calls = 0;
  void operator()() {
    ++calls;
    if (rest.empty()) return;
    const std::string piece = rest.substr(0, 2);
    rest.erase(0, piece.size());
    Play(piece);
  }
};

TEST(SoundTest, ATuneFedTwoCharactersAtATimeSoundsWithoutGaps) {
  for (int64_t lead : {0, 50000}) {
    TestBackend backend;
    backend.rate = 44100;
    backend.lead = lead;
    Machine machine(backend);
    Feeder feeder{"CDEFGABCDEFGABCDEFGABCDEFGAB"};
    OnPlay(1, [&] { feeder(); });
    PlayEventsOn();
    Play("MBMLL64T255O4CDEFG");
    // A game's frames: the clock moves a sixtieth of a second at a time.
    for (int frame = 0; frame < 120; ++frame) PaceFrame(0);
    EXPECT_TRUE(feeder.rest.empty()) << "lead " << lead;
    // Legato notes touch: apart from the zero crossings of the wave, no silence at all.
    EXPECT_LE(LongestInnerSilence(backend.audio), 2u) << "lead " << lead;
    // 33 notes of 240 / (64 x 255) s each.
    EXPECT_NEAR(static_cast<double>(backend.audio.size()) / 44100.0, 33 * 240.0 / (64 * 255), 0.02);
  }
}

TEST(SoundTest, ThePlayEventFiresOnlyWhileMusicPlaysAndBelowTheMark) {
  TestBackend backend;
  Machine machine(backend);
  int calls = 0;
  OnPlay(1, [&] { ++calls; });
  PlayEventsOn();
  SetPixel(0, 0, 1);
  EXPECT_EQ(calls, 0);  // no music, no event
  Play("MBL4T120CDE");  // 0.5 s a note
  EXPECT_EQ(NotesWaiting(), 2);
  SetPixel(0, 0, 1);
  EXPECT_EQ(calls, 0);
  Sleep(1.2);  // the third note sounds: none waits
  EXPECT_GT(calls, 0);
  Sleep(1);  // the tune is over
  const int after = calls;
  SetPixel(0, 0, 1);
  EXPECT_EQ(calls, after);
}

TEST(SoundTest, ForegroundPlayWaitsAndBackgroundPlayDropsWhatDoesNotFit) {
  TestBackend backend;
  Machine machine(backend);
  Play("L4T120CD");  // foreground: returns when played
  EXPECT_EQ(backend.clock, 1000000);
  int calls = 0;
  OnPlay(1, [&] { ++calls; });
  PlayEventsOn();
  // 40 notes of 0.5 s: one sounds, 32 wait, 7 are dropped, and Play returns at once.
  Play("MB" + std::string(40, 'C'));
  EXPECT_EQ(backend.clock, 1000000);
  EXPECT_EQ(NotesWaiting(), 32);
  Play("MBL8CCC");  // a full queue takes no note, still at once; the length stays set
  EXPECT_EQ(backend.clock, 1000000);
  EXPECT_EQ(NotesWaiting(), 32);
  EXPECT_EQ(calls, 0);
  // Foreground music waits for the queue: 33 notes, the dropped ones never play; then its
  // own eighth note.
  Play("MFC");
  EXPECT_EQ(backend.clock, 1000000 + 33 * 500000 + 250000);
  EXPECT_GT(calls, 0);  // the low-water event still came while the queue ran down
}

TEST(SoundTest, ForegroundNotesWaitForRoomBehindBackgroundOnes) {
  TestBackend backend;
  Machine machine(backend);
  Play("MBL4T120" + std::string(33, 'C'));  // 16.5 s, the queue full
  Play("MF" + std::string(2, 'D'));
  EXPECT_EQ(backend.clock, 35 * 500000);
  EXPECT_EQ(NotesWaiting(), 0);
}

TEST(SoundTest, UnreadableMusicIsAnIllegalFunctionCall) {
  TestBackend backend;
  Machine machine(backend);
  try {
    Play("MBL99C");
    FAIL();
  } catch (const BasicError& e) {
    EXPECT_EQ(e.number(), kIllegalFunctionCall);
  }
}

// Pieces played again under other settings, and some that may not be remembered (a
// foreground note, one that waits for room, a bad piece, one too long or of too many notes),
// sound and count exactly as the same pieces made unlike each other with blanks (which the
// reader skips) that no two share.
TEST(SoundTest, PiecesPlayedAgainSoundAsPiecesNeverPlayedBefore) {
  const std::string forty(40, 'C');
  const std::string tune =
      "MBL64T255O1|AB|CD|G>|AB|CD|G>|AB|CD|L32|AB|CD|T180|AB|MS|AB|ML|AB|MN|AB|<|"
      "AB|N40|AB.|AB|P8|N40|MF|AB|MB|MFAB|MB|" +
      forty +
      "|MFAB|MB|AB|"
      "ABCDEFGAB|ABCDEFGAB|A B C D E F G A|A B C D E F G A|O3|AB|" +
      forty + "|AB|AB|AX|AB|AX|O6B#|O1AB|AB|MBO1AB";
  std::vector<std::string> pieces;
  for (size_t from = 0, bar = 0; bar != std::string::npos; from = bar + 1) {
    bar = tune.find('|', from);
    pieces.push_back(tune.substr(from, bar - from));
  }
  const auto play = [&pieces](bool unlike) {
    TestBackend backend;
    backend.rate = 44100;
    std::vector<std::string> heard;
    {
      Machine machine(backend);
      for (size_t i = 0; i < pieces.size(); ++i) {
        const std::string piece = unlike ? pieces[i] + std::string(i + 1, ' ') : pieces[i];
        try {
          Play(piece);
        } catch (const BasicError& e) {
          heard.push_back("error " + std::to_string(e.number()));
        }
        heard.push_back(std::to_string(machine.Now()) + " " + std::to_string(NotesWaiting()));
        if (i % 3 == 2) WaitCounts(20000);
      }
      Sleep(5);
    }
    return std::make_pair(heard, backend.audio);
  };
  const auto [heard, audio] = play(false);
  const auto [unlike_heard, unlike_audio] = play(true);
  EXPECT_EQ(heard, unlike_heard);
  ASSERT_EQ(audio.size(), unlike_audio.size());
  EXPECT_TRUE(audio == unlike_audio) << "the sound differs";
  EXPECT_GT(audio.size(), 44100u);
}

}  // namespace
}  // namespace fs::platform
