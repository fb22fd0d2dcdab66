// A GIF clip of fsdemo played headless: a minute of Alien Invaders stays small, and the
// same script gives the same file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "demo/fsdemo.h"
#include "tests/demo/demo_fixture.h"
#include "tests/platform/gif_clip.h"

namespace fs::demo::testing {
namespace {

namespace fsys = std::filesystem;

std::string Bytes(const fsys::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(ClipTest, AMinuteOfAlienInvadersIsAtMostTwoMegabytes) {
  const fsys::path dir = fsys::temp_directory_path() / "fs_demo_clip_test";
  fsys::create_directories(dir);
  // Through the menu to the game, then a minute of moving, firing and playing again.
  std::string play;
  for (int i = 0; i < 40; ++i)
    play += "{Left}{Space}{wait 0.4}{Right}{Right}{Space}{wait 0.6}y{wait 0.5}";
  std::string bytes[2];
  for (int run = 0; run < 2; ++run) {
    const fsys::path clip = dir / ("alien" + std::to_string(run) + ".gif");
    const std::string keys =
        "{wait 1}a{Space}{Left}7{Enter}{wait 1}1{wait 2}{Space}{wait 0.5}{gif " + clip.string() +
        "}" + play + "{gif}";
    RunHeadless(FsdemoMain, FsdemoInfo(), keys);
    bytes[run] = Bytes(clip);
  }
  EXPECT_EQ(bytes[0], bytes[1]) << "the same script gives the same clip";
  EXPECT_LE(bytes[0].size(), 2'000'000u);

  const auto clip = platform::testing::ReadGif((dir / "alien0.gif").string());
  ASSERT_TRUE(clip);
  EXPECT_EQ(std::vector<int>({clip->width, clip->height}), std::vector<int>({320, 200}));
  EXPECT_EQ(clip->TotalDelay(), 6000);
  EXPECT_GT(clip->frames.size(), 500u) << "the game moves all the time";
  fsys::remove_all(dir);
}

}  // namespace
}  // namespace fs::demo::testing
