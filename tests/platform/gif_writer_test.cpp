// GIF clips of the screen as a viewer plays them: the colours, the rectangles stored,
// the pace, palette and mode changes.
#include "platform/host/gif_writer.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/host/frame_convert.h"
#include "tests/platform/gif_clip.h"

namespace fs::platform {
namespace {

using testing::GifClip;
using testing::ReadGif;

// A screen the tests draw into.
struct Screen {
  int width;
  int height;
  std::vector<uint8_t> pixels;
  // Attributes 1, 2 and 3 become red, blue and green; the rest stay black.
  std::array<Rgb6, 256> palette{};
  Screen(int w, int h, uint8_t fill) : width(w), height(h), pixels(size_t(w) * size_t(h), fill) {
    palette[1] = {63, 0, 0};
    palette[2] = {0, 0, 63};
    palette[3] = {0, 63, 0};
  }
  // The frame only points at this screen's pixels and palette, so it is built anew for each
  // capture: a copied Screen then hands out its own data, and the Screen must outlive the frame.
  Frame frame() const { return Frame{width, height, pixels.data(), &palette}; }
  void Set(int x, int y, uint8_t a) { pixels[size_t(y) * size_t(width) + size_t(x)] = a; }
  // The colour is looked up in the palette as it is now, not as it was when captured. A test that
  // checks an earlier state after changing the palette needs a copy of the Screen.
  uint32_t Rgb(int x, int y) const {
    const Rgb6 c = palette[pixels[size_t(y) * size_t(width) + size_t(x)]];
    return uint32_t{Expand6(c.r)} << 16 | uint32_t{Expand6(c.g)} << 8 | uint32_t{Expand6(c.b)};
  }
};

class GifWriterTest : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return (dir / name).string(); }
  // Every pixel of the clip's screen after frame `index` as the screen shows it.
  static void ExpectShows(const GifClip& clip, size_t index, const Screen& screen) {
    // A failed assertion here leaves only this helper; the calling test goes on.
    ASSERT_LT(index, clip.frames.size());
    int wrong = 0;
    for (int y = 0; y < clip.height; ++y) {
      for (int x = 0; x < clip.width; ++x) {
        // The clip can be larger than the screen after a mode change; what lies beyond the screen
        // must be black.
        const uint32_t want = x < screen.width && y < screen.height ? screen.Rgb(x, y) : 0;
        // Only the first four wrong pixels are reported, so a wholly wrong frame does not flood
        // the log.
        if (clip.frames[index].At(clip.width, x, y) != want && ++wrong < 5) {
          ADD_FAILURE() << "frame " << index << " pixel " << x << "," << y;
        }
      }
    }
  }
  // The folder carries the name of the running test, so tests running side by side do not
  // overwrite each other's clips. That name is available here because the fixture is constructed
  // while its test is current.
  std::filesystem::path dir = [] {
    auto d = std::filesystem::temp_directory_path() / "fs_gif_writer_test" /
             ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::create_directories(d);
    return d;
  }();
};

TEST_F(GifWriterTest, TheFirstFrameIsWholeThenOnlyChangedRectanglesAreStored) {
  Screen screen(320, 200, 1);
  std::string bytes[2];
  for (std::string& clip_bytes : bytes) {
    GifWriter gif;
    // Each pass draws into a fresh copy, so both start from the same picture and screen itself
    // stays as it was for the checks below.
    Screen s = screen;
    ASSERT_TRUE(gif.Open(Path("a.gif")));
    gif.Capture(s.frame(), 5'000'000);
    s.Set(10, 20, 2);
    s.Set(30, 25, 3);
    gif.Capture(s.frame(), 5'100'000);
    gif.Capture(s.frame(), 5'200'000);  // unchanged: no frame
    s.Set(319, 199, 2);
    gif.Capture(s.frame(), 5'300'000);
    ASSERT_TRUE(gif.Close(5'500'000));
    std::ifstream in(Path("a.gif"), std::ios::binary);
    clip_bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  EXPECT_EQ(bytes[0], bytes[1]) << "the same frames give the same file";

  const auto clip = ReadGif(Path("a.gif"));
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->width, 320);
  EXPECT_EQ(clip->height, 200);
  ASSERT_EQ(clip->frames.size(), 3u);
  const GifClip::Shown& first = clip->frames[0];
  EXPECT_EQ(std::vector<int>({first.left, first.top, first.width, first.height}),
            std::vector<int>({0, 0, 320, 200}));
  const GifClip::Shown& second = clip->frames[1];
  // One rectangle encloses both changed pixels: columns 10 to 30 are 21 wide, rows 20 to 25 are 6
  // high.
  EXPECT_EQ(std::vector<int>({second.left, second.top, second.width, second.height}),
            std::vector<int>({10, 20, 21, 6}));
  const GifClip::Shown& third = clip->frames[2];
  EXPECT_EQ(std::vector<int>({third.left, third.top, third.width, third.height}),
            std::vector<int>({319, 199, 1, 1}));
  // A frame lasts until the next stored one: 5.0 to 5.1 s is 10 hundredths, 5.1 to 5.3 s is 20
  // because the unchanged capture between adds nothing, and the last runs to the closing time, 5.5
  // s.
  EXPECT_EQ(std::vector<int>({first.delay, second.delay, third.delay}),
            std::vector<int>({10, 20, 20}));
  for (const GifClip::Shown& f : clip->frames) EXPECT_FALSE(f.local_colours);

  Screen expect = screen;
  ExpectShows(*clip, 0, expect);
  expect.Set(10, 20, 2);
  expect.Set(30, 25, 3);
  ExpectShows(*clip, 1, expect);
  expect.Set(319, 199, 2);
  ExpectShows(*clip, 2, expect);
}

