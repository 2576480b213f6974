#!/usr/bin/env python3
"""The parts of the test driver that decide without an X server: when two pictures are the same, how the
program's key/value files read, which key symbol a character is, and what a failed comparison reports."""

import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import xinput  # noqa: E402

WIDTH, HEIGHT = 200, 150


def picture(changes=(), base=(40, 80, 120)):
    """A shot-sized picture of one colour with the pixels given as (x, y, (r, g, b)) changed."""
    rows = [bytearray(bytes(base) * WIDTH) for _ in range(HEIGHT)]
    for x, y, colour in changes:
        rows[y][3 * x:3 * x + 3] = bytes(colour)
    return [bytes(row) for row in rows]


def spread(count, colour):
    """count pixels of colour, spread over the picture."""
    return [(i % WIDTH, (i * 7) % HEIGHT, colour) for i in range(count)]


class SameRule(unittest.TestCase):
    # 1 % of 200 x 150 is 300 pixels.
    cases = [
        ("identical", [], True),
        ("every pixel within 8 in every channel", [(x, y, (48, 72, 128)) for y in range(HEIGHT)
                                                   for x in range(WIDTH)], True),
        ("300 pixels 9 off in one channel", spread(300, (49, 80, 120)), True),
        ("301 pixels 9 off in one channel", spread(301, (49, 80, 120)), False),
        ("301 pixels off in the blue channel only", spread(301, (40, 80, 129)), False),
        ("301 pixels 8 off in all channels", spread(301, (48, 88, 112)), True),
        ("one pixel far off", [(199, 149, (255, 255, 255))], True),
    ]

    def test_counts_pixels_outside_the_channel_tolerance(self):
        golden = picture()
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "golden.png")
            xinput.write_png(path, WIDTH, HEIGHT, golden)
            for name, changes, same in self.cases:
                with self.subTest(name):
                    reason = xinput.compare((WIDTH, HEIGHT, picture(changes)), path)
                    self.assertEqual(reason is None, same, reason)

    def test_pictures_of_another_size_differ(self):
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "golden.png")
            xinput.write_png(path, 100, 75, [bytes(300)] * 75)
            reason = xinput.compare((WIDTH, HEIGHT, picture()), path)
            self.assertIn("size 200x150", reason)


class Pictures(unittest.TestCase):
    def test_reads_filtered_rows_and_drops_alpha(self):
        # Each row filter once, on RGBA: the rows as another program would write them.
        import struct
        import zlib

        width = 3
        plain = [bytes([10, 20, 30, 255, 40, 50, 60, 255, 70, 80, 90, 0]),
                 bytes([11, 21, 31, 255, 41, 51, 61, 255, 71, 81, 91, 0])] * 3
        plain = plain[:5]

        def paeth(a, b, c):
            p = a + b - c
            pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
            return a if pa <= pb and pa <= pc else (b if pb <= pc else c)

        raw, previous = b"", bytes(4 * width)
        for kind, row in enumerate(plain):
            out = bytearray()
            for i, value in enumerate(row):
                left = row[i - 4] if i >= 4 else 0
                up_left = previous[i - 4] if i >= 4 else 0
                predictor = [0, left, previous[i], (left + previous[i]) >> 1, paeth(left, previous[i], up_left)][kind]
                out.append((value - predictor) & 255)
            raw += bytes([kind]) + bytes(out)
            previous = row

        def chunk(name, data):
            return struct.pack(">I", len(data)) + name + data + struct.pack(">I", zlib.crc32(name + data))

        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "rgba.png")
            with open(path, "wb") as f:
                f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, 5, 8, 6, 0, 0, 0)) +
                        chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))
            w, h, rows = xinput.read_png(path)
        self.assertEqual((w, h), (width, 5))
        for got, row in zip(rows, plain):
            self.assertEqual(got, bytes(b for i, b in enumerate(row) if i % 4 != 3))

    def test_refuses_what_it_cannot_compare(self):
        with tempfile.TemporaryDirectory() as folder:
            for name, data in [("missing", None), ("text", b"not a picture")]:
                with self.subTest(name):
                    path = os.path.join(folder, name)
                    if data is not None:
                        with open(path, "wb") as f:
                            f.write(data)
                    with self.assertRaises(xinput.Failure):
                        xinput.read_png(path)


