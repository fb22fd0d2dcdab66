// Whole frames: one frame of Alien Invaders as the game makes it, the game itself played
// headless by a key script, and the 90-sprite frame that bench/pygame_frame.py makes
// with pygame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "library/routines.h"
#include "library/shared_state.h"
#include "library/startup.h"
#include "platform/errors.h"
#include "platform/headless/headless_backend.h"
#include "platform/machine.h"
#include "platform/screen.h"
#include "platform/text.h"
#include "platform/timer.h"

// Heap blocks taken, counted by the replaced operator new: the frames of a game should
// take none.
long heap_blocks = 0;

// GCC takes the free() of the replaced deletes for a mismatch with new; here it is not.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  ++heap_blocks;
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

// The same benchmark builds against a tree from before WatchFrames, for a run side by
// side with it (bench/compare_frames.sh): there a frame hook of the game's own did its
// work.
#if __has_include("kit/frame_hook.h")
#include "demo/alien_invaders.h"
#include "demo/games.h"
#include "kit/frame_hook.h"
namespace fs {
inline void WatchInvaders(std::function<void()> watcher) {
  if (!watcher) return kit::SetFrameHook<demo::AlienInvadersState>(nullptr);
  kit::SetFrameHook<demo::AlienInvadersState>(
      [watcher = std::move(watcher)](demo::AlienInvadersState&) { watcher(); });
}
inline void PlayAlienInvaders() { demo::AlienInvaders(); }
}  // namespace fs
#else
#include "demo/games.h"
namespace fs {
inline void WatchInvaders(std::function<void()> watcher) {
  library::WatchFrames(std::move(watcher));
}
inline void PlayAlienInvaders() { ::AlienInvaders(); }
}  // namespace fs
#endif

namespace fs::library {
namespace {

// A started library on a headless machine that never runs out of virtual time, with
// music on as fsdemo has it.
class Session {
 public:
  explicit Session(std::vector<platform::KeyScriptItem> script = {})
      : backend_(Options(std::move(script))), machine_(backend_) {
    StartUp();
    MusicSwitch = "Y";
    SlowdownFactor = 0;
  }
  platform::Machine& machine() { return machine_; }

 private:
  static platform::RunOptions Options(std::vector<platform::KeyScriptItem> script) {
    platform::RunOptions options;
    options.script = std::move(script);
    options.seconds = 1e9;
    options.stall_seconds = 0;  // no watch thread beside the measured one
    return options;
  }
  platform::HeadlessBackend backend_;
  platform::Machine machine_;
};

// --- one frame of Alien Invaders ----------------------------------------------------

constexpr int kCannon = 1;
constexpr int kBomb = 4;
constexpr int kFirstAlien = 10;
constexpr int kLastAlien = 39;
constexpr int kFirstMissile = 40;
constexpr int kLastMissile = 44;

// The game's level 1 and its frame, call for call. What would end the level (a landing,
// the cannon hit, all aliens gone) is counted instead, so that every frame is like the
// last: the aliens wrap at the bottom, the cannon stands between two columns of aliens
// and fires every tenth frame, and the aliens keep dropping bombs at it.
class InvadersLevel {
 public:
  InvadersLevel() {
    ScreenMode = 1;
    LeftLimit = 0;
    TopLimit = 0;
    RightLimit = 303;
    BottomLimit = 187;
    platform::ClearScreen();
    COLOUR("0", "background", 55, 40, 30);
    DefineCharacters();
    DELETE(1, 90);
    platform::ClearScreen();
    MUSIC("C", "L64", "T255", "O1", "ABAB");
    CREATE(kCannon, 1, 160, 174, 0, 5, 90, "S", "S", "");
    int16_t sprite = kFirstAlien;
    for (int row = 10; row <= 50; row += 20) {
      for (int col = 30; col <= 300; col += 30) {
        CREATE(sprite, 2, col, row, 9, 5, 180, "W", "W", "");
        ++sprite;
      }
    }
    CONTROL(kCannon, "Y", "N", 5, "Up", 0, 0, 0, 0, "Down", 0, 0, 0, 0, "Left-arrow", 75, 1, 0, 3,
            "Right arrow", 77, 1, 0, 3);
    COLOUR("E", "ground", 0, 3, 18);
    TRACK("ROW", 187, 1, 320, 3, "E");
  }

  void Frame() {
    MOVE();
    MUSIC("C", "L54", "T255", "O4", "GAGAGA");
    ShowStatus();
    if (++frame_ % 10 == 0) Fire();
    MissileHits();
    Landing();
    int16_t count = 0;
    ACTIVE(kFirstAlien, kLastAlien, count);
    ends_ += count == 0;
    DropBomb();
    int16_t hit = 0;
    CHECKHIT(kCannon, kBomb, 0, 8, hit);
    ends_ += hit != 0;
  }

  long ends() const { return ends_; }

