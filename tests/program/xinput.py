#!/usr/bin/env python3
"""Scripted input for the program's test, through the X server's test extension (libXtst) with ctypes.

Usage: xinput.py TITLE COMMAND... where each command is one of
  click:X:Y     move the pointer to (X, Y) in the window named TITLE and click the left button
  type:TEXT     press and release the keys of TEXT (lower-case letters, digits, space)
  key:NAME      press and release one key by its X key name (Return, Escape, space ...)
  wait:MS       sleep
  close         send the window the window manager's close request (WM_DELETE_WINDOW)
  shot:FILE     write the window's picture, scaled down four times, to FILE (PNG)
  same:FILE:GOLDEN:TOLERANCE
                compare two such pictures: fails when the mean difference per channel exceeds TOLERANCE
"""

import ctypes
import ctypes.util
import struct
import sys
import time
import zlib

x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
xtst = ctypes.CDLL(ctypes.util.find_library("Xtst") or "libXtst.so.6")

Window = ctypes.c_ulong
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XDefaultRootWindow.restype = Window
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XQueryTree.argtypes = [ctypes.c_void_p, Window, ctypes.POINTER(Window), ctypes.POINTER(Window),
                           ctypes.POINTER(ctypes.POINTER(Window)), ctypes.POINTER(ctypes.c_uint)]
x11.XFetchName.argtypes = [ctypes.c_void_p, Window, ctypes.POINTER(ctypes.c_char_p)]
x11.XTranslateCoordinates.argtypes = [ctypes.c_void_p, Window, Window, ctypes.c_int, ctypes.c_int,
                                      ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int), ctypes.POINTER(Window)]
x11.XInternAtom.restype = ctypes.c_ulong
x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x11.XStringToKeysym.restype = ctypes.c_ulong
x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
x11.XKeysymToKeycode.restype = ctypes.c_ubyte
x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x11.XFlush.argtypes = [ctypes.c_void_p]
x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
x11.XSendEvent.argtypes = [ctypes.c_void_p, Window, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int, ctypes.c_ulong]
xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]


x11.XGetImage.restype = ctypes.c_void_p
x11.XGetImage.argtypes = [ctypes.c_void_p, Window, ctypes.c_int, ctypes.c_int, ctypes.c_uint, ctypes.c_uint,
                          ctypes.c_ulong, ctypes.c_int]
x11.XGetPixel.restype = ctypes.c_ulong
x11.XGetPixel.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
x11.XDestroyImage = None  # a macro in Xlib; the image is left to the process's end

SCALE = 4


def write_png(path, width, height, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    raw = b"".join(b"\x00" + bytes(row) for row in rows)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


def read_png(path):
    """Reads the pictures write_png makes: 8-bit RGB, filter 0 on every row."""
    with open(path, "rb") as f:
        data = f.read()
    pos, width, height, idat = 8, 0, 0, b""
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height = struct.unpack(">II", body[:8])
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = 1 + 3 * width
    return width, height, [raw[y * stride + 1:(y + 1) * stride] for y in range(height)]


def shot(display, window, path, width=800, height=600):
    image = x11.XGetImage(display, window, 0, 0, width, height, 0xFFFFFFFF, 2)  # ZPixmap
    if not image:
        sys.exit("cannot read the window's picture")
    rows = []
    for y in range(0, height, SCALE):
        row = bytearray()
        for x in range(0, width, SCALE):
            p = x11.XGetPixel(image, x, y)
            row += bytes(((p >> 16) & 255, (p >> 8) & 255, p & 255))
        rows.append(row)
    write_png(path, width // SCALE, height // SCALE, rows)


def same(path, golden, tolerance):
    w1, h1, a = read_png(path)
    w2, h2, b = read_png(golden)
    if (w1, h1) != (w2, h2):
        sys.exit("picture size %dx%d, golden %dx%d" % (w1, h1, w2, h2))
    total = sum(abs(p - q) for ra, rb in zip(a, b) for p, q in zip(ra, rb))
    mean = total / (w1 * h1 * 3)
    print("mean difference %.3f (tolerance %s)" % (mean, tolerance))
    if mean > tolerance:
        sys.exit("the picture differs from " + golden)


class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", Window), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5), ("pad", ctypes.c_long * 12)]


def find(display, parent, title):
    root, up = Window(), Window()
    children = ctypes.POINTER(Window)()
    count = ctypes.c_uint()
    if not x11.XQueryTree(display, parent, ctypes.byref(root), ctypes.byref(up), ctypes.byref(children),
                          ctypes.byref(count)):
        return None
    for i in range(count.value):
        name = ctypes.c_char_p()
        if x11.XFetchName(display, children[i], ctypes.byref(name)) and name.value == title.encode():
            return children[i]
        found = find(display, children[i], title)
        if found:
            return found
    return None


def main():
    title, commands = sys.argv[1], sys.argv[2:]
    if title == "-":  # comparisons only, no window
        for command in commands:
            _, path, golden, tolerance = command.split(":")
            same(path, golden, float(tolerance))
        return
    display = x11.XOpenDisplay(None)
    if not display:
        sys.exit("no X display")
    root = x11.XDefaultRootWindow(display)
    window = None
    for _ in range(100):
        window = find(display, root, title)
        if window:
            break
        time.sleep(0.1)
    if not window:
        sys.exit("no window named " + title)
    for command in commands:
        kind, _, rest = command.partition(":")
        if kind == "click":
            x, y = (int(v) for v in rest.split(":"))
            rx, ry, child = ctypes.c_int(), ctypes.c_int(), Window()
            x11.XTranslateCoordinates(display, window, root, x, y, ctypes.byref(rx), ctypes.byref(ry),
                                      ctypes.byref(child))
            xtst.XTestFakeMotionEvent(display, -1, rx.value, ry.value, 0)
            x11.XFlush(display)
            time.sleep(0.15)
            xtst.XTestFakeButtonEvent(display, 1, 1, 0)
            x11.XFlush(display)
            time.sleep(0.08)
            xtst.XTestFakeButtonEvent(display, 1, 0, 0)
        elif kind in ("type", "key"):
            names = [rest] if kind == "key" else ["space" if c == " " else c for c in rest]
            for name in names:
                code = x11.XKeysymToKeycode(display, x11.XStringToKeysym(name.encode()))
                xtst.XTestFakeKeyEvent(display, code, 1, 0)
                x11.XFlush(display)
                time.sleep(0.05)
                xtst.XTestFakeKeyEvent(display, code, 0, 0)
                x11.XFlush(display)
                time.sleep(0.05)
        elif kind == "wait":
            x11.XFlush(display)
            time.sleep(int(rest) / 1000.0)
        elif kind == "shot":
            x11.XSync(display, 0)
            shot(display, window, rest)
        elif kind == "close":
            event = ClientMessage()
            event.type = 33  # ClientMessage
            event.window = window
            event.message_type = x11.XInternAtom(display, b"WM_PROTOCOLS", 0)
            event.format = 32
            event.data[0] = x11.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
            x11.XSendEvent(display, window, 0, 0, ctypes.byref(event))
        else:
            sys.exit("unknown command " + command)
        x11.XSync(display, 0)
        time.sleep(0.2)


main()
