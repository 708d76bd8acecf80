"""Makes the level props as binary glTF files in content/models/prop_<name>.glb. Each fills
the unit box centred on the origin, as the scene's box primitives do, so an object's scale
sizes it and its box collider still matches what is drawn. Parts in a "*_tint" material
take the scene object's colour. Run: python3 scripts/art/make_props.py
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from meshkit import MODELS as OUT, qx, qy, qz, rigid, save_rigid_models

R = rigid(0)


def crate(m):
    wood = m.material("wood_tint", (0.5, 0.35, 0.2))
    edge = m.material("wood_edge", (0.3, 0.2, 0.11))
    nail = m.material("metal_nails", (0.2, 0.2, 0.2))
    m.rbox(wood, (0, 0, 0), (0.46, 0.46, 0.46), 0.03, R, n=2)
    # A bevelled frame on every edge, and a diagonal brace on each side.
    for axis in range(3):
        for a in (-1, 1):
            for b in (-1, 1):
                c = [0.0, 0.0, 0.0]
                h = [0.06, 0.06, 0.06]
                h[axis] = 0.5
                o = [i for i in range(3) if i != axis]
                c[o[0]] = a * 0.44
                c[o[1]] = b * 0.44
                m.rbox(edge, tuple(c), tuple(h), 0.025, R, n=2)
    for rot, normal in ((qy(0), (0, 0, 1)), (qy(90), (1, 0, 0)), (qy(180), (0, 0, -1)), (qy(270), (-1, 0, 0))):
        centre = tuple(0.465 * k for k in normal)
        if normal[2]:  # a brace across the face, corner to corner
            m.rbox(edge, centre, (0.56, 0.045, 0.02), 0.012, R, rot=qz(45), n=1)
        else:
            m.rbox(edge, centre, (0.02, 0.045, 0.56), 0.012, R, rot=qx(45), n=1)
    for x in (-0.44, 0.44):
        for y in (-0.44, 0.44):
            m.ellipsoid(nail, (x, y, 0.5), (0.012, 0.012, 0.006), R, seg=6, rings=3)


def barrel(m):
    metal = m.material("metal_tint", (0.3, 0.35, 0.3))
    rim = m.material("metal_rim", (0.2, 0.2, 0.2))
    m.cylinder(metal, (0, -0.5, 0), (0, 0.5, 0), 0.47, R, seg=24)
    for y in (-0.47, -0.17, 0.17, 0.47):
        m.tube(rim, (0, y - 0.015, 0), (0, y + 0.015, 0), 0.495, 0.495, R, seg=24, rings=1, caps=False)
    m.cylinder(rim, (0.22, 0.49, 0.1), (0.22, 0.505, 0.1), 0.05, R, seg=10)  # bung
    m.cylinder(rim, (-0.2, 0.49, -0.15), (-0.2, 0.5, -0.15), 0.03, R, seg=8)


def sandbags(m):
    cloth = m.material("cloth_tint", (0.55, 0.5, 0.35))
    # Three rows of bags, staggered like brickwork, plump enough to read as sacks.
    rows = 3
    for r in range(rows):
        y = -0.5 + (r + 0.5) / rows
        n = 3 if r % 2 == 0 else 2
        for i in range(n):
            x = -0.5 + (i + 0.5) / n if r % 2 == 0 else -0.25 + i * 0.5
            w = 0.5 / n + 0.02
            for z in (-0.25, 0.25):
                m.rbox(cloth, (x, y, z), (min(w, 0.5 - abs(x)), 0.5 / rows, 0.25), 0.12, R, n=3)


def pallet(m):
    wood = m.material("wood_tint", (0.55, 0.42, 0.28))
    for x in (-0.42, 0.0, 0.42):  # runners
        m.rbox(wood, (x, -0.2, 0), (0.07, 0.3, 0.5), 0.015, R, n=1)
    for i in range(7):  # top deck
        z = -0.5 + 0.07 + i * (0.86 / 6)
        m.rbox(wood, (0, 0.42, z), (0.5, 0.08, 0.065), 0.012, R, n=1)
    for z in (-0.43, 0.0, 0.43):  # bottom boards
        m.rbox(wood, (0, -0.45, z), (0.5, 0.05, 0.07), 0.012, R, n=1)


def lamp(m):
    glow = m.material("glow_tint", (1.0, 0.95, 0.7))
    wire = m.material("metal_cage", (0.15, 0.15, 0.15))
    m.ellipsoid(glow, (0, -0.05, 0), (0.38, 0.38, 0.38), R, seg=14, rings=8)
    m.cylinder(wire, (0, 0.32, 0), (0, 0.5, 0), 0.22, R, seg=14)  # base on the ceiling
    for y, r in ((-0.3, 0.36), (-0.05, 0.48), (0.2, 0.46)):  # cage rings
        m.tube(wire, (0, y - 0.01, 0), (0, y + 0.01, 0), r, r, R, seg=16, rings=1, caps=False)
    for a in range(6):  # cage wires
        ang = math.radians(60 * a)
        m.tube(wire, (0, 0.32, 0), (0.48 * math.cos(ang), -0.05, 0.48 * math.sin(ang)), 0.008, 0.008, R, seg=4, rings=1, caps=False)
        m.tube(wire, (0.48 * math.cos(ang), -0.05, 0.48 * math.sin(ang)), (0, -0.45, 0), 0.008, 0.008, R, seg=4, rings=1, caps=False)


def fixture(m):
    frame = m.material("metal_frame", (0.55, 0.56, 0.58))
    glow = m.material("glow_tint", (1.0, 0.95, 0.8))
    m.rbox(frame, (0, 0.15, 0), (0.5, 0.35, 0.5), 0.08, R, n=2)
    m.rbox(glow, (0, -0.3, 0), (0.42, 0.2, 0.42), 0.05, R, n=2)
    for x in (-0.14, 0.14):  # louvres across the diffuser
        m.rbox(frame, (x, -0.45, 0), (0.02, 0.06, 0.44), 0.01, R, n=1)


# A door frame for an opening DOOR_W wide and DOOR_H high in a wall DOOR_D thick: a lining
# inside the opening, casings on both faces and hinges on one jamb. It is modelled in
# metres and then fitted to the unit box like the other props; the game sizes it from
# the opening (the wall's lintel and door pieces), so only the thin lining and the
# casings' depth off the wall faces stand outside the walls' colliders.
DOOR_W, DOOR_H, DOOR_D = 1.4, 2.3, 0.3
DOOR_TRIM, DOOR_OFF, DOOR_LINING = 0.09, 0.02, 0.015


def door_frame(m):
    wood = m.material("wood_frame", (0.42, 0.3, 0.19))
    hinge = m.material("metal_hinge", (0.3, 0.3, 0.3))
    w, h, d, t, off, li = DOOR_W / 2, DOOR_H, DOOR_D / 2, DOOR_TRIM, DOOR_OFF, DOOR_LINING
    for sx in (-1, 1):  # the jambs' lining
        m.rbox(wood, (sx * (w - li / 2), h / 2, 0), (li / 2, h / 2, d), 0.004, R, n=1)
    m.rbox(wood, (0, h - li / 2, 0), (w, li / 2, d), 0.004, R, n=1)
    for sz in (-1, 1):  # casings on each face, with plinth blocks at the foot
        z = sz * (d + off / 2)
        for sx in (-1, 1):
            m.rbox(wood, (sx * (w + t / 2), (h + t) / 2, z), (t / 2, (h + t) / 2, off / 2), 0.008, R, n=1)
            m.rbox(wood, (sx * (w + t / 2), 0.1, z + sz * 0.004), (t / 2 + 0.006, 0.1, off / 2 + 0.004), 0.006, R, n=1)
        m.rbox(wood, (0, h + t / 2, z), (w + t, t / 2, off / 2), 0.008, R, n=1)
    for y in (0.25, 1.1, 2.0):
        m.cylinder(hinge, (-w + li, y - 0.05, d - 0.06), (-w + li, y + 0.05, d - 0.06), 0.008, R, seg=8)
    # Fitted to the unit box: x across the opening, y from the floor up, z through the wall.
    size = (DOOR_W + 2 * t, DOOR_H + t, DOOR_D + 2 * off)
    for P, N, _, _, _ in m.groups.values():
        for i, p in enumerate(P):
            P[i] = (p[0] / size[0], (p[1] - size[1] / 2) / size[1], p[2] / size[2])
            n = (N[i][0] * size[0], N[i][1] * size[1], N[i][2] * size[2])
            ln = math.sqrt(sum(c * c for c in n)) or 1
            N[i] = tuple(c / ln for c in n)


PROPS = [("crate", crate), ("barrel", barrel), ("sandbags", sandbags), ("pallet", pallet), ("lamp", lamp),
         ("fixture", fixture), ("door_frame", door_frame)]

if __name__ == "__main__":
    save_rigid_models(OUT, "prop_", PROPS)
