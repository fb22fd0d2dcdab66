// A run asked to stop from outside (Ctrl+C, SIGTERM, the window's close button) stops
// within a second whatever its program does. The request is taken the next time the
// program looks at its backend, where the run ends as any other (the last shot, the clips
// and the WAV file are written); a program in a loop of its own that looks at nothing of
// the kit is ended from the watch's thread, and a second Ctrl+C ends it at once.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>

namespace fs::platform {

// The window's close button, as a reason to stop.
inline constexpr int kWindowClosed = -1;
// How long a stop may wait for the program to look at its backend.
inline constexpr double kStopGraceSeconds = 0.4;

// Installs the handlers of SIGINT and SIGTERM, for the rest of the process: the first asks
// the run to stop, a second (or one after the run took the first) ends the process at once.
void CatchStopSignals();

// Asks the run to stop, from any thread: `why` is a signal number or kWindowClosed.
void RequestStop(int why);

namespace detail {
// The stop asked and not yet taken (a signal number or kWindowClosed), 0 for none.
inline std::atomic<int> stop_pending{0};
// How often the program has looked at its backend. Only the program's thread counts, and
// the watch asks only whether it changed: a plain load and store, no locked add.
inline std::atomic<uint64_t> backend_looks{0};
void TakeAskedStop();
}  // namespace detail

// The program looks at its backend: throws ProgramExit when a stop was asked and not yet
// taken (status 128 + the signal's number; 0 for a closed window, as when it is closed
// in a wait). Inline: the backends look many times a frame.
inline void TakeStop() {
  detail::backend_looks.store(detail::backend_looks.load(std::memory_order_relaxed) + 1,
                              std::memory_order_relaxed);
  if (detail::stop_pending.load(std::memory_order_relaxed) != 0) [[unlikely]]
    detail::TakeAskedStop();
}

// The program's thread is about to sleep in its backend for `micros` at the most (< 0: no
// end but an event), and then has woken. A program that sleeps is not busy: the watch does
// not wake for it meanwhile, and one that sleeps now and then (every frame) never wakes it.
// A system call now and then while a watch runs (every few frames, and at long sleeps).
void ProgramSleeps(int64_t micros);
void ProgramWakes();

// Watches, on a thread of its own, that a stop is taken in time. Only one runs at a time.
// Its thread sleeps until a stop is asked, or until the program has neither slept nor
// looked at its backend for a while.
class StopWatch {
 public:
  // `look` is called on the watch's thread, now and then, while the program has not
  // looked at its backend for a while: a window backend can notice its close button there
  // (and RequestStop). `wake` is called on the watch's thread once a stop is asked, to end
  // a wait that sleeps. `program` names the program in the watch's message.
  StopWatch(std::string program, std::function<void()> look, std::function<void()> wake);
  ~StopWatch();
  StopWatch(const StopWatch&) = delete;
  StopWatch& operator=(const StopWatch&) = delete;

 private:
  void Watch();

  std::string program_;
  std::function<void()> look_;
  std::function<void()> wake_;
  std::atomic<bool> done_{false};
  std::thread thread_;
};

}  // namespace fs::platform
