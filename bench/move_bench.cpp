// MOVE with 90 sprites that all step every frame, against the fastest plain loop that XORs
// the same blocks with no library logic, at MOVE's own places and on a grid; and heap
// allocations per call of the per-frame routines.
#include <benchmark/benchmark.h>
#include <immintrin.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <new>
#include <string>
#include <type_traits>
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
    options.seconds = 1e9;      // a benchmark never runs out of virtual time
    options.stall_seconds = 0;  // and has no watch thread beside it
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
// block straight-line code. Any of the plain forms can be the fastest; a run takes the
// fastest:
//   0 the byte loop; 1 with __restrict (the compiler may reorder the whole block);
//   2, 3 the same with the rows written out in line;
//   4 each row as 16-byte pieces and the last byte, all loaded before any is stored;
//   5 the same in 8-byte words; 6 in SSE2 16-byte pieces; 7 in AVX2 32-byte pieces (run
//   only where the processor has AVX2); 8 in 16-byte vector types.
enum Form {
  kBytes,
  kRestrict,
  kUnrolled,
  kRestrictUnrolled,
  kPieces,
  kWords,
  kSse2,
  kAvx2,
  kVector
};
constexpr int kForms = 9;

#if defined(__GNUC__)
#define FS_AVX2 __attribute__((target("avx2")))
#else
#define FS_AVX2
#endif

template <class Piece>
inline Piece Xor(Piece a, const Piece& b) {
  if constexpr (std::is_integral_v<Piece> || !std::is_class_v<Piece>) {
    return a ^ b;
  } else {
    for (size_t i = 0; i < a.size(); ++i) a[i] ^= b[i];
    return a;
  }
}

// One row of W bytes in pieces of Piece bytes (a type that Xor combines), loaded before
// any is stored; the pieces stored with one copy (OneStore) or each on its own.
template <class Piece, int W, bool OneStore>
inline void XorRowInPieces(uint8_t* to, const uint8_t* from) {
  constexpr int kSize = static_cast<int>(sizeof(Piece));
  constexpr int kCount = W / kSize;
  constexpr int kDone = kCount * kSize;
  std::array<Piece, kCount> pieces;
  std::array<uint8_t, W - kDone> rest;
  for (int p = 0; p < kCount; ++p) {
    Piece a, b;
    std::memcpy(&a, to + p * kSize, sizeof(Piece));
    std::memcpy(&b, from + p * kSize, sizeof(Piece));
    pieces[static_cast<size_t>(p)] = Xor(a, b);
  }
  for (int i = kDone; i < W; ++i) rest[static_cast<size_t>(i - kDone)] = to[i] ^ from[i];
  if constexpr (OneStore) {
    std::memcpy(to, pieces.data(), sizeof pieces);
  } else {
    for (int p = 0; p < kCount; ++p) {
      std::memcpy(to + p * kSize, &pieces[static_cast<size_t>(p)], sizeof(Piece));
    }
  }
  std::memcpy(to + kDone, rest.data(), rest.size());
}

template <int W>
inline void XorRowSse2(uint8_t* to, const uint8_t* from) {
  constexpr int kCount = W / 16;
  __m128i pieces[kCount];
  for (int p = 0; p < kCount; ++p) {
    pieces[p] = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(to + 16 * p)),
                              _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 16 * p)));
  }
  const auto last = static_cast<uint8_t>(to[W - 1] ^ from[W - 1]);
  for (int p = 0; p < kCount; ++p) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 16 * p), pieces[p]);
  }
  to[W - 1] = last;
}

// 32 bytes and the rest as 16 and 1; a 17-byte row is the SSE2 one.
template <int W>
FS_AVX2 inline void XorRowAvx2(uint8_t* to, const uint8_t* from) {
  if constexpr (W >= 32) {
    const __m256i piece =
        _mm256_xor_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(to)),
                         _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from)));
    const auto last = static_cast<uint8_t>(to[W - 1] ^ from[W - 1]);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to), piece);
    to[W - 1] = last;
  } else {
    XorRowSse2<W>(to, from);
  }
}

using Vector16 = uint8_t __attribute__((vector_size(16)));

