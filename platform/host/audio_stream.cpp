#include "platform/host/audio_stream.h"

#include <algorithm>
#include <cstring>

namespace fs::platform {

AudioStream::AudioStream(int rate, int buffer, int64_t delay, size_t capacity)
    : rate_(std::max(rate, 1)),
      period_(std::max<int64_t>(1, int64_t{std::max(buffer, 1)} * 1000000 / std::max(rate, 1))),
      delay_(std::max<int64_t>(delay, 0)),
      ring_(std::max<size_t>(capacity, 1)) {}

void AudioStream::Write(const int16_t* samples, size_t count) {
  const size_t room = ring_.size() - queued();
  if (count > room) {
    stats_.dropped += static_cast<int64_t>(count - room);
    count = room;
  }
  for (size_t done = 0; done < count;) {
    const size_t at = static_cast<size_t>(written_ % ring_.size());
    const size_t n = std::min(count - done, ring_.size() - at);
    if (samples != nullptr) {
      std::memcpy(ring_.data() + at, samples + done, n * sizeof(int16_t));
    } else {
      std::memset(ring_.data() + at, 0, n * sizeof(int16_t));
    }
    written_ += n;
    done += n;
  }
}

size_t AudioStream::LeadIn(int64_t wall) const {
  // Pulls come a period apart: the next one takes the samples written from now on.
  int64_t next = wall;
  if (last_pull_ >= 0) {
    next = last_pull_ + period_;
    if (next < wall) next += (wall - next + period_ - 1) / period_ * period_;
  }
  // A sample written after `lead` samples of silence is due at next + lead / rate.
  const int64_t lead = (wall + delay_ - next) * rate_ / 1000000;
  return static_cast<size_t>(std::max<int64_t>(lead, 0));
}

void AudioStream::Queue(const int16_t* samples, size_t count, int64_t pad_to, int64_t wall) {
  if (count == 0) return;
  if (dry_) {
    // The device has played silence past what was handed over, so this sound cannot join
    // on: it starts again at the steady delay.
    ++stats_.starts;
    if (stats_.starts > 1 && pad_to <= clock_end_) ++stats_.gaps;
    Write(nullptr, LeadIn(wall));
    start_pending_ = true;
    start_at_ = written_;
    start_wall_ = wall;
    dry_ = false;
  } else if (pad_to > clock_end_) {
    Write(nullptr, static_cast<size_t>(pad_to - clock_end_));
  }
  clock_end_ = std::max(clock_end_, pad_to) + static_cast<int64_t>(count);
  Write(samples, count);
}

void AudioStream::Pull(int16_t* out, size_t count, int64_t wall) {
  const size_t take = std::min(count, queued());
  for (size_t done = 0; done < take;) {
    const size_t at = static_cast<size_t>(read_ % ring_.size());
    const size_t n = std::min(take - done, ring_.size() - at);
    std::memcpy(out + done, ring_.data() + at, n * sizeof(int16_t));
    read_ += n;
    done += n;
  }
  if (take < count) {
    std::memset(out + take, 0, (count - take) * sizeof(int16_t));
    if (!dry_) dry_since_ = wall;
    dry_ = true;
  }
  if (start_pending_ && read_ > start_at_) {
    start_pending_ = false;
    ++stats_.reached;
    const int64_t latency = wall - start_wall_;
    stats_.latency_total += latency;
    stats_.latency_max = std::max(stats_.latency_max, latency);
  }
  last_pull_ = wall;
}

}  // namespace fs::platform
