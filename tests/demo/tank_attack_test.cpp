// Tank Attack as two players meet it: steering, fuel, the refuelling stop, oil, shells
// and the four ways a game ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "demo/games.h"
#include "library/routines.h"
#include "library/shared_state.h"
#include "library/startup.h"
#include "platform/backend.h"
#include "platform/headless/headless_backend.h"
#include "platform/host/key_script.h"
#include "platform/machine.h"
#include "platform/timer.h"
#include "tests/demo/demo_fixture.h"
#include "tests/platform/test_backend.h"

namespace fs::demo {
namespace {

namespace lib = fs::library;
using testing::ScreenRowTrimmed;

struct StopGame {};

using testing::kDown;
using testing::kLeft;
using testing::kRight;
using testing::kUp;
constexpr uint16_t kHome = platform::KeySink::kExtended + 71;
constexpr uint16_t kPageDown = platform::KeySink::kExtended + 81;
constexpr uint16_t kF1 = platform::KeySink::kExtended + 59;
constexpr uint16_t kEsc = 27;
constexpr uint16_t kSpace = ' ';

using testing::ActiveCount;
using testing::InfoOf;
using testing::SpriteInfo;

// The status lines as the frame before printed them, right after its MOVE: before that
// frame's keys cost fuel or fired.
int Fuel(int tank) { return testing::NumberAfter(tank == 1 ? 1 : 24, "FUEL-"); }
int Shells(int tank) { return testing::NumberAfter(tank == 1 ? 1 : 24, "SHELLS-"); }
// A tank whose fuel ran out stands, with a key step of 0, until its crew is back.
bool Refuelling(int tank) { return InfoOf(tank).pixelspermove == 0; }

// A stand-still scenery piece placed by the test (character 6 oil, 7 tree, 9 mountain).
void Place(int sprite_no, int char_no, int col, int row) {
  lib::CREATE(sprite_no, char_no, col, row, 0, 0, 0, "S", "S", "");
}

// The virtual clock of the tests, with the time of day the program starts at.
class ClockBackend : public platform::testing::TestBackend {
 public:
  double start_seconds = 36000;
  double StartSecondsSinceMidnight() override { return start_seconds; }
};

// Runs the game on a virtual clock. In every frame (right after MOVE) the keys queued
// with Queue reach the keyboard one a frame, as fast as MOVE reads them. Keys go to the
// machine in use, which a test may replace by one of its own.
class TankAttackTest : public testing::DemoTest {
 public:
  void SetUp() override {
    DemoTest::SetUp();
    library::WatchFrames([this] { Frame(); });
  }

  // True when the game returned to the menu; false when a test stopped it or it waited
  // for a key nobody pressed (the end-of-game screen, when no key was queued for it).
  bool Play() {
    PressKey(' ');  // past the title screen
    try {
      end = Run([] { TankAttack(); });
    } catch (const StopGame&) {
      return false;
    }
    return end.returned;
  }

  void Queue(std::initializer_list<uint16_t> keys) { typing_.insert(typing_.end(), keys); }
  void Queue(uint16_t key, int times) {
    typing_.insert(typing_.end(), static_cast<size_t>(times), key);
  }
  // Presses a key at once: it waits in the keyboard buffer.
  static void PressKey(uint16_t key) { platform::Machine::Current().PushKey(key); }
  // True once every queued key has been read and the frames that read them have ended.
  bool Idle() const {
    return typing_.empty() && !platform::Machine::Current().HasKey() && frames > last_key_frame_;
  }
  // Idle, and the status lines show what the last key did.
  bool Settled() const { return Idle() && frames > last_key_frame_ + 1; }
  static double ProgramSeconds() {
    return static_cast<double>(platform::Machine::Current().Now()) / 1e6;
  }

  // Scenery the random set-up placed: mountains, oil and trees go, the tanks stay.
  static void ClearScenery() { lib::DELETE(11, 84); }

