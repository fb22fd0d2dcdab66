/*
 * Records presented frames as an animated GIF, storing for each picture only the rectangle that
 * changed. Capture holds a frame back as pending, because its delay is known only when a different
 * picture arrives; Emit then compares it with shown_, the colours the clip displays so far, and
 * writes the difference through giflib. The encoded bytes gather in bytes_, and Close emits the
 * last frame, corrects the screen size and writes the file in one go. A failure on the way sets
 * failed_, which Close reports.
 */
#include "platform/host/gif_writer.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>

#include "platform/host/frame_convert.h"

namespace fs::platform {

namespace {

constexpr int kMaxWidth = 640;
constexpr int kMaxHeight = 480;
// No Key reaches this value, so a pixel never painted differs from every colour, black included.
constexpr uint32_t kUnpainted = 0xFFFFFFFFu;
constexpr int kMaxDelay = 65535;  // the GIF field is 16 bits

// Packs a colour into one number, so that pixels compare by colour and not by attribute: {1, 2, 3}
// gives 4096 + 128 + 3 = 4227. Black is 0, which the code below uses for the area beside a smaller
// screen.
uint32_t Key(Rgb6 c) { return uint32_t{c.r} << 12 | uint32_t{c.g} << 6 | uint32_t{c.b}; }

// Key of each attribute, looked up once a pixel.
std::array<uint32_t, 256> Keys(const std::array<Rgb6, 256>& colours) {
  std::array<uint32_t, 256> keys{};
  for (size_t i = 0; i < 256; ++i) keys[i] = Key(colours[i]);
  return keys;
}

bool operator==(Rgb6 a, Rgb6 b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

// Hundredths of a second, rounded to the nearest.
int64_t Centis(int64_t micros) { return (micros + 5000) / 10000; }

// The size of the smallest GIF colour table with room for `count` entries.
int TableSize(int count) {
  // Colour tables in a GIF hold a power of two: 5 entries need 8, and 256 is the limit.
  int size = 2;
  while (size < count && size < 256) size *= 2;
  return size;
}

// The size limits match the buffers that Open allocates; a larger frame would run past them.
bool Usable(const Frame& frame) {
  return frame.pixels != nullptr && frame.palette != nullptr && frame.width > 0 &&
         frame.height > 0 && frame.width <= kMaxWidth && frame.height <= kMaxHeight;
}

}  // namespace

GifWriter::~GifWriter() {
  // Closing at the pending frame's own start gives a time of zero, which Close raises to
  // kMinDelay.
  if (is_open()) Close(pending_start_);
}

// The write callback of giflib, which finds the writer through the UserData given to EGifOpen. It
// returns the full length because giflib takes a different count as a failed write.
int GifWriter::OutputBytes(GifFileType* gif, const uint8_t* bytes, int length) {
  auto* self = static_cast<GifWriter*>(gif->UserData);
  self->bytes_.insert(self->bytes_.end(), bytes, bytes + length);
  return length;
}

bool GifWriter::Open(const std::string& path) {
  if (is_open()) Close(pending_start_);
  file_ = std::fopen(path.c_str(), "wb");
  if (file_ == nullptr) return false;
  path_ = path;
  int error = 0;
  gif_ = EGifOpen(this, OutputBytes, &error);
  if (gif_ == nullptr) {
    std::fclose(file_);
    file_ = nullptr;
    std::remove(path.c_str());
    return false;
  }
  // The delay, the transparent index and the looping are extensions of GIF89a, so the header must
  // name that version.
  EGifSetGifVersion(gif_, true);
  bytes_.clear();
  failed_ = false;
  started_ = false;
  captured_ = false;
  // Rows in shown_ are kMaxWidth apart whatever the frame size, so pixels keep their place when
  // the screen size changes during a clip.
  shown_.assign(size_t{kMaxWidth} * kMaxHeight, kUnpainted);
  rows_.resize(size_t{kMaxWidth} * kMaxHeight);
  pending_.pixels.resize(size_t{kMaxWidth} * kMaxHeight);
  return true;
}

void GifWriter::Keep(const Frame& frame) {
  pending_.width = frame.width;
  pending_.height = frame.height;
  std::memcpy(pending_.pixels.data(), frame.pixels, size_t(frame.width) * size_t(frame.height));
  pending_.palette = *frame.palette;
}

bool GifWriter::SameColours(const Frame& frame) const {
  const size_t count = size_t(frame.width) * size_t(frame.height);
  const std::array<uint32_t, 256> keys = Keys(*frame.palette);
  const std::array<uint32_t, 256> pending_keys = Keys(pending_.palette);
  // Each side goes through its own palette: attribute 1 in the old frame equals attribute 2 in the
  // new one if both are the same red.
  for (size_t i = 0; i < count; ++i) {
    if (keys[frame.pixels[i]] != pending_keys[pending_.pixels[i]]) return false;
  }
  return true;
}

void GifWriter::Capture(const Frame& frame, int64_t micros) {
  if (!is_open() || !Usable(frame)) return;
  if (!captured_) {
    captured_ = true;
    canvas_width_ = frame.width;
    canvas_height_ = frame.height;
    clip_start_ = micros;
    pending_start_ = micros;
    Keep(frame);
    return;
  }
  const bool same_size = frame.width == pending_.width && frame.height == pending_.height;
  if (same_size) {
    const size_t count = size_t(frame.width) * size_t(frame.height);
    if (std::memcmp(frame.pixels, pending_.pixels.data(), count) == 0 &&
        std::memcmp(frame.palette->data(), pending_.palette.data(), sizeof pending_.palette) == 0) {
      return;
    }
    if (SameColours(frame)) {
      // Keeping the new attributes lets the next identical frame leave at the quick memcmp above.
      // The start stays, since the picture on show has not changed.
      Keep(frame);  // other attributes, the same picture
      return;
    }
  }
  // Both ends are rounded from the clip's start, so errors do not add up: starts at 0, 33333,
  // 66667 and 100000 microseconds round to 0, 3, 7 and 10, giving delays 3, 4 and 3.
  const int64_t shown_for = Centis(micros - clip_start_) - Centis(pending_start_ - clip_start_);
  // A picture shown for too short a time is never written: the new one replaces it and inherits
  // its start, so the clip keeps its overall length.
  if (shown_for >= kMinDelay) {
    Emit(shown_for);
    pending_start_ = micros;
  }
  Keep(frame);
}

bool GifWriter::Close(int64_t micros) {
  if (!is_open()) return false;
  if (captured_) {
    const int64_t shown_for = Centis(micros - clip_start_) - Centis(pending_start_ - clip_start_);
    Emit(std::max<int64_t>(shown_for, kMinDelay));
  }
  int error = 0;
  // This adds the GIF's closing byte through OutputBytes and frees the handle, so it must come
  // before bytes_ is written out.
  if (EGifCloseFile(gif_, &error) != GIF_OK) failed_ = true;
  gif_ = nullptr;
  // The logical screen is the largest screen of the clip, known only now.
  if (bytes_.size() >= 10) {
    // Width and height follow the six-byte signature, low byte first: 640 becomes 0x80, 0x02.
    bytes_[6] = static_cast<uint8_t>(canvas_width_ & 0xFF);
    bytes_[7] = static_cast<uint8_t>(canvas_width_ >> 8);
    bytes_[8] = static_cast<uint8_t>(canvas_height_ & 0xFF);
    bytes_[9] = static_cast<uint8_t>(canvas_height_ >> 8);
  }
  if (std::fwrite(bytes_.data(), 1, bytes_.size(), file_) != bytes_.size()) failed_ = true;
  if (std::fclose(file_) != 0) failed_ = true;
  file_ = nullptr;
  // Without a captured frame there is no picture to store, so the file is removed and the result
  // is false.
  if (!captured_) {
    std::remove(path_.c_str());
    failed_ = true;
  }
  bytes_.clear();
  bytes_.shrink_to_fit();
  return !failed_;
}

// A frame in four steps: what shows differently, the clip's start with its global table
// (the first frame), the colour table of a later frame, and the rectangle's pixels.
void GifWriter::Emit(int64_t delay) {
  const int width = std::max(canvas_width_, pending_.width);
  const int height = std::max(canvas_height_, pending_.height);
  // A copy, because FindChange may put black into one of the entries.
  std::array<Rgb6, 256> colours = pending_.palette;
  const Change change = FindChange(width, height, colours);
  canvas_width_ = width;
  canvas_height_ = height;
  // Not reached by a clip's first frame, as its unpainted pixels all count as changed; Hold can
  // therefore rely on StartClip having run.
  if (change.right < 0) {
    Hold(delay);  // nothing shows differently: the last frame stays longer
    return;
  }
  const Colours table =
      started_ ? MapColours(colours, change) : StartClip(width, height, colours, change.highest);
  FillRectangle(change, colours, table);
  WriteFrame(change.left, change.top, change.right - change.left + 1,
             change.bottom - change.top + 1, static_cast<int>(std::min<int64_t>(delay, kMaxDelay)),
             table.transparent, table.local, table.local_count);
  // A delay of 70000 is split into 65535 here and 4465 in Hold.
  if (delay > kMaxDelay) Hold(delay - kMaxDelay);
}

// Compares the pending frame with shown_ by colour and returns the bounding rectangle of the
// differences. With no difference, right stays -1. Only attributes of changed pixels are marked as
// used, since pixels that keep their colour can be written as transparent and need no table entry.
GifWriter::Change GifWriter::FindChange(int width, int height,
                                        std::array<Rgb6, 256>& colours) const {
  const int image_width = pending_.width;
  const int image_height = pending_.height;
  const uint8_t* const pixels = pending_.pixels.data();
  const std::array<uint32_t, 256> keys = Keys(colours);
  // The rectangle whose colours change; beside a smaller screen the clip shows black. In
  // locals, not in the returned Change: the compiler then keeps them in registers.
  int left = width, top = height, right = -1, bottom = -1;
  std::array<bool, 256> used{};
  bool outside = false;
  for (int y = 0; y < height; ++y) {
    const uint32_t* shown = &shown_[size_t(y) * kMaxWidth];
    const uint8_t* row = pixels + size_t(y) * size_t(image_width);
    for (int x = 0; x < width; ++x) {
      const bool inside = x < image_width && y < image_height;
      if ((inside ? keys[row[x]] : 0) == shown[x]) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
      if (inside) {
        used[row[x]] = true;
      } else {
        outside = true;
      }
    }
  }
  Change change;
  change.left = left;
  change.top = top;
  change.right = right;
  change.bottom = bottom;
  change.used = used;
  if (change.right < 0) return change;
  if (outside) {
    int black = -1;
    // An entry that is already black serves as it is, even if the frame uses it.
    for (int i = 0; i < 256 && black < 0; ++i) {
      if (colours[i] == Rgb6{}) black = i;
    }
    for (int i = 255; i >= 0 && black < 0; --i) {
      if (!change.used[i]) black = i;
    }
    if (black < 0) black = 0;
    colours[black] = Rgb6{};
    change.used[black] = true;
    change.black = black;
  }
  // The highest used attribute decides how large a colour table must be.
  for (int i = 0; i < 256; ++i) {
    if (change.used[i]) change.highest = i;
  }
  return change;
}

GifWriter::Colours GifWriter::StartClip(int width, int height, const std::array<Rgb6, 256>& colours,
                                        int highest) {
  Colours table;
  global_ = colours;
  // Entries 0 to highest plus one spare: highest 14 asks for 16 and gets 16, while 15 asks for 17
  // and gets 32. At 255 there is no room for a spare.
  global_count_ = TableSize(std::min(256, highest + 2));  // room for "unchanged" later
  for (int i = 0; i < 256; ++i) table.map[i] = static_cast<uint8_t>(i);
  std::array<GifColorType, 256> entries{};
  for (int i = 0; i < global_count_; ++i) {
    entries[i] = {Expand6(global_[i].r), Expand6(global_[i].g), Expand6(global_[i].b)};
  }
  ColorMapObject* map = GifMakeMapObject(global_count_, entries.data());
  if (map == nullptr || EGifPutScreenDesc(gif_, width, height, 8, 0, map) != GIF_OK) {
    failed_ = true;
  }
  // The map can go at once, because giflib makes its own copy.
  GifFreeMapObject(map);
  // Viewers play the clip over and over.
  static const uint8_t kNetscape[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
  static const uint8_t kLoopForever[] = {1, 0, 0};
  if (EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE) != GIF_OK ||
      EGifPutExtensionBlock(gif_, sizeof kNetscape, kNetscape) != GIF_OK ||
      EGifPutExtensionBlock(gif_, sizeof kLoopForever, kLoopForever) != GIF_OK ||
      EGifPutExtensionTrailer(gif_) != GIF_OK) {
    failed_ = true;
  }
  started_ = true;
  return table;
}

// Attributes map to the clip's global colour table when it holds their colours, with an
// index left over for "unchanged"; else the frame carries a table of its own.
GifWriter::Colours GifWriter::MapColours(const std::array<Rgb6, 256>& colours,
                                         const Change& change) const {
  Colours table;
  const std::array<bool, 256>& used = change.used;
  bool global_fits = true;
  std::array<bool, 256> taken{};
  for (int i = 0; i <= change.highest && global_fits; ++i) {
    if (!used[i]) continue;
    int j = -1;
    // The same index is tried first, which spares the search while the palette stays as it was at
    // the start.
    if (i < global_count_ && global_[i] == colours[i]) {
      j = i;
    } else {
      for (int k = 0; k < global_count_ && j < 0; ++k) {
        if (global_[k] == colours[i]) j = k;
      }
    }
    if (j < 0) {
      global_fits = false;
    } else {
      table.map[i] = static_cast<uint8_t>(j);
      taken[j] = true;
    }
  }
  if (global_fits) {
    // An index no pixel of this frame needs can mean "unchanged" even if it holds a colour,
    // because transparency is set for each frame separately.
    for (int k = global_count_ - 1; k >= 0 && table.transparent < 0; --k) {
      if (!taken[k]) table.transparent = k;
    }
    global_fits = table.transparent >= 0;
  }
  if (!global_fits) {
    // The search above may have remapped some attributes already; a local table keeps the frame's
    // own order, so the map starts afresh.
    for (int i = 0; i < 256; ++i) table.map[i] = static_cast<uint8_t>(i);
    // Points at the array owned by Emit, which outlives the WriteFrame call that reads it.
    table.local = &colours;
    table.local_count = TableSize(change.highest + 1);
    table.transparent = -1;
    for (int k = table.local_count - 1; k >= 0 && table.transparent < 0; --k) {
      if (!used[k]) table.transparent = k;
    }
    // A full table doubles to gain a free index: with all 16 entries used, index 16 becomes
    // transparent and the table has 32. With all 256 used there is none, and FillRectangle writes
    // every pixel's colour.
    if (table.transparent < 0 && table.local_count < 256) {
      table.transparent = table.local_count;
      table.local_count *= 2;
    }
  }
  return table;
}

// The rectangle's pixels into rows_: "unchanged" where the colour stays.
void GifWriter::FillRectangle(const Change& change, const std::array<Rgb6, 256>& colours,
                              const Colours& table) {
  const int image_width = pending_.width;
  const int image_height = pending_.height;
  const uint8_t* const pixels = pending_.pixels.data();
  const std::array<uint32_t, 256> keys = Keys(colours);
  const int left = change.left, right = change.right, top = change.top, bottom = change.bottom;
  const int black = change.black;
  const int transparent = table.transparent;
  const std::array<uint8_t, 256> map = table.map;
  const int rect_width = right - left + 1;
  for (int y = top; y <= bottom; ++y) {
    uint32_t* shown = &shown_[size_t(y) * kMaxWidth];
    // Rows are packed at the rectangle's width, the same spacing WriteFrame uses to read them.
    uint8_t* row = &rows_[size_t(y - top) * size_t(rect_width)];
    for (int x = left; x <= right; ++x) {
      const bool inside = x < image_width && y < image_height;
      const int attribute = inside ? pixels[size_t(y) * size_t(image_width) + size_t(x)] : black;
      const uint32_t key = inside ? keys[attribute] : 0;
      if (key == shown[x] && transparent >= 0) {
        row[x - left] = static_cast<uint8_t>(transparent);
      } else {
        row[x - left] = map[attribute];
        // Records what the clip now displays, which is what the next FindChange compares with.
        shown[x] = key;
      }
    }
  }
}

void GifWriter::WriteFrame(int left, int top, int width, int height, int delay, int transparent,
                           const std::array<Rgb6, 256>* local, int local_count) {
  GraphicsControlBlock control{};
  // Each image stays on screen under the next one; transparent pixels depend on that to show the
  // earlier colour.
  control.DisposalMode = DISPOSE_DO_NOT;
  control.UserInputFlag = false;
  control.DelayTime = delay;
  // The value -1 tells giflib that the image has no transparent index.
  control.TransparentColor = transparent;
  GifByteType extension[4];
  const size_t length = EGifGCBToExtension(&control, extension);
  // A graphics control extension applies to the image after it, so it has to be written before the
  // descriptor.
  if (EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension) !=
      GIF_OK) {
    failed_ = true;
  }
  ColorMapObject* table = nullptr;
  if (local != nullptr) {
    std::array<GifColorType, 256> entries{};
    for (int i = 0; i < local_count; ++i) {
      entries[i] = {Expand6((*local)[i].r), Expand6((*local)[i].g), Expand6((*local)[i].b)};
    }
    table = GifMakeMapObject(local_count, entries.data());
  }
  // A null table makes the image use the clip's global colours.
  if (EGifPutImageDesc(gif_, left, top, width, height, false, table) != GIF_OK) failed_ = true;
  for (int y = 0; y < height && !failed_; ++y) {
    if (EGifPutLine(gif_, &rows_[size_t(y) * size_t(width)], width) != GIF_OK) failed_ = true;
  }
  if (table != nullptr) GifFreeMapObject(table);
}

void GifWriter::Hold(int64_t delay) {
  // One transparent pixel that carries the time.
  while (delay > 0) {
    // Index 0 is also passed as the transparent one, so this pixel changes nothing on screen. A
    // delay of 140000 takes three such images: 65535, 65535 and 8930.
    rows_[0] = 0;
    WriteFrame(0, 0, 1, 1, static_cast<int>(std::min<int64_t>(delay, kMaxDelay)), 0, nullptr, 0);
    delay -= kMaxDelay;
  }
}

}  // namespace fs::platform
