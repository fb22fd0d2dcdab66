// The window's own pixels on SDL's dummy video driver, where no OpenGL is started: the frame
// scaled into the 4:3 rectangle, only changed rows drawn again, black bars after a resize.
#include "platform/sdl/sdl_screen.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/host/frame_convert.h"

// Last: their macros (None, Bool) clash with names above.
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace fs::platform {
namespace {

class SdlScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    unsetenv("SDL_RENDER_DRIVER");
    ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0);
    palette[1] = {63, 0, 0};
    palette[2] = {0, 0, 63};
  }
  void TearDown() override { SDL_Quit(); }

  // The window pixel at (x, y) as 0xRRGGBB.
  static uint32_t At(SDL_Window* window, int x, int y) {
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    const auto* row = static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch;
    const uint32_t pixel = reinterpret_cast<const uint32_t*>(row)[x];
    uint8_t r = 0, g = 0, b = 0;
    SDL_GetRGB(pixel, surface->format, &r, &g, &b);
    return uint32_t{r} << 16 | uint32_t{g} << 8 | b;
  }
  static void Poke(SDL_Window* window, int x, int y) {
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    auto* row = static_cast<uint8_t*>(surface->pixels) + y * surface->pitch;
    reinterpret_cast<uint32_t*>(row)[x] = SDL_MapRGB(surface->format, 0, 255, 0);
  }

  std::array<Rgb6, 256> palette{};
  std::vector<uint8_t> pixels = std::vector<uint8_t>(320 * 200, 1);
  Frame frame{320, 200, pixels.data(), &palette};
};

TEST_F(SdlScreenTest, DrawsTheFrameIntoTheWindowsOwnPixelsAndThenOnlyWhatChanged) {
  SdlScreen screen("fstest");
  ASSERT_FALSE(screen.uses_renderer()) << "no renderer where there is no GPU";
  screen.Show(frame);
  SDL_Window* window = screen.window();
  int w = 0, h = 0;
  SDL_GetWindowSize(window, &w, &h);
  ASSERT_EQ(w, 960);
  ASSERT_EQ(h, 720);
  EXPECT_EQ(At(window, 0, 0), 0xFF0000u);
  EXPECT_EQ(At(window, 959, 719), 0xFF0000u);

  // Frame pixel (100, 50) covers window pixels 300..302 across and 180..183 down (3.6 rows
  // a frame row); a pixel poked elsewhere shows what was not drawn again.
  Poke(window, 10, 10);
  pixels[50 * 320 + 100] = 2;
  screen.Show(frame);
  EXPECT_EQ(At(window, 300, 180), 0x0000FFu);
  EXPECT_EQ(At(window, 302, 183), 0x0000FFu);
  EXPECT_EQ(At(window, 303, 180), 0xFF0000u);
  EXPECT_EQ(At(window, 300, 184), 0xFF0000u);
  EXPECT_EQ(At(window, 10, 10), 0x00FF00u) << "an unchanged row is not drawn again";

  // The same frame again draws nothing; Redraw draws everything.
  screen.Show(frame);
  EXPECT_EQ(At(window, 10, 10), 0x00FF00u);
  screen.Redraw();
  EXPECT_EQ(At(window, 10, 10), 0xFF0000u);

  // A palette change redraws everything in the new colours.
  palette[1] = {0, 63, 0};
  screen.Show(frame);
  EXPECT_EQ(At(window, 0, 0), 0x00FF00u);
  EXPECT_EQ(At(window, 301, 181), 0x0000FFu);
}

TEST_F(SdlScreenTest, AfterAResizeTheFrameIsCentredBetweenBlackBars) {
  SdlScreen screen("fstest");
  screen.Show(frame);
  SDL_SetWindowSize(screen.window(), 1000, 500);
  screen.Resized();
  screen.Redraw();
  SDL_Window* window = screen.window();
  // 666 x 500 from column 167.
  EXPECT_EQ(At(window, 166, 250), 0u);
  EXPECT_EQ(At(window, 167, 250), 0xFF0000u);
  EXPECT_EQ(At(window, 832, 250), 0xFF0000u);
  EXPECT_EQ(At(window, 833, 250), 0u);
  EXPECT_EQ(At(window, 999, 0), 0u);
  // A 640 x 480 frame fills the same rectangle.
  std::vector<uint8_t> big(640 * 480, 2);
  screen.Show(Frame{640, 480, big.data(), &palette});
  EXPECT_EQ(At(window, 167, 0), 0x0000FFu);
  EXPECT_EQ(At(window, 832, 499), 0x0000FFu);
  EXPECT_EQ(At(window, 833, 499), 0u);
}

