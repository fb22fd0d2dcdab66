// Background music through the machine: Play, the low-water event and the sound pump.
#include "platform/sound.h"

#include <gtest/gtest.h>

#include <string>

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

}  // namespace
}  // namespace fs::platform
