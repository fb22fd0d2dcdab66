/*
 * Shows the program's frames in an SDL window and waits for the window's events. The constructor
 * settles on one of three ways to draw: X shared memory, the window's own surface, or an SDL
 * renderer. Show asks changes_ what differs from the last frame and draws that, or the full frame
 * with a renderer, then tells pace_ so that WantsPresent can space the frames. The two ways
 * without a renderer keep the scaled layout and the converted palette between draws, and clearing
 * layout_ is how Redraw and Resized force a full repaint. On X11 the event calls watch the
 * display's socket directly, beside a descriptor that lets another thread end the wait.
 */
#include "platform/sdl/sdl_screen.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>
#include <poll.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "platform/host/frame_convert.h"
#include "platform/sdl/x_shm_pixels.h"

namespace fs::platform {
namespace {

// An unset variable, an empty one and "0" all count as off.
bool Set(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && *value != '\0' && std::strcmp(value, "0") != 0;
}

bool IsDriver(const char* name) {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver != nullptr && std::strcmp(driver, name) == 0;
}

// true when OpenGL in this window could only be drawn by the CPU, which costs a frame
// many times what the kit's own drawing does.
bool OpenGlIsSoftware(SDL_Window* window) {
  if (Set("LIBGL_ALWAYS_SOFTWARE")) return true;
  std::error_code error;
  bool gpu = false;
  // With the error code, a directory that cannot be opened gives an empty listing instead of an
  // exception, and so no GPU.
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with("card") || name.starts_with("renderD")) gpu = true;
  }
  if (!gpu) return true;
  SDL_SysWMinfo info;
  // SDL wants the version filled in before the call, or it refuses the query.
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
    return false;
  }
  // A client reaches the GPU only through the server's DRI3 or DRI2; SDL has libX11 loaded.
  void* x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
  if (x11 == nullptr) return false;
  using QueryExtension = int (*)(Display*, const char*, int*, int*, int*);
  const auto query = reinterpret_cast<QueryExtension>(dlsym(x11, "XQueryExtension"));
  // Stays true when the query function is not found: without an answer OpenGL is taken to be
  // direct.
  bool direct = true;
  if (query != nullptr) {
    int opcode = 0, event = 0, error_base = 0;
    direct = query(info.info.x11.display, "DRI3", &opcode, &event, &error_base) != 0 ||
             query(info.info.x11.display, "DRI2", &opcode, &event, &error_base) != 0;
  }
  dlclose(x11);
  return !direct;
}

// The window's X connection: its socket, where the window's events come in, and the X
// library's count of the events it has read and holds. None for another window system.
struct DisplayLink {
  int socket = -1;
  void* display = nullptr;
  int (*queued)(void*) = nullptr;  // XQLength
};

// Gives an empty link when the window is not on X11 or libX11 is not loaded; callers then have to
// fall back on SDL's own event calls.
DisplayLink LinkToDisplay(SDL_Window* window) {
  DisplayLink link;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
    return link;
  }
  void* x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
  if (x11 == nullptr) return link;
  using ConnectionNumber = int (*)(Display*);
  const auto number = reinterpret_cast<ConnectionNumber>(dlsym(x11, "XConnectionNumber"));
  if (number != nullptr) link.socket = number(info.info.x11.display);
  link.display = info.info.x11.display;
  link.queued = reinterpret_cast<int (*)(void*)>(dlsym(x11, "XQLength"));
  dlclose(x11);  // SDL keeps it loaded
  return link;
}

int64_t WallMicros() {
  static const uint64_t rate = std::max<uint64_t>(1, SDL_GetPerformanceFrequency());
  const uint64_t counts = SDL_GetPerformanceCounter();
  // Whole seconds and the rest are scaled apart, because counts * 1000000 could overflow 64 bits.
  // At a rate of 1000000000, 2500000000 counts give 2000000 + 500000 microseconds.
  return static_cast<int64_t>(counts / rate * 1000000 + counts % rate * 1000000 / rate);
}

}  // namespace

WindowPlace SdlScreen::Centred() {
  return {static_cast<int>(SDL_WINDOWPOS_CENTERED), static_cast<int>(SDL_WINDOWPOS_CENTERED), 960,
          720};
}

