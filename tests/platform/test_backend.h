// A backend for unit tests of the core: a virtual clock the test can read, keys the
// test queues with their times, and a count of presented frames.
#pragma once

#include <algorithm>
#include <cstdint>
#include <deque>
#include <utility>
#include <vector>

#include "platform/backend.h"
#include "platform/errors.h"

namespace fs::platform::testing {

class TestBackend : public Backend {
 public:
  // Queues a key to arrive when the clock reaches `at` (microseconds).
  void Key(uint16_t code, int64_t at = 0) { pending_.emplace_back(at, code); }
  void Text(const char* text, int64_t at = 0) {
    for (; *text; ++text) Key(static_cast<uint8_t>(*text), at);
  }
  int presents = 0;
  int64_t clock = 0;

  int64_t NowMicros() override { return clock; }
  double StartSecondsSinceMidnight() override { return 36000.0; }
  void Present(const Frame&) override { ++presents; }
  bool WantsPresent() override { return false; }
  void Poll(KeySink& keys) override {
    while (!pending_.empty() && pending_.front().first <= clock &&
           keys.PushKey(pending_.front().second)) {
      pending_.pop_front();
    }
  }
  void WaitUntil(int64_t until, bool wake_on_key, KeySink& keys) override {
    Poll(keys);
    if (wake_on_key && keys.HasKey()) return;
    int64_t next = until;
    if (!pending_.empty() && (next < 0 || pending_.front().first < next)) {
      next = std::max(clock, pending_.front().first);
    }
    if (next < 0) throw ProgramExit{0};  // waiting for a key that will never come
    clock = std::max(clock, next);
    Poll(keys);
  }
  int SampleRate() override { return rate; }
  int64_t AudioLeadMicros() override { return lead; }
  void QueueAudio(const int16_t* samples, size_t count) override {
    audio.insert(audio.end(), samples, samples + count);
  }

  int rate = 0;      // 0: no sound is rendered
  int64_t lead = 0;  // how far ahead of the clock sound is rendered
  std::vector<int16_t> audio;

 private:
  std::deque<std::pair<int64_t, uint16_t>> pending_;
};

}  // namespace fs::platform::testing
