#!/usr/bin/env python3
"""Scripted input and waits for the program's tests in a real X server, through the X test extension (libXtst)
with ctypes; nothing beyond the Python standard library and the X client libraries.

Usage: xinput.py [OPTION...] COMMAND...
The commands run in order; the first one that fails ends the call with exit code 1 (2 for a wrong call).

Options:
  --window TITLE   the program's window by its title
  --pid PID        the program's window by its process (_NET_WM_PID); a wait ends at once when the process ends
  --log FILE       the program's log, read by the log waits
  --appdata DIR    the run's APPDATA, read by the profile waits (default: $APPDATA)
  --out DIR        the test's output folder: a wait that times out keeps the last shot and the log there
  --step NAME      the step's name, which those two files carry: NAME.png and NAME.log
  --limit SECONDS  how long each wait waits at most (default 20)

Input (X, Y in the window's pixels; the left button):
  move:X:Y  press:X:Y  release:X:Y  click:X:Y   the pointer moves to (X, Y) first
  key:NAME      press and release one key by its X key name (Return, Escape, space, F1 ...)
  type:TEXT     the keys of any text: Shift for capitals and shifted signs; a character that no key gives
                ("ü" on a US layout) is put on a spare key code for the call and the code is emptied again
  close         the window manager's close request (WM_DELETE_WINDOW)
Waits (each gives up after the limit):
  log:TEXT      until TEXT is in a line that the log gained after this call's last input (or its start)
  logged:TEXT   until TEXT is anywhere in the log
  profile:[FILE:]KEY=VALUE
                until a key/value file under the APPDATA (a profile, config.ini), or only those named FILE, holds
                KEY with a value that the regular expression VALUE matches whole
  frame:GOLDEN  until a shot of the window is the same as the picture GOLDEN
  limit:SECONDS the limit of the waits that follow
  sleep:MS      a plain sleep, for where nothing can be waited on
Pictures:
  shot:FILE     the window's picture, scaled down to 200 x 150, as a PNG
  same:A:B      two such pictures are the same: every channel of a pixel within 8, at most 1 % of the pixels not
  keep          keep the window's picture and the log under the step's name now (for a failure the script finds)
"""

import ctypes
import ctypes.util
import os
import re
import shutil
import struct
import sys
import time
import zlib

SHOT_WIDTH, SHOT_HEIGHT = 200, 150
CHANNEL_TOLERANCE = 8
OUTSIDE_SHARE = 0.01
POLL = 0.1
FRAME_POLL = 0.25


class Failure(Exception):
    """A command that did not succeed: the message says what, exit code 1."""


class Usage(Exception):
    """A call that cannot be carried out as written, exit code 2."""


# --- Pictures ------------------------------------------------------------------------------------------------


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


def _paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def read_png(path):
    """An 8-bit RGB or RGBA picture, not interlaced, as (width, height, rows of RGB bytes); alpha is dropped."""
    try:
        with open(path, "rb") as f:
            data = f.read()
    except OSError as e:
        raise Failure("cannot read %s: %s" % (path, e.strerror))
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise Failure(path + " is not a PNG picture")
    pos, width, height, channels, idat = 8, 0, 0, 0, b""
    while pos + 8 <= len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body[:13])
            channels = {2: 3, 6: 4}.get(colour, 0)
            if depth != 8 or not channels or interlace:
                raise Failure(path + ": only 8-bit RGB or RGBA pictures without interlacing are compared")
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    try:
        raw = zlib.decompress(idat)
    except zlib.error:
        raise Failure(path + ": broken picture data")
    stride = channels * width
    if len(raw) < height * (stride + 1):
        raise Failure(path + ": picture data too short")
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + previous[i]) & 255
            elif kind == 3:
                line[i] = (line[i] + ((left + previous[i]) >> 1)) & 255
            elif kind == 4:
                upper_left = previous[i - channels] if i >= channels else 0
                line[i] = (line[i] + _paeth(left, previous[i], upper_left)) & 255
            elif kind != 0:
                raise Failure(path + ": unknown row filter %d" % kind)
        previous = line
        if channels == 4:
            line = bytearray(b for i, b in enumerate(line) if i % 4 != 3)
        rows.append(bytes(line))
    return width, height, rows


