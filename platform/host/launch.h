// The launcher behind RunProgram: the options every program takes, the run and its exit
// status, on whichever backends a build offers. A build's program runner (platform/desktop
// for a window and headless) defines RunProgram as Launch with its backends.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/host/key_script.h"
#include "platform/host/program.h"
#include "platform/host/session.h"

namespace fs::platform {

// A headless run whose program has not waited for this long of real time is stopped
// (exit status 4): its clock moves only in waits, so its time limit would never come.
inline constexpr double kStallSeconds = 10;

// What the command line asks of the backend.
struct LaunchOptions {
  std::string title;  // the program's name
  bool headless = false;
  std::vector<KeyScriptItem> script;
  std::optional<double> seconds;  // the time limit; none given: the backend's own
  std::string wav_path;           // also write the sound into this WAV file
  std::string gif_path;           // also write the whole run as a GIF clip
  bool record = false;            // keep the keys typed, for --record
};

// Makes the backend; throws std::runtime_error when it cannot (no window, no WAV file).
using BackendMaker = std::function<std::unique_ptr<HostBackend>(LaunchOptions options)>;

// RunProgram on the backends of `make`.
int Launch(int argc, char** argv, const ProgramInfo& info, const std::function<void()>& main,
           const BackendMaker& make);

}  // namespace fs::platform
