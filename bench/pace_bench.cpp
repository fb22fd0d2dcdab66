// The pace of two games played headless, on the program's clock: Alien Invaders with the
// space bar and Tank Attack with a drive key pressed in every frame, each shot or key
// queueing its music, against the same games and keys with the music switched off. The
// routine calls are the same, so the same work; music must never stretch a frame, so
// both must give the same time per frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <string>

#include "demo/games.h"
#include "library/routines.h"
#include "library/shared_state.h"
#include "library/startup.h"
#include "platform/backend.h"
#include "platform/errors.h"
#include "platform/headless/headless_backend.h"
#include "platform/machine.h"

namespace fs::demo {
namespace {

constexpr int kFrames = 600;  // ten seconds at factor 0
struct Stop {};

// One game on a fresh headless machine, past its title screen, timed over kFrames frames.
class TimedRun {
 public:
  explicit TimedRun(bool music) {
    library::StartUp();
    library::MusicSwitch = music ? "Y" : "N";
    machine_.PushKey(' ');
  }
  // Called by the frame watcher: presses `key` (0: none) when the buffer is empty.
  void Frame(uint16_t key) {
    ++frames_;
    if (frames_ == 1) first_ = machine_.Now();
    if (frames_ == kFrames + 1) {
      last_ = machine_.Now();
      throw Stop{};
    }
    if (key != 0 && !machine_.HasKey()) machine_.PushKey(key);
  }
  int frames() const { return frames_; }
  // The program's milliseconds per frame; NaN when the game ended too soon.
  double MillisPerFrame(const std::function<void()>& game) {
    try {
      game();
    } catch (const Stop&) {
    } catch (const platform::ProgramExit&) {
    }
    if (frames_ <= kFrames) return NAN;
    return static_cast<double>(last_ - first_) / 1000.0 / kFrames;
  }

 private:
  platform::HeadlessBackend backend_;
  platform::Machine machine_{backend_};
  int frames_ = 0;
  int64_t first_ = 0;
  int64_t last_ = 0;
};

std::map<std::string, double> figures;

void Report(benchmark::State& state, const char* game, double millis) {
  state.counters["program_ms_per_frame"] = millis;
  figures[std::string(game) + (state.range(0) != 0 ? "/1" : "/0")] = millis;
}

void BM_AlienInvaders(benchmark::State& state) {
  double millis = 0;
  for (auto _ : state) {
    TimedRun run(state.range(0) != 0);
    // Each level ends before its missiles run out, so that the space bar fires in every
    // frame: level k has (7 - k) * 15 + 60 missiles and lasts 155 - 15 * k frames.
    int level = 1, level_frames = 0;
    library::WatchFrames([&] {
      library::DELETE(4, 0);  // no bombs: the cannon lives
      if (++level_frames == 155 - 15 * level) {
        library::DELETE(10, 39);  // level cleared: Y for the next
        ++level;
        level_frames = 0;
        run.Frame('Y');
      } else {
        run.Frame(' ');
      }
    });
    millis = run.MillisPerFrame(AlienInvaders);
    library::WatchFrames(nullptr);
  }
  Report(state, "AlienInvaders", millis);
}
BENCHMARK(BM_AlienInvaders)->ArgName("music")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_TankAttack(benchmark::State& state) {
  double millis = 0;
  for (auto _ : state) {
    TimedRun run(state.range(0) != 0);
    library::WatchFrames([&] {
      if (run.frames() == 0) library::DELETE(11, 84);  // no scenery to drive into
      // Tank 1 right and left in turn; every key plays the engine.
      run.Frame(run.frames() % 2 != 0 ? 'a' : 'd');
    });
    millis = run.MillisPerFrame(TankAttack);
    library::WatchFrames(nullptr);
  }
  Report(state, "TankAttack", millis);
}
BENCHMARK(BM_TankAttack)->ArgName("music")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace fs::demo

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // The exit status says whether every game measured kept its pace, for ./test.
  int status = 0;
  for (const char* game : {"AlienInvaders", "TankAttack"}) {
    const auto none = fs::demo::figures.find(std::string(game) + "/0");
    const auto keys = fs::demo::figures.find(std::string(game) + "/1");
    if (none == fs::demo::figures.end() || keys == fs::demo::figures.end()) continue;
    const double ratio = keys->second / none->second;
    const bool kept = std::fabs(ratio - 1) <= 0.01;
    std::printf(
        "%s, a key every frame: %.3f ms a frame with music, %.3f ms without: %+.2f %% (%s)\n", game,
        keys->second, none->second, (ratio - 1) * 100, kept ? "within 1 %" : "NOT within 1 %");
    if (!kept) status = 1;
  }
  return status;
}
