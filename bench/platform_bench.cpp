// The platform operations a frame of a game spends its time in: putting sprite blocks
// and turning the screen into the frame a window shows.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "platform/headless/headless_backend.h"
#include "platform/host/frame_convert.h"
#include "platform/machine.h"
#include "platform/screen.h"

namespace fs::platform {
namespace {

// PutImage of a sprite-sized block, at places that walk over the screen as sprites do.
void BM_PutImage(benchmark::State& state) {
  const int mode = static_cast<int>(state.range(0));
  const int w = mode == 13 ? 17 : 33;
  const int h = mode == 13 ? 13 : 31;
  HeadlessBackend backend;
  Machine machine(backend);
  SetMode(mode);
  for (int i = 0; i < w; ++i) SetPixel(i, i % h, 1 + i % 15);
  ImageBlock block;
  GetImage(0, 0, w - 1, h - 1, block);
  const int max_x = ScreenWidth() - w;
  const int max_y = ScreenHeight() - h;
  int x = 0, y = 0;
  for (auto _ : state) {
    PutImage(x, y, block);
    x = x + 7 > max_x ? 0 : x + 7;
    y = y + 3 > max_y ? 0 : y + 3;
  }
  state.SetLabel(std::to_string(w) + " x " + std::to_string(h));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PutImage)->Arg(13)->Arg(12);

// One screen to the 32-bit pixels of the window's texture.
void BM_FrameToArgb(benchmark::State& state) {
  const int mode = static_cast<int>(state.range(0));
  HeadlessBackend backend;
  Machine machine(backend);
  SetMode(mode);
  for (int y = 0; y < ScreenHeight(); ++y) {
    for (int x = 0; x < ScreenWidth(); ++x) SetPixel(x, y, (x ^ y) % (mode == 13 ? 256 : 16));
  }
  const Frame frame = machine.CurrentFrame();
  std::vector<uint32_t> out(static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height));
  for (auto _ : state) {
    FrameToArgb(frame, out.data(), frame.width);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetLabel(std::to_string(frame.width) + " x " + std::to_string(frame.height));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(out.size() * sizeof(uint32_t)));
}
BENCHMARK(BM_FrameToArgb)->Arg(13)->Arg(12);

}  // namespace
}  // namespace fs::platform

BENCHMARK_MAIN();
