#include "platform/web/web_backend.h"

#include <emscripten.h>
#ifdef __wasm_simd128__
#include <wasm_simd128.h>
#endif

#include <cmath>
#include <cstring>

#include "platform/keys.h"
#include "platform/web/page_pixels.h"
#include "platform/web/web_keys.h"

namespace fs::platform {
namespace {

// clang-format off
EM_JS(int, fs_page_sample_rate, (), { return fsPage.sampleRate(); });
EM_JS(void, fs_page_present, (const uint32_t* pixels, int width, int height), {
  fsPage.present(HEAPU8, pixels, width, height);
});
// Writes the next key's KeyboardEvent.key into `key` and returns its modifiers (1 shift,
// 2 ctrl, 4 alt); -1 when no key is waiting.
EM_JS(int, fs_page_next_key, (char* key, int size), {
  const event = fsPage.nextKey();
  if (!event) return -1;
  stringToUTF8(event.key, key, size);
  return (event.shift ? 1 : 0) | (event.ctrl ? 2 : 0) | (event.alt ? 4 : 0);
});
EM_JS(void, fs_page_queue_audio, (const int16_t* samples, int count), {
  fsPage.queueAudio(HEAP16.subarray(samples >> 1, (samples >> 1) + count));
});
// Sleeps `ms` milliseconds (for ever when negative), or until a key comes. Where the page
// can, the worker blocks in the sleep itself; otherwise, or once the worker must have its
// turn, it sleeps through Asyncify (ASYNCIFY_IMPORTS): the page resumes the program at the
// end of the sleep. The import is called again when the program is resumed.
EM_JS(void, fs_page_sleep, (double ms), {
  let left = ms;
  if (Asyncify.state === Asyncify.State.Normal && (left = fsPage.block(ms)) === null) return;
  return Asyncify.handleSleep((wakeUp) => fsPage.sleep(left, wakeUp));
});
EM_JS(void, fs_page_steering_keys, (const uint8_t* codes, int count), {
  fsPage.steeringKeys(Array.from(HEAPU8.subarray(codes, codes + count)));
});
// clang-format on

constexpr uint16_t kOverlayKey = KeySink::kExtended + 67;  // F9
constexpr uint16_t kStepKey = KeySink::kExtended + 68;     // F10
// A program that is always behind still gives the page its turn this often, for its keys.
constexpr int64_t kTurnMicros = 100000;

bool SameBytes(const uint8_t* a, const uint8_t* b, size_t count) {
  size_t i = 0;
#ifdef __wasm_simd128__
  // The whole screen every frame: 64 bytes a step, one test of the differences.
  for (; i + 64 <= count; i += 64) {
    v128_t differ = wasm_v128_xor(wasm_v128_load(a + i), wasm_v128_load(b + i));
    for (size_t k = 16; k < 64; k += 16) {
      differ =
          wasm_v128_or(differ, wasm_v128_xor(wasm_v128_load(a + i + k), wasm_v128_load(b + i + k)));
    }
    if (wasm_v128_any_true(differ)) return false;
  }
#endif
  for (; i + 8 <= count; i += 8) {
    uint64_t x = 0;
    uint64_t y = 0;
    std::memcpy(&x, a + i, 8);
    std::memcpy(&y, b + i, 8);
    if (x != y) return false;
  }
  for (; i < count; ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

}  // namespace

WebBackend::WebBackend(RunOptions options)
    : session_(std::move(options.script), "", 0, false),
      start_wall_ms_(emscripten_get_now()),
      limit_(TimeLimitMicros(options.seconds)),
      start_seconds_(session_.Seed(LocalSecondsSinceMidnight())),
      sample_rate_(fs_page_sample_rate()) {}

int64_t WebBackend::WallMicros() const {
  return std::llround((emscripten_get_now() - start_wall_ms_) * 1000.0);
}

void WebBackend::Present(const Frame& given) {
  session_.Presented(given);
  const Frame frame = session_.overlay() ? session_.ShownFrame() : given;
  if (frame.pixels == nullptr || frame.palette == nullptr || frame.width <= 0 ||
      static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height) > rgba_.size()) {
    return;
  }
  const int64_t now = WallMicros();
  const bool on_beat = pace_.Due(now);
  if (on_beat) pace_.Presented(now);
  // A frame like the one shown costs only the comparison: one more may come within the
  // beat, so that a wait need not wake again only to present what was drawn after it.
  const bool same = SameAsShown(frame);
  spare_ = on_beat && same;
  if (same) return;
  const size_t count = static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height);
  shown_width_ = frame.width;
  shown_height_ = frame.height;
  std::memcpy(shown_pixels_.data(), frame.pixels, count);
  shown_palette_ = *frame.palette;
  FrameToRgba(frame, rgba_.data());
  fs_page_present(rgba_.data(), frame.width, frame.height);
}

bool WebBackend::SameAsShown(const Frame& frame) const {
  if (frame.width != shown_width_ || frame.height != shown_height_) return false;
  const auto* palette = reinterpret_cast<const uint8_t*>(frame.palette->data());
  return SameBytes(palette, reinterpret_cast<const uint8_t*>(shown_palette_.data()),
                   sizeof shown_palette_) &&
         SameBytes(frame.pixels, shown_pixels_.data(),
                   static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height));
}

