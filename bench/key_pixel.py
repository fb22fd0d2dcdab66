#!/usr/bin/env python3
"""key_pixel.py PROGRAM [ARGS...]: the milliseconds from a key pressed to the first change it
makes on the screen, in a window under Xvfb ($DISPLAY, a black root: Xvfb -br).

Starts fsdemo (or a program that behaves as it does), types the introduction and, at the
slowdown question, which echoes each key, types a digit and Backspace by turns through XTest,
40 keys, each after a pause: for each it looks at the screen every half millisecond until
it has changed. Prints the mean, the median and the longest."""
import ctypes
import statistics
import subprocess
import sys
import time

x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
xtst = ctypes.cdll.LoadLibrary("libXtst.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XDefaultRootWindow.restype = ctypes.c_ulong
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XDisplayWidth.argtypes = [ctypes.c_void_p, ctypes.c_int]
x11.XDisplayHeight.argtypes = [ctypes.c_void_p, ctypes.c_int]
x11.XGetImage.restype = ctypes.c_void_p
x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                          ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
x11.XDestroyImage.argtypes = [ctypes.c_void_p]
x11.XKeysymToKeycode.restype = ctypes.c_ubyte
x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x11.XStringToKeysym.restype = ctypes.c_ulong
x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
x11.XFlush.argtypes = [ctypes.c_void_p]
xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]


class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p)]


display = x11.XOpenDisplay(None)
if not display:
    sys.exit("key_pixel.py: cannot open the display")
root = x11.XDefaultRootWindow(display)
width, height = x11.XDisplayWidth(display, 0), x11.XDisplayHeight(display, 0)
ZPIXMAP, ALL_PLANES = 2, 0xFFFFFFFF


def screen():
    image = x11.XGetImage(display, root, 0, 0, width, height, ALL_PLANES, ZPIXMAP)
    data = ctypes.string_at(ctypes.cast(image, ctypes.POINTER(XImage)).contents.data,
                            width * height * 4)
    x11.XDestroyImage(image)
    return data


def key(name):
    code = x11.XKeysymToKeycode(display, x11.XStringToKeysym(name.encode()))
    xtst.XTestFakeKeyEvent(display, code, 1, 0)
    xtst.XTestFakeKeyEvent(display, code, 0, 0)
    x11.XFlush(display)


program = subprocess.Popen(sys.argv[1:])
time.sleep(2)
for name in ["a", "space", "Left", "b"]:
    key(name)
    time.sleep(0.4)
times = []
for i in range(40):
    time.sleep(0.25)
    before = screen()
    key("7" if i % 2 == 0 else "BackSpace")
    start = time.monotonic()
    while time.monotonic() - start < 1:
        if screen() != before:
            times.append((time.monotonic() - start) * 1000)
            break
        time.sleep(0.0005)
program.kill()
program.wait()
if not times:
    sys.exit("key_pixel.py: no key changed the screen")
print(f"key to pixel: mean {statistics.mean(times):.1f} ms, median {statistics.median(times):.1f} ms, "
      f"longest {max(times):.1f} ms, {len(times)} keys")