// In a real X window (the suite runs these under Xvfb).
class DisplayEventsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver == nullptr || std::string(driver) != "x11" || std::getenv("DISPLAY") == nullptr) {
      GTEST_SKIP() << "needs SDL_VIDEODRIVER=x11 and an X display";
    }
    unsetenv("SDL_RENDER_DRIVER");
    ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0);
    started_ = true;
  }
  void TearDown() override {
    if (started_) SDL_Quit();
  }

 private:
  bool started_ = false;
};

// A frame's sleep is followed by a pump only when the display sent something, so a key sent
// meanwhile must be seen as sent.
TEST_F(DisplayEventsTest, WhatTheDisplaySendsIsSeenUntilSdlHasTakenIt) {
  {
    SdlScreen screen("fstest");
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_EQ(SDL_GetWindowWMInfo(screen.window(), &info), SDL_TRUE);
    Display* other = XOpenDisplay(nullptr);
    ASSERT_NE(other, nullptr);
    const auto settled = [&] {
      // Until SDL has taken all that the window's mapping brought.
      for (int i = 0; i < 200 && screen.DisplayMayHaveEvents(); ++i) {
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
      return !screen.DisplayMayHaveEvents();
    };
    const auto seen_within_a_second = [&] {
      for (int i = 0; i < 200; ++i) {
        if (screen.DisplayMayHaveEvents()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
      return false;
    };
    // A key pressed, and a client's message (the window manager's close button comes so).
    for (const int type : {KeyPress, ClientMessage}) {
      SCOPED_TRACE(type);
      ASSERT_TRUE(settled());
      XEvent event{};
      event.type = type;
      event.xany.window = info.info.x11.window;
      if (type == KeyPress) {
        event.xkey.keycode = 38;
        event.xkey.same_screen = True;
      } else {
        event.xclient.format = 32;
        event.xclient.message_type = XInternAtom(other, "FS_TEST", False);
      }
      XSendEvent(other, info.info.x11.window, False, type == KeyPress ? KeyPressMask : NoEventMask,
                 &event);
      XFlush(other);
      EXPECT_TRUE(seen_within_a_second());
      // Still seen while only the X library holds it, read but not yet taken by SDL.
      XEventsQueued(info.info.x11.display, QueuedAfterReading);
      EXPECT_TRUE(screen.DisplayMayHaveEvents());
      SDL_PumpEvents();
      EXPECT_FALSE(screen.DisplayMayHaveEvents());
    }
    // What the window brings on itself and SDL does nothing with needs no pump (the time of
    // the last input, which SDL sets on the window at each key pressed: looked at on the
    // socket, left there for SDL), and what comes behind it is still seen; a put brings
    // nothing.
    std::array<Rgb6, 256> palette{};
    palette[1] = {63, 0, 0};
    std::vector<uint8_t> pixels(320 * 200, 1);
    struct Case {
      const char* what;
      bool put;
      const char* property;  // changed on the window from the other connection
      bool key_behind;
      bool taken;         // without a pump
      bool sent = false;  // the property's change comes as another client's event
    };
    const Case cases[] = {
        {"a put", true, nullptr, false, true},
        {"a put, a key behind it", true, nullptr, true, false},
        {"a key waiting as a put goes out", true, nullptr, true, false},
        {"the last input's time", false, "_NET_WM_USER_TIME", false, true},
        {"the last input's time, a key behind it", false, "_NET_WM_USER_TIME", true, false},
        {"another property", false, "FS_TEST", false, false},
        {"the last input's time, sent by another client", false, "_NET_WM_USER_TIME", false, false,
         true},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      ASSERT_TRUE(settled());
      const bool key_first = std::string(c.what).starts_with("a key waiting");
      const auto send_key = [&] {
        XEvent event{};
        event.type = KeyPress;
        event.xkey.window = info.info.x11.window;
        event.xkey.keycode = 38;
        event.xkey.same_screen = True;
        XSendEvent(other, info.info.x11.window, False, KeyPressMask, &event);
        XSync(other, False);
      };
      if (key_first) {
        // On the window's socket, unread, when the put's flush reads what waits there.
        send_key();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
      if (c.put) {
        pixels[0] = static_cast<uint8_t>(pixels[0] ^ 1);
        screen.Show(Frame{320, 200, pixels.data(), &palette});
      }
      if (c.property != nullptr && c.sent) {
        XEvent event{};
        event.type = PropertyNotify;
        event.xproperty.window = info.info.x11.window;
        event.xproperty.atom = XInternAtom(other, c.property, False);
        XSendEvent(other, info.info.x11.window, False, PropertyChangeMask, &event);
        XSync(other, False);
      } else if (c.property != nullptr) {
        const long time = 1234;
        XChangeProperty(other, info.info.x11.window, XInternAtom(other, c.property, False),
                        XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&time), 1);
        XSync(other, False);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      if (c.key_behind && !key_first) send_key();
      if (!c.taken) {
        EXPECT_TRUE(seen_within_a_second());
        EXPECT_TRUE(screen.DisplayMayHaveEvents()) << "left for SDL";
        SDL_PumpEvents();
      }
      bool quiet = false;
      for (int i = 0; i < 200 && !quiet; ++i) {
        quiet = !screen.DisplayMayHaveEvents();
        if (!quiet) std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
      EXPECT_TRUE(quiet);
    }
    XCloseDisplay(other);
  }
}

// Frames put one right after another, without waiting for the server, end with the window
// showing the last of them, whatever the server had read of the pixels by the time the next
// frame wrote them.
TEST_F(DisplayEventsTest, FramesPutOneAfterAnotherEndShowingTheLast) {
  {
    SdlScreen screen("fstest");
    ASSERT_FALSE(screen.uses_renderer());
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_EQ(SDL_GetWindowWMInfo(screen.window(), &info), SDL_TRUE);
    Display* display = info.info.x11.display;
    XSync(display, False);
    std::array<Rgb6, 256> palette{};
    palette[1] = {63, 0, 0};
    palette[2] = {0, 0, 63};
    std::vector<uint8_t> pixels(320 * 200, 0);
    // Each frame moves a red band down a row and paints the rows it left blue, so every
    // frame changes the rows the one before it put; every other frame the server catches up.
    for (int band = 0; band < 120; ++band) {
      for (int y = 0; y < 200; ++y) {
        const uint8_t colour = y >= band && y < band + 20 ? 1 : (y < band ? 2 : 0);
        std::fill_n(pixels.begin() + y * 320, 320, colour);
      }
      screen.Show(Frame{320, 200, pixels.data(), &palette});
      if (band % 2 == 0) XSync(display, False);
    }
    XSync(display, False);
    int width = 0, height = 0;
    SDL_GetWindowSize(screen.window(), &width, &height);
    XImage* image = XGetImage(display, info.info.x11.window, 0, 0, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    ASSERT_NE(image, nullptr);
    const PixelRect shown = FitFourByThree(width, height);
    int wrong = 0;
    for (int y = 0; y < 200; ++y) {
      const uint8_t colour = pixels[static_cast<size_t>(y) * 320];
      const uint32_t want = colour == 1 ? 0xFF0000u : colour == 2 ? 0x0000FFu : 0u;
      // The middle of the row's block of window pixels, at its left, middle and right.
      const int wy = shown.y + (2 * y + 1) * shown.h / 400;
      for (const int wx : {shown.x + 1, shown.x + shown.w / 2, shown.x + shown.w - 2}) {
        if ((XGetPixel(image, wx, wy) & 0xFFFFFF) != want) ++wrong;
      }
    }
    XDestroyImage(image);
    EXPECT_EQ(wrong, 0);
  }
}

}  // namespace
}  // namespace fs::platform
