"""Makes the seven gun kinds as binary glTF files in content/models/gun_<kind>.glb: the
grip at the origin, the barrel along +Z, up +Y, metres; nodes "muzzle" (where the flash
and tracers start) and "foregrip" (where a left hand holds it). One model serves the
held, enemy, dropped, pickup and shop guns. Furniture (stock, grip, fore-end) is in the
material "paint_furniture", which the game tints per gun.
Run: python3 scripts/art/make_guns.py
"""
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from meshkit import MODELS as OUT, Gltf, Mesh, add, qrot, qx, qy, qz, rigid

R = rigid(0)

# Pistol grips (centre, backward tilt in degrees, height): the first-person hands close
# round them too (make_arms.py).
GRIP = {"pistol": dict(y=-0.04, z=-0.022, tilt=14, h=0.11), "smg": dict(y=-0.035, z=-0.01, tilt=-12, h=0.1),
        "rifle": dict(y=-0.045, z=-0.015, tilt=-15, h=0.1), "shotgun": dict(y=-0.03, z=-0.04, tilt=-25, h=0.07),
        "sniper": dict(y=-0.05, z=0.0, tilt=-20, h=0.1), "heavy": dict(y=-0.05, z=-0.02, tilt=-15, h=0.1)}

# Muzzles as the game's code expects them (platform/front/models.cpp, gun_muzzle).
MUZZLE = {"knife": (0, 0.005, 0.25), "pistol": (0, 0.055, 0.16), "smg": (0, 0.045, 0.36), "rifle": (0, 0.045, 0.74),
          "shotgun": (0, 0.05, 0.66), "sniper": (0, 0.045, 0.86), "heavy": (0, 0.05, 0.8)}


def kit():
    m = Mesh()
    mats = dict(metal=m.material("metal_gun", (0.11, 0.11, 0.12)), mid=m.material("metal_parts", (0.2, 0.2, 0.22)),
                furn=m.material("paint_furniture", (0.09, 0.09, 0.1)), blade=m.material("metal_blade", (0.72, 0.74, 0.77)),
                bore=m.material("metal_bore", (0.03, 0.03, 0.03)), glass=m.material("glow_lens", (0.3, 0.55, 0.85)),
                wood=m.material("wood_furniture", (0.42, 0.26, 0.14)))
    return m, mats


def barrel(m, mt, z0, z1, r, y, seg=14):
    m.cylinder(mt["metal"], (0, y, z0), (0, y, z1), r, R, seg=seg)
    m.cylinder(mt["bore"], (0, y, z1 - 0.004), (0, y, z1 + 0.001), r * 0.55, R, seg=seg)  # the dark bore


def rail(m, mt, y, z0, z1, w=0.012):
    m.rbox(mt["mid"], (0, y, (z0 + z1) / 2), (w, 0.005, (z1 - z0) / 2), 0.002, R, n=1)
    z = z0 + 0.01
    while z < z1 - 0.005:  # slots read as a rail
        m.rbox(mt["mid"], (0, y + 0.006, z), (w, 0.003, 0.004), 0.001, R, n=1)
        z += 0.02


def sight_post(m, mt, y, z):
    m.rbox(mt["metal"], (0, y, z), (0.008, 0.012, 0.006), 0.002, R, n=1)
    m.rbox(mt["metal"], (0, y + 0.018, z), (0.002, 0.01, 0.002), 0.001, R, n=1)


def scope(m, mt, y, z0, z1, r):
    m.cylinder(mt["metal"], (0, y, z0), (0, y, z1), r, R, seg=16)
    m.cylinder(mt["metal"], (0, y, z1 - 0.06), (0, y, z1), r * 1.35, R, seg=16, r2=r * 1.35)
    m.cylinder(mt["metal"], (0, y, z0), (0, y, z0 + 0.04), r * 1.2, R, seg=16)
    m.cylinder(mt["glass"], (0, y, z1), (0, y, z1 + 0.002), r * 1.2, R, seg=16)
    m.cylinder(mt["mid"], (0, y + r, (z0 + z1) / 2 - 0.01), (0, y + r * 1.8, (z0 + z1) / 2 - 0.01), r * 0.45, R, seg=10)
    for zz in (z0 + 0.07, z1 - 0.1):
        m.rbox(mt["mid"], (0, y - r - 0.01, zz), (0.012, 0.014, 0.01), 0.003, R, n=1)


