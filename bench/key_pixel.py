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

from xlib import ALL_PLANES, ZPIXMAP, XImage, x11, xtst

display = x11.XOpenDisplay(None)
if not display:
    sys.exit("key_pixel.py: cannot open the display")
root = x11.XDefaultRootWindow(display)
width, height = x11.XDisplayWidth(display, 0), x11.XDisplayHeight(display, 0)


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
