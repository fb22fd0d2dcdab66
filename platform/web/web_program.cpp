// RunProgram in a web page: the launcher with the page's backend; the page is told how
// the program ended.
#include <emscripten.h>

#include <memory>

#include "platform/host/launch.h"
#include "platform/web/web_backend.h"

namespace fs::platform {
namespace {

// clang-format off
EM_JS(void, fs_page_ended, (int status), { fsPage.ended(status); });
// clang-format on

}  // namespace

int RunProgram(int argc, char** argv, const ProgramInfo& info, const std::function<void()>& main) {
  const int status =
      Launch(argc, argv, info, main, [](RunOptions options) -> std::unique_ptr<HostBackend> {
        return std::make_unique<WebBackend>(std::move(options));
      });
  fs_page_ended(status);
  return status;
}

}  // namespace fs::platform