TEST_F(GifWriterTest, DelaysKeepThePaceOfTheProgramsClock) {
  struct Case {
    int64_t interval;  // microseconds between two changes of the screen
    int changes;
    int frames;  // frames of the clip
  };
  const Case cases[] = {
      {16667, 120, 80},    // 60 frames a second: shown as 40, no delay under 2
      {33333, 60, 60},     // 30 a second: delays of 3, 3 and 4 hundredths
      {3000, 1000, 150},   // far faster than a viewer shows
      {250000, 8, 8},      // slow
      {1000000000, 1, 2},  // a pause longer than one GIF delay holds
  };
  for (const Case& c : cases) {
    GifWriter gif;
    Screen s(320, 200, 1);
    ASSERT_TRUE(gif.Open(Path("pace.gif")));
    gif.Capture(s.frame(), 0);
    int64_t t = 0;
    for (int i = 0; i < c.changes; ++i) {
      t += c.interval;
      // Each step flips one pixel of row 0 between attributes 1 and 2, so every capture differs
      // from the one before, even when i passes 320 and the column wraps.
      s.Set(i % 320, 0, s.pixels[size_t(i % 320)] == 1 ? 2 : 1);
      gif.Capture(s.frame(), t);
    }
    ASSERT_TRUE(gif.Close(t + c.interval));
    const auto clip = ReadGif(Path("pace.gif"));
    ASSERT_TRUE(clip);
    // The whole run in hundredths, rounded to nearest: 120 changes of 16667 and the closing
    // interval make 2016707 microseconds, hence 202.
    const int64_t total = (t + c.interval + 5000) / 10000;
    // The last frame may be held up to the shortest delay.
    EXPECT_GE(clip->TotalDelay(), total) << c.interval;
    EXPECT_LE(clip->TotalDelay(), total + GifWriter::kMinDelay) << c.interval;
    // Starts at the largest delay the 16-bit field of a GIF can hold.
    int shortest = 65535;
    for (const GifClip::Shown& f : clip->frames) shortest = std::min(shortest, f.delay);
    EXPECT_GE(shortest, GifWriter::kMinDelay) << c.interval;
    // The tolerance matters for the long pause: two intervals of 1000 s are 200000 hundredths,
    // which takes at least four frames of up to 65535 each.
    EXPECT_NEAR(static_cast<double>(clip->frames.size()), c.frames, 2) << c.interval;
    // However many changes were merged on the way, the clip must end on the final screen.
    ExpectShows(*clip, clip->frames.size() - 1, s);
  }
}