def grip(m, mt, y=-0.045, z=-0.015, tilt=-15, h=0.1):
    m.rbox(mt["furn"], (0, y, z), (0.016, h / 2, 0.022), 0.01, R, rot=qx(tilt), n=2)
    # The trigger guard is a loop with the trigger in it: a solid block there reads, side
    # on and small (the HUD's icon), as a magazine in front of the grip.
    m.rbox(mt["metal"], (0, -0.012, 0.057), (0.004, 0.019, 0.003), 0.002, R, n=1)
    m.rbox(mt["metal"], (0, -0.029, 0.03), (0.004, 0.003, 0.028), 0.002, R, n=1)
    m.rbox(mt["mid"], (0, -0.004, 0.03), (0.003, 0.011, 0.003), 0.0015, R, rot=qx(-15), n=1)  # trigger


def magazine(m, mt, z, y0, length, curve=0.0, w=0.013, d=0.022):
    m.rbox(mt["metal"], (0, y0 - length / 2, z + curve * 0.5), (w, length / 2, d), 0.004, R, rot=qx(-curve * 60), n=2)
    m.rbox(mt["mid"], (0, y0 - length - 0.004, z + curve), (w + 0.002, 0.006, d + 0.003), 0.003, R, rot=qx(-curve * 60), n=1)


def knife(m, mt):
    m.tube(mt["furn"], (0, 0, -0.06), (0, 0, 0.05), 0.014, 0.015, R, seg=10, rings=3)
    m.rbox(mt["mid"], (0, 0, 0.06), (0.035, 0.008, 0.006), 0.003, R, n=1)
    # A blade tapering to a point, with a spine.
    m.rbox(mt["blade"], (0, 0.004, 0.14), (0.002, 0.016, 0.075), 0.0015, R, n=2)
    m.rbox(mt["blade"], (0, 0.006, 0.228), (0.002, 0.011, 0.018), 0.0015, R, rot=qx(-22), n=2)
    m.rbox(mt["mid"], (0, 0.019, 0.12), (0.003, 0.003, 0.05), 0.001, R, n=1)
    m.ellipsoid(mt["mid"], (0, 0, -0.065), (0.017, 0.017, 0.01), R, seg=10, rings=4)
    for z in (-0.04, -0.02, 0.0, 0.02):
        m.cylinder(mt["mid"], (-0.016, 0, z), (0.016, 0, z), 0.003, R, seg=6)


def pistol(m, mt):
    m.rbox(mt["mid"], (0, 0.055, 0.055), (0.015, 0.017, 0.1), 0.006, R, n=2)  # slide
    for z in (-0.03, -0.02, -0.01):
        m.rbox(mt["metal"], (0, 0.058, z), (0.0155, 0.012, 0.0025), 0.001, R, n=1)  # slide serrations
    m.rbox(mt["metal"], (0, 0.026, 0.04), (0.013, 0.014, 0.08), 0.005, R, n=2)  # frame
    g = GRIP["pistol"]
    grip(m, mt, **g)  # raked back under the slide's rear, as a pistol's is
    base = add((0, g["y"], g["z"]), qrot(qx(g["tilt"]), (0, -g["h"] / 2 - 0.002, 0)))
    m.rbox(mt["mid"], base, (0.017, 0.005, 0.024), 0.003, R, rot=qx(g["tilt"]), n=1)  # magazine base
    m.rbox(mt["metal"], (0, 0.04, -0.05), (0.012, 0.01, 0.012), 0.005, R, rot=qx(30), n=1)  # beavertail
    barrel(m, mt, 0.15, MUZZLE["pistol"][2], 0.009, 0.055)
    sight_post(m, mt, 0.074, 0.145)
    m.rbox(mt["metal"], (0, 0.076, -0.035), (0.012, 0.006, 0.005), 0.002, R, n=1)  # rear sight
    m.rbox(mt["metal"], (0, 0.055, -0.05), (0.006, 0.012, 0.008), 0.003, R, rot=qx(30), n=1)  # hammer


def smg(m, mt):
    m.rbox(mt["metal"], (0, 0.04, 0.08), (0.022, 0.034, 0.14), 0.01, R, n=2)
    barrel(m, mt, 0.22, MUZZLE["smg"][2] - 0.05, 0.011, 0.045)
    m.cylinder(mt["metal"], (0, 0.045, MUZZLE["smg"][2] - 0.07), (0, 0.045, MUZZLE["smg"][2]), 0.018, R, seg=14)  # suppressor
    m.cylinder(mt["bore"], (0, 0.045, MUZZLE["smg"][2] - 0.003), (0, 0.045, MUZZLE["smg"][2] + 0.001), 0.008, R, seg=10)
    grip(m, mt, **GRIP["smg"])
    magazine(m, mt, 0.13, 0.0, 0.17, curve=0.0)
    for sd in (1, -1):  # folding wire stock
        m.tube(mt["mid"], (0.015 * sd, 0.04, -0.06), (0.015 * sd, 0.03, -0.2), 0.004, 0.004, R, seg=6, rings=1)
    m.rbox(mt["mid"], (0, 0.01, -0.21), (0.02, 0.04, 0.008), 0.004, R, n=1)
    rail(m, mt, 0.078, -0.04, 0.18)
    sight_post(m, mt, 0.082, 0.2)
    m.rbox(mt["furn"], (0, 0.01, 0.2), (0.014, 0.03, 0.025), 0.01, R, rot=qx(10), n=2)  # front grip stub


