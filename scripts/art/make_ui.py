#!/usr/bin/env python3
"""Draws the menus' flat pictures into content/sprites/ (standard library only):
the coin icon and the menu sky's gradient. Run again after changing a colour here."""
import math
import os
import struct
import zlib

OUT = os.path.join(os.path.dirname(__file__), "..", "..", "content", "sprites")


def write_png(path, w, h, rows):
    """rows: h lists of w (r, g, b, a) tuples of 0..255."""
    raw = b"".join(b"\0" + bytes(c for px in row for c in px) for row in rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def coin(size=64, ss=4):
    """A gold coin seen face on: a bright rim, a darker milled ring, a raised face with a
    star, lit from the top left."""
    rim_hi, rim_lo = (255, 226, 120), (196, 130, 20)
    face_hi, face_lo = (250, 204, 70), (214, 150, 28)
    star_hi, star_lo = (255, 246, 190), (232, 176, 48)
    rows = []
    n = size * ss
    for y in range(size):
        row = []
        for x in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(ss):
                for sx in range(ss):
                    u = ((x * ss + sx + 0.5) / n) * 2 - 1
                    v = ((y * ss + sy + 0.5) / n) * 2 - 1
                    r = math.hypot(u, v)
                    if r > 0.96:
                        continue
                    light = max(0.0, min(1.0, 0.5 - 0.5 * (u + v) / 1.414))  # 1 at the top left
                    ang = math.atan2(v, u)
                    if r > 0.80:
                        c = mix(rim_lo, rim_hi, light)
                    elif r > 0.72:
                        milled = 0.85 + 0.15 * math.cos(ang * 40)
                        c = tuple(ch * milled for ch in mix(rim_hi, rim_lo, light))  # the ring is sunk: lit from below
                    else:
                        c = mix(face_lo, face_hi, light)
                        # a five-pointed star: radius between 0.25 and 0.55 by angle
                        k = (ang + math.pi / 2) % (2 * math.pi / 5) / (2 * math.pi / 5)
                        star_r = 0.24 + 0.32 * abs(1 - 2 * k) ** 1.6
                        if r < star_r:
                            c = mix(star_lo, star_hi, light)
                    acc[0] += c[0]
                    acc[1] += c[1]
                    acc[2] += c[2]
                    acc[3] += 255
            cnt = ss * ss
            a = acc[3] / cnt
            if a <= 0:
                row.append((0, 0, 0, 0))
            else:
                k = 255 / acc[3] * cnt
                row.append(tuple(int(min(255, acc[i] / cnt * k) + 0.5) for i in range(3)) + (int(a + 0.5),))
        rows.append(row)
    return size, size, rows


def sky(w=4, h=128):
    """The menus' sky: night blue at the top to a dusty horizon, the colours the old
    twelve bands stepped through. Narrow: the picture covers any width, cropped sideways."""
    top, bottom = (0.08, 0.12, 0.2), (0.42, 0.3, 0.22)
    rows = []
    for y in range(h):
        t = y / (h - 1)
        c = mix(top, bottom, t)
        rows.append([tuple(int(ch * 255 + 0.5) for ch in c) + (255,)] * w)
    return w, h, rows


def main():
    for name, art in (("ui/coin", coin), ("menu/sky", sky)):
        w, h, rows = art()
        write_png(os.path.join(OUT, name + ".png"), w, h, rows)
        print(name, w, "x", h)


if __name__ == "__main__":
    main()