def difference(a, b):
    """How many pixels of two equal-sized pictures have a channel that differs by more than the tolerance."""
    outside = 0
    for row_a, row_b in zip(a, b):
        for i in range(0, len(row_a), 3):
            if (abs(row_a[i] - row_b[i]) > CHANNEL_TOLERANCE or abs(row_a[i + 1] - row_b[i + 1]) > CHANNEL_TOLERANCE
                    or abs(row_a[i + 2] - row_b[i + 2]) > CHANNEL_TOLERANCE):
                outside += 1
    return outside


def compare(shot, golden_path):
    """None when the shot (width, height, rows) is the same as the golden picture, otherwise why not."""
    width, height, rows = shot
    golden_width, golden_height, golden_rows = read_png(golden_path)
    if (width, height) != (golden_width, golden_height):
        return "size %dx%d, %s is %dx%d" % (width, height, golden_path, golden_width, golden_height)
    outside = difference(rows, golden_rows)
    if outside > OUTSIDE_SHARE * width * height:
        return "%d of %d pixels differ from %s by more than %d in a channel" % (outside, width * height,
                                                                               golden_path, CHANNEL_TOLERANCE)
    return None


# --- X -------------------------------------------------------------------------------------------------------

Window = ctypes.c_ulong
KeySym = ctypes.c_ulong


class XImage(ctypes.Structure):
    # Xlib's XImage up to its destroy function (XDestroyImage is a macro that calls it).
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_ubyte)), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int),
                ("red_mask", ctypes.c_ulong), ("green_mask", ctypes.c_ulong), ("blue_mask", ctypes.c_ulong),
                ("obdata", ctypes.c_void_p), ("create_image", ctypes.c_void_p),
                ("destroy_image", ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p))]


class XWindowAttributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int), ("height", ctypes.c_int),
                ("border_width", ctypes.c_int), ("depth", ctypes.c_int), ("visual", ctypes.c_void_p),
                ("root", Window), ("class_", ctypes.c_int), ("bit_gravity", ctypes.c_int),
                ("win_gravity", ctypes.c_int), ("backing_store", ctypes.c_int),
                ("backing_planes", ctypes.c_ulong), ("backing_pixel", ctypes.c_ulong),
                ("save_under", ctypes.c_int), ("colormap", ctypes.c_ulong), ("map_installed", ctypes.c_int),
                ("map_state", ctypes.c_int), ("all_event_masks", ctypes.c_long),
                ("your_event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
                ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p)]


class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", Window), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5), ("pad", ctypes.c_long * 12)]


IS_VIEWABLE = 2
Z_PIXMAP = 2
ALL_PLANES = 0xFFFFFFFF
CLIENT_MESSAGE = 33
PROP_MODE_REPLACE = 0
XA_CARDINAL = 6
REVERT_TO_PARENT = 2

ErrorHandler = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)


