// The window and what it shows: the frame scaled into the largest 4:3 rectangle, sharp.
//
// Where OpenGL would be drawn by a real GPU, SDL's renderer scales the frame and presents
// it at the display's refresh. Where it could only be drawn by the CPU (an X server
// without direct rendering, such as Xvfb or a VNC desktop, or no GPU at all), no OpenGL is
// started: the window's own pixels are written, and only the rows that changed. Setting
// SDL_RENDER_DRIVER chooses SDL's renderer by name instead.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/backend.h"
#include "platform/host/frame_scale.h"
#include "platform/host/present_pace.h"
#include "platform/sdl/window_place.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;
struct SDL_Rect;

namespace fs::platform {

class XShmPixels;

class SdlScreen {
 public:
  // The window as it first opens: 960 x 720 in the middle of the desktop.
  static WindowPlace Centred();
  // Opens the window at `place`; throws std::runtime_error when it cannot.
  explicit SdlScreen(const std::string& title, const WindowPlace& place = Centred());
  ~SdlScreen();
  SdlScreen(const SdlScreen&) = delete;
  SdlScreen& operator=(const SdlScreen&) = delete;

  SDL_Window* window() const { return window_; }
  // true when SDL's renderer draws (the GPU path).
  bool uses_renderer() const { return renderer_ != nullptr; }

  // Shows `frame` where it differs from what the window shows; nothing when it does not.
  void Show(const Frame& frame);
  // true when a changed frame would be presented now: once a refresh, on the refresh's
  // beat, so that frames that come at the display's rate are each shown once.
  bool WantsPresent() const;
  // Sleeps `micros` at most, or until `wake` (a file descriptor) is readable, or, when
  // `events`, until the window or a pad has events. true when `wake` ended it.
  bool WaitForEvents(int64_t micros, int wake, bool events);
  // false only when the display has surely sent nothing since it was last asked (nothing
  // waits on its socket nor in the X library's queue) but what the window brought on
  // itself and SDL does nothing with (XShmPixels::OnlyOwnEventsWaiting). One system call,
  // where asking SDL costs half a dozen. (A pad's events come another way: its owner asks
  // SDL while one is open.)
  bool DisplayMayHaveEvents();
  // Draws what the window shows again, whole: it was exposed or resized.
  void Redraw();
  // The window changed size: its pixels and the scale are made anew at the next draw.
  void Resized();
  // The renderer lost its textures: they are made anew and the window drawn again.
  void ResetRenderer();

 private:
  // Draws the changed rectangles of the frame (all of it when the layout changed).
  void DrawRects(const Frame& frame, const std::vector<PixelRect>& rects);
  void DrawShared(const Frame& frame, const std::vector<PixelRect>& rects);
  void DrawWithRenderer(const Frame& frame);
  bool PrepareSurface();

  // Pads are looked at this often while a wait sleeps.
  static constexpr int64_t kPadPollMicros = 8000;

  SDL_Window* window_ = nullptr;
  int display_socket_ = -1;         // where the window's events come in, -1: not known
  void* display_ = nullptr;         // the X display, with display_socket_
  int (*queued_)(void*) = nullptr;  // XQLength: events the X library has read and holds
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  int texture_width_ = 0;
  int texture_height_ = 0;

  // The sizes the scale was made for; a change redraws the window whole.
  struct Layout {
    int frame_width = 0, frame_height = 0, window_width = 0, window_height = 0;
    bool operator==(const Layout&) const = default;
  };

  std::unique_ptr<XShmPixels> shared_;  // the window's pixels shared with the X server
  SDL_Surface* surface_ = nullptr;      // else SDL's window pixels, when no renderer draws
  SDL_Surface* canvas_ = nullptr;       // 32-bit pixels for a window that has fewer
  Layout layout_;
  NearestScaler scaler_;
  std::array<uint32_t, 256> colours_{};  // the palette in the pixels' format
  std::array<Rgb6, 256> colours_of_{};
  uint32_t colours_format_ = 0;
  std::vector<SDL_Rect> window_rects_;

  FrameChanges changes_;
  PresentPace pace_;
};

}  // namespace fs::platform
