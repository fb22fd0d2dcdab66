// Gamepads in the window: an SDL virtual game controller pressed while the backend waits
// gives the keys the games know. Runs on SDL's dummy video driver, or on the display that
// SDL_VIDEODRIVER names (the suite runs it once more under Xvfb).
#include "platform/sdl/sdl_gamepad.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

#include "platform/backend.h"
#include "platform/sdl/sdl_backend.h"

namespace fs::platform {
namespace {

constexpr uint16_t kUp = KeySink::kExtended + 72, kDown = KeySink::kExtended + 80,
                   kLeft = KeySink::kExtended + 75, kRight = KeySink::kExtended + 77;

class Sink : public KeySink {
 public:
  bool PushKey(uint16_t code) override {
    if (keys.size() >= 15) return false;
    keys.push_back(code);
    return true;
  }
  bool HasKey() const override { return !keys.empty(); }
  std::vector<uint16_t> keys;
};

class GamepadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // Without a window manager the window never has the focus a pad's events need.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    RunOptions options;
    options.title = "fstest";
    backend_.emplace(std::move(options));
    SDL_VirtualJoystickDesc pad{};
    pad.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    pad.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    pad.naxes = SDL_CONTROLLER_AXIS_MAX;
    pad.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    pad.name = "virtual pad";
    index_ = SDL_JoystickAttachVirtualEx(&pad);
    ASSERT_GE(index_, 0) << SDL_GetError();
    ASSERT_TRUE(SDL_IsGameController(index_));
    joystick_ = SDL_JoystickOpen(index_);
    ASSERT_NE(joystick_, nullptr);
    Wait(50000);  // the backend opens the pad as it is added
  }
  void TearDown() override {
    if (joystick_ != nullptr) SDL_JoystickClose(joystick_);
    if (index_ >= 0) SDL_JoystickDetachVirtual(index_);
    backend_.reset();
  }

  // Lets `micros` of the wall clock pass in the backend's waits.
  void Wait(int64_t micros) { backend_->WaitUntil(backend_->NowMicros() + micros, false, sink_); }
  // A virtual pad's state is read at SDL's next update: taken at once, so that a press and
  // its release never fall into one update on a busy machine.
  void Button(int button, bool down) {
    SDL_JoystickSetVirtualButton(joystick_, button, down ? 1 : 0);
    SDL_JoystickUpdate();
    Wait(20000);
  }
  void Axis(int axis, int value) {
    SDL_JoystickSetVirtualAxis(joystick_, axis, static_cast<Sint16>(value));
    SDL_JoystickUpdate();
    Wait(20000);
  }
  // The keys handed on so far, taken from the buffer.
  std::vector<uint16_t> Taken() { return std::exchange(sink_.keys, {}); }

  std::optional<SdlBackend> backend_;
  Sink sink_;
  int index_ = -1;
  SDL_Joystick* joystick_ = nullptr;
};

TEST_F(GamepadTest, ButtonsAndTheDpadAreTheGamesKeys) {
  struct Case {
    int button;
    uint16_t key;
  };
  for (const Case c :
       {Case{SDL_CONTROLLER_BUTTON_A, ' '}, Case{SDL_CONTROLLER_BUTTON_B, 13},
        Case{SDL_CONTROLLER_BUTTON_START, 13}, Case{SDL_CONTROLLER_BUTTON_BACK, 27},
        Case{SDL_CONTROLLER_BUTTON_DPAD_UP, kUp}, Case{SDL_CONTROLLER_BUTTON_DPAD_DOWN, kDown},
        Case{SDL_CONTROLLER_BUTTON_DPAD_LEFT, kLeft},
        Case{SDL_CONTROLLER_BUTTON_DPAD_RIGHT, kRight}, Case{SDL_CONTROLLER_BUTTON_X, 0},
        Case{SDL_CONTROLLER_BUTTON_Y, 0}}) {
    Button(c.button, true);
    Button(c.button, false);
    EXPECT_EQ(Taken(), c.key != 0 ? std::vector<uint16_t>{c.key} : std::vector<uint16_t>{})
        << "button " << c.button;
  }
}

TEST_F(GamepadTest, TheLeftStickIsTheArrowsAndLetsGoOnlyNearTheMiddle) {
  Axis(SDL_CONTROLLER_AXIS_LEFTX, 30000);
  EXPECT_EQ(Taken(), std::vector<uint16_t>{kRight});
  Axis(SDL_CONTROLLER_AXIS_LEFTX, 12000);  // between the marks: still pushed
  Axis(SDL_CONTROLLER_AXIS_LEFTX, 30000);
  EXPECT_EQ(Taken(), std::vector<uint16_t>{});
  Axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
  Axis(SDL_CONTROLLER_AXIS_LEFTX, -20000);
  Axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
  Axis(SDL_CONTROLLER_AXIS_LEFTY, -32768);
  Axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
  Axis(SDL_CONTROLLER_AXIS_LEFTY, 32767);
  Axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
  Axis(SDL_CONTROLLER_AXIS_RIGHTX, 30000);  // the right stick is no key
  EXPECT_EQ(Taken(), (std::vector<uint16_t>{kLeft, kUp, kDown}));
}

TEST_F(GamepadTest, AHeldDirectionRepeatsOnlyOnceTheLastWasRead) {
  // Not read: the one key waits, and no repeat piles up behind it.
  Button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
  Wait(Gamepads::kRepeatDelayMicros + 10 * Gamepads::kRepeatMicros);
  EXPECT_EQ(Taken(), std::vector<uint16_t>{kRight});
  // Read as it comes: one after another while held, none after letting go.
  int repeats = 0;
  for (int i = 0; i < 40; ++i) {
    Wait(Gamepads::kRepeatMicros / 2);
    repeats += static_cast<int>(Taken().size());
  }
  EXPECT_GE(repeats, 5);
  EXPECT_LE(repeats, 21);
  Button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false);
  Taken();
  Wait(Gamepads::kRepeatDelayMicros);
  EXPECT_EQ(Taken(), std::vector<uint16_t>{});
  // The first repeat waits for the delay.
  Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
  EXPECT_EQ(Taken(), std::vector<uint16_t>{kLeft});
  Wait(Gamepads::kRepeatDelayMicros / 2);
  EXPECT_EQ(Taken(), std::vector<uint16_t>{});
  Wait(Gamepads::kRepeatDelayMicros);
  EXPECT_FALSE(Taken().empty());
}

}  // namespace
}  // namespace fs::platform
