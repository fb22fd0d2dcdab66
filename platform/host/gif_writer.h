// Animated GIF clips of the screen, encoded with giflib.
//
// Each frame is the indexed screen with its own palette at the screen's own size. After
// the first, a frame stores only the rectangle whose colours changed, with the pixels
// that kept their colour transparent, so a clip of a game stays small. A palette change
// shows because colours are compared, not attributes. Delays come from the program's
// clock: each frame's start is rounded to the nearest hundredth of a second, so the
// clip keeps the pace however the frames fall. A screen of another size (a mode change)
// makes the clip as large as its largest screen, with black beside a smaller one.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/backend.h"

struct GifFileType;

namespace fs::platform {

class GifWriter {
 public:
  // The shortest delay in hundredths: viewers show shorter frames much too slowly, so
  // a change that comes sooner replaces the frame waiting to be written.
  static constexpr int kMinDelay = 2;

  GifWriter() = default;
  ~GifWriter();
  GifWriter(const GifWriter&) = delete;
  GifWriter& operator=(const GifWriter&) = delete;

  // Creates the file of a new clip; false when it cannot. The clip starts with the first
  // capture. A clip already open is closed first, at its last capture.
  bool Open(const std::string& path);
  bool is_open() const { return file_ != nullptr; }
  const std::string& path() const { return path_; }

  // The screen as it shows from `micros` on the program's clock. Allocates nothing.
  void Capture(const Frame& frame, int64_t micros);

  // Ends the clip at `micros` and writes the file; false when it could not be written or
  // nothing was captured (then no file is left). The last frame lasts at least kMinDelay.
  bool Close(int64_t micros);

 private:
  struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
    std::array<Rgb6, 256> palette{};
  };
  // What shows differently from the clip as it shows now.
  struct Change {
    int left = 0, top = 0, right = -1, bottom = -1;  // right < 0: nothing
    std::array<bool, 256> used{};                    // the attributes in the rectangle
    int black = -1;   // the attribute of the black beside a smaller screen
    int highest = 0;  // the highest attribute used
  };
  // How a frame's attributes are written.
  struct Colours {
    std::array<uint8_t, 256> map{};                // attribute to colour index
    int transparent = -1;                          // the index of "unchanged"; -1: none
    const std::array<Rgb6, 256>* local = nullptr;  // the frame's own table, if it has one
    int local_count = 0;
  };
  static int OutputBytes(GifFileType* gif, const uint8_t* bytes, int length);
  void Keep(const Frame& frame);
  bool SameColours(const Frame& frame) const;
  // Writes the pending screen as a frame that lasts `delay` hundredths.
  void Emit(int64_t delay);
  // The black beside a smaller screen goes into colours.
  Change FindChange(int width, int height, std::array<Rgb6, 256>& colours) const;
  // The first frame: the screen's descriptor with the global table, and the loop.
  Colours StartClip(int width, int height, const std::array<Rgb6, 256>& colours, int highest);
  Colours MapColours(const std::array<Rgb6, 256>& colours, const Change& change) const;
  void FillRectangle(const Change& change, const std::array<Rgb6, 256>& colours,
                     const Colours& table);
  void WriteFrame(int left, int top, int width, int height, int delay, int transparent,
                  const std::array<Rgb6, 256>* local, int local_count);
  void Hold(int64_t delay);

  std::FILE* file_ = nullptr;
  std::string path_;
  GifFileType* gif_ = nullptr;
  std::vector<uint8_t> bytes_;
  bool failed_ = false;

  Image pending_;  // the screen since pending_start_, not yet written
  int64_t pending_start_ = 0;
  int64_t clip_start_ = 0;
  bool captured_ = false;  // the clip has its first frame
  bool started_ = false;   // the first frame is written

  std::vector<uint32_t> shown_;  // the colour of each pixel of the clip as it shows now
  int canvas_width_ = 0;
  int canvas_height_ = 0;
  std::array<Rgb6, 256> global_{};
  int global_count_ = 0;
  std::vector<uint8_t> rows_;  // the rectangle being written
};

}  // namespace fs::platform