def _load():
    x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
    xtst = ctypes.CDLL(ctypes.util.find_library("Xtst") or "libXtst.so.6")
    p, d = ctypes.POINTER, ctypes.c_void_p
    for name, result, args in [
        ("XOpenDisplay", d, [ctypes.c_char_p]),
        ("XDefaultRootWindow", Window, [d]),
        ("XQueryTree", ctypes.c_int, [d, Window, p(Window), p(Window), p(p(Window)), p(ctypes.c_uint)]),
        ("XFetchName", ctypes.c_int, [d, Window, p(ctypes.c_char_p)]),
        ("XGetWindowAttributes", ctypes.c_int, [d, Window, p(XWindowAttributes)]),
        ("XGetWindowProperty", ctypes.c_int, [d, Window, ctypes.c_ulong, ctypes.c_long, ctypes.c_long,
                                              ctypes.c_int, ctypes.c_ulong, p(ctypes.c_ulong), p(ctypes.c_int),
                                              p(ctypes.c_ulong), p(ctypes.c_ulong), p(p(ctypes.c_ubyte))]),
        ("XTranslateCoordinates", ctypes.c_int, [d, Window, Window, ctypes.c_int, ctypes.c_int,
                                                 p(ctypes.c_int), p(ctypes.c_int), p(Window)]),
        ("XInternAtom", ctypes.c_ulong, [d, ctypes.c_char_p, ctypes.c_int]),
        ("XStringToKeysym", KeySym, [ctypes.c_char_p]),
        ("XKeysymToKeycode", ctypes.c_ubyte, [d, KeySym]),
        ("XDisplayKeycodes", ctypes.c_int, [d, p(ctypes.c_int), p(ctypes.c_int)]),
        ("XGetKeyboardMapping", p(KeySym), [d, ctypes.c_ubyte, ctypes.c_int, p(ctypes.c_int)]),
        ("XChangeKeyboardMapping", ctypes.c_int, [d, ctypes.c_int, ctypes.c_int, p(KeySym), ctypes.c_int]),
        ("XFree", ctypes.c_int, [d]),
        ("XFlush", ctypes.c_int, [d]),
        ("XSync", ctypes.c_int, [d, ctypes.c_int]),
        ("XSendEvent", ctypes.c_int, [d, Window, ctypes.c_int, ctypes.c_long, d]),
        ("XGetImage", p(XImage), [d, Window, ctypes.c_int, ctypes.c_int, ctypes.c_uint, ctypes.c_uint,
                                  ctypes.c_ulong, ctypes.c_int]),
        ("XSetErrorHandler", d, [ErrorHandler]),
        ("XSetInputFocus", ctypes.c_int, [d, Window, ctypes.c_int, ctypes.c_ulong]),
    ]:
        function = getattr(x11, name)
        function.restype, function.argtypes = result, args
    xtst.XTestFakeMotionEvent.argtypes = [d, ctypes.c_int, ctypes.c_int, ctypes.c_int, ctypes.c_ulong]
    xtst.XTestFakeButtonEvent.argtypes = [d, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
    xtst.XTestFakeKeyEvent.argtypes = [d, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
    return x11, xtst


def keysym_of(character):
    """The X key symbol that stands for one character."""
    code = ord(character)
    special = {"\n": 0xFF0D, "\t": 0xFF09, "\b": 0xFF08}
    if character in special:
        return special[character]
    if 0x20 <= code <= 0x7E or 0xA0 <= code <= 0xFF:
        return code  # Latin-1 symbols are the characters' own codes
    return 0x01000000 + code


class Display:
    """One connection to the X server for a call, with the program's window found on demand."""

    def __init__(self, title, pid):
        self.x11, self.xtst = _load()
        self.title, self.pid = title, pid
        # Xlib's own handler ends the process on any error; a window that went away between two requests is
        # normal here and shows as a failed request instead.
        self.errors = 0

        def on_error(_display, _event):
            self.errors += 1
            return 0

        self.handler = ErrorHandler(on_error)
        self.x11.XSetErrorHandler(self.handler)
        self.display = self.x11.XOpenDisplay(None)
        if not self.display:
            raise Failure("no X display (DISPLAY=%s)" % os.environ.get("DISPLAY", ""))
        self.root = self.x11.XDefaultRootWindow(self.display)
        self.pid_atom = self.x11.XInternAtom(self.display, b"_NET_WM_PID", 0)
        self.spare = {}  # key symbol -> the spare key code it is put on for this call
        self.spare_used = 0.0

    def _children(self, parent):
        root, up = Window(), Window()
        children = ctypes.POINTER(Window)()
        count = ctypes.c_uint()
        if not self.x11.XQueryTree(self.display, parent, ctypes.byref(root), ctypes.byref(up),
                                   ctypes.byref(children), ctypes.byref(count)):
            return []
        found = [children[i] for i in range(count.value)]
        if children:
            self.x11.XFree(children)
        return found

    def _title(self, window):
        name = ctypes.c_char_p()
        if not self.x11.XFetchName(self.display, window, ctypes.byref(name)) or not name.value:
            return None
        return name.value.decode("utf-8", "replace")

    def _pid(self, window):
        kind, size, count, rest = ctypes.c_ulong(), ctypes.c_int(), ctypes.c_ulong(), ctypes.c_ulong()
        value = ctypes.POINTER(ctypes.c_ubyte)()
        if self.x11.XGetWindowProperty(self.display, window, self.pid_atom, 0, 1, 0, XA_CARDINAL,
                                       ctypes.byref(kind), ctypes.byref(size), ctypes.byref(count),
                                       ctypes.byref(rest), ctypes.byref(value)) != 0 or not value:
            return None
        pid = ctypes.cast(value, ctypes.POINTER(ctypes.c_ulong))[0] if count.value == 1 and size.value == 32 else None
        self.x11.XFree(value)
        return pid

    def attributes(self, window):
        attributes = XWindowAttributes()
        if not self.x11.XGetWindowAttributes(self.display, window, ctypes.byref(attributes)):
            return None
        return attributes

    def _matches(self, window):
        if self.title is not None and self._title(window) != self.title:
            return False
        if self.pid is not None and self._pid(window) != self.pid:
            return False
        attributes = self.attributes(window)
        return attributes is not None and attributes.map_state == IS_VIEWABLE

    def find(self, parent=None):
        """The program's window as it is now, or None."""
        for child in self._children(self.root if parent is None else parent):
            if self._matches(child):
                return child
            found = self.find(child)
            if found:
                return found
        return None

    def window(self, limit):
        """The program's window, waited for as long as a wait may take; the program may show it later or
        make it anew (a change of display mode)."""
        if self.title is None and self.pid is None:
            raise Usage("the command needs --window or --pid")
        end = time.monotonic() + limit
        while True:
            window = self.find()
            if window:
                return window
            if time.monotonic() >= end:
                raise Failure("no window of the program (%s)" % self.describe())
            time.sleep(POLL)

    def describe(self):
        parts = []
        if self.title is not None:
            parts.append("titled '%s'" % self.title)
        if self.pid is not None:
            parts.append("of process %d" % self.pid)
        return ", ".join(parts)

    def shot(self, window):
        """The window's picture scaled down to SHOT_WIDTH x SHOT_HEIGHT by taking every n-th pixel, as
        (width, height, rows of RGB bytes), or None when the window cannot be read now."""
        attributes = self.attributes(window)
        if attributes is None or attributes.map_state != IS_VIEWABLE:
            return None
        width, height = attributes.width, attributes.height
        self.x11.XSync(self.display, 0)
        errors = self.errors
        image = self.x11.XGetImage(self.display, window, 0, 0, width, height, ALL_PLANES, Z_PIXMAP)
        self.x11.XSync(self.display, 0)
        if not image or self.errors != errors:
            return None
        info = image.contents
        try:
            if info.bits_per_pixel != 32:
                raise Failure("the window's pixels have %d bits, only 32 are read" % info.bits_per_pixel)
            data = ctypes.string_at(info.data, info.bytes_per_line * info.height)
            # Where each channel's byte lies in a pixel's four.
            offsets = []
            for mask in (info.red_mask, info.green_mask, info.blue_mask):
                byte = ((mask & -mask).bit_length() - 1) // 8
                offsets.append(byte if info.byte_order == 0 else 3 - byte)
            red, green, blue = offsets
            columns = [(x * width // SHOT_WIDTH) * 4 for x in range(SHOT_WIDTH)]
            rows = []
            for y in range(SHOT_HEIGHT):
                start = (y * height // SHOT_HEIGHT) * info.bytes_per_line
                row = bytearray()
                for column in columns:
                    at = start + column
                    row += bytes((data[at + red], data[at + green], data[at + blue]))
                rows.append(bytes(row))
        finally:
            info.destroy_image(ctypes.cast(image, ctypes.c_void_p))
        return SHOT_WIDTH, SHOT_HEIGHT, rows

    def pointer(self, window, x, y):
        rx, ry, child = ctypes.c_int(), ctypes.c_int(), Window()
        self.x11.XTranslateCoordinates(self.display, window, self.root, x, y, ctypes.byref(rx), ctypes.byref(ry),
                                       ctypes.byref(child))
        self.xtst.XTestFakeMotionEvent(self.display, -1, rx.value, ry.value, 0)
        self.x11.XFlush(self.display)

    def button(self, down):
        self.xtst.XTestFakeButtonEvent(self.display, 1, 1 if down else 0, 0)
        self.x11.XFlush(self.display)

    def focus(self, window):
        # Without a window manager the keys go where the pointer is unless the window has the focus.
        self.x11.XSetInputFocus(self.display, window, REVERT_TO_PARENT, 0)
        self.x11.XSync(self.display, 0)

    def tap(self, code, shift=False):
        shift_code = self.x11.XKeysymToKeycode(self.display, 0xFFE1)  # Shift_L
        if shift:
            self.xtst.XTestFakeKeyEvent(self.display, shift_code, 1, 0)
        self.xtst.XTestFakeKeyEvent(self.display, code, 1, 0)
        self.x11.XFlush(self.display)
        time.sleep(0.03)
        self.xtst.XTestFakeKeyEvent(self.display, code, 0, 0)
        if shift:
            self.xtst.XTestFakeKeyEvent(self.display, shift_code, 0, 0)
        self.x11.XFlush(self.display)
        time.sleep(0.03)

    def _mapping(self):
        low, high = ctypes.c_int(), ctypes.c_int()
        self.x11.XDisplayKeycodes(self.display, ctypes.byref(low), ctypes.byref(high))
        per = ctypes.c_int()
        count = high.value - low.value + 1
        table = self.x11.XGetKeyboardMapping(self.display, low.value, count, ctypes.byref(per))
        rows = [[table[i * per.value + j] for j in range(per.value)] for i in range(count)]
        self.x11.XFree(table)
        return low.value, rows

    def key_for(self, keysym):
        """The key code and whether Shift is held for a key symbol; a symbol that no key gives on its first
        two levels is put on an empty key code, which finish() empties again."""
        if keysym in self.spare:
            return self.spare[keysym], False
        low, rows = self._mapping()
        for i, symbols in enumerate(rows):
            for level in (0, 1):
                if level < len(symbols) and symbols[level] == keysym:
                    return low + i, level == 1
        taken = set(self.spare.values())
        for i, symbols in enumerate(rows):
            if low + i not in taken and not any(symbols):
                code = low + i
                mapped = (KeySym * len(symbols))(*([keysym, keysym] + [0] * (len(symbols) - 2)))
                self.x11.XChangeKeyboardMapping(self.display, code, len(symbols), mapped, 1)
                self.x11.XSync(self.display, 0)
                self.spare[keysym] = code
                return code, False
        raise Failure("no free key code for the key symbol 0x%x" % keysym)

    def finish(self):
        """Empties the spare key codes, once the program has had time to read the keys pressed on them: it looks
        a key code up when it handles the event, not when the key is pressed."""
        if not self.spare:
            return
        delay = 0.5 - (time.monotonic() - self.spare_used)
        if delay > 0:
            time.sleep(delay)
        _, rows = self._mapping()
        width = len(rows[0]) if rows else 2
        for code in self.spare.values():
            empty = (KeySym * width)()
            self.x11.XChangeKeyboardMapping(self.display, code, width, empty, 1)
        self.x11.XSync(self.display, 0)
        self.spare = {}

    def close(self, window):
        event = ClientMessage()
        event.type = CLIENT_MESSAGE
        event.window = window
        event.message_type = self.x11.XInternAtom(self.display, b"WM_PROTOCOLS", 0)
        event.format = 32
        event.data[0] = self.x11.XInternAtom(self.display, b"WM_DELETE_WINDOW", 0)
        self.x11.XSendEvent(self.display, window, 0, 0, ctypes.byref(event))
        self.x11.XFlush(self.display)


# --- Files of the run ----------------------------------------------------------------------------------------


def unescape(text):
    out, i = [], 0
    while i < len(text):
        c = text[i]
        if c != "\\" or i + 1 == len(text):
            out.append(c)
            i += 1
            continue
        c = text[i + 1]
        if c == "u" and re.fullmatch(r"[0-9a-fA-F]{4}", text[i + 2:i + 6]):
            out.append(chr(int(text[i + 2:i + 6], 16)))
            i += 6
            continue
        out.append({"t": "\t", "n": "\n", "r": "\r", "f": "\f"}.get(c, c))
        i += 2
    # Escaped surrogate pairs come out as two halves; join them.
    return "".join(out).encode("utf-16", "surrogatepass").decode("utf-16", "replace")


def read_properties(path):
    """The entries of a key/value file as the program writes and reads them: ISO 8859-1 with backslash escapes,
    "#" and "!" comments, "=", ":" or blanks between key and value, continuation lines."""
    try:
        with open(path, "rb") as f:
            text = f.read().decode("latin-1")
    except OSError:
        return {}
    entries, pending = {}, ""
    for line in text.splitlines():
        line = line.lstrip(" \t\f")
        if not pending and (not line or line[0] in "#!"):
            continue
        trailing = len(line) - len(line.rstrip("\\"))
        if trailing % 2 == 1:  # an odd backslash run at the end continues the line
            pending += line[:-1]
            continue
        line, pending = pending + line, ""
        match = re.match(r"((?:\\.|[^\\=: \t\f])*)[ \t\f]*[=:]?[ \t\f]*(.*)$", line, re.S)
        entries[unescape(match.group(1))] = unescape(match.group(2))
    return entries


def property_files(appdata, name):
    files = []
    for folder, _, names in os.walk(appdata):
        for file_name in names:
            if file_name.startswith(".") or file_name in ("lock", "log.txt"):
                continue
            if name is None or file_name == name:
                files.append(os.path.join(folder, file_name))
    return sorted(files)


def log_size(path):
    try:
        return os.path.getsize(path)
    except OSError:
        return 0


class LogSearch:
    """Looks for a text in what a growing log holds from an offset on, reading each part of it once: a long
    game's log grows to megabytes."""

    def __init__(self, path, start, text):
        self.path, self.position, self.text = path, start, text.encode()
        self.tail = b""

    def found(self):
        try:
            with open(self.path, "rb") as f:
                f.seek(self.position)
                added = f.read()
        except OSError:
            return False
        self.position += len(added)
        # The text may straddle two reads: the end of the last one is searched again.
        seen = self.tail + added
        if self.text in seen:
            return True
        self.tail = seen[-len(self.text):]
        return False


# --- The call ------------------------------------------------------------------------------------------------


class Run:
    def __init__(self, options):
        self.options = options
        self.limit = options["limit"]
        self.mark = log_size(options["log"]) if options["log"] else 0
        self.display = None
        self.last_shot = None

    def x(self):
        if self.display is None:
            self.display = Display(self.options["window"], self.options["pid"])
        return self.display

    def window(self):
        return self.x().window(self.limit)

    def program_ended(self):
        pid = self.options["pid"]
        if pid is None:
            return False
        try:
            with open("/proc/%d/stat" % pid) as f:
                return f.read().rsplit(")", 1)[1].split()[0] in ("Z", "X")
        except OSError:
            return True

    def until(self, what, test, poll=POLL):
        end = time.monotonic() + self.limit
        while True:
            if test():
                return
            if self.program_ended():
                self.keep()
                raise Failure("%s: the program ended before %s" % (self.step_name(), what))
            if time.monotonic() >= end:
                self.keep()
                raise Failure("%s: no %s within %g s" % (self.step_name(), what, self.limit))
            time.sleep(poll)

    def step_name(self):
        return self.options["step"] or "step"

    def keep(self):
        """Keeps the last shot (a new one when the window can be read) and the log in the output folder, named
        after the step."""
        out = self.options["out"]
        if not out:
            return
        os.makedirs(out, exist_ok=True)
        base = os.path.join(out, re.sub(r"[^\w.-]+", "_", self.step_name()))
        shot = None
        if self.options["window"] is not None or self.options["pid"] is not None:
            try:
                display = self.x()
                window = display.find()
                shot = display.shot(window) if window else None
            except Failure:
                shot = None
        shot = shot or self.last_shot
        if shot:
            write_png(base + ".png", *shot)
            print("kept " + base + ".png", file=sys.stderr)
        if self.options["log"] and os.path.exists(self.options["log"]):
            shutil.copyfile(self.options["log"], base + ".log")
            print("kept " + base + ".log", file=sys.stderr)

    def before_input(self):
        # A log wait after this input looks only at what the input caused.
        if self.options["log"]:
            self.mark = log_size(self.options["log"])

    def point(self, rest):
        try:
            x, y = (int(v) for v in rest.split(":"))
        except ValueError:
            raise Usage("a point is X:Y, not " + rest)
        return x, y

    def command(self, command):
        kind, _, rest = command.partition(":")
        if kind in ("move", "press", "release", "click"):
            x, y = self.point(rest)
            window = self.window()
            self.before_input()
            display = self.x()
            display.pointer(window, x, y)
            # The program reads the pointer's place once a frame; it must see the pointer over the spot before
            # the button goes down there.
            time.sleep(0.1)
            if kind in ("press", "click"):
                display.button(True)
                time.sleep(0.08)
            if kind in ("release", "click"):
                display.button(False)
                time.sleep(0.08)
        elif kind == "key":
            window = self.window()
            self.before_input()
            display = self.x()
            display.focus(window)
            keysym = display.x11.XStringToKeysym(rest.encode())
            if not keysym:
                raise Usage("no key named " + rest)
            code, shift = display.key_for(keysym)
            display.tap(code, shift)
            if keysym in display.spare:
                display.spare_used = time.monotonic()
        elif kind == "type":
            window = self.window()
            self.before_input()
            display = self.x()
            display.focus(window)
            for character in rest:
                keysym = keysym_of(character)
                code, shift = display.key_for(keysym)
                display.tap(code, shift)
                if keysym in display.spare:
                    display.spare_used = time.monotonic()
        elif kind == "close":
            window = self.window()
            self.before_input()
            self.x().close(window)
        elif kind in ("log", "logged"):
            if not self.options["log"]:
                raise Usage(kind + " needs --log")
            if not rest:
                raise Usage(kind + " needs a text")
            start = self.mark if kind == "log" else 0
            self.until("'%s' in the log" % rest, LogSearch(self.options["log"], start, rest).found)
        elif kind == "profile":
            appdata = self.options["appdata"]
            if not appdata:
                raise Usage("profile needs --appdata or APPDATA")
            name, key, value = self.profile_entry(rest)

            def holds():
                for path in property_files(appdata, name):
                    entries = read_properties(path)
                    if key in entries and re.fullmatch(value, entries[key], re.S):
                        return True
                return False

            self.until("%s=%s in %s" % (key, value, name or "a profile"), holds)
        elif kind == "frame":
            golden = rest
            if not os.path.exists(golden):  # a failure at once, with the picture there is to look at
                self.keep()
                raise Failure("%s: no picture %s" % (self.step_name(), golden))
            reason = ["no shot"]

            def matches():
                display = self.x()
                window = display.find()
                shot = display.shot(window) if window else None
                if shot is None:
                    return False
                self.last_shot = shot
                reason[0] = compare(shot, golden)
                return reason[0] is None

            try:
                self.until("frame like " + golden, matches, FRAME_POLL)
            except Failure as e:
                raise Failure("%s (%s)" % (e, reason[0]))
        elif kind == "limit":
            try:
                self.limit = float(rest)
            except ValueError:
                raise Usage("a limit is in seconds, not " + rest)
        elif kind == "sleep":
            try:
                time.sleep(int(rest) / 1000.0)
            except ValueError:
                raise Usage("a sleep is in milliseconds, not " + rest)
        elif kind == "shot":
            shot = self.x().shot(self.window())
            if shot is None:
                raise Failure("cannot read the window's picture")
            self.last_shot = shot
            write_png(rest, *shot)
        elif kind == "same":
            paths = rest.split(":")
            if len(paths) != 2:
                raise Usage("same takes two pictures: same:A:B")
            reason = compare(read_png(paths[0]), paths[1])
            if reason:
                raise Failure(paths[0] + ": " + reason)
        elif kind == "keep":
            self.keep()
        else:
            raise Usage("unknown command " + command)

    def profile_entry(self, rest):
        head, _, tail = rest.partition(":")
        name = None
        if tail and "=" not in head:
            name, rest = head, tail
        key, equals, value = rest.partition("=")
        if not equals or not key:
            raise Usage("profile takes [FILE:]KEY=VALUE, not " + rest)
        return name, key, value


def parse(arguments):
    options = {"window": None, "pid": None, "log": None, "appdata": os.environ.get("APPDATA"), "out": None,
               "step": None, "limit": 20.0}
    i = 0
    while i < len(arguments) and arguments[i].startswith("--"):
        name = arguments[i][2:]
        if name == "help":
            print(__doc__)
            sys.exit(0)
        if name not in options or i + 1 == len(arguments):
            raise Usage("unknown option or no value: " + arguments[i])
        value = arguments[i + 1]
        if name == "pid":
            value = int(value)
        elif name == "limit":
            value = float(value)
        options[name] = value
        i += 2
    return options, arguments[i:]


def main():
    try:
        options, commands = parse(sys.argv[1:])
        if not commands:
            raise Usage("no command; --help lists them")
        run = Run(options)
        try:
            for command in commands:
                run.command(command)
        finally:
            if run.display is not None:
                run.display.finish()
    except Usage as e:
        print("xinput.py: " + str(e), file=sys.stderr)
        return 2
    except Failure as e:
        print(str(e), file=sys.stderr)
        return 1
    except ValueError as e:
        print("xinput.py: " + str(e), file=sys.stderr)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main())
