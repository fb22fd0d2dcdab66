// An animated GIF read back as a viewer shows it: each frame composed over the ones
// before, with its rectangle and delay.
#pragma once

#include <gif_lib.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace fs::platform::testing {

struct GifClip {
  int width = 0;
  int height = 0;
  int global_colours = 0;  // entries of the global colour table
  struct Shown {
    int left = 0, top = 0, width = 0, height = 0;  // the rectangle stored
    int delay = 0;                                 // hundredths of a second
    bool local_colours = false;
    std::vector<uint32_t> screen;  // 0xRRGGBB, width x height of the clip, after this frame
    uint32_t At(int clip_width, int x, int y) const { return screen[y * clip_width + x]; }
  };
  std::vector<Shown> frames;
  int TotalDelay() const {
    int total = 0;
    for (const Shown& f : frames) total += f.delay;
    return total;
  }
};

inline std::optional<GifClip> ReadGif(const std::string& path) {
  int error = 0;
  GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
  if (gif == nullptr) return std::nullopt;
  if (DGifSlurp(gif) != GIF_OK) {
    DGifCloseFile(gif, &error);
    return std::nullopt;
  }
  GifClip clip;
  clip.width = gif->SWidth;
  clip.height = gif->SHeight;
  clip.global_colours = gif->SColorMap != nullptr ? gif->SColorMap->ColorCount : 0;
  std::vector<uint32_t> screen(size_t(clip.width) * size_t(clip.height), 0);
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& image = gif->SavedImages[i];
    GraphicsControlBlock control{};
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    DGifSavedExtensionToGCB(gif, i, &control);
    const ColorMapObject* map =
        image.ImageDesc.ColorMap != nullptr ? image.ImageDesc.ColorMap : gif->SColorMap;
    const GifImageDesc& d = image.ImageDesc;
    for (int y = 0; y < d.Height; ++y) {
      for (int x = 0; x < d.Width; ++x) {
        const int index = image.RasterBits[y * d.Width + x];
        if (index == control.TransparentColor) continue;
        const GifColorType c = map->Colors[index];
        screen[size_t(d.Top + y) * size_t(clip.width) + size_t(d.Left + x)] =
            uint32_t{c.Red} << 16 | uint32_t{c.Green} << 8 | uint32_t{c.Blue};
      }
    }
    clip.frames.push_back({d.Left, d.Top, d.Width, d.Height, control.DelayTime,
                           image.ImageDesc.ColorMap != nullptr, screen});
  }
  DGifCloseFile(gif, &error);
  return clip;
}

}  // namespace fs::platform::testing
