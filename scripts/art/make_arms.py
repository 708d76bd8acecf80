#!/usr/bin/env python3
"""Makes the first-person arms holding each gun kind, content/models/arms_<kind>.glb: gloved
hands wrapped round the gun's grip and fore-end, sleeves running back to shoulders out of
view. Each file is in its gun's own space (the grip at the origin, the barrel along +Z,
metres, full size), so the game draws it with the same matrix as the held gun and the
hands stay on it through every sway, bob and kick. Standard library only.
Run: python3 scripts/art/make_arms.py
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from make_guns import GRIP, MUZZLE
from meshkit import MODELS as OUT, Gltf, Mesh, add, cross, dot, length, mul, norm, qframe, qrot, qx, rigid, sub

R = rigid(0)
UPPER, FORE = 0.29, 0.27  # arm lengths, metres: shoulder to elbow, elbow to wrist

# Where the game holds each gun in front of the eye (platform/front/view_model.cpp:
# camera-space offset, drawn at 0.55 scale). The eye in gun space follows from it, and
# the shoulders sit round the eye, out of view.
HOLD = {"pistol": (0.12, -0.13, 0.34), "knife": (0.14, -0.15, 0.3)}
HOLD_LONG = (0.13, -0.145, 0.26)
VIEW_SCALE = 0.55


def eye_of(kind):
    h = HOLD.get(kind, HOLD_LONG)
    return (-h[0] / VIEW_SCALE, -h[1] / VIEW_SCALE, -h[2] / VIEW_SCALE)


# The game mirrors x on load (glTF is right-handed): everything here is built in the
# game's gun space, x to the right, and mirrored once at the end.
def mirrored(mesh):
    for P, N, J, W, I in mesh.groups.values():
        for i, p in enumerate(P):
            P[i] = (-p[0], p[1], p[2])
            N[i] = (-N[i][0], N[i][1], N[i][2])
        for t in range(0, len(I), 3):
            I[t + 1], I[t + 2] = I[t + 2], I[t + 1]
    return mesh


def elbow(shoulder, wrist, pole):
    """Two-bone reach: the elbow bends toward `pole`; a wrist out of reach straightens it."""
    d = sub(wrist, shoulder)
    L = min(length(d), UPPER + FORE - 1e-3)
    f = norm(d)
    a = (UPPER * UPPER - FORE * FORE + L * L) / (2 * L)
    h = math.sqrt(max(0.0, UPPER * UPPER - a * a))
    side = norm(sub(pole, mul(f, dot(pole, f))))
    return add(add(shoulder, mul(f, a)), mul(side, h))


class Held:
    """What a hand closes round: an elliptic section of half sizes rx (along e1), ry (along
    e2) about an axis through `centre`."""

    def __init__(self, centre, axis, e1, rx, ry):
        self.c, self.axis, self.e1 = centre, norm(axis), norm(e1)
        self.e2 = norm(cross(self.axis, self.e1))
        self.rx, self.ry = rx, ry

    def at(self, theta, rho, t):
        a = math.radians(theta)
        off = add(mul(self.e1, math.cos(a) * (self.rx + rho)), mul(self.e2, math.sin(a) * (self.ry + rho)))
        return add(add(self.c, mul(self.axis, t)), off)

    def out(self, theta):
        a = math.radians(theta)
        return norm(add(mul(self.e1, math.cos(a) / self.rx), mul(self.e2, math.sin(a) / self.ry)))


def hand(m, glove, held, start, turn, span, thumb_t, thumb_turn, thumb_from=None):
    """A gloved hand closed round `held`: four fingers from angle `start` wrapping `turn`
    degrees (the sign is the way round), spread over `span` metres of the axis; the palm
    runs back from the knuckles; the thumb wraps the other way at `thumb_t` along the axis.
    Returns the wrist."""
    sgn = 1 if turn > 0 else -1
    fr = 0.0092  # a gloved finger's radius
    for i in range(4):
        t = span * (0.5 - i / 3.0)
        lengths = (0.043, 0.027, 0.021) if i < 3 else (0.034, 0.021, 0.018)
        theta = start
        prev = held.at(theta, fr, t)
        for j, seg in enumerate(lengths):
            r_mean = (held.rx + held.ry) / 2 + fr
            theta += sgn * math.degrees(seg / r_mean) * min(1.0, abs(turn) / 200.0)
            p = held.at(theta, fr, t)
            m.tube(glove, prev, p, fr * (1.05 - 0.08 * j), fr * (0.98 - 0.08 * j), R, seg=8, rings=1)
            prev = p
    # The palm: back from the knuckles along the tangent, clear of the grip.
    knuckle = held.at(start, fr * 1.2, 0)
    n0 = held.out(start)
    tangent = norm(sub(held.at(start - sgn * 8, fr * 1.2, 0), knuckle))
    tangent = norm(add(tangent, mul(n0, 0.35)))
    centre = add(add(knuckle, mul(tangent, 0.045)), mul(n0, 0.004))
    rot = qframe(tangent, n0)
    m.rbox(glove, centre, (span * 0.62 + 0.012, 0.016, 0.05), 0.013, R, rot=rot, n=2)
    # Knuckle ridge across the back of the hand.
    m.tube(glove, add(knuckle, mul(held.axis, span * 0.55)), add(knuckle, mul(held.axis, -span * 0.55)), 0.012, 0.011, R,
           seg=8, rings=2)
    wrist = add(add(knuckle, mul(tangent, 0.1)), mul(n0, 0.006))
    # The thumb from the palm's side by the wrist, round the far side.
    base = thumb_from if thumb_from is not None else add(add(knuckle, mul(tangent, 0.055)), mul(held.axis, thumb_t))
    theta = start - sgn * 35
    mid = held.at(theta - sgn * thumb_turn * 0.45, fr, thumb_t)
    tip = held.at(theta - sgn * thumb_turn, fr * 0.9, thumb_t)
    m.tube(glove, base, mid, 0.0115, 0.0105, R, seg=8, rings=1)
    m.tube(glove, mid, tip, 0.0105, 0.0095, R, seg=8, rings=1)
    return wrist


def arm(m, glove, sleeve, cuff, wrist, shoulder, pole):
    e = elbow(shoulder, wrist, pole)
    fwd = norm(sub(wrist, e))
    m.tube(glove, add(wrist, mul(fwd, 0.01)), add(wrist, mul(fwd, -0.05)), 0.026, 0.03, R, seg=12, rings=1)  # glove cuff
    m.tube(cuff, add(wrist, mul(fwd, -0.04)), add(wrist, mul(fwd, -0.085)), 0.038, 0.04, R, seg=14, rings=1, caps=False)
    # Sleeve: a loose forearm with a fold, then the upper arm to the shoulder.
    fold = add(wrist, mul(fwd, -0.16))
    m.tube(sleeve, add(wrist, mul(fwd, -0.075)), fold, 0.036, 0.043, R, seg=14, rings=2)
    m.tube(sleeve, fold, e, 0.044, 0.047, R, seg=14, rings=3)
    for k, r in ((0.3, 0.049), (0.55, 0.051)):  # loose cloth gathers in folds
        at = add(fold, mul(sub(e, fold), k))
        m.tube(cuff, add(at, mul(fwd, 0.012)), add(at, mul(fwd, -0.012)), r, r * 0.97, R, seg=14, rings=1)
    m.ellipsoid(sleeve, e, (0.05, 0.05, 0.05), R, seg=10, rings=5)
    m.tube(sleeve, e, shoulder, 0.05, 0.058, R, seg=10, rings=2)  # out of view but for its lower side


def grip_held(kind):
    g = GRIP[kind]
    axis = qrot(qx(g["tilt"]), (0, 1, 0))
    return Held((0, g["y"], g["z"]), axis, (1, 0, 0), 0.017, 0.023)


def build(kind):
    m = Mesh()
    glove = m.material("cloth_glove", (0.5, 0.42, 0.3))  # coyote tan: the hands read against a black gun
    sleeve = m.material("cloth_sleeve", (0.27, 0.29, 0.22))
    cuff = m.material("cloth_cuff", (0.2, 0.22, 0.17))
    eye = eye_of(kind)
    r_sh = add(eye, (0.2, -0.24, 0.02))
    l_sh = add(eye, (-0.19, -0.26, 0.04))
    if kind == "knife":
        # A hammer grip on the handle along +Z: knuckles on top, fingers round underneath.
        held = Held((0, 0, -0.005), (0, 0, 1), (0, 1, 0), 0.016, 0.016)
        wrist = hand(m, glove, held, 40, 220, -0.07, -0.05, 60)
        arm(m, glove, sleeve, cuff, wrist, r_sh, (1, -0.6, 0))
        return m
    g = grip_held(kind)
    # Right hand: the back of the hand on the grip's right, fingers round its front.
    wrist = hand(m, glove, g, -10, 200, 0.068, 0.045, 70)
    arm(m, glove, sleeve, cuff, wrist, r_sh, (1, -0.8, 0.2))
    if kind == "pistol":
        # The left hand cups the right from the left, fingers over the right's.
        support = Held((0, GRIP["pistol"]["y"] - 0.01, GRIP["pistol"]["z"] + 0.005), g.axis, (-1, 0, 0), 0.032, 0.036)
        wrist = hand(m, glove, support, 200, -190, 0.06, 0.03, 60)
        arm(m, glove, sleeve, cuff, wrist, l_sh, (-1, -0.8, 0))
        return m
    if kind == "smg":
        # The vertical grip under the barrel, held like a pistol grip from the left.
        held = Held((0, 0.005, 0.2), qrot(qx(10), (0, 1, 0)), (-1, 0, 0), 0.015, 0.026)
        wrist = hand(m, glove, held, 190, -200, 0.06, 0.04, 60)
    else:
        f = FORE_END[kind]
        # Under the fore-end, palm up: fingers up its right side, thumb along its left.
        held = Held((0, f[1], f[0]), (0, 0, 1), (1, 0, 0), f[2], f[3])
        wrist = hand(m, glove, held, 235, 150, -0.07, 0.0, 80)
    arm(m, glove, sleeve, cuff, wrist, l_sh, (-0.4, -1, -0.3))
    return m


# Fore-ends the left hand holds: z, y of the centre, half width, half height.
FORE_END = {"rifle": (0.36, 0.043, 0.029, 0.033), "shotgun": (0.36, 0.02, 0.026, 0.026),
            "sniper": (0.3, 0.03, 0.027, 0.027), "heavy": (0.32, 0.05, 0.031, 0.031)}
KINDS = ["knife", "pistol", "smg", "rifle", "shotgun", "sniper", "heavy"]

if __name__ == "__main__":
    assert set(MUZZLE) == set(KINDS)
    for kind in KINDS:
        m = mirrored(build(kind))
        g = Gltf()
        mi = g.mesh("arms_" + kind, m, skinned=False)
        g.node("arms_" + kind, mesh=mi, root=True)
        size = g.save(os.path.join(OUT, "arms_%s.glb" % kind))
        print("arms_%s: %d triangles, %d bytes" % (kind, m.triangles(), size))
