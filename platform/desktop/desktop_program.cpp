// RunProgram on the desktop: a window, or headless with --headless.
#include <cstdlib>
#include <memory>

#include "platform/headless/headless_backend.h"
#include "platform/host/launch.h"
#include "platform/sdl/sdl_backend.h"

namespace fs::platform {

int RunProgram(int argc, char** argv, const ProgramInfo& info, const std::function<void()>& main) {
  return Launch(argc, argv, info, main, [](LaunchOptions options) -> std::unique_ptr<HostBackend> {
    if (options.headless) {
      HeadlessOptions headless;
      headless.script = std::move(options.script);
      if (options.seconds) headless.seconds = *options.seconds;
      headless.wav_path = std::move(options.wav_path);
      headless.stall_seconds = kStallSeconds;
      headless.program = options.title;
      headless.gif_path = std::move(options.gif_path);
      return std::make_unique<HeadlessBackend>(std::move(headless));
    }
    SdlOptions window;
    window.title = std::move(options.title);
    window.script = std::move(options.script);
    window.seconds = options.seconds.value_or(0);
    window.wav_path = std::move(options.wav_path);
    window.gif_path = std::move(options.gif_path);
    // Set by fsgame --watch, so that each restart of a game opens where the last was.
    if (const char* place = std::getenv("FUNSPRITE_WINDOW_FILE")) window.place_file = place;
    window.record = options.record;
    return std::make_unique<SdlBackend>(std::move(window));
  });
}

}  // namespace fs::platform
