// The launcher behind RunProgram: the options every program takes, the run and its exit
// status, on whichever backends a build offers. A build's program runner (platform/desktop
// for a window and headless) defines RunProgram as Launch with its backends.
#pragma once

#include <functional>
#include <memory>

#include "platform/host/program.h"
#include "platform/host/run_options.h"
#include "platform/host/session.h"

namespace fs::platform {

// Makes the backend; throws std::runtime_error when it cannot (no window, no WAV file).
using BackendMaker = std::function<std::unique_ptr<HostBackend>(RunOptions options)>;

// RunProgram on the backends of `make`.
int Launch(int argc, char** argv, const ProgramInfo& info, const std::function<void()>& main,
           const BackendMaker& make);

}  // namespace fs::platform
