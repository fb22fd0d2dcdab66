// MOVE with 90 sprites that all step every frame, against the fastest plain loop that XORs
// the same blocks with no library logic, at MOVE's own places and on a grid; and heap
// allocations per call of the per-frame routines.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "library/routines.h"
#include "library/shared_state.h"
#include "library/startup.h"
#include "library/tables.h"
#include "platform/headless/headless_backend.h"
#include "platform/machine.h"
#include "platform/screen.h"
#include "platform/timer.h"

// Every heap allocation of the program passes here.
namespace {
long allocations = 0;
}  // namespace

// GCC takes the free() of the replaced deletes for a mismatch with new; here it is not.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  ++allocations;
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace fs::library {
namespace {

constexpr int kSprites = 90;

// screen mode 1 or 2 -> picture size
int PictureWidth(int screen_mode) { return screen_mode == 2 ? 32 : 16; }
int PictureHeight(int screen_mode) { return screen_mode == 2 ? 30 : 12; }

// A started library on a headless machine, with frame pacing off.
class Bench {
 public:
  explicit Bench(int screen_mode) : backend_(Options()), machine_(backend_) {
    StartUp();
    platform::SetFramePacing(false);
    SlowdownFactor = 0;
    ScreenMode = static_cast<int16_t>(screen_mode);
    const std::string row(static_cast<size_t>(PictureWidth(screen_mode)), 'C');
    for (int c = 1; c <= 3; ++c) {
      for (int r = 1; r <= PictureHeight(screen_mode); ++r) {
        CharPicture[c][r] = std::string(row.size(), static_cast<char>('A' + c));
      }
    }
    DEFINECHAR();
  }

  // 90 sprites at Speed 40 on a grid, wrapping at every edge, in eight directions.
  void CreateMovers(int pixels) {
    const int width = ScreenMode == 2 ? 640 : 320;
    const int height = ScreenMode == 2 ? 480 : 200;
    for (int s = 1; s <= kSprites; ++s) {
      const int col = (s % 10) * (width - 40) / 10;
      const int row = (s / 10) * (height - 40) / 10;
      CREATE(s, 1 + s % 3, col, row, 40, pixels, 45 * (s % 8), "W", "W", "");
    }
  }

  platform::Machine& machine() { return machine_; }

 private:
  static platform::RunOptions Options() {
    platform::RunOptions options;
    options.seconds = 1e9;  // a benchmark never runs out of virtual time
    return options;
  }
  platform::HeadlessBackend backend_;
  platform::Machine machine_;
};

// Allocations since `before` per routine call, with `calls` calls an iteration.
void SetAllocationCounter(benchmark::State& state, long before, int calls = 1) {
  state.counters["allocs_per_call"] =
      benchmark::Counter(static_cast<double>(allocations - before) /
                         (static_cast<double>(calls) * static_cast<double>(state.iterations())));
}

// On a machine shared with other work the least disturbed repetition is the fastest.
double Fastest(const std::vector<double>& times) {
  return times.empty() ? 0 : *std::min_element(times.begin(), times.end());
}

void BM_Move(benchmark::State& state) {
  Bench bench(static_cast<int>(state.range(0)));
  bench.CreateMovers(2);
  const long before = allocations;
  for (auto _ : state) MOVE();
  SetAllocationCounter(state, before);
}
BENCHMARK(BM_Move)->Arg(1)->Arg(2)->ComputeStatistics("min", Fastest);

// The plain loops: a block combined by exclusive-or into a screen array, with nothing
// else. Block width, height and screen width are constants, so the compiler makes each
// block straight-line vector code. Of the plain forms any can be the fastest: with
// __restrict the compiler may reorder the whole block, without it each row is combined in
// order, and either with its rows written out in line or as a loop; a run takes the
// fastest.
template <int ScreenWidth, int W, int H, bool Restrict, bool Unroll>
inline void PlainPut(uint8_t* screen, int x, int y, const uint8_t* source) {
  uint8_t* target = screen + y * ScreenWidth + x;
  if constexpr (Restrict && Unroll) {
    const uint8_t* __restrict from = source;
    uint8_t* __restrict to = target;
#pragma GCC unroll 32
    for (int r = 0; r < H; ++r) {
      for (int c = 0; c < W; ++c) to[c] ^= from[c];
      from += W;
      to += ScreenWidth;
    }
  } else if constexpr (Restrict) {
    const uint8_t* __restrict from = source;
    uint8_t* __restrict to = target;
    for (int r = 0; r < H; ++r) {
      for (int c = 0; c < W; ++c) to[c] ^= from[c];
      from += W;
      to += ScreenWidth;
    }
  } else if constexpr (Unroll) {
#pragma GCC unroll 32
    for (int r = 0; r < H; ++r) {
      for (int c = 0; c < W; ++c) target[c] ^= source[c];
      source += W;
      target += ScreenWidth;
    }
  } else {
    for (int r = 0; r < H; ++r) {
      for (int c = 0; c < W; ++c) target[c] ^= source[c];
      source += W;
      target += ScreenWidth;
    }
  }
}

// On a grid: 90 blocks erased, then 90 drawn one step further along their lane. The
// blocks lie in bands across the screen, a few cache lines for many blocks.
template <int ScreenWidth, int ScreenHeight, int W, int H, bool Restrict, bool Unroll>
void ReferenceOnGrid(benchmark::State& state) {
  std::vector<uint8_t> screen(static_cast<size_t>(ScreenWidth * ScreenHeight));
  std::vector<uint8_t> image(static_cast<size_t>(W * H), 12);
  std::array<int, kSprites> cols{}, rows{};
  for (int s = 0; s < kSprites; ++s) {
    cols[static_cast<size_t>(s)] = (s % 10) * (ScreenWidth - 40) / 10;
    rows[static_cast<size_t>(s)] = (s / 10) * (ScreenHeight - 40) / 10;
  }
  auto put = [&](int x, int y) {
    PlainPut<ScreenWidth, W, H, Restrict, Unroll>(screen.data(), x, y, image.data());
  };
  for (auto _ : state) {
    for (int s = 0; s < kSprites; ++s)
      put(cols[static_cast<size_t>(s)], rows[static_cast<size_t>(s)]);
    for (int s = 0; s < kSprites; ++s) {
      int& col = cols[static_cast<size_t>(s)];
      col = col + 2 > ScreenWidth - W ? 0 : col + 2;
      put(col, rows[static_cast<size_t>(s)]);
    }
    benchmark::DoNotOptimize(screen.data());
    benchmark::ClobberMemory();
  }
}

// At the very places MOVE puts its blocks: the places of 1,000 frames of BM_Move, taken
// from the sprite table, erased and drawn again in turn, each sprite with its own
// character's block. MOVE's sprites go in eight directions and soon lie all over the
// screen and across one another; on the grid they keep to their bands, and the same puts
// cost less there.
template <int ScreenWidth, int ScreenHeight, int W, int H, bool Restrict, bool Unroll>
void ReferenceAtMovePlaces(benchmark::State& state) {
  constexpr int kFrames = 1000;
  using Places = std::array<std::array<int16_t, 2>, kSprites>;
  std::vector<Places> places;
  std::array<int, kSprites> char_of{};
  {
    Bench bench(ScreenWidth == 640 ? 2 : 1);
    bench.CreateMovers(2);
    for (int f = 0; f <= kFrames; ++f) {
      MOVE();
      Places& frame = places.emplace_back();
      for (int s = 1; s <= kSprites; ++s) {
        const detail::Sprite& sprite = detail::tables.Sprites[s];
        frame[static_cast<size_t>(s - 1)] = {sprite.Col, sprite.Row};
        char_of[static_cast<size_t>(s - 1)] = sprite.CharNo;
      }
    }
  }
  std::vector<uint8_t> screen(static_cast<size_t>(ScreenWidth * ScreenHeight));
  std::array<std::vector<uint8_t>, 4> images;
  for (size_t c = 0; c < images.size(); ++c) {
    images[c].assign(static_cast<size_t>(W * H), static_cast<uint8_t>(12 + c));
  }
  auto put_all = [&](const Places& at) {
    for (size_t s = 0; s < at.size(); ++s) {
      PlainPut<ScreenWidth, W, H, Restrict, Unroll>(screen.data(), at[s][0], at[s][1],
                                                    images[char_of[s] & 3].data());
    }
  };
  size_t f = 0;
  for (auto _ : state) {
    put_all(places[f]);
    put_all(places[f + 1]);
    if (++f == kFrames) f = 0;
    benchmark::DoNotOptimize(screen.data());
    benchmark::ClobberMemory();
  }
}

// Arguments: screen mode (1 or 2), form: 0 plain, 1 with __restrict, 2 and 3 the same
// with the rows written out in line.
template <template <int, int, int, int, bool, bool> class Loop, int ScreenWidth, int ScreenHeight,
          int W, int H>
void ReferenceForm(benchmark::State& state) {
  switch (state.range(1)) {
    case 0:
      return Loop<ScreenWidth, ScreenHeight, W, H, false, false>::Run(state);
    case 1:
      return Loop<ScreenWidth, ScreenHeight, W, H, true, false>::Run(state);
    case 2:
      return Loop<ScreenWidth, ScreenHeight, W, H, false, true>::Run(state);
    default:
      return Loop<ScreenWidth, ScreenHeight, W, H, true, true>::Run(state);
  }
}

template <int ScreenWidth, int ScreenHeight, int W, int H, bool Restrict, bool Unroll>
struct OnGrid {
  static void Run(benchmark::State& state) {
    ReferenceOnGrid<ScreenWidth, ScreenHeight, W, H, Restrict, Unroll>(state);
  }
};
template <int ScreenWidth, int ScreenHeight, int W, int H, bool Restrict, bool Unroll>
struct AtMovePlaces {
  static void Run(benchmark::State& state) {
    ReferenceAtMovePlaces<ScreenWidth, ScreenHeight, W, H, Restrict, Unroll>(state);
  }
};

template <template <int, int, int, int, bool, bool> class Loop>
void ReferenceInMode(benchmark::State& state) {
  if (state.range(0) == 2) {
    ReferenceForm<Loop, 640, 480, 33, 31>(state);
  } else {
    ReferenceForm<Loop, 320, 200, 17, 13>(state);
  }
}

void BM_Reference(benchmark::State& state) { ReferenceInMode<OnGrid>(state); }
BENCHMARK(BM_Reference)->ArgsProduct({{1, 2}, {0, 1, 2, 3}})->ComputeStatistics("min", Fastest);

void BM_ReferenceAtMovePlaces(benchmark::State& state) { ReferenceInMode<AtMovePlaces>(state); }
BENCHMARK(BM_ReferenceAtMovePlaces)
    ->ArgsProduct({{1, 2}, {0, 1, 2, 3}})
    ->ComputeStatistics("min", Fastest);

// The reference's puts made through the platform's PutImage: what the calls cost
// without MOVE's own work.
void BM_PutImageOnly(benchmark::State& state) {
  const int screen_mode = static_cast<int>(state.range(0));
  Bench bench(screen_mode);
  const int width = screen_mode == 2 ? 640 : 320;
  const int height = screen_mode == 2 ? 480 : 200;
  const int w = PictureWidth(screen_mode) + 1;
  const platform::ImageBlock& image = detail::tables.CharImage[1];
  std::array<int, kSprites> cols{}, rows{};
  for (int s = 0; s < kSprites; ++s) {
    cols[static_cast<size_t>(s)] = (s % 10) * (width - 40) / 10;
    rows[static_cast<size_t>(s)] = (s / 10) * (height - 40) / 10;
  }
  for (auto _ : state) {
    for (int s = 0; s < kSprites; ++s) {
      platform::PutImage(cols[static_cast<size_t>(s)], rows[static_cast<size_t>(s)], image);
    }
    for (int s = 0; s < kSprites; ++s) {
      int& col = cols[static_cast<size_t>(s)];
      col = col + 2 > width - w ? 0 : col + 2;
      platform::PutImage(col, rows[static_cast<size_t>(s)], image);
    }
  }
}
BENCHMARK(BM_PutImageOnly)->Arg(1)->Arg(2)->ComputeStatistics("min", Fastest);

// A frame of a maze game: track sprites that follow their corridors and a steered one
// that gets a key every frame.
void BM_MoveTracksAndKeys(benchmark::State& state) {
  Bench bench(1);
  for (int row = 10; row <= 170; row += 20) TRACK("ROW", row, 0, 319, 1, "A");
  for (int col = 10; col <= 290; col += 40) TRACK("COL", col, 0, 199, 1, "A");
  for (int s = 1; s < kSprites; ++s) {
    CREATE(s, 1 + s % 3, 10 + 40 * (s % 8), 10 + 20 * (s % 9), 40, 2, 90 * (s % 4), "W", "W", "A");
  }
  CREATE(kSprites, 1, 10, 10, 0, 2, 90, "S", "S", "A");
  CONTROL(kSprites, "Y", "Y", 2, "", 72, 1, 0, 2, "", 80, 2, 180, 2, "", 75, 3, 270, 2, "", 77, 1,
          90, 2);
  const uint16_t keys[] = {platform::KeySink::kExtended + 77, platform::KeySink::kExtended + 80,
                           platform::KeySink::kExtended + 75, platform::KeySink::kExtended + 72};
  int k = 0;
  const long before = allocations;
  for (auto _ : state) {
    bench.machine().PushKey(keys[k++ & 3]);
    MOVE();
  }
  SetAllocationCounter(state, before);
}
BENCHMARK(BM_MoveTracksAndKeys);

void BM_Checkhit(benchmark::State& state) {
  Bench bench(1);
  bench.CreateMovers(2);
  int16_t hit = 0;
  const long before = allocations;
  for (auto _ : state) {
    CHECKHIT(1, 0, 0, 3, hit);
    CHECKHIT(1, 10, 80, 3, hit);
    CHECKHIT(1, 2, 0, 3, hit);
    benchmark::DoNotOptimize(hit);
  }
  SetAllocationCounter(state, before, 3);
}
BENCHMARK(BM_Checkhit);

void BM_Info(benchmark::State& state) {
  Bench bench(1);
  bench.CreateMovers(2);
  MOVE();
  int16_t col = 0, row = 0, speed = 0, direction = 0, char_no = 0, pixels = 0;
  std::string edge;
  const long before = allocations;
  int s = 0;
  for (auto _ : state) {
    INFO(1 + s++ % kSprites, col, row, speed, direction, char_no, edge, pixels);
    benchmark::DoNotOptimize(col);
  }
  SetAllocationCounter(state, before);
}
BENCHMARK(BM_Info);

// Missiles fired at a target and along a steered cannon's last key.
void BM_Shoot(benchmark::State& state) {
  Bench bench(1);
  CREATE(1, 1, 150, 170, 0, 4, 0, "S", "S", "");
  CREATE(2, 2, 40, 20, 0, 4, 0, "S", "S", "");
  CONTROL(1, "Y", "Y", 4, "", 72, 1, 0, 3, "", 0, 0, 0, 0, "", 0, 0, 0, 0, "", 0, 0, 0, 0);
  std::string horiz = "D", vert = "D";
  const long before = allocations;
  for (auto _ : state) {
    int16_t c = 3;
    SHOOT(10, c, 2, 1, 40, 5, horiz, vert);
    SHOOT(11, c, 1, 0, 40, 5, horiz, vert);
  }
  SetAllocationCounter(state, before, 2);
}
BENCHMARK(BM_Shoot);

// Prints the ordinary table, then MOVE's time over the references' in each screen mode,
// from the medians and from the fastest repetitions: over the plain loop at MOVE's own
// places, and over the fastest form of the plain loop on the grid.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Aggregate) continue;
      times_[run.aggregate_name][run.run_name.str()] = run.GetAdjustedRealTime();
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    for (const char* statistic : {"median", "min"}) {
      auto& times = times_[statistic];
      for (const char* mode : {"1", "2"}) {
        const std::string move = std::string("BM_Move/") + mode;
        if (times.count(move) == 0) continue;
        const auto fastest = [&](const std::string& name) {
          double best = 0;
          for (const char* form : {"0", "1", "2", "3"}) {
            const std::string run = name + "/" + mode + "/" + form;
            if (times.count(run) != 0 && (best == 0 || times[run] < best)) best = times[run];
          }
          return best;
        };
        if (const double at_places = fastest("BM_ReferenceAtMovePlaces"); at_places > 0) {
          std::printf(
              "MOVE / plain loop at its places, screen mode %s, %s: %.2f (%.0f ns / %.0f ns)\n",
              mode, statistic, times[move] / at_places, times[move], at_places);
        }
        const double grid = fastest("BM_Reference");
        if (grid == 0) continue;
        std::printf("MOVE / plain loop on the grid, screen mode %s, %s: %.2f (%.0f ns / %.0f ns)\n",
                    mode, statistic, times[move] / grid, times[move], grid);
      }
    }
  }

 private:
  std::map<std::string, std::map<std::string, double>> times_;
};

}  // namespace
}  // namespace fs::library

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  const long before = allocations;
  {
    std::string probe(100, 'x');  // the counter must see this one
    benchmark::DoNotOptimize(probe.data());
  }
  if (allocations == before) std::fprintf(stderr, "allocation counter is not counting\n");
  fs::library::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
