/*
 * Shares one image's memory between the program and the X server. For checks that the window's
 * display and visual suit, and makes the object still without pixels; Prepare makes the image and
 * its memory, the caller writes through pixels(), and Put sends rectangles of it. Release undoes
 * Prepare, before a new size and at the end. The X calls go through a table of pointers filled
 * once, over SDL's own connection, so the event queue looked at here is the one SDL reads.
 */
#include "platform/sdl/x_shm_pixels.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>
#include <dlfcn.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/socket.h>

#include <array>
#include <cerrno>
#include <cstring>

namespace fs::platform {

// The calls of libX11 and libXext, taken from the libraries SDL loaded: the kit links
// neither.
struct XShmPixels::Api {
  decltype(&XCreateGC) create_gc = nullptr;
  decltype(&XFreeGC) free_gc = nullptr;
  decltype(&XSync) sync = nullptr;
  decltype(&XFlush) flush = nullptr;
  decltype(&XGetWindowAttributes) window_attributes = nullptr;
  decltype(&XSetErrorHandler) set_error_handler = nullptr;
  decltype(&XDisplayString) display_string = nullptr;
  decltype(&XEventsQueued) events_queued = nullptr;
  decltype(&XQLength) queue_length = nullptr;
  decltype(&XPeekEvent) peek_event = nullptr;
  decltype(&XNextEvent) next_event = nullptr;
  decltype(&XInternAtom) intern_atom = nullptr;
  decltype(&XShmQueryExtension) query = nullptr;
  decltype(&XShmCreateImage) create_image = nullptr;
  decltype(&XShmAttach) attach = nullptr;
  decltype(&XShmDetach) detach = nullptr;
  decltype(&XShmPutImage) put = nullptr;

  static const Api* Load() {
    static const Api api = [] {
      Api a;
      // RTLD_NOLOAD gives a handle only when the process has libX11 already; libXext may be loaded
      // here for the first time.
      void* x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
      void* xext = dlopen("libXext.so.6", RTLD_LAZY);
      if (x11 == nullptr || xext == nullptr) return a;
      const auto take = [](void* library, auto& call, const char* name) {
        call = reinterpret_cast<std::remove_reference_t<decltype(call)>>(dlsym(library, name));
        return call != nullptr;
      };
      const bool all =
          take(x11, a.create_gc, "XCreateGC") && take(x11, a.free_gc, "XFreeGC") &&
          take(x11, a.sync, "XSync") && take(x11, a.flush, "XFlush") &&
          take(x11, a.window_attributes, "XGetWindowAttributes") &&
          take(x11, a.set_error_handler, "XSetErrorHandler") &&
          take(x11, a.display_string, "XDisplayString") &&
          take(x11, a.events_queued, "XEventsQueued") && take(x11, a.queue_length, "XQLength") &&
          take(x11, a.peek_event, "XPeekEvent") && take(x11, a.next_event, "XNextEvent") &&
          take(x11, a.intern_atom, "XInternAtom") && take(xext, a.query, "XShmQueryExtension") &&
          take(xext, a.create_image, "XShmCreateImage") && take(xext, a.attach, "XShmAttach") &&
          take(xext, a.detach, "XShmDetach") && take(xext, a.put, "XShmPutImage");
      if (!all) a.put = nullptr;  // the libraries stay loaded: SDL uses them too
      return a;
    }();
    // `put` stands for the whole table: it is null when a library or any one call was not found,
    // and later calls then get nullptr without trying again.
    return api.put != nullptr ? &api : nullptr;
  }
};

namespace {

// Outside the class because Xlib hands an error handler no pointer of the caller's.
bool attach_failed = false;
int NoteFailure(Display*, XErrorEvent*) {
  attach_failed = true;
  return 0;
}

}  // namespace

std::unique_ptr<XShmPixels> XShmPixels::For(SDL_Window* window) {
  SDL_SysWMinfo info;
  // SDL fills the struct by the version it finds in it, so this comes before the query.
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
    return nullptr;
  }
  const Api* api = Api::Load();
  if (api == nullptr) return nullptr;
  Display* display = info.info.x11.display;
  // Memory is shared only with a server on this machine.
  const char* name = api->display_string(display);
  // ":0" and "unix:0" pass; "host:0", a name with a machine in it, does not.
  if (name == nullptr || !(name[0] == ':' || std::strncmp(name, "unix:", 5) == 0) ||
      api->query(display) != True) {
    return nullptr;
  }
  XWindowAttributes attributes{};
  if (api->window_attributes(display, info.info.x11.window, &attributes) == 0 ||
      attributes.visual == nullptr || attributes.visual->red_mask != 0xFF0000 ||
      attributes.visual->green_mask != 0xFF00 || attributes.visual->blue_mask != 0xFF ||
      (attributes.depth != 24 && attributes.depth != 32)) {
    return nullptr;
  }
  std::unique_ptr<XShmPixels> pixels(new XShmPixels);
  pixels->api_ = api;
  pixels->display_ = display;
  pixels->window_ = info.info.x11.window;
  pixels->visual_ = attributes.visual;
  pixels->depth_ = attributes.depth;
  // False makes the atom when the server has none yet, so it also matches a property first set
  // later.
  pixels->user_time_ = api->intern_atom(display, "_NET_WM_USER_TIME", False);
  pixels->gc_ = api->create_gc(display, info.info.x11.window, 0, nullptr);
  // Kept as long as the object: the image made from it holds this pointer, and Prepare fills it
  // anew for each size.
  pixels->segment_ = new XShmSegmentInfo{};
  return pixels;
}

