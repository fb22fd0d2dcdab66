// The headless backend under a real machine: scripted keys and their timing, shots,
// the time limit, the end of a script, and the WAV capture.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "platform/headless/headless_backend.h"
#include "platform/headless/stall_watch.h"
#include "platform/host/key_script.h"
#include "platform/host/png_writer.h"
#include "platform/host/wav_writer.h"
#include "platform/keys.h"
#include "platform/machine.h"
#include "platform/screen.h"
#include "platform/sound.h"
#include "platform/timer.h"

namespace fs::platform {
namespace {

namespace fsys = std::filesystem;

// A folder of its own for each test, so that tests may run side by side.
fsys::path TestDir() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  fsys::path dir = fsys::temp_directory_path() / "fs_headless_test" /
                   (std::string(info->test_suite_name()) + "." + info->name());
  fsys::remove_all(dir);
  fsys::create_directories(dir);
  return dir;
}

RunOptions Script(const std::string& text, double seconds = 600) {
  RunOptions options;
  options.script = ParseKeyScript(text);
  options.seconds = seconds;
  return options;
}

// Runs `body` on a machine over `backend`; returns the status of the ProgramExit that
// ended it, or -1 when the body returned.
int RunOn(HeadlessBackend& backend, const std::function<void()>& body) {
  Machine machine(backend);
  try {
    body();
  } catch (const ProgramExit& e) {
    return e.status;
  }
  return -1;
}

TEST(HeadlessTest, KeysWithoutAWaitArriveTogetherInOrder) {
  HeadlessBackend backend(Script("ab{Up}{wait 0.5}c"));
  std::vector<std::string> keys;
  std::vector<int64_t> times;
  const int status = RunOn(backend, [&] {
    for (;;) {
      keys.push_back(WaitKey());
      times.push_back(backend.NowMicros());
    }
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(keys, (std::vector<std::string>{"a", "b", std::string("\0H", 2), "c"}));
  EXPECT_EQ(times, (std::vector<int64_t>{0, 0, 0, 500000}));
}

TEST(HeadlessTest, AFullBufferHoldsKeysBackInsteadOfLosingThem) {
  // 40 keys at once and then, after a wait, one more; the buffer takes 15.
  std::string script;
  for (int i = 0; i < 40; ++i) script += static_cast<char>('A' + i % 26);
  script += "{wait 1}!";
  HeadlessBackend backend(Script(script));
  std::string typed;
  std::vector<int64_t> times;
  RunOn(backend, [&] {
    Sleep(2);  // the script piles up behind the full buffer meanwhile
    EXPECT_EQ(backend.NowMicros(), 0) << "Sleep ends at once: a key is waiting";
    WaitCounts(3000000);
    for (;;) {
      typed += WaitKey();
      times.push_back(backend.NowMicros());
    }
  });
  EXPECT_EQ(typed, script.substr(0, 40) + "!");
  // The wait counts from when the last held-back key was taken, at 3 s.
  EXPECT_EQ(times.back(), 4000000);
}

TEST(HeadlessTest, AFunctionKeyIsTakenOnceTheKeysTypedBeforeItWereRead) {
  // Behind the keys that wait for room in the buffer and those in it; and the program
  // starts watching F1 only after it has read them, as it would with slow typing.
  std::string script;
  for (int i = 0; i < 20; ++i) script += static_cast<char>('a' + i);
  HeadlessBackend backend(Script(script + "{F1}!"));
  std::string seen;
  RunOn(backend, [&] {
    OnKey(1, [&] { seen += '|'; });
    for (;;) {
      seen += WaitKey();
      if (seen.size() == script.size()) KeyEventsOn(1);
    }
  });
  EXPECT_EQ(seen, script + "|!");
}

TEST(HeadlessTest, WaitsInARowAddUpFromTheKeyBeforeThem) {
  HeadlessBackend backend(Script("a{wait 1}b{wait 0.25}{wait 0.25}c"));
  std::vector<int64_t> times;
  RunOn(backend, [&] {
    for (;;) {
      WaitKey();
      times.push_back(backend.NowMicros());
      WaitCounts(100000);  // the program takes a while over each key
    }
  });
  EXPECT_EQ(times, (std::vector<int64_t>{0, 1000000, 1500000}));
}

// Draws one more white pixel in row 0 every 0.1 s of the program's clock.
void CountTenths() {
  SetMode(13);
  for (int i = 0;; ++i) {
    SetPixel(i, 0, 15);
    WaitCounts(100000);
  }
}

int WhitePixelsInRowZero(const fsys::path& png) {
  const auto image = ReadPng(png.string());
  if (!image) {
    ADD_FAILURE() << "cannot read " << png;
    return -1;
  }
  EXPECT_EQ(image->width, 320);
  EXPECT_EQ(image->height, 200);
  int n = 0;
  while (n < image->width && image->At(n, 0) == 0xFFFFFF) ++n;
  for (int x = n; x < image->width; ++x) EXPECT_EQ(image->At(x, 0), 0u) << x;
  return n;
}

TEST(HeadlessTest, ShotsAreTakenWhenTheClockReachesThem) {
  const fsys::path dir = TestDir();
  const std::string a = (dir / "a.png").string();
  const std::string b = (dir / "b.png").string();
  HeadlessBackend backend(Script("{wait 0.35}{shot " + a + "}{wait 1}{shot " + b + "}", 3));
  const int status = RunOn(backend, CountTenths);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(backend.NowMicros(), 3000000) << "the run ends on its time limit";
  // Pixels were set at 0, 0.1, 0.2 and 0.3 s before the first shot, 10 more before the second.
  EXPECT_EQ(WhitePixelsInRowZero(a), 4);
  EXPECT_EQ(WhitePixelsInRowZero(b), 14);
  EXPECT_EQ(backend.output_failures(), 0);
}

TEST(HeadlessTest, WaitingForAKeyAfterTheLastOneTakesTheRemainingShotsAndEnds) {
  const fsys::path dir = TestDir();
  const std::string shot = (dir / "end.png").string();
  HeadlessBackend backend(Script("x{wait 2}{shot " + shot + "}"));
  int64_t ended_at = -1;
  const int status = RunOn(backend, [&] {
    SetMode(13);
    EXPECT_EQ(WaitKey(), "x");
    SetPixel(5, 5, 15);
    try {
      WaitKey();
    } catch (const ProgramExit&) {
      ended_at = backend.NowMicros();
      throw;
    }
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(ended_at, 2000000);
  const auto image = ReadPng(shot);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->At(5, 5), 0xFFFFFFu);
}

TEST(HeadlessTest, TheTimeLimitStopsTheClockOnIt) {
  HeadlessBackend backend(Script("", 2.5));
  const int status = RunOn(backend, [] {
    for (;;) Sleep(1);
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(backend.NowMicros(), 2500000);
}

TEST(HeadlessTest, AnExitItemEndsTheRun) {
  HeadlessBackend backend(Script("a{wait 1}{exit}b"));
  std::string typed;
  const int status = RunOn(backend, [&] {
    for (;;) {
      typed += ReadKey();
      WaitCounts(10000);
    }
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(typed, "a");
  EXPECT_EQ(backend.NowMicros(), 1000000);
}

TEST(HeadlessTest, TheClockStartsAtTenOClockUnlessTheScriptSeedsIt) {
  {
    HeadlessBackend backend;
    RunOn(backend, [] { EXPECT_DOUBLE_EQ(Timer(), 36000.0); });
  }
  {
    HeadlessBackend backend(Script("{seed 45296.25}"));
    RunOn(backend, [] { EXPECT_DOUBLE_EQ(Timer(), 45296.25); });
  }
}

TEST(HeadlessTest, WithoutAWavFileNoSoundIsRendered) {
  HeadlessBackend backend;
  EXPECT_EQ(backend.SampleRate(), 0);
}

uint32_t Le32(const std::vector<char>& b, size_t at) {
  return static_cast<uint32_t>(static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8 |
                               static_cast<uint8_t>(b[at + 2]) << 16 |
                               static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24);
}

TEST(HeadlessTest, MusicIsCapturedIntoAWavFileOfTheRunsLength) {
  const fsys::path wav = TestDir() / "music.wav";
  RunOptions options = Script("");
  options.wav_path = wav.string();
  {
    HeadlessBackend backend(std::move(options));
    EXPECT_EQ(backend.SampleRate(), 44100);
    RunOn(backend, [] {
      Play("T120 L4 C D");  // two quarter notes at 120: one second in the foreground
      Sleep(0.5);
    });
    EXPECT_TRUE(backend.CloseWav());
  }
  std::ifstream in(wav, std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
  ASSERT_GE(bytes.size(), 44u);
  EXPECT_EQ(std::string(bytes.data(), 4), "RIFF");
  EXPECT_EQ(std::string(bytes.data() + 8, 8), "WAVEfmt ");
  EXPECT_EQ(Le32(bytes, 24), 44100u);
  const uint32_t data = Le32(bytes, 40);
  EXPECT_EQ(Le32(bytes, 4), data + 36);
  EXPECT_EQ(bytes.size(), data + 44u);
  // 1.5 s of sound, the tones not silent.
  EXPECT_NEAR(data / 2.0, 1.5 * 44100, 200);
  int loud = 0;
  for (size_t i = 44; i + 1 < bytes.size() && i < 44 + 2 * 44100; i += 2) {
    const auto s = static_cast<int16_t>(static_cast<uint8_t>(bytes[i]) |
                                        static_cast<uint8_t>(bytes[i + 1]) << 8);
    if (s > 1000 || s < -1000) ++loud;
  }
  EXPECT_GT(loud, 44100 / 2);
}

TEST(WavWriterTest, FailsCleanlyWhereNoFileCanBeMade) {
  WavWriter wav;
  EXPECT_FALSE(wav.Open("/nonexistent-dir/x.wav", 44100));
  EXPECT_FALSE(wav.is_open());
  const int16_t s[2] = {1, 2};
  EXPECT_FALSE(wav.Write(s, 2));
  RunOptions options;
  options.wav_path = "/nonexistent-dir/x.wav";
  EXPECT_THROW(HeadlessBackend{std::move(options)}, std::runtime_error);
}

TEST(HeadlessTest, AShotThatCannotBeWrittenIsCountedAndTheRunGoesOn) {
  HeadlessBackend backend(Script("{shot /nonexistent-dir/a.png}x"));
  std::string key;
  RunOn(backend, [&] { key = WaitKey(); });
  EXPECT_EQ(key, "x");
  EXPECT_EQ(backend.output_failures(), 1);
}

// The clock of a headless run moves only in waits, so its time limit never comes for a
// loop that never waits: the stall watch stops it after its time of real time.
RunOptions Watched(double stall_seconds) {
  RunOptions options = Script("");
  options.stall_seconds = stall_seconds;
  options.title = "fstest";
  return options;
}

TEST(StallTest, ALoopThatNeverWaitsIsStoppedWithAMessage) {
  HeadlessBackend backend(Watched(0.2));
  Machine machine(backend);
  try {
    for (;;) SetPixel(1, 1, 2);
  } catch (const ProgramExit& e) {
    EXPECT_EQ(e.status, StallWatch::kStatus);
    EXPECT_NE(e.message.find("did not wait for .2 seconds of real time"), std::string::npos)
        << e.message;
  }
}

TEST(StallTest, AProgramThatWaitsIsNeverStopped) {
  HeadlessBackend backend(Watched(0.2));
  const auto start = std::chrono::steady_clock::now();
  const int status = RunOn(backend, [&] {
    while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(700)) {
      SetPixel(1, 1, 2);
      WaitCounts(1);
    }
  });
  EXPECT_EQ(status, -1);
}

// A loop that calls nothing of the kit never reaches a statement that could stop it.
TEST(StallDeathTest, ALoopThatCallsNothingOfTheKitEndsTheProgram) {
  EXPECT_EXIT(
      {
        HeadlessBackend backend(Watched(0.2));
        Machine machine(backend);
        volatile bool forever = true;
        while (forever) {
        }
      },
      ::testing::ExitedWithCode(StallWatch::kStatus), "fstest: the program did not wait");
}

}  // namespace
}  // namespace fs::platform
