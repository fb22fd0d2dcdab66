/*
 * Starts programs with posix_spawn and collects how they end. Start and RunCaptured both go
 * through Spawn, which prepares the arguments, environment and signal mask; Run and RunCaptured
 * then pass the pid to Wait, while Stop reaps by itself. A pid may be reaped just once, because
 * afterwards the system can give its number to another process. Failure to start comes back as a
 * return value, -1 or 127, with nothing printed.
 */
#include "tools/fsgame/process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

extern char** environ;

namespace fs::fsgame {

namespace {

// Start's work; with `output` >= 0 the child writes its standard output and error there.
pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& extra_env,
            int output) {
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  std::vector<std::string> env_text;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    bool replaced = false;
    for (const std::string& extra : extra_env) {
      // The name keeps its '=', so an extra "A=1" replaces "A=2" but leaves "AB=3" alone.
      const std::string name = extra.substr(0, extra.find('=') + 1);
      if (entry.rfind(name, 0) == 0) replaced = true;
    }
    if (!replaced) env_text.push_back(entry);
  }
  env_text.insert(env_text.end(), extra_env.begin(), extra_env.end());
  std::vector<char*> env;
  // These pointers lead into env_text, so they are taken after its last insertion, which could
  // still have moved the strings.
  for (std::string& entry : env_text) env.push_back(entry.data());
  env.push_back(nullptr);

  // fsgame --watch blocks the signals it reads through a signalfd; the child gets them.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (output >= 0) {
    posix_spawn_file_actions_adddup2(&actions, output, 1);
    posix_spawn_file_actions_adddup2(&actions, output, 2);
  }
  pid_t pid = -1;
  const int error =
      argv[0].find('/') == std::string::npos
          ? posix_spawnp(&pid, args[0], &actions, &attributes, args.data(), env.data())
          : posix_spawn(&pid, args[0], &actions, &attributes, args.data(), env.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  return error == 0 ? pid : -1;
}

}  // namespace

pid_t Start(const std::vector<std::string>& argv, const std::vector<std::string>& extra_env) {
  return Spawn(argv, extra_env, -1);
}

int Wait(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return 1;
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return 1;
}

int Run(const std::vector<std::string>& argv) {
  const pid_t pid = Start(argv);
  return pid < 0 ? 127 : Wait(pid);
}

int RunCaptured(const std::vector<std::string>& argv, std::string& output) {
  int pipe_ends[2];
  if (pipe2(pipe_ends, O_CLOEXEC) != 0) return 127;
  const pid_t pid = Spawn(argv, {}, pipe_ends[1]);
  // The parent's copy of the write end must be closed before the loop, or read would never report
  // the end of the output.
  close(pipe_ends[1]);
  char buffer[4096];
  for (;;) {
    const ssize_t n = read(pipe_ends[0], buffer, sizeof buffer);
    if (n > 0) {
      output.append(buffer, static_cast<size_t>(n));
    } else if (n == 0 || errno != EINTR) {
      break;
    }
  }
  close(pipe_ends[0]);
  // Waiting comes after the pipe is drained: a child blocked on a full pipe would never exit.
  return pid < 0 ? 127 : Wait(pid);
}

void Stop(pid_t pid, std::chrono::milliseconds grace) {
  // For kill, -1 means every process it may signal and 0 the caller's own group, so a missing
  // child must end here.
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  const auto until = std::chrono::steady_clock::now() + grace;
  int status = 0;
  while (std::chrono::steady_clock::now() < until) {
    const pid_t done = waitpid(pid, &status, WNOHANG);
    // An error other than EINTR, such as ECHILD, means there is no child left to wait for.
    if (done == pid || (done < 0 && errno != EINTR)) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
}

}  // namespace fs::fsgame