// Release and free_gc still talk to the server, so the object must go before SDL closes the
// display.
XShmPixels::~XShmPixels() {
  Release();
  auto* display = static_cast<Display*>(display_);
  if (gc_ != nullptr) api_->free_gc(display, static_cast<GC>(gc_));
  delete static_cast<XShmSegmentInfo*>(segment_);
}

void XShmPixels::Release() {
  if (image_ == nullptr) return;
  auto* display = static_cast<Display*>(display_);
  auto* segment = static_cast<XShmSegmentInfo*>(segment_);
  api_->sync(display, False);  // the server is done with the memory
  api_->detach(display, segment);
  // Waits for the detach itself before this side lets go.
  api_->sync(display, False);
  auto* image = static_cast<XImage*>(image_);
  // The pixels belong to the segment and go with shmdt, so the image is parted from them before it
  // is destroyed.
  image->data = nullptr;
  image->f.destroy_image(image);
  shmdt(segment->shmaddr);
  image_ = nullptr;
  pixels_ = nullptr;
  width_ = height_ = pitch_ = 0;
}

// The same size keeps the image and what is drawn in it. Another size drops the old image first,
// so after a failure pixels() is nullptr and Put does nothing. New memory starts as zeros, so the
// caller has to draw all of it.
bool XShmPixels::Prepare(int width, int height) {
  auto* display = static_cast<Display*>(display_);
  if (image_ != nullptr && width == width_ && height == height_) return true;
  Release();
  if (width <= 0 || height <= 0 || gc_ == nullptr) return false;
  auto* segment = static_cast<XShmSegmentInfo*>(segment_);
  XImage* image = api_->create_image(display, static_cast<Visual*>(visual_),
                                     static_cast<unsigned>(depth_), ZPixmap, nullptr, segment,
                                     static_cast<unsigned>(width), static_cast<unsigned>(height));
  if (image == nullptr) return false;
  // Callers write whole uint32_t pixels and step rows by pitch(), so a row must be a whole number
  // of 4-byte pixels.
  if (image->bits_per_pixel != 32 || image->bytes_per_line % 4 != 0) {
    image->f.destroy_image(image);
    return false;
  }
  // The server's row length counts, not the width: rows of 3840 bytes by 720 lines take 2764800
  // bytes.
  segment->shmid =
      shmget(IPC_PRIVATE, static_cast<size_t>(image->bytes_per_line) * height, IPC_CREAT | 0600);
  if (segment->shmid < 0) {
    image->f.destroy_image(image);
    return false;
  }
  segment->shmaddr = static_cast<char*>(shmat(segment->shmid, nullptr, 0));
  segment->readOnly = False;
  // shmat reports failure as -1, not as a null pointer.
  bool ok = segment->shmaddr != reinterpret_cast<char*>(-1);
  if (ok) {
    // A server that cannot attach answers with an error, which would end the program.
    attach_failed = false;
    const auto previous = api_->set_error_handler(NoteFailure);
    ok = api_->attach(display, segment) == True;
    // attach only sends the request; a refusal arrives during this sync, so the handler must stay
    // set until it returns.
    api_->sync(display, False);
    api_->set_error_handler(previous);
    ok = ok && !attach_failed;
  }
  // Removed once both sides have let go of it.
  shmctl(segment->shmid, IPC_RMID, nullptr);
  if (!ok) {
    if (segment->shmaddr != reinterpret_cast<char*>(-1)) shmdt(segment->shmaddr);
    image->f.destroy_image(image);
    return false;
  }
  image->data = segment->shmaddr;
  image_ = image;
  pixels_ = reinterpret_cast<uint32_t*>(segment->shmaddr);
  width_ = width;
  height_ = height;
  // From bytes to pixels: 3840 bytes a row make a pitch of 960.
  pitch_ = image->bytes_per_line / 4;
  return true;
}