def rifle(m, mt):
    m.rbox(mt["metal"], (0, 0.04, 0.08), (0.024, 0.04, 0.19), 0.01, R, n=2)  # receiver
    m.rbox(mt["furn"], (0, 0.043, 0.39), (0.028, 0.032, 0.13), 0.014, R, n=3)  # handguard
    for z in (0.3, 0.34, 0.38, 0.42, 0.46):
        m.rbox(mt["metal"], (0, 0.043, z), (0.029, 0.008, 0.008), 0.004, R, n=1)  # vents
    barrel(m, mt, 0.5, MUZZLE["rifle"][2] - 0.04, 0.01, 0.045)
    m.cylinder(mt["metal"], (0, 0.045, MUZZLE["rifle"][2] - 0.045), (0, 0.045, MUZZLE["rifle"][2]), 0.015, R, seg=10)  # flash hider
    m.cylinder(mt["bore"], (0, 0.045, MUZZLE["rifle"][2] - 0.003), (0, 0.045, MUZZLE["rifle"][2] + 0.001), 0.008, R, seg=10)
    m.rbox(mt["furn"], (0, 0.02, -0.2), (0.022, 0.05, 0.12), 0.015, R, rot=qx(-4), n=3)  # stock
    m.rbox(mt["metal"], (0, 0.015, -0.325), (0.024, 0.058, 0.01), 0.006, R, n=1)  # butt pad
    m.tube(mt["mid"], (0, 0.05, -0.1), (0, 0.045, 0.0), 0.012, 0.012, R, seg=8, rings=1)  # buffer tube
    grip(m, mt, **GRIP["rifle"])
    magazine(m, mt, 0.15, 0.0, 0.16, curve=0.25, w=0.014, d=0.03)
    rail(m, mt, 0.083, -0.06, 0.24)
    m.rbox(mt["metal"], (0, 0.1, -0.02), (0.012, 0.014, 0.02), 0.004, R, n=1)  # rear sight
    sight_post(m, mt, 0.08, 0.5)


def shotgun(m, mt):
    barrel(m, mt, 0.1, MUZZLE["shotgun"][2], 0.016, 0.05)
    m.cylinder(mt["mid"], (0, 0.017, 0.1), (0, 0.017, 0.6), 0.014, R, seg=12)  # tube magazine
    m.rbox(mt["wood"], (0, 0.02, 0.36), (0.024, 0.024, 0.08), 0.012, R, n=3)  # pump
    for z in (0.3, 0.32, 0.34, 0.38, 0.4, 0.42):
        m.rbox(mt["wood"], (0, 0.02, z), (0.026, 0.026, 0.004), 0.003, R, n=1)  # pump ribs
    m.rbox(mt["metal"], (0, 0.04, 0.0), (0.024, 0.04, 0.1), 0.01, R, n=2)  # receiver
    m.rbox(mt["bore"], (0.0245, 0.045, 0.01), (0.001, 0.012, 0.035), 0.001, R, n=1)  # ejection port
    m.rbox(mt["wood"], (0, -0.02, -0.25), (0.022, 0.055, 0.16), 0.018, R, rot=qx(-9), n=3)
    m.rbox(mt["metal"], (0, -0.035, -0.41), (0.024, 0.065, 0.012), 0.008, R, rot=qx(-9), n=1)
    grip(m, mt, **GRIP["shotgun"])
    m.ellipsoid(mt["mid"], (0, 0.07, 0.64), (0.004, 0.004, 0.004), R, seg=6, rings=4)  # bead sight
    rail(m, mt, 0.068, 0.12, 0.6, w=0.004)  # vent rib


