#!/usr/bin/env python3
"""Draws the combat effects' texture atlas, content/textures/effects.png (standard library
only): a 4 x 4 grid of 128-pixel cells holding muzzle flashes seen from the front and
the side, a spark, smoke puffs, an impact glow, bullet holes in concrete, metal and wood,
and blood (floor splats, a wall spray, a drop). The renderer knows the cells by their
place (platform/front/sprites.h, Cell). Run again after changing a shape here.

Flame, spark and glow cells are light to be added (colour times alpha, drawn additively);
the rest are ordinary see-through pictures. Every cell fades to nothing before its edge,
so mipmaps do not bleed a neighbour in.
"""
import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(__file__))
from make_ui import write_png

OUT = os.path.join(os.path.dirname(__file__), "..", "..", "content", "textures", "effects.png")
CELL = 128
GRID = 4


def smooth(a, b, x):
    t = min(1.0, max(0.0, (x - a) / (b - a)))
    return t * t * (3 - 2 * t)


def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


class Noise:
    """Value noise on a 32-cell lattice that wraps, and its fractal sum."""

    def __init__(self, seed):
        rnd = random.Random(seed)
        self.v = [rnd.random() for _ in range(32 * 32)]

    def at(self, x, y):
        xi, yi = math.floor(x), math.floor(y)
        fx, fy = x - xi, y - yi
        fx, fy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)
        def g(i, j): return self.v[((yi + j) % 32) * 32 + (xi + i) % 32]
        top = g(0, 0) + (g(1, 0) - g(0, 0)) * fx
        bot = g(0, 1) + (g(1, 1) - g(0, 1)) * fx
        return top + (bot - top) * fy

    def fbm(self, x, y, octaves=4):
        s, a, t = 0.0, 0.5, 0.0
        for _ in range(octaves):
            s += a * self.at(x, y)
            t += a
            x, y, a = x * 2.03 + 7.1, y * 2.03 + 3.3, a * 0.5
        return s / t


# Each painter takes u, v in -1 .. 1 (v up) and returns (r, g, b, a) in 0 .. 1.

def flash_front(seed, prongs):
    rnd = random.Random(seed)
    noise = Noise(seed)
    spikes = [(rnd.uniform(0, 2 * math.pi) if i == 0 else 0, 0) for i in range(1)]
    base = spikes[0][0]
    spikes = [(base + 2 * math.pi * i / prongs + rnd.uniform(-0.25, 0.25), rnd.uniform(0.55, 1.0)) for i in range(prongs)]

    def paint(u, v):
        r = math.hypot(u, v)
        a = math.atan2(v, u)
        reach = 0.3
        for ang, ln in spikes:
            c = max(0.0, math.cos(a - ang))
            reach += 0.62 * ln * c ** 28
        n = noise.fbm(u * 3 + 5, v * 3 + 5)
        body = smooth(reach, reach * 0.25, r) * (0.75 + 0.5 * n)
        core = math.exp(-r * r / 0.018)
        i = min(1.0, body * 0.9 + core)
        hot = min(1.0, core + body * 0.35)
        col = mix((1.0, 0.42, 0.08), (1.0, 0.96, 0.82), hot)
        return col + (i * smooth(0.98, 0.85, r),)
    return paint


def flash_side(seed):
    """A flame leaving the muzzle at the cell's left edge, toward +u."""
    rnd = random.Random(seed)
    noise = Noise(seed)
    knots = [rnd.uniform(0.25, 0.4), rnd.uniform(0.55, 0.7)]

    def paint(u, v):
        t = (u + 0.9) / 1.8  # 0 at the muzzle, 1 at the flame's tip
        if t < 0 or t > 1:
            return (0, 0, 0, 0)
        width = 0.12 + 0.42 * t ** 0.7
        for k in knots:  # shock diamonds: the flame pinches and swells
            width *= 1 - 0.28 * math.exp(-((t - k) / 0.06) ** 2)
        n = noise.fbm(u * 4, v * 5 + 11)
        edge = width * (0.7 + 0.6 * n)
        body = smooth(edge, edge * 0.2, abs(v)) * smooth(1.0, 0.55 + 0.2 * n, t) * smooth(0.0, 0.06, t)
        core = math.exp(-(v / (0.05 + 0.12 * t)) ** 2) * smooth(0.75, 0.05, t)
        i = min(1.0, body * 0.85 + core * 0.9)
        col = mix((1.0, 0.4, 0.07), (1.0, 0.95, 0.8), min(1.0, core + body * 0.3))
        return col + (i,)
    return paint


