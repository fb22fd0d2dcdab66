// A library on a headless machine, started up as a program starts it, and small helpers
// for reading back what a player would see.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "library/call.h"
#include "library/routines.h"
#include "library/shared_state.h"
#include "library/startup.h"
#include "platform/backend.h"
#include "platform/errors.h"
#include "platform/headless/headless_backend.h"
#include "platform/machine.h"
#include "platform/screen.h"
#include "tests/library/sprite_info.h"

namespace fs::library::testing {

// What a call raised: number 0 when it raised nothing.
struct Raised {
  int number = 0;
  std::string message;
  bool library = false;
};

// Runs a routine call (with no handler installed, errors reach the caller) and reports
// the error it raised.
template <class Call>
Raised Catch(Call&& call) {
  try {
    call();
  } catch (const platform::BasicError& e) {
    return {e.number(), e.what(), e.library()};
  }
  return {};
}

// The picture rows of a character filled with one colour code ("C" for 12).
inline std::vector<std::string> Solid(int screen_mode, char colour) {
  const int width = screen_mode == 2 ? 32 : 16;
  const int height = screen_mode == 2 ? 30 : 12;
  return std::vector<std::string>(static_cast<size_t>(height),
                                  std::string(static_cast<size_t>(width), colour));
}

// One direction group of CONTROL.
struct KeyGroup {
  int key = 0, chr = 0, shoot_direct = 0, shoot_char = 0;
};

// CONTROL with its four groups in the order up, down, left, right.
inline void Control(int s, const std::string& horiz, const std::string& vert, int step, KeyGroup up,
                    KeyGroup down, KeyGroup left, KeyGroup right) {
  CONTROL(s, horiz, vert, step, "Up", up.key, up.chr, up.shoot_direct, up.shoot_char, "Down",
          down.key, down.chr, down.shoot_direct, down.shoot_char, "Left", left.key, left.chr,
          left.shoot_direct, left.shoot_char, "Right", right.key, right.chr, right.shoot_direct,
          right.shoot_char);
}

inline uint16_t ExtendedKey(int scan) {
  return static_cast<uint16_t>(platform::KeySink::kExtended + scan);
}
inline constexpr int kUpArrow = 72, kDownArrow = 80, kLeftArrow = 75, kRightArrow = 77;

class LibraryTest : public ::testing::Test {
 protected:
  LibraryTest() : machine_(backend_) { StartUp(); }
  ~LibraryTest() override { InstallErrorHandler(nullptr); }

  // ScreenMode := screen_mode, then DEFINECHAR with these pictures.
  void DefineChars(int screen_mode,
                   const std::vector<std::pair<int, std::vector<std::string>>>& chars) {
    ScreenMode = static_cast<int16_t>(screen_mode);
    for (const auto& [c, rows] : chars) {
      for (size_t r = 0; r < rows.size(); ++r) CharPicture[c][static_cast<int>(r) + 1] = rows[r];
    }
    DEFINECHAR();
  }
  // Characters 1, 2 and 3 in colours 12, 10 and 9.
  void DefineThreeChars(int screen_mode = 1) {
    DefineChars(
        screen_mode,
        {{1, Solid(screen_mode, 'C')}, {2, Solid(screen_mode, 'A')}, {3, Solid(screen_mode, '9')}});
  }

  // A copy of the screen's attributes.
  std::vector<uint8_t> Screen() const {
    const platform::Frame frame = machine_.CurrentFrame();
    return {frame.pixels, frame.pixels + static_cast<size_t>(frame.width * frame.height)};
  }
  // Pixels of one attribute on the screen.
  int CountColour(int attribute) const {
    int n = 0;
    for (uint8_t a : Screen()) n += a == attribute ? 1 : 0;
    return n;
  }

  // A key press, waiting in the key buffer for the next MOVE.
  void Press(uint16_t code) { machine_.PushKey(code); }
  void Moves(int n) {
    for (int i = 0; i < n; ++i) MOVE();
  }

  platform::HeadlessBackend backend_;
  platform::Machine machine_;
};

}  // namespace fs::library::testing
