// The window backend on SDL's dummy drivers: it opens, presents, polls, keeps time,
// types a key script and records the keys it hands on.
#include <SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>
#include <vector>

#include "platform/backend.h"
#include "platform/errors.h"
#include "platform/host/key_script.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/window_place.h"

namespace fs::platform {
namespace {

// A key buffer with a chosen number of slots. A full buffer returns false and keeps its contents,
// so a test can see whether the backend holds on to a refused key and offers it again.
class SinkWithRoom : public KeySink {
 public:
  explicit SinkWithRoom(size_t room) : room_(room) {}
  bool PushKey(uint16_t code) override {
    if (keys.size() >= room_) return false;
    keys.push_back(code);
    return true;
  }
  bool HasKey() const override { return !keys.empty(); }
  std::vector<uint16_t> keys;

 private:
  size_t room_;
};

class SdlTest : public ::testing::Test {
 protected:
  // The driver variables have to be set before a test constructs its SdlBackend, since SDL reads
  // them when its subsystems start.
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
  std::array<Rgb6, 256> palette{};
  std::vector<uint8_t> pixels = std::vector<uint8_t>(320 * 200, 1);
  // Points into the two members above, so it must stay declared after them. A test may change
  // colours or pixels in place, but resizing the vector could leave this pointer dangling.
  Frame frame{320, 200, pixels.data(), &palette};
};

TEST_F(SdlTest, OpensPresentsPollsAndCloses) {
  RunOptions options;
  options.title = "fstest";
  SdlBackend backend(std::move(options));
  palette[1] = {63, 0, 0};
  EXPECT_TRUE(backend.WantsPresent());
  backend.Present(frame);
  EXPECT_FALSE(backend.WantsPresent()) << "just presented";
  Frame big{640, 480, nullptr, &palette};
  std::vector<uint8_t> big_pixels(640 * 480, 2);
  big.pixels = big_pixels.data();
  backend.Present(big);  // a mode switch makes a new texture

  SinkWithRoom keys(15);
  backend.Poll(keys);
  EXPECT_TRUE(keys.keys.empty());

  const int64_t start = backend.NowMicros();
  backend.WaitUntil(start + 20000, true, keys);
  const int64_t waited = backend.NowMicros() - start;
  EXPECT_GE(waited, 20000);
  // The upper bound is loose on purpose: a busy machine may oversleep the 20000 microseconds, but
  // must not hang.
  EXPECT_LT(waited, 500000);
  const double t = backend.StartSecondsSinceMidnight();
  EXPECT_GE(t, 0.0);
  EXPECT_LT(t, 86400.0);
  // The dummy audio driver opens, so sound is rendered at 44100 Hz.
  EXPECT_EQ(backend.SampleRate(), backend.has_audio() ? 44100 : 0);
  // 441 samples are 10 ms at 44100 Hz. They are queued even if no audio device opened, so the call
  // has to cope with that too.
  const std::array<int16_t, 441> silence{};
  backend.QueueAudio(silence.data(), silence.size());
}

TEST_F(SdlTest, TypesAScriptOnTheWallClockAndRecordsWhatWasTaken) {
  RunOptions options;
  options.title = "fstest";
  // The seed fixes the start time, {{} types a literal brace, and the wait of 0.05 s (50000
  // microseconds) splits the keys into two batches.
  options.script = ParseKeyScript("{seed 40000.25}a{{}{wait 0.05}{F1}");
  options.record_path = "keys.txt";  // only the launcher writes it
  SdlBackend backend(std::move(options));
  EXPECT_DOUBLE_EQ(backend.StartSecondsSinceMidnight(), 40000.25);
  SinkWithRoom keys(15);
  // With -1 there is no deadline to reach: the wait returns once keys are handed over, first the
  // two before the pause, then F1 on the next call.
  backend.WaitUntil(-1, true, keys);
  EXPECT_EQ(keys.keys, (std::vector<uint16_t>{'a', '{'}));
  keys.keys.clear();
  backend.WaitUntil(-1, true, keys);
  EXPECT_EQ(keys.keys, (std::vector<uint16_t>{KeySink::kExtended + 59}));
  EXPECT_GE(backend.NowMicros(), 50000);

  // The recording replays: the same keys, the second after about the same wait.
  const auto replay = ParseKeyScript(backend.RecordedScript());
  // Five items: the seed, a, the brace, the wait and F1. The brace must be recorded in its escaped
  // form, or parsing would not give it back as a key.
  ASSERT_EQ(replay.size(), 5u) << backend.RecordedScript();
  EXPECT_EQ(replay[0].kind, KeyScriptItem::Kind::kSeed);
  EXPECT_DOUBLE_EQ(replay[0].seconds, 40000.25);
  EXPECT_EQ(replay[1].key, 'a');
  EXPECT_EQ(replay[2].key, '{');
  EXPECT_EQ(replay[3].kind, KeyScriptItem::Kind::kWait);
  EXPECT_GE(replay[3].micros, 50000);
  EXPECT_LT(replay[3].micros, 400000);
  EXPECT_EQ(replay[4].key, KeySink::kExtended + 59);
}

TEST_F(SdlTest, AScriptedKeyWaitsForRoomAndTheTimeLimitEndsTheRun) {
  RunOptions options;
  options.title = "fstest";
  options.script = ParseKeyScript("xyz");
  options.seconds = 0.05;
  options.record_path = "keys.txt";  // only the launcher writes it
  SdlBackend backend(std::move(options));
  SinkWithRoom keys(2);
  backend.Poll(keys);
  EXPECT_EQ(keys.keys, (std::vector<uint16_t>{'x', 'y'}));
  // Taking x out frees one slot, so the next poll can deliver the z that was refused before, still
  // in order behind y.
  keys.keys.erase(keys.keys.begin());
  backend.Poll(keys);
  EXPECT_EQ(keys.keys, (std::vector<uint16_t>{'y', 'z'}));
  keys.keys.clear();
  // The script is used up by now, so the 0.05 s limit is what ends this wait, by throwing out of
  // it.
  EXPECT_THROW(backend.WaitUntil(-1, true, keys), ProgramExit);
  EXPECT_GE(backend.NowMicros(), 50000);
  // A recording of the run stops where the run stopped.
  const auto replay = ParseKeyScript(backend.RecordedScript());
  ASSERT_FALSE(replay.empty());
  EXPECT_EQ(replay.back().kind, KeyScriptItem::Kind::kExit);
}

// A poll that does not ask the display (one came a moment ago) still takes what SDL queued
// since, from this thread or another.
TEST_F(SdlTest, EventsQueuedBetweenTheDisplaysPumpsAreTaken) {
  RunOptions options;
  options.title = "fstest";
  SdlBackend backend(std::move(options));
  SinkWithRoom keys(15);
  // The zeroed event already supplies the terminator after the one character. SDL_PushEvent may be
  // called from other threads, so the same lambda serves both.
  const auto text = [](char c) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    event.text.text[0] = c;
    SDL_PushEvent(&event);
  };
  for (const char* keys_in : {"q", "rs"}) {
    SCOPED_TRACE(keys_in);
    keys.keys.clear();
    backend.Poll(keys);
    text(keys_in[0]);
    // Joined before the poll, so s is certainly queued, and queued after r.
    if (keys_in[1] != '\0') std::thread([&] { text(keys_in[1]); }).join();
    backend.Poll(keys);  // held until the program waits
    // The deadline is the present moment, so held keys are handed over without a real sleep.
    backend.WaitUntil(backend.NowMicros(), false, keys);
    std::vector<uint16_t> want(keys_in, keys_in + std::strlen(keys_in));
    EXPECT_EQ(keys.keys, want);
  }
}

// Exactly four numbers are accepted: three, five or a non-number give nothing. Negative positions
// are fine, but a width of 319 is refused where 320 passes, and so is a position of 99999.
TEST(WindowPlaceTest, ReadsFourWholeNumbersOfAWindowThatCanBe) {
  const std::string path =
      (std::filesystem::temp_directory_path() / "fs_window_place_test.txt").string();
  struct Case {
    const char* text;
    std::optional<WindowPlace> place;
  };
  const Case cases[] = {
      {"10 20 640 480\n", WindowPlace{10, 20, 640, 480}},
      {"-5 -8 320 240", WindowPlace{-5, -8, 320, 240}},
      {"10 20 640", std::nullopt},
      {"10 20 640 480 7", std::nullopt},
      {"10 20 319 480", std::nullopt},
      {"10 20 640 x", std::nullopt},
      {"99999 20 640 480", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    // The temporary stream closes at the end of this statement, so the text is on disk before it
    // is read.
    std::ofstream(path, std::ios::trunc) << c.text;
    EXPECT_EQ(ReadWindowPlace(path), c.place) << c.text;
  }
  ASSERT_TRUE(WriteWindowPlace(path, {7, 9, 800, 600}));
  EXPECT_EQ(ReadWindowPlace(path), (WindowPlace{7, 9, 800, 600}));
  std::filesystem::remove(path);
  // A missing file reads the same as a malformed one.
  EXPECT_EQ(ReadWindowPlace(path), std::nullopt);
}

TEST_F(SdlTest, TheWindowOpensWhereItsPlaceFileSaysAndLeavesItsPlaceThere) {
  const std::string path =
      (std::filesystem::temp_directory_path() / "fs_sdl_test_place.txt").string();
  for (const char* before : {"123 45 800 600", "nonsense"}) {
    std::ofstream(path, std::ios::trunc) << before;
    {
      RunOptions options;
      options.title = "fstest";
      options.place_file = path;
      // The inner block destroys the backend before the file is read back, so what is checked is
      // the place left behind after closing.
      SdlBackend backend(std::move(options));
    }
    const std::optional<WindowPlace> after = ReadWindowPlace(path);
    ASSERT_TRUE(after) << before;
    if (before[0] == '1') {
      EXPECT_EQ(*after, (WindowPlace{123, 45, 800, 600}));
    } else {
      // An unreadable place falls back to the 960 x 720 default. Only the size is compared,
      // because the test does not fix where such a window lands.
      EXPECT_EQ(std::vector<int>({after->width, after->height}), std::vector<int>({960, 720}));
    }
  }
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace fs::platform
