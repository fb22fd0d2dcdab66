// Runs a program of the kit with the options every program takes (--headless, --keys,
// --shot, --wav, --seconds, --help), on the backends of its build (fs_program).
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace fs::platform {

// An option of one program beyond the common ones, such as fsmenu's --lpt N=PATH.
struct ExtraOption {
  std::string name;      // "--lpt"
  std::string argument;  // "N=PATH", shown by --help; empty for a flag
  std::string help;
  std::function<bool(const std::string& value)> apply;  // false: the value is refused
};

struct ProgramInfo {
  std::string name;     // "fsdemo"
  std::string summary;  // one line for --help
  std::vector<ExtraOption> extra;
  // Exit statuses of this program beyond the common ones, for --help.
  std::vector<std::pair<int, std::string>> statuses{};
};

// Parses argv, makes the backend and the machine, runs `main` and returns the exit
// status: 0 when main returns or the program ends normally, the status of a
// ProgramExit, 1 after an error that reached the top, 2 for bad options.
int RunProgram(int argc, char** argv, const ProgramInfo& info, const std::function<void()>& main);

}  // namespace fs::platform