template <int ScreenWidth, int W, int H>
FS_AVX2 inline void PlainPutAvx2(uint8_t* screen, int x, int y, const uint8_t* source) {
  uint8_t* target = screen + y * ScreenWidth + x;
#pragma GCC unroll 16
  for (int r = 0; r < H; ++r) XorRowAvx2<W>(target + r * ScreenWidth, source + r * W);
}

template <int ScreenWidth, int W, int H, int F>
inline void PlainPut(uint8_t* screen, int x, int y, const uint8_t* source) {
  uint8_t* target = screen + y * ScreenWidth + x;
  if constexpr (F == kRestrictUnrolled) {
    const uint8_t* __restrict from = source;
    uint8_t* __restrict to = target;
#pragma GCC unroll 32
    for (int r = 0; r < H; ++r) {
      for (int c = 0; c < W; ++c) to[c] ^= from[c];
      from += W;
      to += ScreenWidth;
    }
  } else if constexpr (F == kRestrict) {
    const uint8_t* __restrict from = source;
    uint8_t* __restrict to = target;
    for (int r = 0; r < H; ++r) {
      for (int c = 0; c < W; ++c) to[c] ^= from[c];
      from += W;
      to += ScreenWidth;
    }
  } else if constexpr (F == kUnrolled) {
#pragma GCC unroll 32
    for (int r = 0; r < H; ++r) {
      for (int c = 0; c < W; ++c) target[c] ^= source[c];
      source += W;
      target += ScreenWidth;
    }
  } else if constexpr (F == kBytes) {
    for (int r = 0; r < H; ++r) {
      for (int c = 0; c < W; ++c) target[c] ^= source[c];
      source += W;
      target += ScreenWidth;
    }
  } else {
    // Rows in line for the small block only, as the kit does it.
#pragma GCC unroll 16
    for (int r = 0; r < H; ++r) {
      uint8_t* to = target + r * ScreenWidth;
      const uint8_t* from = source + r * W;
      if constexpr (F == kPieces) {
        XorRowInPieces<std::array<uint8_t, 16>, W, true>(to, from);
      } else if constexpr (F == kWords) {
        XorRowInPieces<uint64_t, W, false>(to, from);
      } else if constexpr (F == kSse2) {
        XorRowSse2<W>(to, from);
      } else {
        XorRowInPieces<Vector16, W, false>(to, from);
      }
    }
  }
}

// A block and its place.
struct Put {
  int x, y;
  const uint8_t* block;
};

// The puts of a list in order; out of line, so that each form's loop is its own.
template <int ScreenWidth, int W, int H, int F>
[[gnu::noinline]] void PutAll(uint8_t* screen, const Put* puts, int n) {
  for (int i = 0; i < n; ++i) {
    PlainPut<ScreenWidth, W, H, F>(screen, puts[i].x, puts[i].y, puts[i].block);
  }
}
template <int ScreenWidth, int W, int H>
[[gnu::noinline]] FS_AVX2 void PutAllAvx2(uint8_t* screen, const Put* puts, int n) {
  for (int i = 0; i < n; ++i) {
    PlainPutAvx2<ScreenWidth, W, H>(screen, puts[i].x, puts[i].y, puts[i].block);
  }
}
template <int ScreenWidth, int W, int H, int F>
void PutList(uint8_t* screen, const std::array<Put, kSprites>& puts) {
  if constexpr (F == kAvx2) {
    PutAllAvx2<ScreenWidth, W, H>(screen, puts.data(), kSprites);
  } else {
    PutAll<ScreenWidth, W, H, F>(screen, puts.data(), kSprites);
  }
}

// On a grid: 90 blocks erased, then 90 drawn one step further along their lane. The
// blocks lie in bands across the screen, a few cache lines for many blocks.
template <int ScreenWidth, int ScreenHeight, int W, int H, int F>
void ReferenceOnGrid(benchmark::State& state) {
  std::vector<uint8_t> screen(static_cast<size_t>(ScreenWidth * ScreenHeight));
  std::vector<uint8_t> image(static_cast<size_t>(W * H), 12);
  std::array<Put, kSprites> puts{};
  for (int s = 0; s < kSprites; ++s) {
    puts[static_cast<size_t>(s)] = {(s % 10) * (ScreenWidth - 40) / 10,
                                    (s / 10) * (ScreenHeight - 40) / 10, image.data()};
  }
  for (auto _ : state) {
    PutList<ScreenWidth, W, H, F>(screen.data(), puts);
    for (Put& put : puts) put.x = put.x + 2 > ScreenWidth - W ? 0 : put.x + 2;
    PutList<ScreenWidth, W, H, F>(screen.data(), puts);
    benchmark::DoNotOptimize(screen.data());
    benchmark::ClobberMemory();
  }
}

