#include "platform/headless/headless_backend.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <stdexcept>

#include "platform/errors.h"
#include "platform/host/png_writer.h"

namespace fs::platform {

HeadlessBackend::HeadlessBackend(HeadlessOptions options)
    : player_(std::move(options.script)), wav_path_(std::move(options.wav_path)) {
  const double max_seconds = static_cast<double>(std::numeric_limits<int64_t>::max() / 4) / 1e6;
  limit_ = options.seconds >= max_seconds ? std::numeric_limits<int64_t>::max() / 4
           : options.seconds <= 0         ? 0
                                          : std::llround(options.seconds * 1e6);
  if (!wav_path_.empty() && !wav_.Open(wav_path_, kSampleRate)) {
    throw std::runtime_error("cannot create " + wav_path_);
  }
}

Frame HeadlessBackend::CurrentFrame() const {
  return source_ != nullptr ? source_->CurrentFrame() : presented_;
}

bool HeadlessBackend::WriteShot(const std::string& path) {
  if (WritePng(path, CurrentFrame())) return true;
  std::fprintf(stderr, "cannot write the screenshot %s\n", path.c_str());
  ++output_failures_;
  return false;
}

void HeadlessBackend::Deliver(KeySink& keys) {
  player_.Deliver(now_, keys, [this](const std::string& path) { WriteShot(path); });
  if (player_.ExitReached()) throw ProgramExit{0};
}

void HeadlessBackend::Poll(KeySink& keys) { Deliver(keys); }

void HeadlessBackend::WaitUntil(int64_t until, bool wake_on_key, KeySink& keys) {
  for (;;) {
    Deliver(keys);
    if (wake_on_key && keys.HasKey()) return;
    if (until >= 0 && now_ >= until) return;
    int64_t next = until >= 0 ? until : std::numeric_limits<int64_t>::max();
    const int64_t due = player_.NextDue();
    if (due >= 0 && due < next) next = std::max(due, now_);
    // Waiting with no end and nothing left in the script that could end the wait: the
    // shots after the last key have been taken on the way here.
    if (next == std::numeric_limits<int64_t>::max()) throw ProgramExit{0};
    if (next > limit_) {
      now_ = limit_;
      Deliver(keys);
      throw ProgramExit{0};
    }
    now_ = next;
  }
}

// The file keeps to the clock: stretches where nothing sounded, which the core does not
// render, become silence.
void HeadlessBackend::PadWavToClock() {
  static constexpr std::array<int16_t, 1024> kSilence{};
  const auto at = static_cast<uint64_t>(now_) * kSampleRate / 1000000;
  while (wav_.is_open() && wav_.samples() < at) {
    const size_t n = static_cast<size_t>(std::min<uint64_t>(at - wav_.samples(), kSilence.size()));
    if (!wav_.Write(kSilence.data(), n)) break;
  }
}

void HeadlessBackend::QueueAudio(const int16_t* samples, size_t count) {
  if (!wav_.is_open()) return;
  PadWavToClock();
  if (!wav_.Write(samples, count)) CloseWav();
}

bool HeadlessBackend::CloseWav() {
  if (!wav_.is_open()) return true;
  PadWavToClock();
  if (wav_.Close()) return true;
  std::fprintf(stderr, "cannot write %s\n", wav_path_.c_str());
  ++output_failures_;
  return false;
}

}  // namespace fs::platform
