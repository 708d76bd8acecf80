"""Makes the three enemy figures (Grunt, Heavy, Scout) as skinned binary glTF files in
content/models/: one shared skeleton, a body of rounded shapes weighted to it, a socket
"grip.R" on the right hand where the gun goes, and the clips idle, walk, run, aim, fire,
hit and death. The arms reach the gun by two-bone IK solved here, per key, so the hands
stay on the gun in every clip. Run: python3 scripts/art/make_humanoids.py
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from meshkit import (MODELS as OUT, QI, Gltf, Mesh, add, cross, dot, length, lerp, mul, norm, qaxis, qbetween, qframe, qinv,
                     qmul, qnorm, qrot, qx, qy, qz, rigid, smoothstep, sub)


# The shared skeleton: name, parent, head position in the rest pose (arms hanging).
BONES = [
    ("hips", None, (0, 0.95, 0)), ("spine", "hips", (0, 1.07, 0)), ("chest", "spine", (0, 1.27, 0)),
    ("neck", "chest", (0, 1.50, 0)), ("head", "neck", (0, 1.58, 0)),
    ("upper_arm.L", "chest", (0.19, 1.45, 0)), ("forearm.L", "upper_arm.L", (0.2, 1.16, 0)),
    ("hand.L", "forearm.L", (0.21, 0.9, 0)),
    ("upper_arm.R", "chest", (-0.19, 1.45, 0)), ("forearm.R", "upper_arm.R", (-0.2, 1.16, 0)),
    ("hand.R", "forearm.R", (-0.21, 0.9, 0)),
    ("thigh.L", "hips", (0.1, 0.93, 0)), ("shin.L", "thigh.L", (0.1, 0.5, 0)), ("foot.L", "shin.L", (0.1, 0.08, 0)),
    ("thigh.R", "hips", (-0.1, 0.93, 0)), ("shin.R", "thigh.R", (-0.1, 0.5, 0)), ("foot.R", "shin.R", (-0.1, 0.08, 0)),
]
IDX = {b[0]: i for i, b in enumerate(BONES)}
HEAD = {b[0]: b[2] for b in BONES}
PARENT = {b[0]: b[1] for b in BONES}

# The gun in the right hand's space: its forward along the fingers (-y), its top along
# the back of the hand's thumb side (+z), a little tipped up from the forearm's line.
GRIP_ROT = qnorm(qmul(qframe((0, -1, 0), (0, 0, 1)), qx(-12)))
GRIP_POS = (0.0, -0.06, 0.035)
FOREGRIP = (0.0, -0.015, 0.3)  # where the left hand holds a long gun, gun space


# ---------------------------------------------------------------- skinning helpers

def by_y(points):
    """Weights between bones stacked up the body: [(y, bone), ...] low to high."""
    def skin(p):
        y = p[1]
        if y <= points[0][0]: return (IDX[points[0][1]], 1.0), (IDX[points[0][1]], 0.0)
        for (y0, b0), (y1, b1) in zip(points, points[1:]):
            if y <= y1:
                t = smoothstep(y0, y1, y)
                return (IDX[b0], 1 - t), (IDX[b1], t)
        return (IDX[points[-1][1]], 1.0), (IDX[points[-1][1]], 0.0)
    return skin


def limb(a_bone, b_bone, a, b, near=None, far=None):
    """A limb from a to b on a_bone, blending into `near` (its parent) at its start and
    `far` (its child) at its end, half and half at the joints."""
    axis = sub(b, a)
    L2 = dot(axis, axis)
    def skin(p):
        t = dot(sub(p, a), axis) / L2
        if far and t > 0.7:
            w = 0.5 * smoothstep(0.7, 1.05, t)
            return (IDX[a_bone], 1 - w), (IDX[far], w)
        if near and t < 0.3:
            w = 0.5 * (1 - smoothstep(-0.05, 0.3, t))
            return (IDX[a_bone], 1 - w), (IDX[near], w)
        return (IDX[a_bone], 1.0), (IDX[a_bone], 0.0)
    return skin


# ---------------------------------------------------------------- the bodies

def body(style):
    m = Mesh()
    s = style
    w = s["bulk"]
    skin_c = m.material("skin", s["skin"])
    uni = m.material("cloth_uniform", s["uniform"])
    trou = m.material("cloth_trousers", s["trousers"])
    boot = m.material("cloth_boots", (0.1, 0.085, 0.07))
    gear = m.material("cloth_gear", s["gear"])
    dark = m.material("metal_dark", (0.08, 0.08, 0.09))
    eye_w = m.material("paint_eye", (0.85, 0.85, 0.8))
    hair = m.material("cloth_hair", s["hair"])
    glove = m.material("cloth_glove", s["glove"])
    head_m = m.material("paint_headgear", s["headgear_color"])

    torso = by_y([(0.9, "hips"), (1.06, "spine"), (1.24, "chest")])
    # Hips, belly, chest, shoulders.
    m.rbox(trou, (0, 0.93, 0), (0.16 * w, 0.1, 0.11), 0.06, torso, n=3)
    m.tube(uni, (0, 0.98, 0), (0, 1.3, 0), 0.15 * w, 0.17 * w, torso, seg=14, rings=4, caps=False, flat=0.72)
    m.rbox(uni, (0, 1.36, -0.005), (0.19 * w, 0.13, 0.115), 0.07, rigid(IDX["chest"]), n=3)
    m.rbox(boot, (0, 0.99, 0), (0.165 * w, 0.025, 0.12), 0.015, rigid(IDX["hips"]), n=1)  # belt
    m.rbox(dark, (0, 0.99, 0.118), (0.03, 0.02, 0.008), 0.004, rigid(IDX["hips"]), n=1)  # buckle
    for side in (1, -1):
        sh = add(HEAD["upper_arm.%s" % ("L" if side > 0 else "R")], (-0.01 * side, 0, 0))
        m.ellipsoid(uni, sh, (0.07 * w, 0.07, 0.075), limb("upper_arm." + ("L" if side > 0 else "R"), None, sh, add(sh, (0, -0.3, 0)), far=None), seg=10, rings=6)
    # Neck and head: jaw, nose, ears, eyes, brows, mouth.
    m.tube(skin_c, (0, 1.47, 0), (0, 1.62, 0.005), 0.055, 0.05, by_y([(1.52, "neck"), (1.6, "head")]), seg=10, rings=2, caps=False)
    hd = rigid(IDX["head"])
    m.ellipsoid(skin_c, (0, 1.7, 0.005), (0.098, 0.122, 0.11), hd, seg=16, rings=12)
    m.ellipsoid(skin_c, (0, 1.635, 0.03), (0.082, 0.06, 0.08), hd, seg=12, rings=6)
    m.ellipsoid(skin_c, (0, 1.69, 0.112), (0.017, 0.03, 0.026), hd, rot=qx(-12), seg=8, rings=5)
    for side in (1, -1):
        m.ellipsoid(skin_c, (0.098 * side, 1.695, -0.005), (0.016, 0.032, 0.022), hd, seg=8, rings=5)
        m.ellipsoid(eye_w, (0.036 * side, 1.713, 0.094), (0.018, 0.011, 0.012), hd, seg=8, rings=5)
        m.ellipsoid(dark, (0.036 * side, 1.713, 0.104), (0.007, 0.007, 0.004), hd, seg=6, rings=4)
        m.rbox(hair, (0.038 * side, 1.735, 0.1), (0.024, 0.006, 0.008), 0.004, hd, rot=qz(-8 * side), n=1)
    m.rbox(m.material("skin_lip", tuple(c * 0.7 for c in s["skin"])), (0, 1.628, 0.104), (0.024, 0.005, 0.006), 0.004, hd, n=1)
    if s.get("beard"):
        m.ellipsoid(hair, (0, 1.615, 0.05), (0.078, 0.045, 0.07), hd, seg=12, rings=6, lat=(-90, 30))
    # Headgear.
    kind = s["headgear"]
    if kind == "helmet":
        m.ellipsoid(head_m, (0, 1.735, 0), (0.13, 0.1, 0.14), hd, seg=16, rings=8, lat=(-5, 90))
        m.ellipsoid(head_m, (0, 1.73, 0), (0.138, 0.02, 0.148), hd, seg=16, rings=3)  # rim
        m.rbox(boot, (0.11, 1.66, 0.0), (0.008, 0.06, 0.012), 0.004, hd, n=1)  # chin straps
        m.rbox(boot, (-0.11, 1.66, 0.0), (0.008, 0.06, 0.012), 0.004, hd, n=1)
        if s.get("visor"):
            m.rbox(m.material("glow_visor", (0.25, 0.55, 0.6)), (0, 1.715, 0.118), (0.085, 0.022, 0.012), 0.01, hd, n=2)
        else:
            m.rbox(dark, (0, 1.79, 0.11), (0.03, 0.02, 0.02), 0.01, hd, n=1)  # night-sight mount
    elif kind == "cap":
        m.ellipsoid(head_m, (0, 1.745, -0.005), (0.108, 0.07, 0.118), hd, seg=16, rings=6, lat=(-5, 90))
        m.rbox(head_m, (0, 1.752, 0.13), (0.075, 0.006, 0.05), 0.005, hd, rot=qx(8), n=2)  # brim
        m.rbox(dark, (0.09, 1.71, 0.02), (0.015, 0.025, 0.025), 0.008, hd, n=1)  # headset
        m.tube(dark, (0.1, 1.71, 0.03), (0.1, 1.86, 0.0), 0.003, 0.002, hd, seg=4, rings=1, caps=False)
        m.ellipsoid(m.material("glow_lens", (0.2, 0.35, 0.3)), (0, 1.74, 0.108), (0.07, 0.016, 0.012), hd, seg=10, rings=4)
    # Arms and gloved fists.
    for side, sfx in ((1, "L"), (-1, "R")):
        sh, el, wr = HEAD["upper_arm." + sfx], HEAD["forearm." + sfx], HEAD["hand." + sfx]
        m.tube(uni, sh, el, 0.055 * w, 0.048 * w, limb("upper_arm." + sfx, "forearm." + sfx, sh, el, far="forearm." + sfx), seg=10, rings=4)
        m.tube(s.get("sleeve_mat") and m.material("skin", s["skin"]) or uni, el, wr, 0.047 * w, 0.036, limb("forearm." + sfx, None, el, wr, near="upper_arm." + sfx), seg=10, rings=4)
        hand = rigid(IDX["hand." + sfx])
        m.rbox(glove, add(wr, (0, -0.055, 0.0)), (0.03, 0.05, 0.042), 0.022, hand, n=2)
        m.rbox(glove, add(wr, (0.0, -0.045, 0.045)), (0.012, 0.03, 0.012), 0.01, hand, n=1)  # thumb
        if s.get("pads"):
            m.rbox(gear, add(el, (0, 0, -0.01)), (0.05, 0.045, 0.05), 0.025, rigid(IDX["forearm." + sfx]), n=2)
    # Legs, knee pads and boots.
    for side, sfx in ((1, "L"), (-1, "R")):
        hp, kn, an = HEAD["thigh." + sfx], HEAD["shin." + sfx], HEAD["foot." + sfx]
        hp2 = add(hp, (0.0, 0.04, 0))
        m.tube(trou, hp2, kn, 0.085 * w, 0.062 * w, limb("thigh." + sfx, "shin." + sfx, hp2, kn, near="hips", far="shin." + sfx), seg=12, rings=4)
        m.tube(trou, kn, add(an, (0, 0.06, 0)), 0.06 * w, 0.047, limb("shin." + sfx, None, kn, an, near="thigh." + sfx), seg=12, rings=4)
        foot = rigid(IDX["foot." + sfx])
        m.rbox(boot, add(an, (0, -0.03, 0.045)), (0.055 * w, 0.05, 0.13), 0.03, foot, n=2)
        m.rbox(boot, add(an, (0, 0.04, 0.0)), (0.056 * w, 0.05, 0.06), 0.025, foot, n=2)
        m.rbox(dark, add(an, (0, -0.075, 0.045)), (0.058 * w, 0.008, 0.135), 0.005, foot, n=1)  # sole
        if s.get("pads") or s["headgear"] == "helmet":
            m.rbox(gear, add(kn, (0, -0.01, 0.055)), (0.05 * w, 0.055, 0.02), 0.015, rigid(IDX["shin." + sfx]), n=2)
        m.rbox(gear, add(hp, (0.07 * side * w, -0.18, 0.0)), (0.025, 0.06, 0.05), 0.015, rigid(IDX["thigh." + sfx]), n=1)  # leg pouch
    # Torso gear: a plate vest with pouches, or a light chest rig.
    chest = rigid(IDX["chest"])
    if s["vest"] == "plates":
        m.rbox(gear, (0, 1.3, 0.0), (0.215 * w, 0.2, 0.145), 0.05, by_y([(1.1, "spine"), (1.25, "chest")]), n=3)
        m.rbox(gear, (0, 1.5, 0.0), (0.16 * w, 0.04, 0.12), 0.03, chest, n=2)  # collar
        for i in (-1, 0, 1):
            m.rbox(gear, (0.09 * i * w, 1.2, 0.16), (0.04, 0.06, 0.025), 0.015, torso, n=1)
        m.rbox(gear, (0.17 * w, 1.41, 0.0), (0.05, 0.045, 0.09), 0.025, chest, n=2)  # shoulder armour
        m.rbox(gear, (-0.17 * w, 1.41, 0.0), (0.05, 0.045, 0.09), 0.025, chest, n=2)
        m.rbox(gear, (0, 1.25, -0.2), (0.16, 0.2, 0.08), 0.04, chest, n=2)  # ammo pack
    elif s["vest"] == "vest":
        m.rbox(gear, (0, 1.3, 0.0), (0.2 * w, 0.17, 0.135), 0.05, by_y([(1.1, "spine"), (1.25, "chest")]), n=3)
        for i in (-1, 0, 1):
            m.rbox(gear, (0.075 * i, 1.24, 0.145), (0.03, 0.05, 0.02), 0.012, torso, n=1)
        m.rbox(dark, (-0.1, 1.4, 0.14), (0.02, 0.03, 0.015), 0.008, chest, n=1)  # radio
        m.tube(dark, (-0.1, 1.43, 0.14), (-0.1, 1.6, 0.12), 0.004, 0.003, chest, seg=4, rings=1, caps=False)
        m.rbox(gear, (0, 1.28, -0.16), (0.12, 0.13, 0.05), 0.04, chest, n=2)  # pack
    else:  # chest rig
        m.rbox(gear, (0, 1.22, 0.12), (0.15, 0.07, 0.04), 0.025, torso, n=2)
        for sd in (1, -1):
            m.tube(gear, (0.09 * sd, 1.26, 0.125), (0.11 * sd, 1.48, 0.04), 0.018, 0.018, chest, seg=6, rings=2, caps=True, flat=0.4)
        m.tube(m.material("cloth_scarf", s["scarf"]), (0, 1.5, 0.0), (0, 1.56, 0.01), 0.085, 0.07, chest, seg=12, rings=1, caps=True, flat=0.8)
    return m


STYLES = {
    "Grunt": dict(bulk=1.0, skin=(0.8, 0.62, 0.48), uniform=(0.42, 0.45, 0.3), trousers=(0.34, 0.36, 0.25),
                  gear=(0.27, 0.3, 0.2), hair=(0.2, 0.14, 0.1), glove=(0.12, 0.11, 0.1),
                  headgear="helmet", headgear_color=(0.3, 0.34, 0.24), vest="vest"),
    "Heavy": dict(bulk=1.18, skin=(0.62, 0.45, 0.34), uniform=(0.3, 0.32, 0.36), trousers=(0.2, 0.2, 0.22),
                  gear=(0.16, 0.17, 0.19), hair=(0.1, 0.08, 0.07), glove=(0.07, 0.07, 0.07), beard=True,
                  headgear="helmet", headgear_color=(0.22, 0.24, 0.26), vest="plates", visor=True, pads=True),
    "Scout": dict(bulk=0.92, skin=(0.88, 0.7, 0.56), uniform=(0.55, 0.5, 0.35), trousers=(0.42, 0.38, 0.28),
                  gear=(0.33, 0.28, 0.2), hair=(0.35, 0.22, 0.12), glove=(0.3, 0.25, 0.2), scarf=(0.6, 0.2, 0.15),
                  headgear="cap", headgear_color=(0.6, 0.2, 0.15), vest="rig", sleeve_mat=True),
}


# ---------------------------------------------------------------- posing

def ik(shoulder, target, l1, l2, pole):
    """Two-bone IK: the elbow and the (reachable) wrist for a hand at target."""
    d = sub(target, shoulder)
    dist = min(length(d), (l1 + l2) * 0.999)
    u = norm(d)
    cos_a = (l1 * l1 + dist * dist - l2 * l2) / (2 * l1 * dist)
    sin_a = math.sqrt(max(0.0, 1 - cos_a * cos_a))
    v = norm(sub(pole, mul(u, dot(pole, u))))
    elbow = add(shoulder, add(mul(u, l1 * cos_a), mul(v, l1 * sin_a)))
    wrist = add(shoulder, mul(u, dist))
    return elbow, wrist


class Pose:
    """Global rotations of the bones and the hips' place, built top down."""

    def __init__(self, hips_pos=(0, 0.95, 0), hips_rot=QI):
        self.rot = {}
        self.pos = {}
        self.rot["hips"] = hips_rot
        self.pos["hips"] = hips_pos

    def fk(self, name, local):
        p = PARENT[name]
        off = sub(HEAD[name], HEAD[p])
        self.pos[name] = add(self.pos[p], qrot(self.rot[p], off))
        self.rot[name] = qnorm(qmul(self.rot[p], local))

    def place(self, name, global_rot):
        """Sets a bone's global rotation (its position follows from its parent)."""
        p = PARENT[name]
        self.pos[name] = add(self.pos[p], qrot(self.rot[p], sub(HEAD[name], HEAD[p])))
        self.rot[name] = qnorm(global_rot)

    def aim_bone(self, name, child, target_dir):
        """Points a bone (its rest direction toward `child`) along target_dir."""
        rest = norm(sub(HEAD[child], HEAD[name]))
        self.place(name, qbetween(rest, target_dir))

    def arm_to(self, sfx, wrist_target, hand_rot, pole):
        sh, el, wr = "upper_arm." + sfx, "forearm." + sfx, "hand." + sfx
        self.place(sh, self.rot.get(sh, QI))
        l1 = length(sub(HEAD[el], HEAD[sh]))
        l2 = length(sub(HEAD[wr], HEAD[el]))
        elbow, wrist = ik(self.pos[sh], wrist_target, l1, l2, pole)
        self.aim_bone(sh, el, sub(elbow, self.pos[sh]))
        self.aim_bone(el, wr, sub(wrist, elbow))
        self.place(wr, hand_rot if hand_rot else self.rot[el])

    def locals(self):
        out = {}
        for name, parent, _ in BONES:
            r = self.rot[name]
            out[name] = qnorm(qmul(qinv(self.rot[parent]), r)) if parent else r
        return out


