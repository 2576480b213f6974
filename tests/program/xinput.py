#!/usr/bin/env python3
"""Scripted input for the program's test, through the X server's test extension (libXtst) with ctypes.

Usage: xinput.py TITLE COMMAND... where each command is one of
  click:X:Y     move the pointer to (X, Y) in the window named TITLE and click the left button
  type:TEXT     press and release the keys of TEXT (lower-case letters, digits, space)
  key:NAME      press and release one key by its X key name (Return, Escape, space ...)
  wait:MS       sleep
  close         send the window the window manager's close request (WM_DELETE_WINDOW)
"""

import ctypes
import ctypes.util
import sys
import time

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
