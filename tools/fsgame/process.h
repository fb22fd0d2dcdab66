// Child processes of fsgame: the compiler and the game.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace fs::fsgame {

// Starts argv[0] (looked up on PATH when it has no slash) on this terminal, with the
// signal mask cleared and `extra_env` ("NAME=value") added. Returns its pid, -1 when it
// cannot start.
pid_t Start(const std::vector<std::string>& argv, const std::vector<std::string>& extra_env = {});

// Waits for a started process: its exit status, or 128 + the signal that ended it.
int Wait(pid_t pid);

// Runs a program and waits for it; 127 when it cannot start.
int Run(const std::vector<std::string>& argv);

// Runs a program as Start does and waits for it, with what it writes on standard output and standard
// error in `output`, in the order written; 127 when it cannot start.
int RunCaptured(const std::vector<std::string>& argv, std::string& output);

// Asks a started process to end (SIGTERM: a window closes as if its close button was
// pressed) and kills it when it has not ended after `grace`. Reaps it.
void Stop(pid_t pid, std::chrono::milliseconds grace);

}  // namespace fs::fsgame