def legs(p, swing_l, bend_l, swing_r, bend_r, foot_l=None, foot_r=None):
    for sfx, sw, bd, ft in (("L", swing_l, bend_l, foot_l), ("R", swing_r, bend_r, foot_r)):
        p.fk("thigh." + sfx, qx(sw))
        p.fk("shin." + sfx, qx(bd))
        p.fk("foot." + sfx, qx(-(sw + bd) if ft is None else ft))


def torso(p, spine=QI, chest=QI, neck=QI, head=QI):
    p.fk("spine", spine)
    p.fk("chest", chest)
    p.fk("neck", neck)
    p.fk("head", head)


def hold(p, gun_pos, gun_rot, left=True):
    """Both hands on a gun placed at gun_pos/gun_rot (root space)."""
    hand_rot = qmul(gun_rot, qinv(GRIP_ROT))
    wrist = sub(gun_pos, qrot(hand_rot, GRIP_POS))
    p.arm_to("R", wrist, hand_rot, (-0.6, -1, -0.2))
    if left:
        grip = add(gun_pos, qrot(gun_rot, FOREGRIP))
        # The left hand reaches under the fore-end, fingers forward and up.
        lrot = qmul(gun_rot, qinv(qframe((0, -0.3, 1), (-1, 0, 0.3))))
        lw = sub(grip, qrot(lrot, (0, -0.06, 0.0)))
        p.arm_to("L", lw, lrot, (0.8, -1, -0.3))
    else:
        p.arm_to("L", add(p.pos["upper_arm.L"], (0.04, -0.5, 0.05)), None, (0, 0, -1))


