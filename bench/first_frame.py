#!/usr/bin/env python3
"""first_frame.py PROGRAM [ARGS...]: starts PROGRAM on $DISPLAY and prints the milliseconds
from its start to the first non-black pixel on the screen, then leaves it running.

Wants a black root window (Xvfb -br) and nothing else on the screen. The program's pid goes to
stdout first, the time on a second line; it looks at a few points near the screen's centre
every millisecond for at most 5 seconds."""
import subprocess
import sys
import time

from xlib import ALL_PLANES, ZPIXMAP, x11

display = x11.XOpenDisplay(None)
if not display:
    sys.exit("first_frame.py: cannot open the display")
root = x11.XDefaultRootWindow(display)
width, height = x11.XDisplayWidth(display, 0), x11.XDisplayHeight(display, 0)
# A strip across the middle of the screen: the window opens centred on it.
strip_x, strip_y, strip_w = width // 4, height // 2, width // 2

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
