// A run asked to stop from outside ends within a second whatever its program does: Ctrl+C
// (SIGINT), SIGTERM and the window's close button, headless and in a window, also when the
// program spins in a loop of its own that calls nothing of the kit.
#include <SDL.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/errors.h"
#include "platform/host/program.h"
#include "platform/host/stop_watch.h"
#include "platform/text.h"

// Last: its macros (None, Bool, Status) would break the headers above.
#include <X11/Xlib.h>

namespace fs::platform {
namespace {

using Clock = std::chrono::steady_clock;

// Prints, then spins without looking at the kit; the window variant can also push the
// close button's event into SDL's queue from another thread after `close_after`.
[[noreturn]] void RunBusyChild(std::vector<std::string> args, double close_after) {
  args.insert(args.begin(), "busy");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  if (close_after > 0) {
    std::thread([close_after] {
      std::this_thread::sleep_for(std::chrono::duration<double>(close_after));
      SDL_Event event{};
      event.type = SDL_QUIT;
      SDL_PushEvent(&event);
    }).detach();
  }
  const ProgramInfo info{"busy", "", {}};
  const int status = RunProgram(static_cast<int>(args.size()), argv.data(), info, [] {
    Print("busy", true);
    volatile long n = 0;
    for (;;) n = n + 1;
  });
  _exit(status);
}

struct End {
  int raw = 0;
  double seconds = 0;  // from the stop to the end
};

// Starts the child, lets it spin for a while, stops it with `signals` (none: it closes
// its own window) and waits for it.
End StopBusy(const std::vector<std::string>& args, std::vector<int> signals, double close_after = 0,
             const char* display = nullptr) {
  const pid_t child = fork();
  if (child == 0) {
    if (display != nullptr) {
      setenv("DISPLAY", display, 1);
      unsetenv("SDL_VIDEODRIVER");
    } else {
      setenv("SDL_VIDEODRIVER", "dummy", 1);
    }
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    RunBusyChild(args, close_after);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(close_after > 0 ? 0 : 800));
  const auto stopped = Clock::now() + std::chrono::duration<double>(close_after);
  for (size_t i = 0; i < signals.size(); ++i) {
    if (i > 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    kill(child, signals[i]);
  }
  End end;
  waitpid(child, &end.raw, 0);
  end.seconds = std::chrono::duration<double>(Clock::now() - stopped).count();
  return end;
}

TEST(StopTest, ABusyLoopEndsWithinASecond) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::vector<int> signals;
    double close_after;
    int signal;  // the signal the child ended by; 0: it exited with status 0
    double within;
  };
  const Case cases[] = {
      {"headless, Ctrl+C", {"--headless"}, {SIGINT}, 0, SIGINT, 1},
      {"headless, SIGTERM", {"--headless"}, {SIGTERM}, 0, SIGTERM, 1},
      {"window, Ctrl+C", {}, {SIGINT}, 0, SIGINT, 1},
      {"window, SIGTERM", {}, {SIGTERM}, 0, SIGTERM, 1},
      {"window, Ctrl+C twice: at once", {}, {SIGINT, SIGINT}, 0, SIGINT, 0.3},
      {"window, its close button", {}, {}, 0.8, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const End end = StopBusy(c.args, c.signals, c.close_after);
    if (c.signal != 0) {
      ASSERT_TRUE(WIFSIGNALED(end.raw)) << end.raw;
      EXPECT_EQ(WTERMSIG(end.raw), c.signal);
    } else {
      ASSERT_TRUE(WIFEXITED(end.raw)) << end.raw;
      EXPECT_EQ(WEXITSTATUS(end.raw), 0);
    }
    EXPECT_LT(end.seconds, c.within);
  }
}

// The same in a real X window: the close button is the window manager's message.
TEST(StopTest, ABusyLoopInAnXWindowEndsAtCtrlCAndAtItsCloseButton) {
  const char* xvfb = "/usr/bin/Xvfb";
  if (access(xvfb, X_OK) != 0) GTEST_SKIP() << "no Xvfb";
  const int number = 150 + static_cast<int>(getpid() % 80);
  const std::string display = ":" + std::to_string(number);
  const pid_t server = fork();
  if (server == 0) {
    execl(xvfb, "Xvfb", display.c_str(), "-nolisten", "tcp", "-screen", "0", "800x600x24",
          static_cast<char*>(nullptr));
    _exit(127);
  }
  const std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
  Display* x = nullptr;
  for (int i = 0; i < 100 && x == nullptr; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (std::filesystem::exists(socket)) x = XOpenDisplay(display.c_str());
  }
  if (x == nullptr) {
    kill(server, SIGTERM);
    waitpid(server, nullptr, 0);
    GTEST_SKIP() << "Xvfb did not start on " << display;
  }

  const End interrupted = StopBusy({}, {SIGINT}, 0, display.c_str());
  ASSERT_TRUE(WIFSIGNALED(interrupted.raw));
  EXPECT_EQ(WTERMSIG(interrupted.raw), SIGINT);
  EXPECT_LT(interrupted.seconds, 1);

  // The close button: WM_DELETE_WINDOW to the game's window, once it is there.
  const pid_t child = fork();
  if (child == 0) {
    setenv("DISPLAY", display.c_str(), 1);
    unsetenv("SDL_VIDEODRIVER");
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    RunBusyChild({}, 0);
  }
  Window game = 0;
  for (int i = 0; i < 100 && game == 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    XQueryTree(x, DefaultRootWindow(x), &root, &parent, &children, &count);
    for (unsigned c = 0; c < count; ++c) {
      char* name = nullptr;
      if (XFetchName(x, children[c], &name) != 0 && name != nullptr) {
        if (std::string(name) == "busy") game = children[c];
        XFree(name);
      }
    }
    if (children != nullptr) XFree(children);
  }
  ASSERT_NE(game, 0u) << "the game's window did not open";
  std::this_thread::sleep_for(std::chrono::milliseconds(500));  // spinning by now
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = game;
  event.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(x, "WM_DELETE_WINDOW", False));
  XSendEvent(x, game, False, NoEventMask, &event);
  XFlush(x);
  const auto closed = Clock::now();
  int raw = 0;
  waitpid(child, &raw, 0);
  const double seconds = std::chrono::duration<double>(Clock::now() - closed).count();
  ASSERT_TRUE(WIFEXITED(raw)) << raw;
  EXPECT_EQ(WEXITSTATUS(raw), 0);
  EXPECT_LT(seconds, 1);