def arms_loose(p, swing=0.0, spread=10.0):
    for sfx, sd in (("L", 1), ("R", -1)):
        p.fk("upper_arm." + sfx, qmul(qz(spread * sd), qx(swing * sd)))
        p.fk("forearm." + sfx, qx(-20))
        p.fk("hand." + sfx, QI)


def gun_frame(pitch=0.0, yaw=0.0):
    return qmul(qy(yaw), qx(pitch))


def low_ready(p, bob=0.0, pitch=0.0):
    hold(p, (-0.08, 1.15 + bob, 0.2), gun_frame(25 + pitch, 30))


def shouldered(p, kick=0.0, sway=(0.0, 0.0)):
    hold(p, (-0.1, 1.39 + sway[1] + 0.01 * kick, 0.29 - 0.05 * kick), gun_frame(-9 * kick + sway[0], 2))


def clip_idle(t, T):
    ph = 2 * math.pi * t / T
    b = math.sin(ph)
    p = Pose((0, 0.95 + 0.004 * b, 0))
    torso(p, spine=qmul(qy(-8), qx(2 + 0.8 * b)), chest=qmul(qy(-8), qx(1 + 0.8 * b)), neck=qy(8), head=qmul(qy(8), qx(3 - 0.8 * b)))
    legs(p, -2, 3, 3, 2)
    low_ready(p, 0.006 * b)
    return p


