#!/usr/bin/env python3
"""first_frame.py PROGRAM [ARGS...]: starts PROGRAM on $DISPLAY and prints the milliseconds
from its start to the first non-black pixel on the screen, then leaves it running.

Wants a black root window (Xvfb -br) and nothing else on the screen. The program's pid goes to
stdout first, the time on a second line; it looks at a few points near the screen's centre
every millisecond for at most 5 seconds."""
import ctypes
import subprocess
import sys
import time

x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XDefaultRootWindow.restype = ctypes.c_ulong
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XDisplayWidth.argtypes = [ctypes.c_void_p, ctypes.c_int]
x11.XDisplayHeight.argtypes = [ctypes.c_void_p, ctypes.c_int]
x11.XGetImage.restype = ctypes.c_void_p
x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                          ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
x11.XGetPixel.restype = ctypes.c_ulong
x11.XGetPixel.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
x11.XDestroyImage.argtypes = [ctypes.c_void_p]

display = x11.XOpenDisplay(None)
if not display:
    sys.exit("first_frame.py: cannot open the display")
root = x11.XDefaultRootWindow(display)
width, height = x11.XDisplayWidth(display, 0), x11.XDisplayHeight(display, 0)
# A strip across the middle of the screen: the window opens centred on it.
strip_x, strip_y, strip_w = width // 4, height // 2, width // 2
ZPIXMAP, ALL_PLANES = 2, 0xFFFFFFFF

start = time.monotonic()
program = subprocess.Popen(sys.argv[1:])
print(program.pid, flush=True)
while time.monotonic() - start < 5:
    image = x11.XGetImage(display, root, strip_x, strip_y, strip_w, 1, ALL_PLANES, ZPIXMAP)
    lit = image and any(x11.XGetPixel(image, x, 0) & 0xFFFFFF for x in range(0, strip_w, 8))
    if image:
        x11.XDestroyImage(image)
    if lit:
        print(f"{(time.monotonic() - start) * 1000:.0f}", flush=True)
        break
    time.sleep(0.001)
else:
    print("none", flush=True)