TEST_F(GifWriterTest, DelaysAreRoundedToTheNearestHundredth) {
  Screen s(320, 200, 1);
  GifWriter gif;
  ASSERT_TRUE(gif.Open(Path("round.gif")));
  gif.Capture(s.frame(), 0);
  s.Set(0, 0, 2);
  gif.Capture(s.frame(), 119'000);
  ASSERT_TRUE(gif.Close(500'000));
  const auto clip = ReadGif(Path("round.gif"));
  ASSERT_TRUE(clip);
  ASSERT_EQ(clip->frames.size(), 2u);
  // 119 ms is 11.9 hundredths, so the change falls on 12, where cutting off would give 11; the
  // remaining 38 reach the end at 50.
  EXPECT_EQ(std::vector<int>({clip->frames[0].delay, clip->frames[1].delay}),
            std::vector<int>({12, 38}));
}

TEST_F(GifWriterTest, APaletteChangeShowsWhereItsColourIs) {
  Screen s(320, 200, 1);
  for (int y = 0; y < 200; ++y) {
    for (int x = 160; x < 320; ++x) s.Set(x, y, 2);
  }
  // A short run of blue inside the red half: it does not alter the extent of the first palette
  // change, columns 0 to 159, but must keep its colour there.
  for (int x = 40; x < 50; ++x) s.Set(x, 100, 2);
  GifWriter gif;
  ASSERT_TRUE(gif.Open(Path("palette.gif")));
  gif.Capture(s.frame(), 0);
  // Green is already in the palette of the first capture as attribute 3, though no pixel shows it,
  // so the clip's table can supply it.
  s.palette[1] = {0, 63, 0};  // red becomes green; the attributes stay
  gif.Capture(s.frame(), 100000);
  s.palette[77] = {63, 63, 63};  // an attribute nobody shows
  gif.Capture(s.frame(), 200000);
  s.palette[2] = {63, 0, 0};  // and blue becomes the red that is gone
  gif.Capture(s.frame(), 300000);
  // Kept because the next palette change would also alter what s reports for the frame before it.
  Screen before_last = s;
  s.palette[2] = {10, 20, 30};  // a colour the clip has not had
  gif.Capture(s.frame(), 400000);
  ASSERT_TRUE(gif.Close(500000));
  const auto clip = ReadGif(Path("palette.gif"));
  ASSERT_TRUE(clip);
  // Five captures make four frames, as the change to attribute 77 alters no visible pixel.
  ASSERT_EQ(clip->frames.size(), 4u);
  EXPECT_EQ(std::vector<int>({clip->frames[1].left, clip->frames[1].width}),
            std::vector<int>({0, 160}));
  EXPECT_EQ(clip->frames[1].delay, 20) << "the unseen change made no frame";
  // Colours the clip's table holds need no table of the frame's own.
  EXPECT_FALSE(clip->frames[1].local_colours);
  EXPECT_FALSE(clip->frames[2].local_colours);
  EXPECT_TRUE(clip->frames[3].local_colours);
  ExpectShows(*clip, 2, before_last);
  ExpectShows(*clip, 3, s);
}

TEST_F(GifWriterTest, AModeChangeMakesTheClipAsLargeAsItsLargestScreen) {
  Screen small(320, 200, 1);
  small.Set(5, 5, 2);
  Screen large(640, 480, 2);
  large.Set(600, 400, 3);
  Screen small_again(320, 200, 3);
  GifWriter gif;
  ASSERT_TRUE(gif.Open(Path("modes.gif")));
  gif.Capture(small.frame(), 0);
  gif.Capture(large.frame(), 100000);
  gif.Capture(small_again.frame(), 200000);
  ASSERT_TRUE(gif.Close(300000));
  const auto clip = ReadGif(Path("modes.gif"));
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->width, 640);
  EXPECT_EQ(clip->height, 480);
  ASSERT_EQ(clip->frames.size(), 3u);
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      ASSERT_EQ(clip->frames[1].At(640, x, y), large.Rgb(x, y)) << x << "," << y;
    }
  }
  // ReadGif lays each frame over the previous ones and clears nothing between them, so the black
  // has to be stored as pixels covering the larger screen.
  ExpectShows(*clip, 2, small_again);  // black beside the smaller screen
}

TEST_F(GifWriterTest, AFileThatCannotBeCreatedOrAClipWithoutFramesIsRefused) {
  Screen s(320, 200, 1);
  GifWriter gif;
  EXPECT_FALSE(gif.Open((dir / "no such folder" / "x.gif").string()));
  // Capturing after a failed Open must do no harm and must not make the writer count as open.
  gif.Capture(s.frame(), 0);
  EXPECT_FALSE(gif.is_open());
  EXPECT_FALSE(gif.Close(0));
  // The same writer is used again after its failure; closing it without a capture reports false
  // and leaves no file behind.
  ASSERT_TRUE(gif.Open(Path("empty.gif")));
  EXPECT_FALSE(gif.Close(100000));
  EXPECT_FALSE(std::filesystem::exists(Path("empty.gif")));
}

}  // namespace
}  // namespace fs::platform