  XCloseDisplay(x);
  kill(server, SIGTERM);
  waitpid(server, nullptr, 0);
}

// With no file descriptor left for its eventfd and timer, the watch still looks for a busy
// program, takes a stop and ends (here in a child, whose hang the alarm ends).
TEST(StopTest, AWatchWithoutDescriptorsStillLooksAndEnds) {
#ifdef FS_SANITIZED
  GTEST_SKIP() << "the sanitizers' runtime needs file descriptors of its own";
#endif
  const pid_t child = fork();
  if (child == 0) {
    alarm(5);
    const rlimit few{64, 64};
    setrlimit(RLIMIT_NOFILE, &few);
    while (open("/dev/null", O_RDONLY) >= 0) {
    }
    std::atomic<int> looks{0};
    std::atomic<bool> woken{false};
    {
      ProgramWakes();
      const StopWatch watch(
          "test", [&] { ++looks; }, [&] { woken = true; });
      std::this_thread::sleep_for(std::chrono::milliseconds(600));
      RequestStop(SIGINT);
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    _exit(looks.load() > 0 && woken.load() ? 0 : 3);
  }
  int raw = 0;
  waitpid(child, &raw, 0);
  ASSERT_TRUE(WIFEXITED(raw)) << "ended by signal " << (WIFSIGNALED(raw) ? WTERMSIG(raw) : 0);
  EXPECT_EQ(WEXITSTATUS(raw), 0);
}

// Voluntary context switches of the process's threads other than this one: each is a sleep
// that ended.
long OtherThreadsWakes() {
  long wakes = 0;
  const std::string self = std::to_string(gettid());
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    if (task.path().filename() == self) continue;
    std::ifstream status(task.path() / "status");
    for (std::string line; std::getline(status, line);) {
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0) wakes += std::stol(line.substr(24));
    }
  }
  return wakes;
}

