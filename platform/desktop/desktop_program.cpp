// RunProgram on the desktop: a window, or headless with --headless.
#include <cstdlib>
#include <memory>

#include "platform/headless/headless_backend.h"
#include "platform/host/launch.h"
#include "platform/sdl/sdl_backend.h"

namespace fs::platform {

int RunProgram(int argc, char** argv, const ProgramInfo& info, const std::function<void()>& main) {
  return Launch(argc, argv, info, main, [](RunOptions options) -> std::unique_ptr<HostBackend> {
    if (options.headless) return std::make_unique<HeadlessBackend>(std::move(options));
    // Set by fsgame --watch, so that each restart of a game opens where the last was.
    if (const char* place = std::getenv("FUNSPRITE_WINDOW_FILE")) options.place_file = place;
    return std::make_unique<SdlBackend>(std::move(options));
  });
}

}  // namespace fs::platform
