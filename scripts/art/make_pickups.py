"""Makes the level's pickups as binary glTF files in content/models/pickup_<name>.glb: a
health kit and a coin pickup. Like the props, each fills the unit box centred on the
origin, so the pickup's "shape" child scaled to its trigger's size draws what the
trigger covers. They spin slowly and are seen from a few metres on a phone: big, simple
shapes in strong colours (a white case with red crosses, gold coins by a brown bag).
Run: python3 scripts/art/make_pickups.py
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from meshkit import MODELS as OUT, qrot, qy, rigid, save_rigid_models

R = rigid(0)


def health(m):
    case = m.material("paint_case", (0.86, 0.87, 0.84))
    rubber = m.material("paint_bumper", (0.3, 0.34, 0.22))
    red = m.material("paint_cross", (0.85, 0.07, 0.06))
    metal = m.material("metal_latch", (0.45, 0.46, 0.48))
    grip = m.material("paint_grip", (0.12, 0.12, 0.12))
    body_y, body_h = -0.15, 0.35  # the case from the floor of the box to y = 0.2
    m.rbox(case, (0, body_y, 0), (0.47, body_h, 0.43), 0.07, R, n=3)
    # The lid's seam: a darker band round the case a little below the top.
    m.rbox(rubber, (0, 0.1, 0), (0.475, 0.018, 0.435), 0.012, R, n=1)
    # Rubber bumpers down the four upright edges, so it reads as a case, not a cube.
    for x in (-0.44, 0.44):
        for z in (-0.41, 0.41):
            m.rbox(rubber, (x, body_y, z), (0.06, body_h + 0.01, 0.06), 0.03, R, n=2)
    # A cross on each side, standing a little proud of the face.
    arm, bar, proud = 0.2, 0.065, 0.012
    cy = body_y - 0.03
    for rot, depth in ((qy(0), 0.43), (qy(90), 0.47), (qy(180), 0.43), (qy(270), 0.47)):
        at = qrot(rot, (0, cy, depth))
        m.rbox(red, at, (arm, bar, proud), 0.008, R, rot=rot, n=1)
        m.rbox(red, at, (bar, arm, proud), 0.008, R, rot=rot, n=1)
    # Latches on the front and back at the seam.
    for z in (-0.44, 0.44):
        for x in (-0.22, 0.22):
            m.rbox(metal, (x, 0.1, z), (0.05, 0.04, 0.015), 0.008, R, n=1)
    # A carry handle on the lid: two posts and a rounded grip.
    for x in (-0.22, 0.22):
        m.rbox(metal, (x, 0.27, 0), (0.035, 0.08, 0.05), 0.015, R, n=1)
    m.tube(grip, (-0.27, 0.44, 0), (0.27, 0.44, 0), 0.055, 0.055, R, seg=12, rings=2)


def coin(m, mat, rim, stamp, centre, r, t, face=(0, 1, 0), faces=(-1, 1)):
    """A coin of radius r and thickness t, its faces along `face`; the faces in `faces`
    (-1, 1: below, above) get a raised rim and a stamp (a stacked coin's are hidden)."""
    a = tuple(c - f * t / 2 for c, f in zip(centre, face))
    b = tuple(c + f * t / 2 for c, f in zip(centre, face))
    m.cylinder(mat, a, b, r, R, seg=18)
    for sign in faces:
        p = tuple(c + sign * f * t * 0.5 for c, f in zip(centre, face))
        q = tuple(c + sign * f * t * 0.62 for c, f in zip(centre, face))
        m.tube(rim, p, q, r * 0.98, r * 0.98, R, seg=18, rings=1, caps=False)
        e0 = tuple(c + sign * f * t * 0.5 for c, f in zip(centre, face))
        e1 = tuple(c + sign * f * t * 0.56 for c, f in zip(centre, face))
        m.cylinder(stamp, e0, e1, r * 0.45, R, seg=12)  # the stamp in the middle, catching the light


def coins(m):
    gold = m.material("metal_gold", (1.0, 0.76, 0.16))
    rim = m.material("metal_goldrim", (0.8, 0.55, 0.08))
    stamp = m.material("metal_goldface", (1.0, 0.88, 0.45))
    bag = m.material("cloth_bag", (0.55, 0.38, 0.2))
    cord = m.material("cloth_cord", (0.7, 0.12, 0.08))
    # The bag behind, tied at the neck, with its mouth flared above the tie.
    m.ellipsoid(bag, (-0.14, -0.17, -0.12), (0.34, 0.33, 0.34), R, seg=16, rings=10)
    m.tube(bag, (-0.14, 0.08, -0.12), (-0.14, 0.26, -0.12), 0.2, 0.08, R, seg=14, rings=2, caps=False)
    m.ellipsoid(bag, (-0.14, 0.33, -0.12), (0.15, 0.13, 0.15), R, seg=14, rings=6)
    m.tube(cord, (-0.14, 0.235, -0.12), (-0.14, 0.265, -0.12), 0.1, 0.1, R, seg=14, rings=1, caps=False)
    m.ellipsoid(gold, (-0.14, 0.42, -0.12), (0.1, 0.06, 0.1), R, seg=12, rings=4, lat=(0, 90))  # coins at its mouth
    # Two stacks of coins in front, each coin a little off the one below, as stacked by hand.
    r, t = 0.19, 0.06
    for (x, z), n in (((0.29, 0.29), 7), ((0.31, -0.3), 4)):
        for i in range(n):
            dx = 0.012 * math.sin(i * 2.1)
            dz = 0.012 * math.cos(i * 1.7)
            coin(m, gold, rim, stamp, (x + dx, -0.5 + t * (i + 0.5) + 0.004, z + dz), r, t, faces=(1,) if i == n - 1 else ())
    # One coin on its edge, leaning on the bag, facing out: the round face reads as a coin.
    lean = 20
    face = (0, math.sin(math.radians(lean)), math.cos(math.radians(lean)))
    coin(m, gold, rim, stamp, (-0.2, -0.3, 0.3), 0.19, 0.05, face=face)
    # Loose coins on the floor.
    for x, z in ((0.05, 0.42), (-0.4, 0.3), (0.02, -0.05)):
        coin(m, gold, rim, stamp, (x, -0.5 + 0.02, z), 0.08, 0.035, faces=(1,))


PICKUPS = [("health", health), ("coins", coins)]

if __name__ == "__main__":
    save_rigid_models(OUT, "pickup_", PICKUPS)