def sniper(m, mt):
    m.rbox(mt["metal"], (0, 0.04, 0.1), (0.024, 0.035, 0.18), 0.01, R, n=2)
    barrel(m, mt, 0.28, MUZZLE["sniper"][2] - 0.05, 0.011, 0.045)
    m.rbox(mt["metal"], (0, 0.045, MUZZLE["sniper"][2] - 0.025), (0.02, 0.016, 0.025), 0.006, R, n=2)  # brake
    m.cylinder(mt["bore"], (0, 0.045, MUZZLE["sniper"][2] - 0.003), (0, 0.045, MUZZLE["sniper"][2] + 0.001), 0.008, R, seg=10)
    scope(m, mt, 0.115, -0.03, 0.27, 0.022)
    m.rbox(mt["furn"], (0, 0.01, -0.22), (0.025, 0.062, 0.15), 0.018, R, rot=qx(-4), n=3)  # stock
    m.rbox(mt["furn"], (0, 0.08, -0.2), (0.022, 0.016, 0.08), 0.01, R, n=2)  # cheek rest
    m.rbox(mt["furn"], (0, 0.03, 0.3), (0.026, 0.026, 0.12), 0.012, R, n=2)  # fore-end
    m.tube(mt["mid"], (0.03, 0.045, 0.08), (0.055, 0.05, 0.08), 0.006, 0.006, R, seg=6, rings=1)  # bolt
    m.ellipsoid(mt["mid"], (0.058, 0.05, 0.08), (0.01, 0.01, 0.01), R, seg=8, rings=5)
    grip(m, mt, **GRIP["sniper"])
    magazine(m, mt, 0.15, 0.01, 0.06, w=0.014, d=0.03)
    for sd in (1, -1):  # bipod
        m.tube(mt["mid"], (0.012 * sd, 0.02, 0.56), (0.05 * sd, -0.13, 0.6), 0.005, 0.004, R, seg=6, rings=1)


def heavy(m, mt):
    m.rbox(mt["metal"], (0, 0.045, 0.1), (0.035, 0.05, 0.2), 0.012, R, n=2)
    m.rbox(mt["mid"], (0, 0.1, 0.02), (0.03, 0.008, 0.12), 0.005, R, n=1)  # top cover
    m.cylinder(mt["mid"], (0, 0.05, 0.3), (0, 0.05, 0.6), 0.03, R, seg=16)  # barrel shroud
    for z in (0.33, 0.38, 0.43, 0.48, 0.53):
        m.cylinder(mt["bore"], (0, 0.05, z), (0, 0.05, z + 0.02), 0.031, R, seg=16)  # cooling slots
    barrel(m, mt, 0.6, MUZZLE["heavy"][2] - 0.04, 0.014, 0.05)
    m.cylinder(mt["metal"], (0, 0.05, MUZZLE["heavy"][2] - 0.05), (0, 0.05, MUZZLE["heavy"][2]), 0.02, R, seg=12)
    m.cylinder(mt["bore"], (0, 0.05, MUZZLE["heavy"][2] - 0.003), (0, 0.05, MUZZLE["heavy"][2] + 0.001), 0.01, R, seg=10)
    m.rbox(mt["furn"], (0.065, -0.03, 0.12), (0.035, 0.06, 0.06), 0.012, R, n=2)  # ammo box
    m.tube(mt["mid"], (0.035, 0.03, 0.1), (0.01, 0.07, 0.1), 0.01, 0.01, R, seg=6, rings=2, flat=0.4)  # belt
    m.rbox(mt["metal"], (0, 0.135, 0.22), (0.006, 0.03, 0.05), 0.004, R, n=1)  # carry handle
    m.tube(mt["metal"], (0, 0.12, 0.16), (0, 0.12, 0.28), 0.008, 0.008, R, seg=8, rings=1)
    m.rbox(mt["furn"], (0, 0.03, -0.22), (0.028, 0.06, 0.13), 0.016, R, n=3)
    grip(m, mt, **GRIP["heavy"])
    for sd in (1, -1):
        m.tube(mt["mid"], (0.02 * sd, 0.03, 0.62), (0.06 * sd, -0.13, 0.66), 0.006, 0.005, R, seg=6, rings=1)
    sight_post(m, mt, 0.09, 0.6)


BUILDERS = [("knife", knife), ("pistol", pistol), ("smg", smg), ("rifle", rifle), ("shotgun", shotgun),
            ("sniper", sniper), ("heavy", heavy)]

if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    for name, fn in BUILDERS:
        m, mt = kit()
        m.detail = 1 if name in ("knife", "pistol") else 0  # held close to the eye
        fn(m, mt)
        g = Gltf()
        mi = g.mesh("gun_" + name, m, skinned=False)
        mz = g.node("muzzle", translation=MUZZLE[name])
        fg = g.node("foregrip", translation=(0, -0.015, min(0.3, MUZZLE[name][2] * 0.45)))
        g.node("gun_" + name, mesh=mi, children=[mz, fg], root=True)
        size = g.save(os.path.join(OUT, "gun_%s.glb" % name))
        print("gun_%s: %d triangles, %d bytes" % (name, m.triangles(), size))
