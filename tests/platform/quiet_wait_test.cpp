// Waits on the headless clock pass the stops where nothing happens in one step, and waits
// with a sound device the note changes where no handler runs: a program must see every key,
// handler and time limit at the same time on the clock as when the wait stops at each.
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "platform/headless/headless_backend.h"
#include "platform/host/key_script.h"
#include "platform/host/stop_watch.h"
#include "platform/keys.h"
#include "platform/machine.h"
#include "platform/screen.h"
#include "platform/sound.h"
#include "platform/timer.h"

namespace fs::platform {
namespace {

// How the backend lets a wait go: every stop; past the quiet ones (headless); with a sound
// device (as a window), at every note change or past those where no handler runs.
enum class Stops { kEvery, kQuiet, kDeviceEvery, kDevicePassing };

// Counts the waits it is asked for.
class CountingBackend : public HeadlessBackend {
 public:
  CountingBackend(RunOptions options, Stops stops)
      : HeadlessBackend(std::move(options)), stops_(stops) {}
  int64_t QuietUntil(const KeySink& keys) override {
    return stops_ == Stops::kQuiet ? HeadlessBackend::QuietUntil(keys) : -1;
  }
  void WaitUntil(int64_t until, bool wake_on_key, KeySink& keys) override {
    ++waits;
    HeadlessBackend::WaitUntil(until, wake_on_key, keys);
  }
  int SampleRate() override { return device() ? 8000 : HeadlessBackend::SampleRate(); }
  int64_t AudioLeadMicros() override {
    return device() ? 50000 : HeadlessBackend::AudioLeadMicros();
  }
  void QueueAudio(const int16_t* samples, size_t count) override {
    if (!device()) HeadlessBackend::QueueAudio(samples, count);
  }
  bool StopsAtEveryNoteChange() override { return stops_ != Stops::kDevicePassing; }
  int waits = 0;