 private:
  static void DefineCharacters() {
    auto& cannon = CharPicture[1];
    cannon[5] = cannon[6] = "       7        ";
    cannon[7] = "      373       ";
    cannon[8] = cannon[10] = " 11111111111111 ";
    cannon[9] = "111 1 1 1 1 1 11";
    cannon[11] = "  6 6      6 6  ";
    cannon[12] = "   6        6   ";
    auto& alien = CharPicture[2];
    alien[1] = "       7        ";
    alien[2] = "      747       ";
    alien[3] = "    7744477     ";
    alien[4] = "   774444477    ";
    alien[5] = "  77444444477   ";
    alien[6] = " 7777777777777  ";
    alien[7] = alien[8] = "848484848484848 ";
    alien[9] = " 4 4 4 4 4 4 4  ";
    auto& missile = CharPicture[3];
    for (int row = 1; row <= 5; ++row) missile[row] = "       F        ";
    missile[6] = "      F4F       ";
    missile[7] = "       4        ";
    auto& bomb = CharPicture[4];
    bomb[3] = "        4       ";
    bomb[4] = "     4  4  4    ";
    bomb[5] = "       444      ";
    bomb[6] = "      44444     ";
    bomb[7] = "        4       ";
    bomb[8] = "      4   4     ";
    auto& hit_alien = CharPicture[5];
    hit_alien = alien;
    for (int row = 1; row <= 6; ++row) {
      for (char& c : hit_alien[row]) c = c == '7' ? '5' : c;
    }
    DEFINECHAR();
  }

  void ShowStatus() const {
    platform::Locate(1, 1);
    platform::Print("Level");
    platform::Print(level_);
    platform::Print("Score");
    platform::Print(score_);
    platform::Print("Missiles left");
    platform::Print(missiles_left_, true);
  }

  void Fire() {
    MUSIC("S", "L64", "T255", "O1", "ABCDEFG>ABCDEFG>ABCDEFG");
    SHOOT(next_missile_, 3, kCannon, 0, 40, 9, "D", "D");
    if (++next_missile_ > kLastMissile) next_missile_ = kFirstMissile;
  }

  void MissileHits() {
    for (int m = kFirstMissile; m <= kLastMissile; ++m) {
      int16_t count = 0;
      ACTIVE(m, 0, count);
      if (count != 1) continue;
      int16_t hit = 0;
      CHECKHIT(m, kFirstAlien, kLastAlien, 8, hit);
      if (hit == 0) continue;
      int16_t col = 0, row = 0, speed = 0, direction = 0, char_no = 0, pixelspermove = 0;
      std::string edge;
      INFO(hit, col, row, speed, direction, char_no, edge, pixelspermove);
      DELETE(m, 0);
      ++ends_;
    }
  }

  void Landing() {
    for (int alien = kFirstAlien; alien <= kLastAlien; ++alien) {
      int16_t col = 0, row = 0, speed = 0, direction = 0, char_no = 0, pixelspermove = 0;
      std::string edge;
      INFO(alien, col, row, speed, direction, char_no, edge, pixelspermove);
      if (row >= 180) {
        ++ends_;
        return;
      }
    }
  }

  void DropBomb() const {
    int16_t count = 0;
    ACTIVE(kBomb, 0, count);
    if (count != 0) return;
    int16_t alien = 0;
    RANDOM(kFirstAlien, kLastAlien, alien);
    ACTIVE(alien, 0, count);
    if (count == 0) return;
    SHOOT(kBomb, 4, alien, kCannon, 38, 14, "D", "D");
  }