// What the program's thread does for the watch: sleeps of frames, a sleep with no end,
// none at all (busy, as far as the watch can tell).
void SleepFrames(std::chrono::milliseconds length) {
  const auto end = Clock::now() + length;
  while (Clock::now() < end) {
    ProgramSleeps(16000);
    std::this_thread::sleep_for(std::chrono::milliseconds(16));
    ProgramWakes();
  }
}

// The watch's thread costs a program that sleeps now and then nothing, still looks for a
// program that neither sleeps nor looks, also right after sleeps, and takes a stop at once.
TEST(StopTest, TheWatchWakesOnlyForABusyProgramOrAStop) {
  using std::chrono::milliseconds;
  struct Case {
    const char* what;
    std::function<void()> program;  // for 0.6 s or more, from 50 ms after the watch starts
    bool stop;                      // a stop is asked afterwards
    bool looked;                    // the watch looked at the window for the program
    long max_wakes;                 // of the watch's thread meanwhile (-1: some)
  };
  const auto asleep = [] {
    ProgramSleeps(-1);
    std::this_thread::sleep_for(milliseconds(600));
  };
  const auto busy = [] {
    ProgramWakes();
    std::this_thread::sleep_for(milliseconds(600));
  };
  // A frame's timer left set rings only in a sleep that overran it by 30 ms: now and then on a
  // busy machine, where a watch that looked every 100 ms would wake 6 times.
  const auto frames = [] { SleepFrames(milliseconds(600)); };
  const auto frames_then_busy = [] {
    SleepFrames(milliseconds(200));
    std::this_thread::sleep_for(milliseconds(600));
  };
  const auto overran_then_busy = [] {
    ProgramSleeps(16000);
    std::this_thread::sleep_for(milliseconds(200));
    ProgramWakes();
    std::this_thread::sleep_for(milliseconds(600));
  };
  const Case cases[] = {
      {"asleep", asleep, false, false, 0},
      {"busy", busy, false, true, -1},
      {"frames", frames, false, false, 2},
      {"frames, then busy", frames_then_busy, false, true, -1},
      {"a frame's sleep that overran, then busy", overran_then_busy, false, true, -1},
      {"asleep, then stopped", asleep, true, false, 0},
      {"frames, then stopped", frames, true, false, 2},
      {"busy, then stopped", busy, true, true, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::atomic<int> looks{0};
    std::atomic<int64_t> woken_at{0};
    auto nanos = [] { return Clock::now().time_since_epoch().count(); };
    {
      ProgramWakes();
      const StopWatch watch(
          "test", [&] { ++looks; }, [&] { woken_at = nanos(); });
      std::this_thread::sleep_for(milliseconds(50));
      const long before = OtherThreadsWakes();
      c.program();
      const long wakes = OtherThreadsWakes() - before;
      if (c.max_wakes >= 0) {
        EXPECT_LE(wakes, c.max_wakes);
      } else {
        EXPECT_GE(wakes, 3);
      }
      EXPECT_EQ(looks.load() > 0, c.looked);
      if (c.stop) {
        const int64_t asked = nanos();
        RequestStop(SIGINT);
        for (int i = 0; i < 100 && woken_at.load() == 0; ++i) {
          std::this_thread::sleep_for(milliseconds(2));
        }
        ASSERT_NE(woken_at.load(), 0) << "the wait was not ended";
        EXPECT_LT(woken_at.load() - asked, 100000000) << "ns from the stop to the wake";
        EXPECT_THROW(TakeStop(), ProgramExit);
      }
      ProgramWakes();
    }
  }
}

}  // namespace
}  // namespace fs::platform