SdlScreen::SdlScreen(const std::string& title, const WindowPlace& place) {
  // Set before anything is created, since SDL reads the hint when it makes a texture; "nearest"
  // keeps the scaled pixels sharp.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    throw std::runtime_error(std::string("cannot open a window: ") + SDL_GetError());
  }
  window_ = SDL_CreateWindow(title.c_str(), place.x, place.y, place.width, place.height,
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  bool own_pixels = false;
  // The CPU does the drawing in these cases, so a renderer would only add work. A
  // SDL_RENDER_DRIVER set by the user skips this choice and goes to a renderer.
  if (window_ != nullptr && !Set("SDL_RENDER_DRIVER") &&
      (IsDriver("dummy") || IsDriver("offscreen") ||
       (IsDriver("x11") && OpenGlIsSoftware(window_)))) {
    // The window's own pixels, with no renderer behind them.
    if (IsDriver("x11")) shared_ = XShmPixels::For(window_);
    // Keeps SDL from putting a renderer of its own behind the window surface; it must come before
    // PrepareSurface first asks for that surface.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // Shared memory is preferred, then the surface; when both fail the renderer below is still
    // tried.
    own_pixels = shared_ != nullptr || PrepareSurface();
  }
  if (window_ != nullptr && !own_pixels) {
    renderer_ =
        SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (renderer_ == nullptr) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  }
  if (window_ == nullptr || (!own_pixels && renderer_ == nullptr)) {
    // The message is copied first, as the cleanup calls may change SDL's error. The cleanup is
    // done by hand because the destructor does not run when a constructor throws.
    const std::string why = SDL_GetError();
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    throw std::runtime_error("cannot open a window: " + why);
  }
  SDL_SetWindowMinimumSize(window_, 320, 240);
  if (IsDriver("x11")) {
    const DisplayLink link = LinkToDisplay(window_);
    display_socket_ = link.socket;
    display_ = link.display;
    queued_ = link.queued;
  }
  SDL_DisplayMode mode;
  const int display = SDL_GetWindowDisplayIndex(window_);
  if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0) {
    // The time of one refresh in microseconds: 60 Hz gives 16666. When the rate is unknown pace_
    // keeps its default.
    pace_ = PresentPace(1000000 / mode.refresh_rate);
  }
}

SdlScreen::~SdlScreen() {
  // Released first, while the window and its X connection still exist.
  shared_.reset();
  if (canvas_ != nullptr) SDL_FreeSurface(canvas_);
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

bool SdlScreen::DisplayMayHaveEvents() {
  // Without a link to the display there is no way to tell, so the caller is told to look.
  if (display_socket_ < 0 || queued_ == nullptr || display_ == nullptr) return true;
  if (shared_ != nullptr) return !shared_->OnlyOwnEventsWaiting(display_socket_);
  pollfd fd{display_socket_, POLLIN, 0};
  // Events may sit in the socket or already be read into Xlib's queue, where poll no longer sees
  // them, so both are checked. A failed poll (-1) also counts as maybe.
  return poll(&fd, 1, 0) != 0 || queued_(display_) != 0;
}

// Sleeps for at most `micros` and returns true only when `wake` became readable. False covers the
// rest: an event, the timeout or an interrupted wait. With `events` false the display is not
// looked at, and only `wake` or the time ends the sleep.
bool SdlScreen::WaitForEvents(int64_t micros, int wake, bool events) {
  int socket = -1;
  if (events) {
    SDL_PumpEvents();
    // An event already queued would not show on the socket, so sleeping now could leave it lying
    // until the timeout.
    if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) == SDL_TRUE) return false;
    socket = display_socket_;
    if (socket < 0) {
      // SDL counts in milliseconds: 500 microseconds would become 0, so at least 1 is asked for.
      // The null pointer leaves the event in the queue. `wake` is not watched on this path.
      SDL_WaitEventTimeout(nullptr, static_cast<int>(std::max<int64_t>(1, micros / 1000)));
      return false;
    }
    // Everything the window gets comes through the display's socket, read to its end by
    // the pump above; a pad is read only by pumping.
    if (SDL_WasInit(SDL_INIT_JOYSTICK) != 0 && SDL_NumJoysticks() > 0) {
      micros = std::min<int64_t>(micros, kPadPollMicros);
    }
  }
  pollfd fds[2] = {{wake, POLLIN, 0}, {socket, POLLIN, 0}};
  // Split into seconds and nanoseconds: 2500000 microseconds are 2 s and 500000000 ns.
  const timespec timeout{static_cast<time_t>(micros / 1000000),
                         static_cast<long>(micros % 1000000 * 1000)};
  return ppoll(fds, socket >= 0 ? 2 : 1, &timeout, nullptr) > 0 && (fds[0].revents & POLLIN) != 0;
}