def spark(u, v):
    """Bright across most of its height with soft edges and tapered ends: drawn squeezed
    into a thin streak, its smaller mip levels stay bright."""
    across = smooth(0.95, 0.45, abs(v))
    along = smooth(0.98, 0.5, abs(u))
    hot = smooth(0.7, 0.0, abs(v)) * smooth(0.9, 0.2, abs(u))
    col = mix((1.0, 0.5, 0.12), (1.0, 0.97, 0.85), hot)
    return col + (across * along,)


def glow(u, v):
    r = math.hypot(u, v)
    i = math.exp(-r * r / 0.12) * smooth(1.0, 0.6, r)
    return mix((1.0, 0.6, 0.25), (1.0, 0.92, 0.75), math.exp(-r * r / 0.03)) + (i,)


def smoke(seed):
    noise = Noise(seed)

    def paint(u, v):
        r = math.hypot(u, v)
        n = noise.fbm(u * 2.2 + 3, v * 2.2 + 9, 5)
        a = smooth(0.95, 0.15, r + (n - 0.5) * 0.7) * (0.55 + 0.6 * n)
        shade = 0.78 + 0.22 * v + 0.15 * (n - 0.5)  # lit from above
        return (shade, shade, shade, min(1.0, a) * smooth(1.0, 0.85, r))
    return paint


def hole(kind, seed):
    """A bullet hole: a black bore, a crater and what the surface shows round it."""
    rnd = random.Random(seed)
    noise = Noise(seed)
    cracks = [(rnd.uniform(0, 2 * math.pi), rnd.uniform(0.45, 0.85)) for _ in range(7)]

    def paint(u, v):
        r = math.hypot(u, v)
        a = math.atan2(v, u)
        n = noise.fbm(u * 5 + 1, v * 5 + 2)
        bore = 0.13 + 0.04 * (n - 0.5)
        if r < bore:
            return (0.02, 0.02, 0.02, 1.0)
        if kind == "metal":
            # Bright bare metal pushed out round the hole, soot beyond.
            ring = smooth(bore + 0.1, bore, r)
            soot = smooth(0.7, 0.2, r + 0.2 * (n - 0.5)) * 0.75
            col = mix((0.08, 0.07, 0.06), (0.82, 0.8, 0.76), ring * (0.7 + 0.3 * n))
            return col + (max(ring, soot) * smooth(0.98, 0.85, r),)
        if kind == "wood":
            # Splinters torn along the grain (u), pale fresh wood.
            grain = abs(math.sin(v * 40 + n * 6))
            along = smooth(0.9, 0.15, abs(u) * 0.8 + abs(v) * 2.2 + 0.3 * (n - 0.5))
            crater = smooth(bore + 0.15, bore, r)
            col = mix((0.78, 0.62, 0.4), (0.1, 0.07, 0.05), crater)
            return col + (max(crater, along * (0.5 + 0.4 * grain)) * smooth(0.98, 0.85, r),)
        # Concrete and plaster: a dark crater shading out to the wall, flecks of paler
        # chipped concrete, hairline cracks.
        crater = smooth(bore + 0.3 + 0.1 * n, bore, r)
        chip = smooth(0.55 + 0.2 * n, 0.3, r) * smooth(0.45, 0.65, noise.at(u * 9 + 3, v * 9 + 1)) * 0.5
        crack = 0.0
        for ang, ln in cracks:
            d = abs(math.sin(a - ang)) * r
            if math.cos(a - ang) > 0:
                crack = max(crack, smooth(0.025, 0.0, d + 0.01 * n) * smooth(ln, ln * 0.5, r))
        dark = max(crater ** 0.7, crack)
        col = mix((0.62, 0.6, 0.57), (0.06, 0.05, 0.05), dark)
        return col + (min(1.0, max(crater * 0.95, chip, crack * 0.8)) * smooth(0.98, 0.85, r),)
    return paint