void XShmPixels::Put(const std::vector<SDL_Rect>& rects) {
  if (image_ == nullptr || rects.empty()) return;
  auto* display = static_cast<Display*>(display_);
  for (const SDL_Rect& r : rects) {
    // The same x and y serve as source in the image and target in the window: the two match pixel
    // for pixel.
    api_->put(display, window_, static_cast<GC>(gc_), static_cast<XImage*>(image_), r.x, r.y, r.x,
              r.y, static_cast<unsigned>(r.w), static_cast<unsigned>(r.h), False);
  }
  // One flush sends all the puts; unlike a sync it does not wait for an answer.
  api_->flush(display);
}

bool XShmPixels::OnlyOwnEventsWaiting(int socket) {
  auto* display = static_cast<Display*>(display_);
  const auto own = [this](int type, unsigned long window, unsigned long atom) {
    // The type is tested first, as the other two values mean a window and an atom only in a
    // property's change. With no atom nothing counts as own.
    return type == PropertyNotify && window == window_ && atom == user_time_ && user_time_ != 0;
  };
  // Only from the head: what came before another event stays in order behind it.
  while (api_->queue_length(display) > 0) {
    XEvent event;
    // Peeking would block on an empty queue, hence the length test before it. The event is taken
    // only once it is known to be own.
    api_->peek_event(display, &event);
    if (!own(event.type, event.xproperty.window, event.xproperty.atom)) return false;
    api_->next_event(display, &event);
  }
  // On the socket, events as the server sends them, 32 bytes each in the client's byte order
  // (the type, a byte, then for a property's change the window and the atom, 4 bytes each,
  // from the 5th byte on). Anything else (a reply, an error, a longer event, a piece the X
  // library has read the first part of) fails the test and is left for SDL.
  std::array<uint8_t, 1024> waiting;
  // MSG_PEEK leaves the bytes for the X library, and MSG_DONTWAIT returns at once when there are
  // none.
  const ssize_t n = recv(socket, waiting.data(), waiting.size(), MSG_PEEK | MSG_DONTWAIT);
  // An empty socket means nothing waits; any other error is left for SDL to meet.
  if (n < 0) return errno == EAGAIN || errno == EWOULDBLOCK;
  // 0 is a closed connection. A full buffer may have cut off more, so at most 31 events (992
  // bytes) are judged here.
  if (n == 0 || n % 32 != 0 || static_cast<size_t>(n) == waiting.size()) return false;
  // With 64 bytes waiting, the events start at 0 and 32, their windows at 4 and 36, their atoms at
  // 8 and 40.
  for (ssize_t at = 0; at < n; at += 32) {
    uint32_t window = 0, atom = 0;
    std::memcpy(&window, waiting.data() + at + 4, sizeof window);
    std::memcpy(&atom, waiting.data() + at + 8, sizeof atom);
    if (!own(waiting[static_cast<size_t>(at)], window, atom)) return false;
  }
  return true;
}

}  // namespace fs::platform
