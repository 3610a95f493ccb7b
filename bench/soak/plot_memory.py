#!/usr/bin/env python3
"""Plot the soak's memory samples (soak_bench --csv) as a small PNG.

Two curves over the game hours: resident memory (green) and live heap
(blue), in MiB. No plotting library is needed: the picture is drawn into a
pixel buffer here, with a 5x7 font for the labels, and written as PNG with
zlib.

  plot_memory.py soak.csv docs/soak-memory.png
"""

import csv
import struct
import sys
import zlib

WIDTH, HEIGHT = 720, 360
LEFT, RIGHT, TOP, BOTTOM = 64, 20, 34, 44
WHITE, BLACK, GREY = (255, 255, 255), (40, 40, 40), (215, 215, 215)
GREEN, BLUE = (40, 150, 60), (50, 90, 200)

# 5x7 glyphs, one row of five bits per line, for the characters the labels use.
FONT = {
    "0": "01110 10001 10011 10101 11001 10001 01110", "1": "00100 01100 00100 00100 00100 00100 01110",
    "2": "01110 10001 00001 00010 00100 01000 11111", "3": "11110 00001 00001 01110 00001 00001 11110",
    "4": "00010 00110 01010 10010 11111 00010 00010", "5": "11111 10000 11110 00001 00001 10001 01110",
    "6": "00110 01000 10000 11110 10001 10001 01110", "7": "11111 00001 00010 00100 01000 01000 01000",
    "8": "01110 10001 10001 01110 10001 10001 01110", "9": "01110 10001 10001 01111 00001 00010 01100",
    ".": "00000 00000 00000 00000 00000 01100 01100", " ": "00000 00000 00000 00000 00000 00000 00000",
    "(": "00010 00100 01000 01000 01000 00100 00010", ")": "01000 00100 00010 00010 00010 00100 01000",
    ",": "00000 00000 00000 00000 01100 00100 01000", ":": "00000 01100 01100 00000 01100 01100 00000",
    "-": "00000 00000 00000 11111 00000 00000 00000", "/": "00001 00010 00010 00100 01000 01000 10000",
    "a": "00000 00000 01110 00001 01111 10001 01111", "b": "10000 10000 10110 11001 10001 10001 11110",
    "c": "00000 00000 01110 10000 10000 10001 01110", "d": "00001 00001 01101 10011 10001 10001 01111",
    "e": "00000 00000 01110 10001 11111 10000 01110", "f": "00110 01001 01000 11100 01000 01000 01000",
    "g": "00000 01111 10001 10001 01111 00001 01110", "h": "10000 10000 10110 11001 10001 10001 10001",
    "i": "00100 00000 01100 00100 00100 00100 01110", "k": "10000 10000 10010 10100 11000 10100 10010",
    "l": "01100 00100 00100 00100 00100 00100 01110", "m": "00000 00000 11010 10101 10101 10001 10001",
    "n": "00000 00000 10110 11001 10001 10001 10001", "o": "00000 00000 01110 10001 10001 10001 01110",
    "p": "00000 00000 11110 10001 11110 10000 10000", "r": "00000 00000 10110 11001 10000 10000 10000",
    "s": "00000 00000 01110 10000 01110 00001 11110", "t": "01000 01000 11100 01000 01000 01001 00110",
    "u": "00000 00000 10001 10001 10001 10011 01101", "v": "00000 00000 10001 10001 10001 01010 00100",
    "w": "00000 00000 10001 10001 10101 10101 01010", "y": "00000 00000 10001 10001 01111 00001 01110",
    "z": "00000 00000 11111 00010 00100 01000 11111", "x": "00000 00000 10001 01010 00100 01010 10001",
    "B": "11110 10001 10001 11110 10001 10001 11110", "M": "10001 11011 10101 10101 10001 10001 10001",
    "S": "01111 10000 10000 01110 00001 00001 11110", "R": "11110 10001 10001 11110 10100 10010 10001",
    "H": "10001 10001 10001 11111 10001 10001 10001", "G": "01110 10001 10000 10111 10001 10001 01111",
}