bool SdlScreen::WantsPresent() const { return pace_.Due(WallMicros()); }

void SdlScreen::Show(const Frame& frame) {
  const std::vector<PixelRect>& changed = changes_.Update(frame);
  // An unchanged frame is not drawn and does not count as presented, so pace_ is left as it was.
  if (changed.empty()) return;
  if (renderer_ != nullptr) {
    DrawWithRenderer(changes_.Last());
  } else {
    DrawRects(changes_.Last(), changed);
  }
  pace_.Presented(WallMicros());
}

void SdlScreen::Redraw() {
  const Frame frame = changes_.Last();
  // Nothing has been shown yet, so there is nothing to repeat.
  if (frame.pixels == nullptr) return;
  if (renderer_ != nullptr) {
    DrawWithRenderer(frame);
    return;
  }
  // The empty layout cannot match the real one, so DrawRects paints the whole frame although it is
  // given no rectangles.
  layout_ = {};
  DrawRects(frame, {});
}

void SdlScreen::Resized() {
  // The surface belongs to SDL, which makes it invalid when the window changes size. It is only
  // forgotten here, not freed; PrepareSurface fetches the new one.
  surface_ = nullptr;
  layout_ = {};
}

void SdlScreen::ResetRenderer() {
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  // Cleared so that DrawWithRenderer makes a new texture and fills it from the last frame.
  texture_ = nullptr;
  Redraw();
}

bool SdlScreen::PrepareSurface() {
  if (surface_ == nullptr) {
    surface_ = SDL_GetWindowSurface(window_);
    if (surface_ == nullptr) return false;
    layout_ = {};
  }
  // The scaler writes 32-bit pixels, so a window of another depth, such as 16 bits, is drawn
  // through a 32-bit canvas of the same size. The canvas is made again when the window's size no
  // longer matches.
  if (surface_->format->BytesPerPixel != 4 &&
      (canvas_ == nullptr || canvas_->w != surface_->w || canvas_->h != surface_->h)) {
    if (canvas_ != nullptr) SDL_FreeSurface(canvas_);
    canvas_ =
        SDL_CreateRGBSurfaceWithFormat(0, surface_->w, surface_->h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (canvas_ == nullptr) return false;
  }
  return true;
}

void SdlScreen::DrawShared(const Frame& frame, const std::vector<PixelRect>& rects) {
  int width = 0, height = 0;
  SDL_GetWindowSize(window_, &width, &height);
  if (!shared_->Prepare(width, height)) return;
  uint32_t* pixels = shared_->pixels();
  const int pitch = shared_->pitch();
  const Layout layout{frame.width, frame.height, width, height};
  // A new frame size or window size changes the scaling, so the old pixels are of no use and
  // everything is drawn again.
  const bool whole = !(layout_ == layout);
  if (whole) {
    layout_ = layout;
    scaler_.Configure(frame.width, frame.height, FitFourByThree(width, height));
    // Blacks out the window, including what the 4:3 picture leaves free. Rows are stepped by
    // pitch, counted in pixels, which need not equal the width.
    for (int y = 0; y < height; ++y) std::fill_n(pixels + ptrdiff_t{y} * pitch, width, 0u);
  }
  // The palette is converted only when its bytes or the pixel format differ from last time; other
  // frames reuse colours_.
  if (whole || colours_format_ != SDL_PIXELFORMAT_RGB888 ||
      std::memcmp(colours_of_.data(), frame.palette->data(), sizeof colours_of_) != 0) {
    colours_of_ = *frame.palette;
    colours_format_ = SDL_PIXELFORMAT_RGB888;
    for (size_t i = 0; i < colours_.size(); ++i) {
      const Rgb6 c = colours_of_[i];
      // Packed as 0x00RRGGBB: expanded values of 255, 128 and 0 give 0xFF8000.
      colours_[i] = uint32_t{Expand6(c.r)} << 16 | uint32_t{Expand6(c.g)} << 8 | Expand6(c.b);
    }
  }
  window_rects_.clear();
  if (whole) {
    scaler_.Draw(frame, colours_, {0, 0, frame.width, frame.height}, pixels, pitch);
    // The whole window is sent, not just the picture, so that the black around it arrives too.
    window_rects_.push_back({0, 0, width, height});
  } else {
    for (const PixelRect& r : rects) {
      scaler_.Draw(frame, colours_, r, pixels, pitch);
      const PixelRect c = scaler_.Cover(r);
      // A rectangle that covers no window pixel after scaling is left out.
      if (c.w > 0 && c.h > 0) window_rects_.push_back({c.x, c.y, c.w, c.h});
    }
  }
  shared_->Put(window_rects_);
}

void SdlScreen::DrawRects(const Frame& frame, const std::vector<PixelRect>& rects) {
  if (shared_ != nullptr) {
    DrawShared(frame, rects);
    return;
  }
  if (!PrepareSurface()) return;
  // Drawing goes to the window's surface when it has 4 bytes a pixel, otherwise to the canvas that
  // PrepareSurface has made ready.
  SDL_Surface* target = surface_->format->BytesPerPixel == 4 ? surface_ : canvas_;
  const Layout layout{frame.width, frame.height, surface_->w, surface_->h};
  const bool whole = !(layout_ == layout);
  if (whole) {
    layout_ = layout;
    scaler_.Configure(frame.width, frame.height, FitFourByThree(surface_->w, surface_->h));
    SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0));
  }
  if (whole || colours_format_ != target->format->format ||
      std::memcmp(colours_of_.data(), frame.palette->data(), sizeof colours_of_) != 0) {
    colours_of_ = *frame.palette;
    // Kept with the colours because SDL_MapRGB's result depends on the format; another surface
    // format must convert them again.
    colours_format_ = target->format->format;
    for (size_t i = 0; i < colours_.size(); ++i) {
      const Rgb6 c = colours_of_[i];
      colours_[i] = SDL_MapRGB(target->format, Expand6(c.r), Expand6(c.g), Expand6(c.b));
    }
  }
  if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) return;
  auto* pixels = static_cast<uint32_t*>(target->pixels);
  // SDL gives the pitch in bytes and the scaler takes pixels: 3200 bytes are 800 pixels.
  const int pitch = target->pitch / 4;
  window_rects_.clear();
  const auto draw = [&](PixelRect r) {
    scaler_.Draw(frame, colours_, r, pixels, pitch);
    const PixelRect c = scaler_.Cover(r);
    if (c.w > 0 && c.h > 0) window_rects_.push_back({c.x, c.y, c.w, c.h});
  };
  if (whole) {
    draw({0, 0, frame.width, frame.height});
  } else {
    for (const PixelRect& r : rects) draw(r);
  }
  if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
  if (target != surface_) {
    // The blit converts to the window's format, and only the parts just drawn are copied. It has
    // to come after the unlock, since SDL does not blit locked surfaces.
    for (SDL_Rect& rect : window_rects_) SDL_BlitSurface(canvas_, &rect, surface_, &rect);
  }
  if (whole) {
    SDL_UpdateWindowSurface(window_);
  } else if (!window_rects_.empty()) {
    SDL_UpdateWindowSurfaceRects(window_, window_rects_.data(),
                                 static_cast<int>(window_rects_.size()));
  }
}

