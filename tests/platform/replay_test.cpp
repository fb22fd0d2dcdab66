// A session played in the window with keys that come at real, uneven moments, recorded
// with --record, replays headless with --keys @FILE to the same final screen.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/host/png_writer.h"
#include "platform/host/program.h"
#include "platform/keys.h"
#include "platform/screen.h"
#include "platform/timer.h"

namespace fs::platform {
namespace {

namespace fsys = std::filesystem;

// A dot that walks one pixel a frame and turns at every key, leaving its trail, so the
// final screen shows in which frame each key was taken. "q" ends it.
void Walker() {
  SetMode(13);
  int x = 10;
  int y = 100;
  int dx = 1;
  int dy = 0;
  for (int frame = 0; frame < 3000; ++frame) {
    PaceFrame(0);
    const std::string key = ReadKey();
    if (key == "q") return;
    if (!key.empty()) {
      const int turn = dx;
      dx = -dy;
      dy = turn;
    }
    x = (x + dx + 320) % 320;
    y = (y + dy + 200) % 200;
    SetPixel(x, y, 1 + frame % 15);
  }
}

int Launch(std::vector<std::string> args) {
  args.insert(args.begin(), "walker");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  return RunProgram(static_cast<int>(args.size()), argv.data(), {"walker", "", {}}, Walker);
}

void TypeLater(const char* text, int after_ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(after_ms));
  SDL_Event event{};
  event.type = SDL_TEXTINPUT;
  event.text.text[0] = text[0];
  SDL_PushEvent(&event);
}

TEST(ReplayTest, ARecordedWindowSessionReplaysHeadlessToTheSameScreen) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  const fsys::path dir = fsys::temp_directory_path() / "fs_replay_test";
  fsys::remove_all(dir);
  fsys::create_directories(dir);
  const std::string record = (dir / "session.txt").string();
  const std::string played = (dir / "played.png").string();
  const std::string replayed = (dir / "replayed.png").string();

  std::thread typist([] {
    // Uneven gaps that fall anywhere inside a frame.
    for (int gap : {150, 73, 211, 37, 129}) TypeLater("t", gap);
    TypeLater("q", 90);
  });
  const int played_status = Launch({"--record", record, "--shot", played});
  typist.join();
  ASSERT_EQ(played_status, 0);

  ASSERT_EQ(Launch({"--headless", "--keys", "@" + record, "--shot", replayed}), 0);
  const auto a = ReadPng(played);
  const auto b = ReadPng(replayed);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->rgb, b->rgb) << "the replay of " << record << " ended on another screen";
}

}  // namespace
}  // namespace fs::platform