void WebBackend::PageSleep(double ms) {
  TellSteeringKeys();
  fs_page_sleep(ms);
  last_sleep_ = WallMicros();
}

void WebBackend::TellSteeringKeys() {
  std::array<uint8_t, 160> codes{};
  const int count = SteeringKeys(codes.data(), static_cast<int>(codes.size()));
  if (count == steering_count_ && codes == steering_) return;
  steering_ = codes;
  steering_count_ = count;
  fs_page_steering_keys(codes.data(), count);
}

bool WebBackend::WantsPresent() { return spare_ || pace_.Due(WallMicros()); }

void WebBackend::Poll(KeySink& keys) {
  // Keys come only while the program sleeps, in a wait: each is taken at the clock's
  // moment of waking, the first poll after it.
  std::array<char, 32> key{};
  for (;;) {
    const int modifiers = fs_page_next_key(key.data(), static_cast<int>(key.size()));
    if (modifiers < 0) break;
    const bool shift = (modifiers & 1) != 0;
    const uint16_t code =
        WebKeyCode(key.data(), {shift, (modifiers & 2) != 0, (modifiers & 4) != 0});
    // F9, F10 and Shift+F10 are the page's, as in the window; they do not reach the program.
    if (code == kOverlayKey) {
      session_.SetOverlay(!session_.overlay());
      Present(session_.CurrentFrame());
      continue;
    }
    if (code == kStepKey) {
      if (shift) {
        paused_ = !paused_;
        steps_ = 0;
      } else if (paused_) {
        ++steps_;
      } else {
        paused_ = true;
      }
      continue;
    }
    // A key pressed while the buffer is full is lost, as on the PC.
    if (code != 0) session_.Type(keys, code, clock_.now());
  }
  session_.Deliver(clock_.now(), keys, waiting_);
  if (limit_ > 0 && clock_.now() >= limit_) session_.EndRun(limit_);
}

// Paused (F10): held at the start of the wait that ends a frame until F10 lets one more
// frame run or Shift+F10 runs on; the time held does not count on the program's clock.
void WebBackend::HoldWhilePaused(KeySink& keys) {
  if (steps_ > 0) {
    --steps_;
    return;
  }
  const int64_t start = WallMicros();
  while (paused_ && steps_ == 0) {
    PageSleep(100);
    Poll(keys);
  }
  if (steps_ > 0) --steps_;
  clock_.Forgive(WallMicros() - start);
}

void WebBackend::WaitUntil(int64_t until, bool wake_on_key, KeySink& keys) {
  if (paused_) HoldWhilePaused(keys);
  struct Waiting {
    bool& flag;
    explicit Waiting(bool& f) : flag(f) { flag = true; }
    ~Waiting() { flag = false; }
  } waiting(waiting_);
  clock_.Wait(*this, session_, until, wake_on_key, keys, limit_);
}

void WebBackend::Sleep(int64_t micros, bool /*wake_on_key*/) {
  // The page wakes the program at the end of the sleep or at a key.
  PageSleep(micros == ProgramClock::kForever ? -1.0 : static_cast<double>(micros) / 1000.0);
}

void WebBackend::Behind() {
  if (WallMicros() - last_sleep_ >= kTurnMicros) PageSleep(0);
}

void WebBackend::QueueAudio(const int16_t* samples, size_t count) {
  if (sample_rate_ > 0 && count > 0) fs_page_queue_audio(samples, static_cast<int>(count));
}

}  // namespace fs::platform