def clip_walk(t, T, run=False):
    ph = 2 * math.pi * t / T
    amp, knee, bob = (42, 70, 0.05) if run else (26, 38, 0.025)
    s = math.sin(ph)
    lean = 12 if run else 3
    p = Pose((0, 0.94 - bob * 0.5 + bob * abs(math.cos(ph)), 0), qmul(qy(6 * s), qx(lean)))
    torso(p, spine=qy(-8 - 4 * s), chest=qmul(qy(-8 - 6 * s), qx(2)), neck=qy(8), head=qmul(qy(8 + 10 * s), qx(-lean * 0.7)))
    kl = knee * max(0.0, math.sin(ph + 1.2)) + 4
    kr = knee * max(0.0, math.sin(ph + 1.2 + math.pi)) + 4
    legs(p, -amp * s - lean, kl, amp * s - lean, kr)
    if run:
        hold(p, (-0.08, 1.17 + 0.02 * abs(math.cos(ph)), 0.2), gun_frame(34, 32))
    else:
        low_ready(p, 0.012 * math.cos(2 * ph))
    return p


def aim_base(p_hips=(0, 0.93, 0), bend=0.0):
    p = Pose(p_hips)
    # Shoulders turned so the left reaches the fore-end; the head turned back to the sights.
    torso(p, spine=qmul(qy(-10), qx(4 + bend)), chest=qmul(qy(-14), qx(2)), neck=qy(12), head=qmul(qy(10), qx(6)))
    legs(p, -14, 18, 10, 12)
    return p