  std::function<void()> on_frame;
  int frames = 0;  // frames since the game was chosen
  int max_frames = 3000;
  testing::RunEnd end;

 private:
  void Frame() {
    ++frames;
    if (lib::LastKeyCode != 0) last_key_frame_ = frames;
    if (on_frame) on_frame();
    if (!typing_.empty() && !platform::Machine::Current().HasKey()) {
      PressKey(typing_.front());
      typing_.pop_front();
    }
    if (frames > max_frames) throw StopGame{};  // a test that lost its way
  }

  std::deque<uint16_t> typing_;
  int last_key_frame_ = 0;
};

struct Pose {
  int col, row, char_no;
};

struct SteerCase {
  const char* name;
  std::vector<uint16_t> keys;
  Pose tank1, tank2;
};

class SteerTest : public TankAttackTest, public ::testing::WithParamInterface<SteerCase> {};

TEST_P(SteerTest, EachTankAnswersOnlyItsOwnKeys) {
  const SteerCase& c = GetParam();
  bool done = false;
  SpriteInfo t1, t2;
  on_frame = [&] {
    if (frames == 1) {
      ClearScenery();
      for (uint16_t k : c.keys) Queue({k});
    } else if (Idle()) {
      t1 = InfoOf(1);
      t2 = InfoOf(2);
      done = true;
      throw StopGame{};
    }
  };
  Play();
  ASSERT_TRUE(done);
  EXPECT_EQ(t1.col, c.tank1.col);
  EXPECT_EQ(t1.row, c.tank1.row);
  EXPECT_EQ(t1.char_no, c.tank1.char_no);
  EXPECT_EQ(t2.col, c.tank2.col);
  EXPECT_EQ(t2.row, c.tank2.row);
  EXPECT_EQ(t2.char_no, c.tank2.char_no);
}

// Tank 1 starts at column 20, row 15 (one step below the top limit), tank 2 at 280, 163.
INSTANTIATE_TEST_SUITE_P(
    WasdAndArrows, SteerTest,
    ::testing::Values(SteerCase{"s_down", {'s'}, {20, 20, 2}, {280, 163, 1}},
                      SteerCase{"d_right", {'d'}, {25, 15, 4}, {280, 163, 1}},
                      SteerCase{"a_left", {'a'}, {15, 15, 3}, {280, 163, 1}},
                      SteerCase{"s_then_w_up", {'s', 'w'}, {20, 15, 1}, {280, 163, 1}},
                      SteerCase{"capital_D", {'D'}, {25, 15, 4}, {280, 163, 1}},
                      SteerCase{"arrow_up", {kUp}, {20, 15, 1}, {280, 158, 1}},
                      SteerCase{"arrow_down", {kDown}, {20, 15, 1}, {280, 168, 2}},
                      SteerCase{"arrow_left", {kLeft}, {20, 15, 1}, {275, 163, 3}},
                      SteerCase{"arrow_right", {kRight}, {20, 15, 1}, {285, 163, 4}},
                      SteerCase{
                          "both_in_turn", {'d', kLeft, 'd', kUp}, {30, 15, 4}, {275, 158, 1}}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

struct FuelCase {
  const char* name;
  std::vector<uint16_t> keys;
  int fuel1, fuel2;
};

class FuelTest : public TankAttackTest, public ::testing::WithParamInterface<FuelCase> {};

TEST_P(FuelTest, EveryKeyInATanksRangeCostsItOne) {
  const FuelCase& c = GetParam();
  bool done = false;
  on_frame = [&] {
    if (frames == 1) {
      ClearScenery();
      for (uint16_t k : c.keys) Queue({k});
    } else if (Settled()) {
      done = true;
      throw StopGame{};
    }
  };
  Play();
  ASSERT_TRUE(done);
  // Esc fires tank 1's shells, the space bar tank 2's.
  const auto shots = [&](uint16_t fire) {
    return 20 - static_cast<int>(std::count(c.keys.begin(), c.keys.end(), fire));
  };
  EXPECT_EQ(ScreenRowTrimmed(1),
            "Tank 1: FUEL- " + std::to_string(c.fuel1) + " SHELLS- " + std::to_string(shots(kEsc)));
  EXPECT_EQ(ScreenRowTrimmed(24), "Tank 2: FUEL- " + std::to_string(c.fuel2) + " SHELLS- " +
                                      std::to_string(shots(kSpace)));
}

INSTANTIATE_TEST_SUITE_P(
    KeyCodes, FuelTest,
    ::testing::Values(
        FuelCase{"none", {}, 100, 100}, FuelCase{"wasd", {'w', 'a', 's', 'd'}, 96, 100},
        FuelCase{"w_against_the_top", {'w'}, 99, 100}, FuelCase{"q_moves_nothing", {'q'}, 99, 100},
        FuelCase{"bracket_91", {'['}, 99, 100}, FuelCase{"capital_S", {'S'}, 99, 100},
        FuelCase{"x_120_is_free", {'x'}, 100, 100}, FuelCase{"capital_Z_is_free", {'Z'}, 100, 100},
        FuelCase{"escape_and_space_fire_free", {kEsc, kSpace}, 100, 100},
        FuelCase{"arrows", {kUp, kDown, kLeft, kRight}, 100, 96},
        FuelCase{"home_71", {kHome}, 100, 99}, FuelCase{"page_down_81", {kPageDown}, 100, 99},
        FuelCase{"f1_59_is_free", {kF1}, 100, 100},
        FuelCase{"mixed", {'d', kLeft, 'q', kDown, 'x'}, 98, 98}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

// Fuel runs out after 100 keys; the tank then stands until more than 10 seconds of the
// program's clock have passed since, and drives again with a full tank.
class RefuelTest : public TankAttackTest {
 protected:
  struct Result {
    bool refuelled = false;
    int lowest_fuel = 100;
    int col_while_empty = 0;
    int col_after = 0;
    double waited = 0;           // seconds, by the clock readings of the frames' steps
    double waited_before = 0;    // the frame before the refill
    double program_seconds = 0;  // between running dry and the refill
    double empty_time = 0;       // the time of day the fuel ran out
    double full_time = 0;        // and the tank was refilled
    int fuel_when_empty = -1;
    bool other_refuelling = true;  // tank 2, when tank 1 ran dry
    bool refuelling_after = true;
  };

  // With a clock, the time of day is set to two seconds before midnight as the last
  // litre goes (nothing reads the time of day before the tank is empty).
  Result Drive(ClockBackend* clock = nullptr) {
    Result r;
    int phase = 0;
    // A frame's steps read the clock at the time its watcher sees; what they did shows
    // in the next frame.
    double empty_at = 0, now = 0, previous = 0, before_previous = 0;
    on_frame = [&] {
      before_previous = previous;
      previous = now;
      now = platform::Timer();
      if (Fuel(1) >= 0) r.lowest_fuel = std::min(r.lowest_fuel, Fuel(1));
      switch (phase) {
        case 0:
          ClearScenery();
          Queue('q', 103);  // three more than the tank holds
          phase = 1;
          break;
        case 1:  // running dry; keys still cost fuel while there is any
          if (clock != nullptr && Fuel(1) == 1 && !Refuelling(1)) {
            clock->start_seconds = 86400 - 2 - ProgramSeconds();
            now = platform::Timer();  // the time of day this frame's steps read
          }
          if (Refuelling(1) && empty_at == 0) {
            empty_at = ProgramSeconds();
            r.empty_time = previous;
          }
          if (Refuelling(1) && Settled()) {
            r.fuel_when_empty = Fuel(1);
            r.other_refuelling = Refuelling(2);
            Queue({'d'});
            phase = 2;
          }
          break;
        case 2:  // the stopped tank ignores its keys until the refill
          if (Idle()) {
            r.col_while_empty = InfoOf(1).col;
            phase = 3;
          }
          break;
        case 3:
          if (!Refuelling(1)) {  // refilled in the frame before
            r.refuelled = true;
            r.full_time = previous;
            r.waited = previous - r.empty_time;
            r.waited_before = before_previous - r.empty_time;
            r.program_seconds = ProgramSeconds() - empty_at;
            Queue({'d'});
            phase = 4;
          }
          break;
        case 4:
          if (Settled()) {
            r.col_after = InfoOf(1).col;
            r.refuelling_after = Refuelling(1);
            EXPECT_EQ(Fuel(1), 99);  // full again, less the key
            throw StopGame{};
          }
          break;
      }
    };
    Play();
    return r;
  }
};

TEST_F(RefuelTest, AnEmptyTankWaitsMoreThanTenSecondsThenDrivesAgain) {
  const Result r = Drive();
  ASSERT_TRUE(r.refuelled);
  EXPECT_EQ(r.lowest_fuel, 0);  // never below 0, though 103 keys were pressed
  EXPECT_EQ(r.fuel_when_empty, 0);
  EXPECT_FALSE(r.other_refuelling);
  EXPECT_EQ(r.col_while_empty, 20);
  EXPECT_GT(r.waited, 10.0);
  EXPECT_LE(r.waited_before, 10.0);  // refilled in the first frame past the 10 seconds
  EXPECT_GT(r.program_seconds, 9.9);
  EXPECT_LT(r.program_seconds, 10.2);
  EXPECT_FALSE(r.refuelling_after);
  EXPECT_EQ(r.col_after, 25);
}

TEST_F(RefuelTest, TheWaitEndsAlsoWhenTheClockPassesMidnight) {
  ClockBackend clock;
  platform::Machine machine{clock};
  lib::StartUp();
  lib::MusicSwitch = "Y";
  const Result r = Drive(&clock);
  ASSERT_TRUE(r.refuelled);
  EXPECT_GT(r.empty_time, 86390.0);
  EXPECT_LT(r.full_time, 20.0);  // the time of day started again from 0
  EXPECT_GT(r.program_seconds, 9.9);
  EXPECT_LT(r.program_seconds, 10.2);
  EXPECT_EQ(r.col_after, 25);
}

// Every drive key plays the engine tune, and a player may hold a key down: keys typed
// all at once reach the game one a frame, as fast as the music-free frames read them.
TEST_F(TankAttackTest, AHundredDriveKeysTypedAtOnceAreDrivenOneAFrame) {
  std::string script = "{wait 1}";  // by then the first frame has cleared the scenery
  for (int i = 0; i < 50; ++i) script += "da";
  platform::RunOptions options;
  options.script = platform::ParseKeyScript(script);
  platform::HeadlessBackend typed(options);
  platform::Machine machine{typed};
  lib::StartUp();
  lib::MusicSwitch = "Y";
  int moves = 0;
  int col = 20;
  int first_move = 0, last_move = 0;
  on_frame = [&] {
    if (frames == 1) ClearScenery();
    if (InfoOf(1).col != col) {
      col = InfoOf(1).col;
      ++moves;
      if (first_move == 0) first_move = frames;
      last_move = frames;
    }
    if (Refuelling(1) || ProgramSeconds() > 10) throw StopGame{};
  };
  Play();
  EXPECT_EQ(moves, 100);
  EXPECT_EQ(col, 20);  // 50 steps right and 50 back
  EXPECT_EQ(last_move - first_move, 99);
}

struct EngineCase {
  const char* name;
  uint16_t key;
  bool engine;
};

class EngineTest : public TankAttackTest, public ::testing::WithParamInterface<EngineCase> {};

// The engine tune is the one left to feed in the frame after the key.
TEST_P(EngineTest, KeysAbove71PlayTheEngineWhetherOrNotAnythingMoves) {
  const EngineCase& c = GetParam();
  std::string queue = "?";
  on_frame = [&] {
    if (frames == 1) {
      ClearScenery();
      Queue({c.key});
    } else if (Idle()) {
      queue = lib::MusicQueue;
      throw StopGame{};
    }
  };
  Play();
  EXPECT_EQ(queue, c.engine ? "ACAC" : "");
}

INSTANTIATE_TEST_SUITE_P(KeyCodes, EngineTest,
                         ::testing::Values(EngineCase{"up_72", kUp, true},
                                           EngineCase{"x_120_moves_nothing", 'x', true},
                                           EngineCase{"capital_H_is_104", 'H', true},
                                           EngineCase{"home_71", kHome, false},
                                           EngineCase{"f1_59", kF1, false},
                                           EngineCase{"digit_0", '0', false}),
                         [](const auto& test_case) { return std::string(test_case.param.name); });

struct OilCase {
  const char* name;
  int tank;
  uint16_t key;
  int oil_col, oil_row;  // the patch's corner, 4 pixels up and left of the tank's
  int direction;         // +1 right, -1 left
};

class OilTest : public TankAttackTest, public ::testing::WithParamInterface<OilCase> {};

TEST_P(OilTest, OilMakesKeyStepsOnePixelUntilTheTankIsOff) {
  const OilCase& c = GetParam();
  std::vector<int> cols;   // the tank's column after each key
  std::vector<int> steps;  // its key step then: 1 pixel on the oil, 5 off it
  int phase = 0;
  on_frame = [&] {
    if (phase == 0) {
      ClearScenery();
      Place(61, 6, c.oil_col, c.oil_row);
      Queue({c.key, c.key});
      phase = 1;
    } else if (phase == 1 && Idle()) {
      cols.push_back(InfoOf(c.tank).col);
      steps.push_back(InfoOf(c.tank).pixelspermove);
      lib::DELETE(61, 0);  // the patch is gone; the tank is on clear ground
      Queue({c.key});
      phase = 2;
    } else if (phase == 2 && Idle()) {
      cols.push_back(InfoOf(c.tank).col);
      steps.push_back(InfoOf(c.tank).pixelspermove);
      throw StopGame{};
    }
  };
  Play();
  ASSERT_EQ(cols.size(), 2u);
  const int start = c.tank == 1 ? 20 : 280;
  EXPECT_EQ(cols[0], start + 2 * c.direction);  // two keys on the oil: 1 pixel each
  EXPECT_EQ(cols[1], start + 2 * c.direction + 5 * c.direction);  // off it: 5 again
  EXPECT_EQ(steps, (std::vector<int>{1, 5}));
}

INSTANTIATE_TEST_SUITE_P(BothTanks, OilTest,
                         ::testing::Values(OilCase{"tank1_d", 1, 'd', 16, 11, +1},
                                           OilCase{"tank2_left", 2, kLeft, 276, 159, -1}),
                         [](const auto& test_case) { return std::string(test_case.param.name); });

// The refuelling stop holds on the oil too: neither the patch (1 pixel) nor leaving it
// (5 pixels) gives an empty tank its steps back before the refill.
TEST_F(TankAttackTest, AnEmptyTankOnOilStaysStoppedUntilTheRefill) {
  std::vector<int> cols;
  int phase = 0;
  on_frame = [&] {
    switch (phase) {
      case 0:
        ClearScenery();
        Place(61, 6, 16, 11);
        Queue('q', 100);
        phase = 1;
        break;
      case 1:
        if (Refuelling(1) && Idle()) {
          Queue({'d'});
          phase = 2;
        }
        break;
      case 2:
        if (Idle()) {
          cols.push_back(InfoOf(1).col);
          lib::DELETE(61, 0);
          Queue({'d'});
          phase = 3;
        }
        break;
      case 3:
        if (Idle()) {
          cols.push_back(InfoOf(1).col);
          phase = 4;
        }
        break;
      case 4:
        if (!Refuelling(1)) {
          Queue({'d'});
          phase = 5;
        }
        break;
      case 5:
        if (Idle()) {
          cols.push_back(InfoOf(1).col);
          throw StopGame{};
        }
        break;
    }
  };
  Play();
  EXPECT_EQ(cols, (std::vector<int>{20, 20, 25}));
}

TEST_F(TankAttackTest, ShellsAreRestockedOnlyWhenBothPlayersHaveNone) {
  int phase = 0;
  std::vector<std::pair<int, int>> shells;  // (tank 1, tank 2) at each check
  int refire_shells = -1;
  SpriteInfo first_shell3;
  int spaces_read = 0;
  on_frame = [&] {
    const auto shells_shown = [] { return std::pair<int, int>(Shells(1), Shells(2)); };
    switch (phase) {
      case 0:
        ClearScenery();
        Queue({'s'});     // tank 1 points down: its shells fly down the field
        Queue(kEsc, 20);  // all of tank 1's shells
        phase = 1;
        break;
      case 1:
        if (Settled() && ActiveCount(4, 0) == 0) {  // the last shell has left the field
          shells.push_back(shells_shown());
          Queue({kEsc});
          phase = 2;
        }
        break;
      case 2:
        if (Settled()) {  // with none left, ESC fired nothing
          refire_shells = ActiveCount(4, 0);
          shells.push_back(shells_shown());
          Queue(kSpace, 19);
          phase = 3;
        }
        break;
      case 3:
        // The frame after the first shot: tank 2, never steered, fired to the right.
        if (lib::LastKeyCode == kSpace && ++spaces_read == 2) first_shell3 = InfoOf(3);
        if (Settled()) {
          shells.push_back(shells_shown());
          Queue({kSpace});
          phase = 4;
        }
        break;
      case 4:
        if (Settled()) {  // the last shell went two frames before
          shells.push_back(shells_shown());
          phase = 5;
        }
        break;
      case 5:  // restocked in the frame before, after its status lines
        shells.push_back(shells_shown());
        throw StopGame{};
    }
  };
  Play();
  using P = std::pair<int, int>;
  EXPECT_EQ(shells, (std::vector<P>{P{0, 20}, P{0, 20}, P{0, 1}, P{0, 0}, P{20, 20}}));
  EXPECT_EQ(refire_shells, 0);
  ASSERT_GE(spaces_read, 2);
  EXPECT_EQ(first_shell3.direction, 90);
  EXPECT_EQ(first_shell3.char_no, 5);
  EXPECT_EQ(first_shell3.row, 163);
  EXPECT_EQ(first_shell3.col, 289);
}

struct ResultCase {
  const char* name;
  // The test's moves in the first two frames (the second one after MOVE has read the
  // key typed in the first).
  std::function<void(TankAttackTest&)> first, second;
  const char* result;
};

class ResultTest : public TankAttackTest, public ::testing::WithParamInterface<ResultCase> {};

TEST_P(ResultTest, TheEndShowsTheResultOverTheField) {
  const ResultCase& c = GetParam();
  max_frames = 20;
  on_frame = [&] {
    if (frames == 1) {
      ClearScenery();
      c.first(*this);
    } else if (frames == 2 && c.second) {
      c.second(*this);
    }
  };
  EXPECT_FALSE(Play());  // nobody answers the end screen in this test
  EXPECT_LE(frames, 2);
  EXPECT_EQ(ScreenRowTrimmed(12), c.result);
  EXPECT_EQ(ScreenRowTrimmed(13), "      Play again? Y/N");
  // Printed over the field, which stays as it was: the status lines are still there.
  EXPECT_EQ(ScreenRowTrimmed(1).substr(0, 13), "Tank 1: FUEL-");
  EXPECT_EQ(ScreenRowTrimmed(24).substr(0, 13), "Tank 2: FUEL-");
}

// Tank 1 stands at column 20, row 15, tank 2 at 280, 163. A mountain piece 9 pixels from
// a tank is within its range 10; a shell 4 pixels from a tank within range 6.
INSTANTIATE_TEST_SUITE_P(
    FourResults, ResultTest,
    ::testing::Values(
        ResultCase{"tank1_hits_mountain",
                   [](TankAttackTest&) { Place(11, 9, 20, 24); },
                   {},
                   "    Tank 1 hit mountain - Tank 2 wins!"},
        ResultCase{"tank2_hits_mountain",
                   [](TankAttackTest&) { Place(11, 9, 280, 154); },
                   {},
                   "    Tank 2 hit mountain - Tank 1 wins!"},
        ResultCase{"tank2_shoots_tank1",
                   [](TankAttackTest& test) {
                     Place(2, 1, 20, 19);  // tank 2 driven up close (its keys stay bound)
                     test.Queue({kSpace});
                   },
                   {},
                   "    Tank 2 won !"},
        ResultCase{"tank1_shoots_tank2",
                   [](TankAttackTest& test) {
                     Place(2, 1, 20, 19);
                     test.Queue({kEsc});
                   },
                   {},
                   "    Tank 1 won !"},
        // In one frame both tanks crash and tank 1's shell hits: the last message stands.
        ResultCase{"crash_and_hit_in_one_frame",
                   [](TankAttackTest& test) {
                     Place(2, 1, 20, 19);
                     test.Queue({kEsc});
                   },
                   [](TankAttackTest&) { Place(11, 9, 20, 24); }, "    Tank 1 won !"},
        ResultCase{"both_crash_in_one_frame",
                   [](TankAttackTest&) {
                     Place(2, 1, 20, 25);
                     Place(11, 9, 20, 24);
                   },
                   {},
                   "    Tank 2 hit mountain - Tank 1 wins!"}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

TEST_F(TankAttackTest, NoReturnsToTheMenuYesDealsNewScenery) {
  int games = 0;
  int crash_frame = 0;
  int mountains = -1, oil = -1, trees = -1;
  on_frame = [&] {
    if (frames == 1) {
      games = 1;
      ClearScenery();
      Queue({'q', kEsc});  // some fuel and a shell spent
    } else if (crash_frame == 0 && Settled()) {
      EXPECT_EQ(Fuel(1), 99);
      EXPECT_EQ(Shells(1), 19);
      lib::DELETE(4, 0);     // the shell, before it meets the mountain
      Place(11, 9, 20, 24);  // tank 1 crashes
      PressKey('x');         // not an answer to "Play again?"
      PressKey('y');
      crash_frame = frames;
    } else if (crash_frame > 0 && frames == crash_frame + 1) {
      // The second game's first frame sees new scenery.
      games = 2;
      mountains = ActiveCount(11, 60);
      oil = ActiveCount(61, 72);
      trees = ActiveCount(73, 84);
      ClearScenery();
      Place(11, 9, 280, 154);
      PressKey('N');
    }
  };
  EXPECT_TRUE(Play());
  EXPECT_EQ(games, 2);
  EXPECT_EQ(mountains, 50);
  EXPECT_EQ(oil, 12);
  EXPECT_EQ(trees, 12);
  // The second game's only frame printed full tanks before its crash.
  EXPECT_EQ(ScreenRowTrimmed(1), "Tank 1: FUEL- 100 SHELLS- 20");
  EXPECT_EQ(InfoOf(1).col, 20);
  EXPECT_EQ(InfoOf(1).row, 15);
  EXPECT_EQ(ScreenRowTrimmed(12), "    Tank 2 hit mountain - Tank 1 wins!");
}

}  // namespace
}  // namespace fs::demo
