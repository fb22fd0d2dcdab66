// The shared fixture of the demo tests: a headless machine with the library started as
// fsdemo starts it (error handler installed, "Y" music switch), keys typed straight into
// the key buffer, and a way to run a game until it returns or the program ends.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kit/error_handler.h"
#include "library/call.h"
#include "library/routines.h"
#include "library/shared_state.h"
#include "library/startup.h"
#include "platform/backend.h"
#include "platform/errors.h"
#include "platform/headless/headless_backend.h"
#include "platform/host/program.h"
#include "platform/machine.h"
#include "tests/demo/screen_text.h"
#include "tests/library/sprite_info.h"

namespace fs::demo::testing {

// Extended keys as the key buffer takes them.
inline constexpr uint16_t kUp = platform::KeySink::kExtended + 72;
inline constexpr uint16_t kLeft = platform::KeySink::kExtended + 75;
inline constexpr uint16_t kRight = platform::KeySink::kExtended + 77;
inline constexpr uint16_t kDown = platform::KeySink::kExtended + 80;

using library::testing::ActiveCount;
using library::testing::InfoOf;
using library::testing::SpriteInfo;

// How a run of program code ended.
struct RunEnd {
  bool returned = false;  // the code returned by itself
  int status = 0;         // the ProgramExit status otherwise (0: the keys ran out)
  std::string screen;     // ScreenText() at the end, read before anything else changed
  int width = 0;          // the screen's width at the end (320 or 640)
};

class DemoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    library::StartUp();
    kit::InstallGameErrorHandler("fsdemo");
    library::MusicSwitch = "Y";
  }
  void TearDown() override {
    library::WatchFrames(nullptr);
    library::InstallErrorHandler(nullptr);
  }

  // Types keys into the key buffer: each character as its key, then the codes given.
  void Type(std::string_view text) {
    for (char c : text) Press(static_cast<uint8_t>(c));
  }
  void Press(uint16_t code) { ASSERT_TRUE(machine_.PushKey(code)) << "key buffer full"; }
  bool KeyWaiting() const { return machine_.HasKey(); }

  // Runs code as the program would: until it returns, or until a ProgramExit (the
  // error handler halting it, or a wait for a key that the test did not type).
  static RunEnd Run(const std::function<void()>& code) {
    RunEnd end;
    try {
      code();
      end.returned = true;
    } catch (const platform::ProgramExit& exit) {
      end.status = exit.status;
    }
    end.screen = ScreenText();
    end.width = platform::ScreenWidth();
    return end;
  }

  platform::HeadlessBackend backend_;
  platform::Machine machine_{backend_};
};

// Runs `main` as the program's main() does, headless with a key script (see README:
// "{Enter}", "{Left}", "{wait S}" ...). `at_end` runs inside the program at its end,
// while the machine still exists (when the keys ran out, or after main returned), to
// read the screen.
inline RunEnd RunHeadless(const std::function<void()>& main, const platform::ProgramInfo& info,
                          const std::string& keys,
                          const std::function<void(RunEnd&)>& at_end = nullptr) {
  RunEnd end;
  auto body = [&] {
    auto look = [&] {
      end.screen = ScreenText();
      end.width = platform::ScreenWidth();
      if (at_end) at_end(end);
    };
    try {
      main();
    } catch (const platform::ProgramExit&) {
      look();
      throw;
    }
    end.returned = true;
    look();
  };
  std::vector<std::string> args = {info.name, "--headless", "--keys", keys};
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  end.status = platform::RunProgram(static_cast<int>(args.size()), argv.data(), info, body);
  library::InstallErrorHandler(nullptr);
  return end;
}

}  // namespace fs::demo::testing
