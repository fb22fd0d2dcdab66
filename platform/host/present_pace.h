// When a window presents a changed frame: at most once a refresh, on the refresh's beat.
// Frames that come at the display's rate are each shown once, a little early or late as
// they may come; frames that come faster are shown at the display's rate.
#pragma once

#include <algorithm>
#include <cstdint>

namespace fs::platform {

class PresentPace {
 public:
  // interval: microseconds between two refreshes of the display.
  explicit PresentPace(int64_t interval = 16667) : interval_(std::max<int64_t>(interval, 1)) {}

  // true when a frame presented at `now` (microseconds) keeps the beat.
  bool Due(int64_t now) const { return next_ < 0 || now >= next_ - slack(); }
  // A frame was presented at `now`.
  void Presented(int64_t now) {
    next_ = next_ < 0 ? now + interval_ : std::max(next_ + interval_, now + interval_ - slack());
  }

 private:
  int64_t slack() const { return interval_ / 4; }

  int64_t interval_;
  int64_t next_ = -1;  // the beat the next frame belongs to
};

}  // namespace fs::platform
