// A window's pixels in memory shared with the X server, put on the screen without waiting
// for the server and without its word that a put is done (which the program would have to
// read a frame later). A server a whole frame behind may take a put's pixels while the next
// frame writes them: it then shows newer pixels, which the next put, sent right after,
// puts right. (SDL's own window pixels wait for the server at every update: a round trip,
// and a wake-up of the program, each frame.)
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

struct SDL_Window;
struct SDL_Rect;

namespace fs::platform {

class XShmPixels {
 public:
  // nullptr where the window is not on an X server that shares memory with it in 32-bit
  // pixels of 8-bit red, green and blue (0x00RRGGBB).
  static std::unique_ptr<XShmPixels> For(SDL_Window* window);
  ~XShmPixels();
  XShmPixels(const XShmPixels&) = delete;
  XShmPixels& operator=(const XShmPixels&) = delete;

  // Makes the pixels `width` x `height` (new ones when the size changed); false when they
  // cannot be made.
  bool Prepare(int width, int height);
  uint32_t* pixels() const { return pixels_; }
  int pitch() const { return pitch_; }  // in pixels
  // Puts these rectangles of the pixels on the window. What the sending finds waiting on
  // the display's socket the X library reads into its queue, where SDL and
  // OnlyOwnEventsWaiting look.
  void Put(const std::vector<SDL_Rect>& rects);
  // true when nothing waits for SDL, neither in the X library's queue nor on the display's
  // `socket`, but the event the window brings on itself that SDL does nothing with: the
  // change of the time of the last input, which SDL sets on the window at each key pressed.
  // Those at the head of the queue are taken; those on the socket are only looked at (SDL
  // reads them with the next events), which costs one system call where reading them
  // through the X library costs a dozen times that.
  bool OnlyOwnEventsWaiting(int socket);

  struct Api;

 private:
  XShmPixels() = default;
  void Release();

  const Api* api_ = nullptr;
  void* display_ = nullptr;
  unsigned long window_ = 0;
  void* visual_ = nullptr;
  int depth_ = 0;
  unsigned long user_time_ = 0;  // the atom _NET_WM_USER_TIME, 0: none
  void* gc_ = nullptr;
  void* image_ = nullptr;
  void* segment_ = nullptr;  // XShmSegmentInfo
  uint32_t* pixels_ = nullptr;
  int width_ = 0;
  int height_ = 0;
  int pitch_ = 0;
};

}  // namespace fs::platform
