// The cost of a frame of Alien Invaders natively and in a web page: the game plays on a
// virtual clock with keys typed by frame number, timed in batches with the steady clock
// (performance.now() in a page). First whole frames (MOVE and the game's own steps), then
// MOVE alone, called in a batch on the sprites of the frame. Prints "frame_us=" and
// "move_us=", the medians of the batches, with the fastest batches. bench/web-figures runs
// it both ways.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "demo/games.h"
#include "kit/error_handler.h"
#include "library/routines.h"
#include "library/shared_state.h"
#include "library/startup.h"
#include "platform/backend.h"
#include "platform/errors.h"
#include "platform/machine.h"
#include "platform/screen.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kBatchFrames = 1000;
constexpr int kBatchMoves = 5000;  // MOVE alone is short: a batch long enough to time in a page
constexpr int kBatches = 60;
// The first batches are left out: a page compiles its code in a quick first way and then,
// for the code that runs often, in an optimising one, as a long game would have it.
constexpr int kWarmUpBatches = 10;

long frame = 0;

// A virtual clock; the keys of a player who fires and steers to and fro, and "Y" (play
// again) whenever the game waits for a key.
class BenchBackend : public fs::platform::Backend {
 public:
  int64_t NowMicros() override { return now_; }
  double StartSecondsSinceMidnight() override { return 36000; }
  void Present(const fs::platform::Frame&) override {}
  bool WantsPresent() override { return false; }
  void Poll(fs::platform::KeySink& keys) override {
    if (frame == keyed_) return;
    keyed_ = frame;
    constexpr uint16_t kLeft = fs::platform::KeySink::kExtended + 75;
    constexpr uint16_t kRight = fs::platform::KeySink::kExtended + 77;
    if (frame % 6 == 0) keys.PushKey(' ');
    if (frame % 3 == 1) keys.PushKey(frame % 60 < 30 ? kLeft : kRight);
  }
  void WaitUntil(int64_t until, bool wake_on_key, fs::platform::KeySink& keys) override {
    if (until < 0 && wake_on_key) {
      keys.PushKey('Y');
      now_ += 1000;
      return;
    }
    now_ = std::max(now_, until);
  }
  int SampleRate() override { return 0; }
  int64_t AudioLeadMicros() override { return 0; }
  void QueueAudio(const int16_t*, size_t) override {}

 private:
  int64_t now_ = 0;
  long keyed_ = -1;
};

// Prints the median and the fastest of the batches after the warm-up.
void Report(const char* what, std::vector<double> batches) {
  batches.erase(batches.begin(), batches.begin() + kWarmUpBatches);
  std::sort(batches.begin(), batches.end());
  std::printf("%s_us=%.3f fastest_%s_us=%.3f\n", what, batches[batches.size() / 2], what,
              batches.front());
  std::fflush(stdout);
}

double MicrosSince(Clock::time_point start) {
  return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

}  // namespace

int main() {
  BenchBackend backend;
  fs::platform::Machine machine(backend);
  fs::library::StartUp();
  fs::kit::InstallGameErrorHandler("alien_frames");
  fs::library::MusicSwitch = "Y";
  fs::library::SlowdownFactor = 0;
  std::vector<double> frames;
  std::vector<double> moves;
  Clock::time_point start = Clock::now();
  bool timing_moves = false;  // MOVE calls the watcher too
  fs::library::WatchFrames([&] {
    if (timing_moves || ++frame % kBatchFrames != 0) return;
    if (static_cast<int>(frames.size()) < kBatches) {
      // Whole frames: MOVE and the game's own steps.
      frames.push_back(MicrosSince(start) / kBatchFrames);
    } else {
      // MOVE alone, on the game's sprites as they are in this frame.
      start = Clock::now();
      timing_moves = true;
      for (int i = 0; i < kBatchMoves; ++i) fs::library::MOVE();
      timing_moves = false;
      moves.push_back(MicrosSince(start) / kBatchMoves);
      if (static_cast<int>(moves.size()) == kBatches) {
        Report("frame", frames);
        Report("move", moves);
        throw fs::platform::ProgramExit{0};
      }
    }
#ifdef __EMSCRIPTEN__
    emscripten_sleep(0);  // the page's own work, between two batches
#endif
    start = Clock::now();
  });
  try {
    for (;;) AlienInvaders();  // a game that ends starts again
  } catch (const fs::platform::ProgramExit&) {
  }
  return 0;
}
