/*
 * Keeps a game running and rebuilds it after saves, from one loop in which poll waits for both
 * signals and folder changes. A save of the game file or of a header beside it passes through
 * WaitForQuiet to BuildAndStart, which replaces the running game only after a successful build.
 * The pid in child_ ties the parts together: BuildAndStart sets it, Reap clears it when the game
 * ends by itself, and Stop takes it on the way out.
 */
#include "tools/fsgame/watch.h"

#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/signalfd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <set>

#include "tools/fsgame/process.h"

namespace fs::fsgame {

namespace stdfs = std::filesystem;

namespace {

constexpr auto kStopGrace = std::chrono::milliseconds(2000);
// Editors save in several steps (write, rename, change attributes): wait until the
// folder has been quiet this long before building.
constexpr int kQuietMillis = 100;

class Watcher {
 public:
  Watcher(const Kit& kit, const GameBuild& game, const std::vector<std::string>& options)
      : kit_(kit), game_(game) {
    command_.push_back(game.program().string());
    command_.insert(command_.end(), options.begin(), options.end());
    folder_ = game.source.parent_path();
    // A bare "mygame.cpp" has an empty parent path, which inotify cannot watch.
    if (folder_.empty()) folder_ = ".";
    window_file_ = game.folder / "window";
  }

  int Run() {
    sigset_t signals;
    sigemptyset(&signals);
    for (const int s : {SIGINT, SIGTERM, SIGHUP, SIGCHLD}) sigaddset(&signals, s);
    // Blocked first, so that the signals wait for the signalfd; otherwise SIGINT would end fsgame
    // at once and skip Stop.
    sigprocmask(SIG_BLOCK, &signals, nullptr);
    signals_ = signalfd(-1, &signals, SFD_CLOEXEC);
    // Non-blocking, because Saved reads until nothing is left.
    inotify_ = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (signals_ < 0 || inotify_ < 0 ||
        inotify_add_watch(inotify_, folder_.c_str(), IN_CLOSE_WRITE | IN_MOVED_TO) < 0) {
      std::fprintf(stderr, "fsgame: cannot watch %s\n", folder_.c_str());
      return 1;
    }
    std::error_code error;
    stdfs::create_directories(game_.folder, error);
    stdfs::remove(window_file_, error);  // a new session opens where the window system says

    // The watch already exists here, so a save made during this first build stays queued for the
    // loop.
    BuildAndStart();
    for (;;) {
      pollfd fds[2] = {{signals_, POLLIN, 0}, {inotify_, POLLIN, 0}};
      if (poll(fds, 2, -1) < 0) {
        if (errno == EINTR) continue;
        break;
      }
      if ((fds[0].revents & POLLIN) != 0) {
        signalfd_siginfo info{};
        if (read(signals_, &info, sizeof info) == sizeof info) {
          if (info.ssi_signo == SIGCHLD) {
            Reap();
          } else {
            Stop(child_, kStopGrace);
            // SIGINT (2) gives 130.
            return 128 + static_cast<int>(info.ssi_signo);
          }
        }
      }
      if ((fds[1].revents & POLLIN) != 0 && Saved()) {
        WaitForQuiet();
        BuildAndStart();
      }
    }
    Stop(child_, kStopGrace);
    return 1;
  }

 private:
  // true when one of the events waiting names the game file or a header beside it.
  bool Saved() {
    std::set<std::string> names{game_.source.filename().string()};
    // The game's own parent, never "/dir/" (from "./"), which no header's parent equals.
    const stdfs::path here = stdfs::absolute(game_.source).lexically_normal().parent_path();
    for (const std::string& header : StoredHeaders(game_)) {
      const stdfs::path path = stdfs::absolute(header).lexically_normal();
      if (path.parent_path() == here) names.insert(path.filename().string());
    }
    bool saved = false;
    alignas(inotify_event) char buffer[4096];
    for (;;) {
      const ssize_t length = read(inotify_, buffer, sizeof buffer);
      if (length <= 0) break;
      for (ssize_t at = 0; at < length;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        if (event->len > 0 && names.count(event->name) > 0) saved = true;
        // A name of varying length follows each event's fixed part: with 16 bytes of each, the
        // next event starts 32 bytes on.
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
    return saved;
  }

  // Each new event restarts the wait: with events at 0, 60 and 120 ms it ends at about 220 ms.
  // Saved is called just to empty the queue, as a build is already due.
  void WaitForQuiet() {
    for (;;) {
      pollfd fd{inotify_, POLLIN, 0};
      if (poll(&fd, 1, kQuietMillis) <= 0) return;
      Saved();
    }
  }

  void BuildAndStart() {
    if (!UpToDate(kit_, game_) && Build() != 0) {
      if (child_ > 0) {
        std::fprintf(stderr, "fsgame: the last game that compiled keeps running\n");
      } else {
        std::fprintf(stderr, "fsgame: save %s again to try once more\n",
                     game_.source.filename().c_str());
      }
      return;
    }
    // The old game has ended before the new one starts, as both are given the same window file.
    Stop(child_, kStopGrace);
    child_ = Start(command_, {std::string(kWindowFileVariable) + "=" + window_file_.string()});
    if (child_ < 0) std::fprintf(stderr, "fsgame: cannot start %s\n", command_[0].c_str());
  }

  int Build() {
    const PrecompiledHeader pch = FindPrecompiledHeader(kit_, CacheRoot());
    if (!pch.ready() && pch.folder != pch_started_) {
      StartPrecompiledHeader(kit_, pch);
      pch_started_ = pch.folder;
    }
    return BuildGame(kit_, game_, pch);
  }

  void Reap() {
    if (child_ <= 0) return;
    int status = 0;
    // SIGCHLD does not tell which child ended, and it also arrives for a game that Stop has
    // reaped. With WNOHANG the call returns 0 while the current game runs, and child_ stays.
    if (waitpid(child_, &status, WNOHANG) == child_) {
      child_ = -1;
      std::fprintf(stderr, "fsgame: %s ended; save %s to run it again, Ctrl+C stops fsgame\n",
                   game_.name.c_str(), game_.source.filename().c_str());
    }
  }

  // Both references must outlive the Watcher, which holds in Watch, where it lasts for a single
  // call.
  const Kit& kit_;
  const GameBuild& game_;
  std::vector<std::string> command_;
  stdfs::path folder_;
  stdfs::path window_file_;
  stdfs::path pch_started_;  // one builder of the precompiled header a session
  int signals_ = -1;
  int inotify_ = -1;
  pid_t child_ = -1;
};

}  // namespace

int Watch(const Kit& kit, const GameBuild& game, const std::vector<std::string>& game_options) {
  return Watcher(kit, game, game_options).Run();
}

}  // namespace fs::fsgame
