// The look inside a running game: --overlay draws each sprite's box, direction and label
// over the shot, and nothing of it reaches the game's own screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "kit/run_game.h"
#include "library/call.h"
#include "library/routines.h"
#include "library/shared_state.h"
#include "platform/host/png_writer.h"
#include "platform/screen.h"

namespace fs::kit {
namespace {

namespace fsys = std::filesystem;

constexpr uint32_t kYellow = 0xFFFF00;  // the overlay's ink, 6-bit (63, 63, 0)

// Two still sprites of a filled 16 x 12 picture in colour 4 on the 320 x 200 screen: 1 at
// (40, 60) facing right at speed 0, 2 at (200, 100) facing down at speed 10 but with 0
// pixels a move, so neither goes anywhere. `pixels` gets the screen as the game sees it.
void TwoSprites(std::vector<int>* pixels) {
  library::ScreenMode = 1;
  for (int row = 1; row <= 12; ++row) library::CharPicture[1][row] = std::string(16, '4');
  library::DEFINECHAR();
  library::CREATE(1, 1, 40, 60, 0, 0, 90, "S", "S", "");
  library::CREATE(2, 1, 200, 100, 10, 0, 180, "S", "S", "");
  library::MOVE();
  for (int i = 0; i < 320 * 200; ++i) pixels->push_back(platform::GetPixel(i % 320, i / 320));
  library::PAUSE(0);
}

int RunTwoSprites(const std::vector<std::string>& extra, std::vector<int>* pixels) {
  std::vector<std::string> args = {"mygame", "--headless"};
  args.insert(args.end(), extra.begin(), extra.end());
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  const int status = RunGame(static_cast<int>(args.size()), argv.data(), "mygame",
                             [pixels] { TwoSprites(pixels); });
  library::InstallErrorHandler(nullptr);
  return status;
}

TEST(OverlayTest, BoxesDirectionsAndLabelsOverTheShotOnly) {
  const fsys::path dir = fsys::temp_directory_path() / "fs_overlay_test";
  fsys::create_directories(dir);
  const std::string plain_path = (dir / "plain.png").string();
  const std::string overlay_path = (dir / "overlay.png").string();
  std::vector<int> plain_screen, overlay_screen;
  ASSERT_EQ(RunTwoSprites({"--shot", plain_path}, &plain_screen), 0);
  ASSERT_EQ(RunTwoSprites({"--overlay", "--shot", overlay_path}, &overlay_screen), 0);
  EXPECT_EQ(plain_screen, overlay_screen) << "the game's own screen is the same";
  const auto plain = platform::ReadPng(plain_path);
  const auto shot = platform::ReadPng(overlay_path);
  ASSERT_TRUE(plain && shot);

  for (const auto& [x, y] : std::vector<std::pair<int, int>>{
           // Sprite 1's box (its 17 x 13 image) at its four corners and its edges.
           {40, 60},
           {56, 60},
           {40, 72},
           {56, 72},
           {48, 60},
           {40, 66},
           // Its direction, right: from the box's centre (48, 66) to 8 + 6 pixels on.
           {52, 66},
           {62, 66},
           // Sprite 2's box, and its direction down from (208, 106).
           {200, 100},
           {216, 112},
           {208, 110},
           {208, 120}}) {
    EXPECT_EQ(shot->At(x, y), kYellow) << x << "," << y;
    EXPECT_NE(plain->At(x, y), kYellow) << x << "," << y;
  }
  // The labels "1 s0" and "2 s10" above the boxes: yellow glyph pixels on black.
  int label_ink = 0, label_ground = 0;
  for (int y = 51; y < 59; ++y) {
    for (int x = 40; x < 72; ++x) {
      label_ink += shot->At(x, y) == kYellow;
      label_ground += shot->At(x, y) == 0;
    }
  }
  EXPECT_GT(label_ink, 20);
  EXPECT_GT(label_ground, 100);
  // Not a line of the overlay elsewhere: inside a box and far from both, the pictures.
  EXPECT_EQ(shot->At(44, 70), plain->At(44, 70));
  EXPECT_EQ(shot->At(300, 10), plain->At(300, 10));
  int differing = 0;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) differing += shot->At(x, y) != plain->At(x, y);
  }
  EXPECT_LT(differing, 600) << "only the boxes, lines and labels";
}

}  // namespace
}  // namespace fs::kit
