#include "platform/web/web_backend.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>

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
// Sleeps `ms` milliseconds (for ever when negative), or until a key comes.
EM_ASYNC_JS(void, fs_page_sleep, (double ms), { await fsPage.sleep(ms); });
// clang-format on

constexpr int64_t kPresentMicros = 16667;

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

void WebBackend::Present(const Frame& frame) {
  session_.Presented(frame);
  if (frame.pixels == nullptr || frame.palette == nullptr || frame.width <= 0 ||
      static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height) > rgba_.size()) {
    return;
  }
  FrameToRgba(frame, rgba_.data());
  fs_page_present(rgba_.data(), frame.width, frame.height);
  last_present_ = WallMicros();
}

bool WebBackend::WantsPresent() {
  return last_present_ < 0 || WallMicros() - last_present_ >= kPresentMicros;
}

void WebBackend::Poll(KeySink& keys) {
  // Keys come only while the program sleeps, in a wait: each is taken at the clock's
  // moment of waking, the first poll after it.
  std::array<char, 32> key{};
  for (;;) {
    const int modifiers = fs_page_next_key(key.data(), static_cast<int>(key.size()));
    if (modifiers < 0) break;
    const uint16_t code =
        WebKeyCode(key.data(), {(modifiers & 1) != 0, (modifiers & 2) != 0, (modifiers & 4) != 0});
    // A key pressed while the buffer is full is lost, as on the PC.
    if (code != 0) session_.Type(keys, code, clock_.now());
  }
  session_.Deliver(clock_.now(), keys);
  if (limit_ > 0 && clock_.now() >= limit_) session_.EndRun(limit_);
}

void WebBackend::WaitUntil(int64_t until, bool wake_on_key, KeySink& keys) {
  clock_.Wait(*this, session_, until, wake_on_key, keys, limit_);
}

void WebBackend::Sleep(int64_t micros, bool /*wake_on_key*/) {
  // The page wakes the program at the end of the sleep or at a key.
  fs_page_sleep(micros == ProgramClock::kForever ? -1.0 : static_cast<double>(micros) / 1000.0);
}

void WebBackend::QueueAudio(const int16_t* samples, size_t count) {
  if (sample_rate_ > 0 && count > 0) fs_page_queue_audio(samples, static_cast<int>(count));
}

}  // namespace fs::platform