// At the very places MOVE puts its blocks: the places of 1,000 frames of BM_Move, taken
// from the sprite table, erased and drawn again in turn, each sprite with its own
// character's block. MOVE's sprites go in eight directions and soon lie all over the
// screen and across one another; on the grid they keep to their bands, and the same puts
// cost less there.
template <int ScreenWidth, int ScreenHeight, int W, int H, int F>
void ReferenceAtMovePlaces(benchmark::State& state) {
  constexpr int kFrames = 1000;
  std::array<std::vector<uint8_t>, 4> images;
  for (size_t c = 0; c < images.size(); ++c) {
    images[c].assign(static_cast<size_t>(W * H), static_cast<uint8_t>(12 + c));
  }
  std::vector<std::array<Put, kSprites>> frames;
  {
    Bench bench(ScreenWidth == 640 ? 2 : 1);
    bench.CreateMovers(2);
    for (int f = 0; f <= kFrames; ++f) {
      MOVE();
      std::array<Put, kSprites>& frame = frames.emplace_back();
      for (int s = 1; s <= kSprites; ++s) {
        const detail::Sprite& sprite = detail::tables.Sprites[s];
        frame[static_cast<size_t>(s - 1)] = {sprite.Col, sprite.Row,
                                             images[static_cast<size_t>(sprite.CharNo & 3)].data()};
      }
    }
  }
  std::vector<uint8_t> screen(static_cast<size_t>(ScreenWidth * ScreenHeight));
  size_t f = 0;
  for (auto _ : state) {
    PutList<ScreenWidth, W, H, F>(screen.data(), frames[f]);
    PutList<ScreenWidth, W, H, F>(screen.data(), frames[f + 1]);
    if (++f == kFrames) f = 0;
    benchmark::DoNotOptimize(screen.data());
    benchmark::ClobberMemory();
  }
}

template <int ScreenWidth, int ScreenHeight, int W, int H, int F>
struct OnGrid {
  static void Run(benchmark::State& state) {
    ReferenceOnGrid<ScreenWidth, ScreenHeight, W, H, F>(state);
  }
};
template <int ScreenWidth, int ScreenHeight, int W, int H, int F>
struct AtMovePlaces {
  static void Run(benchmark::State& state) {
    ReferenceAtMovePlaces<ScreenWidth, ScreenHeight, W, H, F>(state);
  }
};

// Arguments: screen mode (1 or 2), form (above).
template <template <int, int, int, int, int> class Loop, int ScreenWidth, int ScreenHeight, int W,
          int H, int F = 0>
void ReferenceForm(benchmark::State& state) {
  if constexpr (F < kForms) {
    if (state.range(1) != F)
      return ReferenceForm<Loop, ScreenWidth, ScreenHeight, W, H, F + 1>(state);
    if (F == kAvx2 && !__builtin_cpu_supports("avx2")) return state.SkipWithError("no AVX2");
    Loop<ScreenWidth, ScreenHeight, W, H, F>::Run(state);
  }
}

template <template <int, int, int, int, int> class Loop>
void ReferenceInMode(benchmark::State& state) {
  if (state.range(0) == 2) {
    ReferenceForm<Loop, 640, 480, 33, 31>(state);
  } else {
    ReferenceForm<Loop, 320, 200, 17, 13>(state);
  }
}

void BM_Reference(benchmark::State& state) { ReferenceInMode<OnGrid>(state); }
BENCHMARK(BM_Reference)
    ->ArgsProduct({{1, 2}, benchmark::CreateDenseRange(0, kForms - 1, 1)})
    ->ComputeStatistics("min", Fastest);

void BM_ReferenceAtMovePlaces(benchmark::State& state) { ReferenceInMode<AtMovePlaces>(state); }
BENCHMARK(BM_ReferenceAtMovePlaces)
    ->ArgsProduct({{1, 2}, benchmark::CreateDenseRange(0, kForms - 1, 1)})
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
          for (int form = 0; form < kForms; ++form) {
            const std::string run = name + "/" + mode + "/" + std::to_string(form);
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
