/*
 * Converts between a palette frame and a PNG file through libpng's simplified API, with packed
 * 8-bit RGB in between. Writing expands the 256 palette entries once and then copies three bytes a
 * pixel. Reading lets libpng turn what the file holds into that same layout, which At indexes.
 */
#include "platform/host/png_writer.h"

#include <png.h>

#include <array>
#include <cstring>

#include "platform/host/frame_convert.h"

namespace fs::platform {

bool WritePng(const std::string& path, const Frame& frame) {
  if (frame.pixels == nullptr || frame.palette == nullptr || frame.width <= 0 ||
      frame.height <= 0) {
    return false;
  }
  std::array<uint8_t, 256 * 3> colours;
  for (size_t i = 0; i < 256; ++i) {
    const Rgb6 c = (*frame.palette)[i];
    colours[3 * i] = Expand6(c.r);
    colours[3 * i + 1] = Expand6(c.g);
    colours[3 * i + 2] = Expand6(c.b);
  }
  const size_t count = static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height);
  std::vector<uint8_t> rgb(count * 3);
  for (size_t i = 0; i < count; ++i) {
    std::memcpy(&rgb[3 * i], &colours[3 * frame.pixels[i]], 3);
  }
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(frame.width);
  image.height = static_cast<png_uint_32>(frame.height);
  image.format = PNG_FORMAT_RGB;
  const int ok = png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr);
  png_image_free(&image);
  return ok != 0;
}

// x and y must lie inside the image, as nothing is checked here. In an image 320 wide, pixel (2,
// 1) starts at byte (320 + 2) * 3 = 966.
uint32_t RgbImage::At(int x, int y) const {
  const size_t i =
      (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3;
  return uint32_t{rgb[i]} << 16 | uint32_t{rgb[i + 1]} << 8 | rgb[i + 2];
}

std::optional<RgbImage> ReadPng(const std::string& path) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) return std::nullopt;
  // Chosen after the header is read, this makes libpng convert to RGB. PNG_IMAGE_SIZE depends on
  // it, so it must come before the buffer is sized.
  image.format = PNG_FORMAT_RGB;
  RgbImage result;
  result.width = static_cast<int>(image.width);
  result.height = static_cast<int>(image.height);
  result.rgb.resize(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, result.rgb.data(), 0, nullptr) == 0) {
    png_image_free(&image);
    return std::nullopt;
  }
  return result;
}

}  // namespace fs::platform