 private:
  bool device() const { return stops_ == Stops::kDeviceEvery || stops_ == Stops::kDevicePassing; }
  Stops stops_;
};

struct Outcome {
  std::vector<std::string> trace;  // what the program saw, each with the clock's time
  int status = -1;
  int64_t end = 0;
  int waits = 0;
  std::string clip;   // the bytes of the clip's GIF file
  std::string sound;  // the bytes of the run's WAV file, when it wrote one
};

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Paced frames with a function-key handler that reads a key, a play handler that draws, now
// and then plays nothing (it then runs at every stop) or reads a key, keys read every few
// frames (the buffer fills), sleeps and waits for a key; the first 100 frames into a clip. The
// play handler asks the run to stop (as Ctrl+C does) at its `stop_at`th run (0: never).
Outcome RunProgram(const std::string& script, double seconds, Stops stops, int stop_at = 0,
                   bool wav = false) {
  RunOptions options;
  options.script = ParseKeyScript(script);
  options.seconds = seconds;
  options.stall_seconds = 0;
  const std::string clip = ::testing::TempDir() + "quiet_wait_" + std::to_string(getpid()) + "_" +
                           std::to_string(static_cast<int>(stops)) + ".gif";
  const std::string sound = clip.substr(0, clip.size() - 4) + ".wav";
  if (wav) options.wav_path = sound;
  const StopWatch watch(
      "quiet_wait_test", [] {}, [] {});  // no stop asked yet
  Outcome run;
  {
    CountingBackend backend(std::move(options), stops);
    Machine machine(backend);
    auto at = [&](const std::string& what) {
      run.trace.push_back(std::to_string(machine.Now()) + " " + what);
    };
    try {
      int presses = 0;
      OnKey(1, [&] {
        // The third waits for a key: no play handler runs meanwhile, the music runs out.
        at("F1 read '" + (++presses == 3 ? WaitKey() : ReadKey()) + "'");
      });
      KeyEventsOn(1);
      int pieces = 0;
      OnPlay(2, [&] {
        at("play " + std::to_string(NotesWaiting()));
        SetPixel(pieces % 320, 3, 1 + pieces % 15);
        if (++pieces == stop_at) RequestStop(SIGTERM);
        if (pieces % 4 == 0) at("play read '" + ReadKey() + "'");
        if (pieces % 3 != 0) Play("L32CD");
      });
      Play("MBT200L16CDEFG");
      PlayEventsOn();
      SetPixel(1, 1, 15);  // the screen waits to be presented
      backend.session().StartClip(clip, machine.Now());
      for (int frame = 0; frame < 300; ++frame) {
        if (frame == 100) backend.session().StopClip(machine.Now());
        const bool slow = frame >= 20 && frame < 70;  // long frames in which only handlers read
        SpendFrameWork(slow ? 100000 : frame % 7 * 9000);
        PaceFrame(frame % 11 == 0 ? 25000 : 0);
        if (frame % 5 == 0 && !slow) {
          for (std::string key; !(key = ReadKey()).empty();) at("key " + key);
        }
        if (frame % 50 == 49) {
          Sleep(0.3);
          at("slept");
        }
        if (frame == 150) at("waited for " + WaitKey());
      }
    } catch (const ProgramExit& e) {
      run.status = e.status;
    }
    run.end = machine.Now();
    backend.session().CloseClips(run.end);
    run.waits = backend.waits;
  }
  run.clip = FileBytes(clip);
  std::remove(clip.c_str());
  if (wav) {
    run.sound = FileBytes(sound);
    std::remove(sound.c_str());
  }
  return run;
}

struct QuietCase {
  const char* name;
  std::string script;
  double seconds;
};

class QuietWaitTest : public ::testing::TestWithParam<QuietCase> {};

TEST_P(QuietWaitTest, EverythingHappensWhenItDidWithEveryStop) {
  const QuietCase& c = GetParam();
  const Outcome stopping = RunProgram(c.script, c.seconds, Stops::kEvery);
  const Outcome quick = RunProgram(c.script, c.seconds, Stops::kQuiet);
  EXPECT_EQ(quick.trace, stopping.trace);
  EXPECT_EQ(quick.status, stopping.status);
  EXPECT_EQ(quick.end, stopping.end);
  EXPECT_LT(quick.waits, stopping.waits) << "no stop was passed";
  EXPECT_GT(stopping.trace.size(), 30u);
  EXPECT_TRUE(quick.clip == stopping.clip) << "the clips differ";
  EXPECT_GT(stopping.clip.size(), 1000u);
}

// With a WAV file the sound is rendered at every stop, so that the file is the same however
// the wait goes: the quiet waits pass no stop there.
TEST(QuietWaitSoundTest, AWavFileIsTheSameWhetherAWaitStopsEverywhereOrNot) {
  const std::string script = "{wait 0.1}a{wait 0.37}b{wait 0.05}{F1}{wait 1.3}de";
  const Outcome stopping = RunProgram(script, 40, Stops::kEvery, 0, true);
  const Outcome quick = RunProgram(script, 40, Stops::kQuiet, 0, true);
  EXPECT_EQ(quick.trace, stopping.trace);
  EXPECT_EQ(quick.end, stopping.end);
  EXPECT_GT(stopping.sound.size(), 100000u);
  EXPECT_TRUE(quick.sound == stopping.sound) << "the WAV files differ";
}

// A stop asked for in a handler that runs in a wait ends the run where the clock stands, at
// the wait's next look at the backend, whether the wait stops at every stop or not.
TEST(QuietWaitStopTest, AStopAskedInAHandlerEndsTheRunAtTheSameTime) {
  for (const int stop_at : {5, 30}) {
    const Outcome stopping = RunProgram("{wait 0.1}a{wait 3}b", 600, Stops::kEvery, stop_at);
    const Outcome quick = RunProgram("{wait 0.1}a{wait 3}b", 600, Stops::kQuiet, stop_at);
    EXPECT_EQ(stopping.status, 128 + SIGTERM) << stop_at;
    EXPECT_EQ(quick.status, stopping.status) << stop_at;
    EXPECT_EQ(quick.end, stopping.end) << stop_at;
    EXPECT_EQ(quick.trace, stopping.trace) << stop_at;
  }
}

// With a sound device, a wait stops at the note changes where the play handler runs (the
// queue low, a note sounding) and passes the others: a tune fed two notes at a time, the
// feeder's way, is fed at the same moments, in fewer waits. Notes of no length and a
// silent note among them.
TEST(DeviceWaitTest, ThePlayHandlerRunsAtTheSameNoteChangesInFewerWaits) {
  const auto play = [](Stops stops) {
    CountingBackend backend(RunOptions{}, stops);
    Outcome run;
    {
      Machine machine(backend);
      int pieces = 0;
      const char* tune[] = {"L64CD", "L16EP64", "L64FMLG", "T255L64AB"};
      OnPlay(2, [&] {
        run.trace.push_back(std::to_string(machine.Now()) + " " + std::to_string(NotesWaiting()));
        if (++pieces < 40) Play(tune[pieces % 4]);
      });
      Play("MBT200L32CDEF");
      PlayEventsOn();
      for (int frame = 0; frame < 200; ++frame) {
        SetPixel(frame % 320, 1, 15);
        SpendFrameWork(frame % 5 * 4000);
        PaceFrame(frame % 13 == 0 ? 30000 : 0);
      }
      run.end = machine.Now();
    }
    run.waits = backend.waits;
    return run;
  };
  const Outcome every = play(Stops::kDeviceEvery);
  const Outcome passing = play(Stops::kDevicePassing);
  EXPECT_EQ(passing.trace, every.trace);
  EXPECT_EQ(passing.end, every.end);
  EXPECT_GE(every.trace.size(), 39u);
  EXPECT_LT(passing.waits, every.waits) << "no note change was passed";
}

// Headless, a function key pressed in a paced frame's wait with music playing is taken at
// the first present step after it, not where the play handler runs next or the wait ends.
TEST(QuietWaitKeyTest, AFunctionKeyInAPacedWaitIsTakenAtTheNextStep) {
  RunOptions options;
  options.script = ParseKeyScript("{wait 0.005}{F1}{wait 0.225}{F1}");
  options.seconds = 600;
  options.stall_seconds = 0;
  HeadlessBackend backend(std::move(options));
  Machine machine(backend);
  std::vector<int64_t> pressed;
  OnKey(1, [&] { pressed.push_back(machine.Now()); });
  KeyEventsOn(1);
  OnPlay(1, [] { Play("L4CD"); });
  Play("MBT120L4CDE");  // half a second a note: the handler's first run at 1 s
  PlayEventsOn();
  SetPixel(0, 0, 1);  // to be presented: a step every 16 ms
  SpendFrameWork(400000);
  PaceFrame(0);
  EXPECT_EQ(pressed, (std::vector<int64_t>{16000, 240000}));
}

std::string Many(const std::string& keys, int times) {
  std::string all;
  for (int i = 0; i < times; ++i) all += keys;
  return all;
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, QuietWaitTest,
    ::testing::Values(
        QuietCase{"keys_between_stops", "{wait 0.1}a{wait 0.37}b{wait 0.05}c{wait 1.3}de{wait 2}f",
                  600},
        // The handler of a function key runs at the stop after the key, not at the key.
        QuietCase{"function_keys", "{wait 0.23}{F1}{wait 0.011}x{F1}{wait 0.5}{F1}y{wait 3}z{F1}",
                  600},
        // Keys typed ahead fill the buffer; the rest, and F1 behind them, wait for reads.
        QuietCase{"typed_ahead", Many("abcdefghij", 4) + "{F1}q{wait 4}r", 600},
        // F1 waits its turn behind a key that a handler may read.
        QuietCase{"function_key_behind_a_key", "{wait 1}a{F1}{wait 2}b{F1}{wait 0.1}c{F1}", 600},
        // A text item waits until the keys before it were read, and the wait after it
        // counts from then.
        QuietCase{"text_behind_keys", "abc{text /dev/null}{wait 0.2}d{wait 1}e", 600},
        QuietCase{"time_limit_in_a_wait", "{wait 0.5}a{wait 1}b", 3.3337},
        QuietCase{"exit_item", "{wait 0.5}a{wait 2.7}{exit}b", 600},
        // Nothing left in the script: the wait for a key ends the run.
        QuietCase{"script_ends", "{wait 0.7}{F1}", 600}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace fs::platform