def blood_splat(seed, drops):
    rnd = random.Random(seed)
    noise = Noise(seed)
    spots = []
    for _ in range(drops):
        ang, dist = rnd.uniform(0, 2 * math.pi), rnd.uniform(0.5, 0.88)
        spots.append((math.cos(ang) * dist, math.sin(ang) * dist, rnd.uniform(0.025, 0.075)))

    def paint(u, v):
        r = math.hypot(u, v)
        n = noise.fbm(u * 2.5 + 4, v * 2.5 + 1, 5)
        edge = 0.42 + 0.35 * (n - 0.5) + 0.08 * math.sin(math.atan2(v, u) * 5 + n * 4)
        a = smooth(edge + 0.03, edge - 0.03, r)
        for x, y, s in spots:
            a = max(a, smooth(s + 0.012, s - 0.012, math.hypot(u - x, v - y)))
        dark = 0.6 + 0.4 * smooth(0.0, edge, r)  # pooled darker at the middle
        col = (0.42 * dark + 0.06 * n, 0.015, 0.02)
        return col + (a * 0.95 * smooth(0.99, 0.9, r),)
    return paint


def blood_spray(seed):
    """Drops flung toward +u from a dense patch at the left."""
    rnd = random.Random(seed)
    noise = Noise(seed)
    spots = []
    for _ in range(34):
        t = rnd.random() ** 0.7
        spots.append((-0.55 + 1.35 * t, rnd.gauss(0, 0.12 + 0.25 * t), 0.07 * (1 - t) + 0.015, 1 + 2.5 * t))

    def paint(u, v):
        n = noise.fbm(u * 3, v * 3 + 5)
        a = smooth(0.38, 0.3, math.hypot((u + 0.5) * 1.2, v) + 0.25 * (n - 0.5))
        for x, y, s, stretch in spots:
            a = max(a, smooth(s + 0.01, s - 0.01, math.hypot((u - x) / stretch, v - y)))
        r = math.hypot(u, v)
        return (0.4 + 0.06 * n, 0.015, 0.02, a * 0.92 * smooth(0.99, 0.9, r))
    return paint


def drop(u, v):
    r = math.hypot(u, v)
    return (0.5, 0.03, 0.03, smooth(0.8, 0.3, r))


# In the order of the renderer's Cell enumeration, row by row from the top left.
CELLS = [flash_front(3, 5), flash_front(8, 6), flash_side(4), flash_side(9),
         spark, smoke(5), smoke(12), glow,
         hole("concrete", 21), hole("concrete", 22), hole("metal", 23), hole("wood", 24),
         blood_splat(31, 9), blood_splat(32, 14), blood_spray(33), drop]


def render(ss=2):
    size = CELL * GRID
    px = [[(0, 0, 0, 0)] * size for _ in range(size)]
    for index, paint in enumerate(CELLS):
        cx, cy = (index % GRID) * CELL, (index // GRID) * CELL
        for y in range(CELL):
            for x in range(CELL):
                acc = [0.0, 0.0, 0.0, 0.0]
                for sy in range(ss):
                    for sx in range(ss):
                        u = ((x * ss + sx + 0.5) / (CELL * ss)) * 2 - 1
                        v = 1 - ((y * ss + sy + 0.5) / (CELL * ss)) * 2
                        r, g, b, a = paint(u, v)
                        acc[0] += r * a; acc[1] += g * a; acc[2] += b * a; acc[3] += a
                a = acc[3] / (ss * ss)
                rgb = [c / acc[3] if acc[3] > 0 else 0.0 for c in acc[:3]]
                px[cy + y][cx + x] = tuple(max(0, min(255, round(c * 255))) for c in rgb + [a])
    return size, px


def main():
    size, px = render()
    os.makedirs(os.path.dirname(OUT), exist_ok=True)
    write_png(OUT, size, size, px)
    print("effects.png: %dx%d, %d bytes" % (size, size, os.path.getsize(OUT)))


if __name__ == "__main__":
    main()