void SdlScreen::DrawWithRenderer(const Frame& frame) {
  // A texture has a fixed size, so a frame of another size needs a new one; a null texture, after
  // a reset or a failure, is tried again at each draw.
  if (texture_ == nullptr || texture_width_ != frame.width || texture_height_ != frame.height) {
    if (texture_ != nullptr) SDL_DestroyTexture(texture_);
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                 frame.width, frame.height);
    texture_width_ = texture_ != nullptr ? frame.width : 0;
    texture_height_ = texture_ != nullptr ? frame.height : 0;
  }
  void* pixels = nullptr;
  int pitch = 0;
  if (texture_ != nullptr && SDL_LockTexture(texture_, nullptr, &pixels, &pitch) == 0) {
    // The full frame is written each time, since a locked streaming texture does not promise to
    // hold its old pixels. The pitch goes from bytes to pixels.
    FrameToArgb(frame, static_cast<uint32_t*>(pixels), pitch / 4);
    SDL_UnlockTexture(texture_);
  }
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  // SDL does not keep the back buffer after a present, so all of it is cleared, which also gives
  // the black around the picture.
  SDL_RenderClear(renderer_);
  if (texture_ != nullptr) {
    int w = 0, h = 0;
    // Asked in the renderer's pixels, which can be more than the window's size on a high-DPI
    // display.
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    const PixelRect fit = FitFourByThree(w, h);
    const SDL_Rect rect{fit.x, fit.y, fit.w, fit.h};
    SDL_RenderCopy(renderer_, texture_, nullptr, &rect);
  }
  // With vertical sync on, this call can block until the display's next refresh.
  SDL_RenderPresent(renderer_);
}

}  // namespace fs::platform
