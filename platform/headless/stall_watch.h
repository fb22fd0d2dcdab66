// A headless run moves its clock only when the program waits, so a loop that never waits
// (a frame loop without MOVE) would never reach its time limit. The watch notices when the
// program has not waited for a while of real time and ends the run with a message.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

namespace fs::platform {

class StallWatch {
 public:
  // The status of a run the watch ended.
  static constexpr int kStatus = 4;

  // Watches for `seconds` of real time without a wait; 0 or less watches nothing.
  // `program` names the program in the message of a run ended from the watch itself.
  StallWatch(double seconds, std::string program);
  ~StallWatch();
  StallWatch(const StallWatch&) = delete;
  StallWatch& operator=(const StallWatch&) = delete;

  // The program waits (it is alive). Only the program's thread counts, and the watch asks
  // only whether the count changed: a plain load and store, no locked add.
  void Waited() {
    waits_.store(waits_.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
  }
  // Called now and then between the program's statements: throws ProgramExit{kStatus}
  // once the program has not waited for the watch's time.
  void Check();

  std::string Message() const;

 private:
  void Watch();

  double seconds_;
  std::string program_;
  std::atomic<uint64_t> waits_{0};
  std::atomic<bool> stalled_{false};
  std::atomic<bool> ended_{false};
  std::mutex mutex_;
  std::condition_variable wake_;
  bool done_ = false;
  std::thread thread_;
};

}  // namespace fs::platform