def clip_aim(t, T):
    ph = 2 * math.pi * t / T
    p = aim_base((0, 0.93 + 0.003 * math.sin(ph), 0))
    shouldered(p, 0, (0.6 * math.sin(ph), 0.004 * math.sin(ph * 2)))
    return p


def clip_fire(t, T):
    k = math.exp(-t / 0.05) * min(1.0, t / 0.02)
    p = aim_base(bend=-3 * k)
    shouldered(p, k)
    return p


def clip_hit(t, T):
    k = math.sin(math.pi * min(1.0, t / T)) * math.exp(-t * 2)
    p = Pose((0, 0.93 - 0.04 * k, -0.05 * k), qx(-10 * k))
    torso(p, spine=qx(-14 * k), chest=qmul(qy(20 * k), qx(-10 * k)), head=qmul(qx(-20 * k), qz(10 * k)))
    legs(p, -8 + 10 * k, 14 + 10 * k, 6, 10)
    hold(p, (-0.08, 1.15 + 0.1 * k, 0.2 - 0.06 * k), gun_frame(25 - 40 * k, 30 + 15 * k))
    return p


def clip_death(t, T):
    # Knees give, then the body falls back and lies on the ground; the arms fly out.
    a = smoothstep(0.0, 0.35, t)   # buckling
    b = smoothstep(0.2, 0.85, t)   # falling back
    c = smoothstep(0.6, 1.0, t)    # settling
    hips_y = 0.95 - 0.35 * a - 0.47 * b + 0.02 * math.sin(math.pi * c)
    hips_z = -0.1 * a - 0.55 * b
    fall = -12 * a - 76 * b
    p = Pose((0, hips_y, hips_z), qx(fall))
    torso(p, spine=qx(-6 * b), chest=qmul(qy(10 * b), qx(-4 * b)), neck=qx(-10 * c), head=qmul(qy(25 * c), qx(-10 * b)))
    legs(p, -40 * a + 20 * b, 75 * a - 45 * b, -25 * a + 10 * b, 60 * a - 40 * b, foot_l=-20 * a, foot_r=10 * c)
    for sfx, sd in (("L", 1), ("R", -1)):
        p.fk("upper_arm." + sfx, qmul(qz((20 + 55 * b) * sd), qx(-30 * a + 25 * b)))
        p.fk("forearm." + sfx, qx(-50 * a + 20 * b))
        p.fk("hand." + sfx, qx(-20 * b))
    return p


