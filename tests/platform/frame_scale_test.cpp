// A frame in a window: the 4:3 rectangle it fills, its pixels scaled as blocks, the rows
// that changed since the last frame, and the beat of presenting.
#include "platform/host/frame_scale.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <vector>

#include "platform/host/present_pace.h"

namespace fs::platform {
namespace {

TEST(FrameScaleTest, TheFrameFillsTheLargestCentredFourByThreeRectangle) {
  const struct {
    int width, height;
    PixelRect fit;
  } cases[] = {
      {960, 720, {0, 0, 960, 720}},        // the window as it opens
      {1920, 1080, {240, 0, 1440, 1080}},  // full screen on a wide display: bars left and right
      {1000, 500, {167, 0, 666, 500}},    {800, 800, {0, 100, 800, 600}},  // bars above and below
      {321, 241, {0, 0, 321, 240}},       {0, 0, {0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FitFourByThree(c.width, c.height), c.fit) << c.width << " x " << c.height;
  }
}

struct Picture {
  std::array<Rgb6, 256> palette{};
  std::vector<uint8_t> pixels;
  Frame frame;
  Picture(int width, int height, uint32_t seed)
      : pixels(static_cast<size_t>(width) * static_cast<size_t>(height)) {
    std::mt19937 random(seed);
    for (uint8_t& p : pixels) p = static_cast<uint8_t>(random());
    frame = Frame{width, height, pixels.data(), &palette};
  }
};

// Attribute a shows as window pixel 0x100 + a, so a wrong block shows which one it is.
std::array<uint32_t, 256> Colours() {
  std::array<uint32_t, 256> colours{};
  for (uint32_t a = 0; a < 256; ++a) colours[a] = 0x100 + a;
  return colours;
}

constexpr uint32_t kUntouched = 0xDEADBEEF;

// Window pixel (X, Y) of the target shows frame pixel (X * w / tw, Y * h / th).
uint32_t Expected(const Frame& frame, PixelRect target, int x, int y) {
  const int fx = (x - target.x) * frame.width / target.w;
  const int fy = (y - target.y) * frame.height / target.h;
  return 0x100 + frame.pixels[fy * frame.width + fx];
}

TEST(FrameScaleTest, EveryWindowPixelShowsTheNearestFramePixelAndNothingOutsideIsTouched) {
  const struct {
    int width, height, window_width, window_height;
  } cases[] = {
      {320, 200, 1024, 768},   // 3 x 3.6: rows of blocks 3 and 4 high
      {640, 480, 1920, 1080},  // 2.25: blocks 2 and 3 wide
      {640, 480, 960, 720},    // 1.5
      {640, 480, 320, 240},    // halved: every other frame pixel
      {320, 200, 333, 250},   {3, 2, 9, 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " in " << c.window_width << "x"
                                    << c.window_height);
    Picture picture(c.width, c.height, 7);
    const PixelRect target = FitFourByThree(c.window_width, c.window_height);
    NearestScaler scaler;
    scaler.Configure(c.width, c.height, target);
    EXPECT_EQ(scaler.Cover({0, 0, c.width, c.height}), target);
    const int pitch = c.window_width + 5;
    std::vector<uint32_t> window(static_cast<size_t>(pitch) * c.window_height, kUntouched);
    scaler.Draw(picture.frame, Colours(), {0, 0, c.width, c.height}, window.data(), pitch);
    int wrong = 0;
    for (int y = 0; y < c.window_height; ++y) {
      for (int x = 0; x < pitch; ++x) {
        const bool inside =
            x >= target.x && x < target.x + target.w && y >= target.y && y < target.y + target.h;
        const uint32_t want = inside ? Expected(picture.frame, target, x, y) : kUntouched;
        if (window[static_cast<size_t>(y) * pitch + x] != want && ++wrong <= 3) {
          ADD_FAILURE() << "window pixel " << x << ", " << y;
        }
      }
    }
  }
}

TEST(FrameScaleTest, DrawingPartOfTheFrameWritesExactlyTheWindowPixelsItCovers) {
  Picture picture(320, 200, 11);
  const PixelRect target = FitFourByThree(1024, 768);
  NearestScaler scaler;
  scaler.Configure(320, 200, target);
  for (const PixelRect part : {PixelRect{0, 0, 1, 1}, PixelRect{319, 199, 1, 1},
                               PixelRect{17, 40, 100, 13}, PixelRect{0, 100, 320, 1}}) {
    std::vector<uint32_t> window(1024 * 768, kUntouched);
    scaler.Draw(picture.frame, Colours(), part, window.data(), 1024);
    const PixelRect cover = scaler.Cover(part);
    EXPECT_GT(cover.w * cover.h, 0);
    for (int y = 0; y < 768; ++y) {
      for (int x = 0; x < 1024; ++x) {
        const bool inside =
            x >= cover.x && x < cover.x + cover.w && y >= cover.y && y < cover.y + cover.h;
        const uint32_t want = inside ? Expected(picture.frame, target, x, y) : kUntouched;
        ASSERT_EQ(window[static_cast<size_t>(y) * 1024 + x], want)
            << "part " << part.x << "," << part.y << " window pixel " << x << ", " << y;
      }
    }
  }
}

// Every pixel that differs between two frames lies in one of the bands.
bool Covered(const std::vector<PixelRect>& bands, int x, int y) {
  for (const PixelRect& b : bands) {
    if (x >= b.x && x < b.x + b.w && y >= b.y && y < b.y + b.h) return true;
  }
  return false;
}

TEST(FrameChangesTest, TheWholeFrameFirstAndAfterASizeOrPaletteChangeNothingWhenTheSame) {
  Picture picture(320, 200, 3);
  FrameChanges changes;
  const std::vector<PixelRect> whole{{0, 0, 320, 200}};
  EXPECT_EQ(changes.Update(picture.frame), whole);
  EXPECT_TRUE(changes.Update(picture.frame).empty());
  picture.palette[9].g = 40;
  EXPECT_EQ(changes.Update(picture.frame), whole) << "a palette change shows everywhere";
  EXPECT_TRUE(changes.Update(picture.frame).empty());
  Picture big(640, 480, 3);
  EXPECT_EQ(changes.Update(big.frame), (std::vector<PixelRect>{{0, 0, 640, 480}}));
  changes.Forget();
  EXPECT_EQ(changes.Update(big.frame), (std::vector<PixelRect>{{0, 0, 640, 480}}));
  const Frame last = changes.Last();
  EXPECT_EQ(std::vector<uint8_t>(last.pixels, last.pixels + 640 * 480), big.pixels);
  EXPECT_TRUE(changes.Update(Frame{}).empty());
  EXPECT_EQ(changes.Last().pixels, nullptr);
}

TEST(FrameChangesTest, ChangedRowsBecomeBandsAsWideAsTheirChanges) {
  const struct {
    const char* what;
    std::vector<std::array<int, 2>> changed;  // x, y
    std::vector<PixelRect> bands;
  } cases[] = {
      {"one pixel", {{5, 7}}, {{5, 7, 1, 1}}},
      {"the first and the last pixel", {{0, 0}, {319, 199}}, {{0, 0, 1, 1}, {319, 199, 1, 1}}},
      {"two rows touching", {{10, 50}, {30, 51}}, {{10, 50, 21, 2}}},
      {"a row between", {{10, 50}, {30, 52}}, {{10, 50, 1, 1}, {30, 52, 1, 1}}},
  };
  for (const auto& c : cases) {
    Picture picture(320, 200, 5);
    FrameChanges changes;
    changes.Update(picture.frame);
    for (const auto& [x, y] : c.changed) picture.pixels[y * 320 + x] ^= 0x55;
    EXPECT_EQ(changes.Update(picture.frame), c.bands) << c.what;
    EXPECT_TRUE(changes.Update(picture.frame).empty()) << c.what;
  }
}

TEST(FrameChangesTest, ManyScatteredChangesAreAllCoveredByAFewBands) {
  std::mt19937 random(9);
  for (int round = 0; round < 20; ++round) {
    Picture picture(320, 200, 1);
    FrameChanges changes;
    changes.Update(picture.frame);
    const std::vector<uint8_t> before = picture.pixels;
    const int count = 1 + static_cast<int>(random() % 200);
    for (int i = 0; i < count; ++i) picture.pixels[random() % picture.pixels.size()] ^= 1;
    const std::vector<PixelRect> bands = changes.Update(picture.frame);
    EXPECT_LE(bands.size(), 16u);
    for (int y = 0; y < 200; ++y) {
      for (int x = 0; x < 320; ++x) {
        if (before[y * 320 + x] != picture.pixels[y * 320 + x]) {
          ASSERT_TRUE(Covered(bands, x, y)) << "round " << round << " pixel " << x << ", " << y;
        }
      }
    }
    // What it remembers is the new frame: the next frame is compared with it.
    EXPECT_TRUE(changes.Update(picture.frame).empty());
  }
}

// Frames that come every `period` microseconds (plus `jitter` on every other one), for a
// second: how many are presented on a 60 Hz display, and the longest run of frames not shown.
struct Paced {
  int shown = 0;
  int longest_skip = 0;
};
Paced PaceFrames(int64_t period, int64_t jitter) {
  PresentPace pace(16667);
  Paced result;
  int skipped = 0;
  for (int64_t frame = 0; frame * period < 1000000; ++frame) {
    const int64_t now = 500000 + frame * period + (frame % 2 == 1 ? jitter : 0);
    if (pace.Due(now)) {
      pace.Presented(now);
      ++result.shown;
      skipped = 0;
    } else {
      result.longest_skip = std::max(result.longest_skip, ++skipped);
    }
  }
  return result;
}

TEST(PresentPaceTest, FramesAtTheDisplaysRateAreEachShownOnceFasterOnesAtItsRate) {
  // 60 frames a second, early or late by up to 3 ms: every one.
  for (int64_t jitter : {0, 3000, -3000}) {
    const Paced p = PaceFrames(16667, jitter);
    EXPECT_EQ(p.shown, 60) << jitter;
    EXPECT_EQ(p.longest_skip, 0) << jitter;
  }
  // 100 frames a second: 60 of them, never two in a row left out.
  const Paced fast = PaceFrames(10000, 0);
  EXPECT_EQ(fast.shown, 60);
  EXPECT_EQ(fast.longest_skip, 1);
  // 30 frames a second: all.
  EXPECT_EQ(PaceFrames(33333, 0).shown, 31);
}

}  // namespace
}  // namespace fs::platform
