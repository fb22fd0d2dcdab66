// From MUSIC to the first sample reaching the sound device, when nothing is playing.
//
// The window backend plays into SDL's disk driver, which writes each buffer to its file
// with fwrite the moment the device takes it; this program's own fwrite notes when the first
// buffer with sound in it arrives, then hands the buffer on to the C library. Each tune
// starts after a silence long enough for the device to have run out.
//
// SDL_VIDEODRIVER (default dummy) and SDL_DISKAUDIOFILE (default /dev/null) choose where it
// runs; the sound driver is always SDL's disk driver.
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "library/routines.h"
#include "library/startup.h"
#include "platform/machine.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/timer.h"

namespace {

using Clock = std::chrono::steady_clock;
std::atomic<bool> armed{false};
std::atomic<int64_t> sound_at{0};  // Clock nanoseconds of the first buffer with sound

int64_t Nanos() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
      .count();
}

}  // namespace

// Replaces the C library's fwrite for the whole program, SDL's disk driver included.
extern "C" size_t fwrite(const void* data, size_t size, size_t count, FILE* file) {
  using Fwrite = size_t (*)(const void*, size_t, size_t, FILE*);
  static const auto real = reinterpret_cast<Fwrite>(dlsym(RTLD_NEXT, "fwrite"));
  if (armed.load() && file != stdout && file != stderr) {
    const auto* samples = static_cast<const int16_t*>(data);
    if (std::any_of(samples, samples + size * count / 2, [](int16_t s) { return s != 0; })) {
      sound_at.store(Nanos());
      armed.store(false);
    }
  }
  return real(data, size, count, file);
}

namespace fs::library {
namespace {

void BM_MusicToDevice(benchmark::State& state) {
  platform::RunOptions options;
  options.title = "sdl_audio_bench";
  platform::SdlBackend backend(std::move(options));
  if (!backend.has_audio()) {
    state.SkipWithError("no sound device");
    return;
  }
  platform::Machine machine(backend);
  StartUp();
  std::mt19937 random(16);
  std::uniform_real_distribution<double> silence(0.15, 0.35);
  double longest = 0;
  for (auto _ : state) {
    platform::Sleep(silence(random));  // the last tune has ended and the device has run dry
    sound_at.store(0);
    armed.store(true);
    const int64_t start = Nanos();
    MUSIC("S", "L64", "T255", "O3", "CDEC");
    while (sound_at.load() == 0 && Nanos() - start < 2000000000) platform::Sleep(0.001);
    if (sound_at.load() == 0) {
      state.SkipWithError("the tune never reached the device");
      return;
    }
    const double seconds = static_cast<double>(sound_at.load() - start) / 1e9;
    longest = std::max(longest, seconds);
    state.SetIterationTime(seconds);
  }
  state.counters["longest_ms"] = longest * 1000;
}
BENCHMARK(BM_MusicToDevice)->UseManualTime()->Iterations(40)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace fs::library

int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", "/dev/null", 0);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