CLIPS = [("idle", 2.4, True, clip_idle), ("walk", 1.0, True, lambda t, T: clip_walk(t, T, False)),
         ("run", 0.66, True, lambda t, T: clip_walk(t, T, True)), ("aim", 2.0, True, clip_aim),
         ("fire", 0.25, False, clip_fire), ("hit", 0.45, False, clip_hit), ("death", 1.0, False, clip_death)]
FPS = 20


def build(name, style):
    g = Gltf()
    mesh = body(style)
    # Joints: nodes in skeleton order, local translations from the rest heads.
    first = len(g.doc["nodes"])
    for bname, parent, head in BONES:
        t = sub(head, HEAD[parent]) if parent else head
        g.node(bname, translation=t)
    for i, (bname, parent, _) in enumerate(BONES):
        kids = [first + j for j, b in enumerate(BONES) if b[1] == bname]
        if kids: g.doc["nodes"][first + i]["children"] = kids
    # The gun socket on the right hand.
    grip = g.node("grip.R", translation=GRIP_POS, rotation=GRIP_ROT)
    g.doc["nodes"][first + IDX["hand.R"]].setdefault("children", []).append(grip)
    ibm = []
    for bname, _, head in BONES:
        ibm.append((1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -head[0], -head[1], -head[2], 1))
    skin = {"name": name + "_skin", "joints": [first + i for i in range(len(BONES))], "skeleton": first,
            "inverseBindMatrices": g.accessor(ibm, "MAT4")}
    g.doc["skins"] = [skin]
    mi = g.mesh(name, mesh, skinned=True)
    g.node(name, mesh=mi, skin=0, root=True)
    g.doc["scenes"][0]["nodes"].insert(0, first)
    # Clips: rotations of every joint and the hips' translation, keyed at FPS.
    anims = []
    for cname, T, loop, fn in CLIPS:
        frames = int(round(T * FPS)) + 1
        times = [min(T, i / FPS) for i in range(frames)]
        rots = {b[0]: [] for b in BONES}
        hips = []
        for t in times:
            pose = fn(t if not loop or t < T else 0.0, T)  # a loop's last key repeats its first
            loc = pose.locals()
            for b in BONES:
                rots[b[0]].append(loc[b[0]])
            hips.append(pose.pos["hips"])
        tacc = g.accessor(times, "SCALAR", minmax=True)
        samplers, channels = [], []
        for i, b in enumerate(BONES):
            samplers.append({"input": tacc, "output": g.accessor(rots[b[0]], "VEC4"), "interpolation": "LINEAR"})
            channels.append({"sampler": i, "target": {"node": first + i, "path": "rotation"}})
        samplers.append({"input": tacc, "output": g.accessor(hips, "VEC3"), "interpolation": "LINEAR"})
        channels.append({"sampler": len(BONES), "target": {"node": first, "path": "translation"}})
        anims.append({"name": cname, "samplers": samplers, "channels": channels, "extras": {"loop": loop}})
    g.doc["animations"] = anims
    size = g.save(os.path.join(OUT, name.lower() + ".glb"))
    return mesh.triangles(), size


if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    for name, style in STYLES.items():
        tris, size = build(name, style)
        print("%s: %d triangles, %d bytes, clips %s" % (name, tris, size, ", ".join(c[0] for c in CLIPS)))