  int16_t level_ = 1;
  int16_t score_ = 0;
  int16_t missiles_left_ = 150;
  int16_t next_missile_ = kFirstMissile;
  long frame_ = 0;
  long ends_ = 0;
};

void BM_AlienInvadersFrame(benchmark::State& state) {
  Session session;
  InvadersLevel level;
  for (int f = 0; f < 1000; ++f) level.Frame();  // missiles and a bomb in flight
  for (auto _ : state) level.Frame();
  benchmark::DoNotOptimize(level.ends());
}
BENCHMARK(BM_AlienInvadersFrame);

// --- the game itself, headless --------------------------------------------------------

// A player who presses a key every twentieth of a second: sweeps the cannon right and
// left, 1.5 seconds each way (which dodges most bombs), fires every third key and answers
// Y now and then, for the next game after a loss.
std::vector<platform::KeyScriptItem> PlayerKeys(double seconds) {
  using Item = platform::KeyScriptItem;
  constexpr uint16_t kLeft = platform::KeySink::kExtended + 75;
  constexpr uint16_t kRight = platform::KeySink::kExtended + 77;
  std::vector<Item> script;
  for (int k = 0; k < seconds * 20; ++k) {
    const int at = k % 60;
    const uint16_t key = at % 10 == 9 ? 'Y' : at % 3 == 2 ? ' ' : at < 30 ? kRight : kLeft;
    Item wait;
    wait.kind = Item::Kind::kWait;
    wait.micros = 50000;
    script.push_back(wait);
    Item press;
    press.key = key;
    script.push_back(press);
  }
  return script;
}

// Whole runs of 20,000 frames (333 seconds of the game's clock; the player loses some 45
// games in them) from the title screen on: frames per second of wall time, level starts
// and lost games included.
// The median time from one frame to the next is given too: a frame of the game's own
// code, without what a level start or a lost game adds. And the heap blocks taken a run
// from the end of the first frame to the end of the last.
void BM_AlienInvadersHeadless(benchmark::State& state) {
  constexpr int kFrames = 20000;
  const std::vector<platform::KeyScriptItem> keys = PlayerKeys(400);
  std::vector<int64_t> frame_ns(kFrames);
  std::vector<int64_t> medians;
  long frames = 0;
  long frame_blocks = 0;
  for (auto _ : state) {
    Session session(keys);
    int frame = 0;
    long blocks_at_first = 0, blocks_at_last = 0;
    auto last = std::chrono::steady_clock::now();
    WatchInvaders([&] {
      const auto now = std::chrono::steady_clock::now();
      frame_ns[static_cast<size_t>(frame)] =
          std::chrono::duration_cast<std::chrono::nanoseconds>(now - last).count();
      last = now;
      if (frame == 0) blocks_at_first = heap_blocks;
      blocks_at_last = heap_blocks;
      if (++frame == kFrames) throw platform::ProgramExit{0};
    });
    session.machine().PushKey(' ');  // past the title screen
    try {
      PlayAlienInvaders();
    } catch (const platform::ProgramExit&) {
    }
    frames += frame;
    frame_blocks += blocks_at_last - blocks_at_first;
    std::nth_element(frame_ns.begin(), frame_ns.begin() + frame / 2, frame_ns.begin() + frame);
    medians.push_back(frame_ns[static_cast<size_t>(frame / 2)]);
  }
  WatchInvaders(nullptr);
  state.counters["frames_per_second"] =
      benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
  std::sort(medians.begin(), medians.end());
  state.counters["median_frame_ns"] = static_cast<double>(medians[medians.size() / 2]);
  state.counters["frame_heap_blocks"] =
      static_cast<double>(frame_blocks) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_AlienInvadersHeadless)->UseRealTime()->Unit(benchmark::kMillisecond);

// --- the 90-sprite frame ------------------------------------------------------------

constexpr int kSprites = 90;

// 90 sprites at Speed 40, 2 pixels a step in eight directions, wrapping at every edge
// (the MOVE benchmark's), and the checks of an Alien Invaders frame on them: the status
// line, INFO of 30 sprites, five "missiles" against those 30, a count, a hit test.
class NinetySprites {
 public:
  NinetySprites() {
    platform::SetFramePacing(false);
    ScreenMode = 1;
    for (int c = 1; c <= 3; ++c) {
      for (int r = 1; r <= 12; ++r) CharPicture[c][r] = std::string(16, static_cast<char>('A' + c));
    }
    DEFINECHAR();
    for (int s = 1; s <= kSprites; ++s) {
      const int col = (s % 10) * 280 / 10;
      const int row = (s / 10) * 160 / 10;
      CREATE(s, 1 + s % 3, col, row, 40, 2, 45 * (s % 8), "W", "W", "");
    }
  }

  void Frame() {
    MOVE();
    platform::Locate(1, 1);
    platform::Print("Level");
    platform::Print(1);
    platform::Print("Score");
    platform::Print(score_);
    platform::Print("Missiles left");
    platform::Print(150, true);
    for (int s = kFirstAlien; s <= kLastAlien; ++s) {
      int16_t col = 0, row = 0, speed = 0, direction = 0, char_no = 0, pixelspermove = 0;
      std::string edge;
      INFO(s, col, row, speed, direction, char_no, edge, pixelspermove);
      low_ += row >= 180;
    }
    for (int m = kFirstMissile; m <= kLastMissile; ++m) {
      int16_t count = 0;
      ACTIVE(m, 0, count);
      if (count != 1) continue;
      int16_t hit = 0;
      CHECKHIT(m, kFirstAlien, kLastAlien, 8, hit);
      score_ = static_cast<int16_t>((score_ + (hit != 0 ? 10 : 0)) % 10000);
    }
    int16_t count = 0;
    ACTIVE(kFirstAlien, kLastAlien, count);
    int16_t hit = 0;
    CHECKHIT(kCannon, kBomb, 0, 8, hit);
    low_ += count + hit;
  }

  long low() const { return low_; }

 private:
  int16_t score_ = 0;
  long low_ = 0;
};

void BM_NinetySpriteFrame(benchmark::State& state) {
  Session session;
  NinetySprites scene;
  for (auto _ : state) scene.Frame();
  benchmark::DoNotOptimize(scene.low());
}
BENCHMARK(BM_NinetySpriteFrame);

}  // namespace
}  // namespace fs::library

BENCHMARK_MAIN();