class Canvas:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = [list(WHITE) * w for _ in range(h)]

    def set(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][3 * x:3 * x + 3] = c

    def line(self, x0, y0, x1, y1, c, thick=1):
        dx, dy = abs(x1 - x0), -abs(y1 - y0)
        sx, sy = (1 if x0 < x1 else -1), (1 if y0 < y1 else -1)
        err = dx + dy
        while True:
            for t in range(thick):
                self.set(x0, y0 + t, c)
            if x0 == x1 and y0 == y1:
                break
            e2 = 2 * err
            if e2 >= dy:
                err += dy
                x0 += sx
            if e2 <= dx:
                err += dx
                y0 += sy

    def text(self, x, y, s, c, scale=1):
        for ch in s:
            rows = FONT.get(ch, FONT[" "]).split()
            for j, row in enumerate(rows):
                for i, bit in enumerate(row):
                    if bit == "1":
                        for a in range(scale):
                            for b in range(scale):
                                self.set(x + i * scale + a, y + j * scale + b, c)
            x += 6 * scale

    def png(self):
        raw = b"".join(b"\x00" + bytes(row) for row in self.px)
        def chunk(kind, data):
            return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 2, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    hours, resident, heap = [], [], []
    with open(sys.argv[1], newline="") as f:
        for row in csv.DictReader(f):
            hours.append(float(row["game_hours"]))
            resident.append(int(row["resident_bytes"]) / 1048576.0)
            heap.append(int(row["heap_bytes"]) / 1048576.0)
    x_max = max(1.0, max(hours))
    y_max = max(1.0, float(int(max(resident) + 1.999)))
    c = Canvas(WIDTH, HEIGHT)
    pw, ph = WIDTH - LEFT - RIGHT, HEIGHT - TOP - BOTTOM

    def X(v):
        return LEFT + int(round(v / x_max * pw))

    def Y(v):
        return TOP + ph - int(round(v / y_max * ph))

    for k in range(int(y_max) + 1):  # grid and y labels, each MiB
        c.line(LEFT, Y(k), LEFT + pw, Y(k), GREY)
        c.text(LEFT - 8 - 6 * len(str(k)), Y(k) - 3, str(k), BLACK)
    step = 4 if x_max > 8 else 1
    for k in range(0, int(x_max) + 1, step):  # x ticks, game hours
        c.line(X(k), TOP + ph, X(k), TOP + ph + 4, BLACK)
        c.text(X(k) - 3 * len(str(k)), TOP + ph + 8, str(k), BLACK)
    c.line(LEFT, TOP, LEFT, TOP + ph, BLACK)
    c.line(LEFT, TOP + ph, LEFT + pw, TOP + ph, BLACK)
    for series, colour in ((resident, GREEN), (heap, BLUE)):
        points = [(X(h), Y(v)) for h, v in zip(hours, series)]
        for (x0, y0), (x1, y1) in zip(points, points[1:]):
            c.line(x0, y0, x1, y1, colour, thick=2)
    c.text(LEFT, 10, "soak: memory over one day of play (MiB)", BLACK, 2)
    c.text(LEFT + pw // 2 - 60, HEIGHT - 16, "game hours", BLACK)
    legend = Y(y_max - 0.5)
    c.line(LEFT + pw - 230, legend, LEFT + pw - 215, legend, GREEN, 2)
    c.text(LEFT + pw - 210, legend - 3, "resident", BLACK)
    c.line(LEFT + pw - 140, legend, LEFT + pw - 125, legend, BLUE, 2)
    c.text(LEFT + pw - 120, legend - 3, "heap in use", BLACK)
    with open(sys.argv[2], "wb") as out:
        out.write(c.png())
    return 0


if __name__ == "__main__":
    sys.exit(main())