class PropertyFiles(unittest.TestCase):
    # Lines as the program writes a profile (ISO 8859-1, escapes) and as a player may edit it.
    text = (b"#USER CONFIG\r\n"
            b"#Thu Dec 17 04:46:27 UTC 2026\r\n"
            b"User.name=J\\u00FCrgen \\u00C4-\\u00DF?\r\n"
            b"Media.volume=0.3\r\n"
            b"! a comment\r\n"
            b"spaced   :  value with spaces  \r\n"
            b"key\\ with\\ blanks=\\ lead\r\n"
            b"long=first \\\r\n"
            b"    second\r\n"
            b"raw=M\xfcller\r\n"
            b"pair=\\uD83D\\uDE00\r\n"
            b"empty=\r\n"
            b"Media.volume=0.4\r\n")

    def test_reads_as_the_program_writes(self):
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "4ac3bc7267656e")
            with open(path, "wb") as f:
                f.write(self.text)
            entries = xinput.read_properties(path)
        expected = {
            "User.name": "J\u00fcrgen \u00c4-\u00df?",
            "Media.volume": "0.4",  # the later line wins
            "spaced": "value with spaces  ",
            "key with blanks": " lead",
            "long": "first second",
            "raw": "M\u00fcller",
            "pair": "\U0001F600",
            "empty": "",
        }
        self.assertEqual(entries, expected)

    def test_profile_entries_name_a_file_or_any(self):
        run = xinput.Run({"window": None, "pid": None, "log": None, "appdata": None, "out": None, "step": None,
                          "limit": 0.0})
        cases = [
            ("Locale.id=de", (None, "Locale.id", "de")),
            ("config.ini:profile=4ac3bc7267656e", ("config.ini", "profile", "4ac3bc7267656e")),
            ("64656d6f:Media.volume=0\\.[34].*", ("64656d6f", "Media.volume", "0\\.[34].*")),
            ("url=a:b", (None, "url", "a:b")),  # a colon after the equals sign is the value's
        ]
        for text, expected in cases:
            with self.subTest(text):
                self.assertEqual(run.profile_entry(text), expected)
        for text in ["novalue", "=x", "file:novalue"]:
            with self.subTest(text):
                with self.assertRaises(xinput.Usage):
                    run.profile_entry(text)


class LogWaits(unittest.TestCase):
    # The log as the program writes it, in the pieces a wait's polls find; the offset is where the wait began.
    cases = [
        ("in one piece", ["[N] : Application : START: priority=5\n"], 0, "START: priority=", True),
        ("split over two polls", ["[N] : Application : STA", "RT: priority=5\n"], 0, "START: priority=", True),
        ("split over three polls", ["[D] : LOC", "ALE NE", "XT : de\n"], 0, "LOCALE NEXT : de", True),
        ("before the offset", ["[D] : LOCALE NEXT : de\n", "[N] : CLOSE\n"], 23, "LOCALE NEXT : de", False),
        ("after the offset", ["[D] : LOCALE NEXT : en\n", "[D] : LOCALE NEXT : de\n"], 23, "LOCALE NEXT", True),
        ("text beyond ASCII", ["[N] : J\u00fcrgen\n"], 0, "J\u00fcrgen", True),
        ("never written", ["[N] : Application : STOP\n"], 0, "START", False),
    ]

    def test_finds_text_written_after_the_offset(self):
        with tempfile.TemporaryDirectory() as folder:
            for name, pieces, offset, text, found in self.cases:
                with self.subTest(name):
                    path = os.path.join(folder, name)
                    open(path, "wb").close()
                    search = xinput.LogSearch(path, offset, text)
                    seen = False
                    for piece in pieces:
                        with open(path, "ab") as f:
                            f.write(piece.encode())
                        seen = seen or search.found()
                    self.assertEqual(seen, found)

    def test_a_missing_log_is_not_yet_written(self):
        self.assertFalse(xinput.LogSearch("/nonexistent/run.log", 0, "START").found())


class KeySymbols(unittest.TestCase):
    cases = [
        ("a", 0x61),
        ("A", 0x41),  # the same key as "a", with Shift
        (" ", 0x20),
        ("\u00fc", 0xFC),  # Latin-1 symbols are the characters' codes
        ("\u00df", 0xDF),
        ("\u0175", 0x1000175),  # beyond Latin-1: the Unicode range of key symbols
        ("\u20ac", 0x10020AC),
        ("\n", 0xFF0D),
    ]

    def test_each_character_has_its_symbol(self):
        for character, keysym in self.cases:
            with self.subTest(repr(character)):
                self.assertEqual(xinput.keysym_of(character), keysym)


if __name__ == "__main__":
    unittest.main()
