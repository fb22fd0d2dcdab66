// Frames as a window and a PNG file show them: 6-bit components widened to 8 bits.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <vector>

#include "platform/host/frame_convert.h"
#include "platform/host/png_writer.h"

namespace fs::platform {
namespace {

// 64 attributes, one for each level of a component: attribute c is (c, 63 - c, c / 2).
struct LevelsFrame {
  std::array<Rgb6, 256> palette{};
  std::vector<uint8_t> pixels;
  Frame frame;
  LevelsFrame() : pixels(64 * 3) {
    for (int c = 0; c < 64; ++c) {
      palette[c] = {static_cast<uint8_t>(c), static_cast<uint8_t>(63 - c),
                    static_cast<uint8_t>(c / 2)};
    }
    // The width is 64 as well, so pixel x of every row has attribute x, and the tests below can
    // work out a colour from the column alone.
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i % 64);
    frame = Frame{64, 3, pixels.data(), &palette};
  }
};

// The reference is computed in floating point and rounded, which checks Expand6 against the exact
// ratio: 32 gives 129.52, hence 130, and 1 gives 4.05, hence 4.
uint32_t Widened(int c) { return static_cast<uint32_t>(std::lround(c * 255.0 / 63.0)); }

// Packed as 0xRRGGBB without alpha: c = 63 gives 255, 0 and, from 63 / 2 = 31, 125, so 0xFF007D.
uint32_t ExpectedRgb(int c) { return Widened(c) << 16 | Widened(63 - c) << 8 | Widened(c / 2); }

TEST(FrameConvertTest, EveryLevelIsWidenedToTheNearestEightBitValue) {
  for (int c = 0; c < 64; ++c) EXPECT_EQ(Expand6(static_cast<uint8_t>(c)), Widened(c)) << c;
  EXPECT_EQ(Expand6(63), 255);
  EXPECT_EQ(Expand6(42), 170);
  EXPECT_EQ(Expand6(21), 85);
}

TEST(FrameConvertTest, FillsRowsAtTheirPitchAndLeavesThePaddingAlone) {
  LevelsFrame f;
  constexpr int kPitch = 70;
  // Rows start 70 entries apart but hold 64 pixels; the six after each row keep this fill value
  // unless the conversion runs past the frame's width.
  std::vector<uint32_t> out(kPitch * 3, 0x12345678u);
  FrameToArgb(f.frame, out.data(), kPitch);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 64; ++x) EXPECT_EQ(out[y * kPitch + x], 0xFF000000u | ExpectedRgb(x)) << x;
    for (int x = 64; x < kPitch; ++x) EXPECT_EQ(out[y * kPitch + x], 0x12345678u);
  }
  // A frame without pixels writes nothing.
  FrameToArgb(Frame{}, out.data(), kPitch);
  EXPECT_EQ(out[0], 0xFF000000u | ExpectedRgb(0));
}

TEST(PngTest, WritesTheFrameAtItsOwnSizeInWidenedColours) {
  LevelsFrame f;
  const auto path = std::filesystem::temp_directory_path() / "fs_frame_test_levels.png";
  ASSERT_TRUE(WritePng(path.string(), f.frame));
  const auto image = ReadPng(path.string());
  ASSERT_TRUE(image);
  EXPECT_EQ(image->width, 64);
  EXPECT_EQ(image->height, 3);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 64; ++x) EXPECT_EQ(image->At(x, y), ExpectedRgb(x)) << x << "," << y;
  }
  std::filesystem::remove(path);
  // The same path was writable a moment ago, so this refusal comes from the empty frame and not
  // from the file system.
  EXPECT_FALSE(WritePng(path.string(), Frame{}));
  EXPECT_FALSE(WritePng("/nonexistent-dir/x.png", f.frame));
  EXPECT_FALSE(ReadPng("/nonexistent-dir/x.png"));
}

}  // namespace
}  // namespace fs::platform
