// Screenshots in a page ({shot F.png} of a key script, --shot): the page saves the screen
// as a PNG file among the browser's downloads.
#include <emscripten.h>

#include <vector>

#include "platform/host/png_writer.h"
#include "platform/web/page_pixels.h"

namespace fs::platform {
namespace {

// clang-format off
EM_JS(int, fs_page_save_image, (const char* name, const uint32_t* pixels, int width, int height), {
  return fsPage.saveImage(UTF8ToString(name), HEAPU8, pixels, width, height) ? 1 : 0;
});
// clang-format on

}  // namespace

bool WritePng(const std::string& path, const Frame& frame) {
  if (frame.pixels == nullptr || frame.palette == nullptr || frame.width <= 0 ||
      frame.height <= 0) {
    return false;
  }
  std::vector<uint32_t> rgba(static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height));
  FrameToRgba(frame, rgba.data());
  return fs_page_save_image(path.c_str(), rgba.data(), frame.width, frame.height) != 0;
}

}  // namespace fs::platform
