#!/usr/bin/env python3
"""Writes the picture scenes that scripts/art/shoot_scenes.sh photographs, into a copy of
the content (never the shipped one): each shot is a scene of its own holding one level
environment (with the light of the map it stands for), figures posed where the picture
wants them (enemy templates without their AI, holding an Animator state) and a camera.

    shot_scenes.py CONTENT_COPY        writes templates/Shot/* and scenes/Shot-*.json
                                       and prints "SIZE NAME PICTURE" per shot

The map and level pictures need no figures in the AI's way and no HUD: nothing here plays.
Standard-library Python.
"""
import copy
import json
import math
import os
import sys

# How each campaign map lights its environment: the game picks the environment per play,
# so the map's picture tells maps apart by their light and the camera's place.
LOOKS = {
    "desert": ("Courtyard", {"sun_color": [1.0, 0.78, 0.5, 1], "sun_elevation": 48, "sun_azimuth": -40, "cloud_cover": 0.15,
                             "sky_top": [0.12, 0.32, 0.7, 1], "sky_horizon": [0.7, 0.78, 0.85, 1],
                             "ambient_sky": [0.6, 0.55, 0.5, 1], "fog_density": 0.008, "exposure": 1.15}),
    "urban": ("Warehouse", {}),
    "frozen": ("Courtyard", {"sun_color": [0.85, 0.92, 1.0, 1], "sun_intensity": 1.6, "sun_elevation": 22, "sun_azimuth": 30,
                             "sky_top": [0.55, 0.65, 0.8, 1], "sky_horizon": [0.9, 0.93, 0.97, 1],
                             "ambient_sky": [0.75, 0.82, 0.95, 1], "ambient_ground": [0.7, 0.75, 0.8, 1],
                             "ambient_intensity": 0.8, "fog_start": 10, "fog_density": 0.022, "cloud_cover": 0.9,
                             "exposure": 1.05}),
    "jungle": ("Bunker", {"sun_color": [0.75, 1.0, 0.7, 1], "ambient_sky": [0.45, 0.6, 0.42, 1],
                          "ambient_ground": [0.35, 0.45, 0.3, 1], "fog_density": 0.045, "sky_horizon": [0.25, 0.35, 0.22, 1],
                          "lamp_color": [0.8, 1.0, 0.65, 1]}),
    "night": ("Courtyard", {"sun_color": [0.45, 0.55, 0.9, 1], "sun_intensity": 0.7, "sun_elevation": 40, "sun_azimuth": 120,
                            "sky_top": [0.01, 0.02, 0.06, 1], "sky_horizon": [0.08, 0.1, 0.2, 1],
                            "ambient_sky": [0.2, 0.25, 0.45, 1], "ambient_ground": [0.1, 0.1, 0.14, 1],
                            "ambient_intensity": 0.45, "fog_start": 10, "fog_density": 0.03, "cloud_cover": 0.2,
                            "exposure": 1.0}),
    "dusk": ("Courtyard", {"sky_top": [0.1, 0.16, 0.4, 1], "cloud_cover": 0.18, "sun_elevation": 9, "sun_azimuth": -35, "sun_intensity": 3.2, "exposure": 0.95,
                           "fog_density": 0.016, "ambient_intensity": 0.5}),
    "bunker": ("Bunker", {}),
}

# Where the cameras stand in each environment (x, y, z, yaw, pitch): views across the
# open ground, along walls and past cover; the level pictures walk through them.
VIEWS = {
    "Courtyard": [(0, 1.7, -24, 0, 4), (-12, 1.7, -22, 25, 3), (12, 1.7, -22, -25, 3), (-24, 2.2, -4, 80, 6),
                  (24, 2.2, -4, -80, 6), (-4, 3.0, -16, 20, 10), (-16, 1.2, 4, 120, 2), (16, 1.2, 4, -120, 2),
                  (-6, 1.5, 16, 160, 4), (8, 1.5, 18, 200, 4), (-20, 4, -20, 45, 12), (20, 4, 20, 225, 12)],
    "Warehouse": [(0, 1.7, -24, 0, 4), (-20, 1.7, -22, 30, 3), (20, 1.7, -22, -30, 3), (-24, 2.5, -12, 70, 6),
                  (24, 2.5, -12, -70, 6), (0, 4, -14, 0, 14), (-14, 1.4, 10, 135, 2), (12, 1.6, 20, 200, 3),
                  (-6, 1.6, 20, 170, 4), (6, 1.6, -4, 20, 3), (-26, 6, -26, 45, 16), (-26, 6, 26, 135, 16)],
    "Bunker": [(0, 1.6, -24, 0, 2), (-16, 1.6, -22, 25, 2), (16, 1.6, -22, -25, 2), (-24, 1.8, 0, 90, 3),
               (24, 1.8, 0, -90, 3), (0, 1.6, 12, 0, 2), (-20, 1.4, 10, 120, 2), (20, 1.4, 12, 230, 2),
               (0, 1.7, -6, 0, 3), (-10, 1.6, -14, 45, 3), (12, 1.6, -20, -30, 2), (0, 3.2, 26, 180, 10)],
}

# Colours the map's ground and walls take (object name: colour) over the environment's.
PAINT = {
    "frozen": {"Floor": [0.8, 0.85, 0.92, 1], "WallNorth": [0.62, 0.66, 0.72, 1], "WallSouth": [0.62, 0.66, 0.72, 1],
               "WallEast": [0.62, 0.66, 0.72, 1], "WallWest": [0.62, 0.66, 0.72, 1], "LowWall1": [0.8, 0.84, 0.9, 1],
               "LowWall2": [0.8, 0.84, 0.9, 1], "LowWall3": [0.8, 0.84, 0.9, 1], "LowWall4": [0.8, 0.84, 0.9, 1],
               "FountainWater": [0.7, 0.82, 0.92, 1]},
    "jungle": {"Floor": [0.3, 0.33, 0.22, 1], "WallNorth": [0.3, 0.38, 0.28, 1], "WallSouth": [0.3, 0.38, 0.28, 1],
               "WallEast": [0.3, 0.38, 0.28, 1], "WallWest": [0.3, 0.38, 0.28, 1]},
    "night": {"Floor": [0.5, 0.48, 0.44, 1]},
}

# Which view each map's own picture takes.
MAP_VIEW = {"desert": 1, "urban": 0, "frozen": 4, "jungle": 1, "night": 3}

MAPS = ["desert", "urban", "frozen", "jungle", "night"]

# The figures standing in the level pictures, as (template, x offset across, z ahead, turn):
# a level's enemies seen from where the player comes in.
SQUADS = [[("Grunt", 0.3, 6.5, 180)], [("Scout", -1.2, 5.5, 200), ("Grunt", 1.8, 8, 170)],
          [("Heavy", 0.5, 7, 185)], [("Grunt", -1.5, 6, 160), ("Heavy", 1.9, 8.5, 190)]]


def look_template(content, env, overrides):
    t = json.load(open(os.path.join(content, "templates", "Dressing", env + ".json")))
    for c in t["object"].get("components", []):
        if c["type"] == "EnvironmentLook":
            c.setdefault("fields", {}).update(overrides)
    return t


def figure_template(content, kind, state, firing):
    """An enemy that stands where it is put, in the Animator state given, its flash lit
    while `firing`: no AI, no steering, no health bar over its head."""
    t = json.load(open(os.path.join(content, "templates", "Enemies", kind + ".json")))
    o = t["object"]
    keep = []
    for c in o["components"]:
        if c["type"] in ("EnemyAI", "NavAgent", "AudioSource"):
            continue
        if c["type"] == "Animator":
            c["fields"] = {"state": state}
        if c["type"] == "CharacterDamage":
            c["fields"].pop("HealthBar", None)
        keep.append(c)
    o["components"] = keep
    o["children"] = [ch for ch in o.get("children", []) if ch["name"] != "Billboard"]
    for ch in o["children"]:
        for g in ch.get("children", []):
            if g["name"] == "MuzzleFlash":
                for c in g.get("components", []):
                    if c["type"] == "MeshRenderer":
                        c.setdefault("fields", {})["visible"] = bool(firing)
    return t


def paint(o, colours):
    for c in o.get("components", []):
        if c["type"] == "MeshRenderer" and o.get("name") in colours:
            c.setdefault("fields", {})["color"] = colours[o["name"]]
    for ch in o.get("children", []):
        paint(ch, colours)


def environment(gameplay, env, look_name):
    for e in gameplay["objects"]:
        if e.get("name") == "Environments":
            for c in e["children"]:
                if c["name"] == env:
                    c = copy.deepcopy(c)
                    c["active"] = True
                    c["children"] = [ch for ch in c["children"] if ch["name"] not in ("PlayerSpawns", "EnemySpawns")]
                    for ch in c["children"]:
                        if ch.get("template", "").startswith("Dressing/"):
                            ch["template"] = "Shot/" + look_name
                    paint(c, PAINT.get(look_name, {}))
                    return c
    raise SystemExit("no environment " + env)


def camera(x, y, z, yaw, pitch, fov=60):
    return {"name": "Main Camera", "tag": "MainCamera", "transform": {"position": [x, y, z], "rotation": [pitch, yaw, 0]},
            "components": [{"type": "Camera", "fields": {"field_of_view": fov, "far_clip": 400}}]}


def figure(kind, state, firing, x, z, yaw, name):
    return {"template": "Shot/%s-%s%s" % (kind, state, "-fire" if firing else ""), "name": name,
            "transform": {"position": [x, 0, z], "rotation": [0, yaw, 0]}}


def ahead(view, across, along):
    """The point `along` metres ahead of a camera view and `across` to its right, on the ground."""
    x, _, z, yaw, _ = view
    a = math.radians(yaw)
    return x + math.sin(a) * along + math.cos(a) * across, z + math.cos(a) * along - math.sin(a) * across


def seen_from(solid, eye, x, z):
    return not blocked(solid, [x, 0.9, z], 0.2) and not any(
        blocked(solid, [eye[0] + (x - eye[0]) * k / 20, eye[1] + (1.3 - eye[1]) * k / 20, eye[2] + (z - eye[2]) * k / 20], 0)
        for k in range(1, 20))


def squad(solid, view, members, state_of, firing_of):
    """The members placed ahead of the view, each moved aside to the nearest spot that is
    free and in sight when cover stands where the squad's shape puts it."""
    out = []
    for j, (kind, across, along, turn) in enumerate(members):
        for da, dl in [(0, 0), (1, 0), (-1, 0), (0, 1.5), (2, 0), (-2, 0), (1, 2), (-1, 2), (3, 0), (-3, 0), (0, -1.5)]:
            fx, fz = ahead(view, across + da, along + dl)
            if seen_from(solid, view, fx, fz):
                break
        out.append((kind, state_of(j), firing_of(j), fx, fz, view[3] + turn))
    return out


def shots(solids):
    """(size class, scene name, picture, look, env, camera, figures)"""
    out = []
    # The key art: a squad advancing through the courtyard at sunset, the nearest two
    # firing at the camera; framed for the main menu's backdrop (title over the sky,
    # buttons in the middle, so the figures stand left and right, inside the middle three
    # quarters that a 4:3 screen keeps of the 16:9 picture).
    out.append(("key", "Shot-key", "scenes/key", "dusk", "Courtyard", camera(0, 0.75, -21, 4, -7, 55), [
        ("Heavy", "shoot", True, -1.45, -17.6, 162),
        ("Grunt", "shoot", True, 2.25, -16.6, 200),
        ("Scout", "walk", False, 0.5, -10.5, 178),
        ("Grunt", "shoot", True, -3.2, -7.0, 160),
        ("Heavy", "shoot", False, 4.6, -5.5, 205),
    ]))
    for i, m in enumerate(MAPS):
        env = LOOKS[m][0]
        v = VIEWS[env][MAP_VIEW[m]]
        figs = squad(solids[env], v, SQUADS[i % len(SQUADS)], lambda j: "shoot", lambda j: j == 0)
        out.append(("map", "Shot-map%d" % i, "scenes/map-%s" % m, m, env, camera(*v), figs))
        for lv in range(12):
            v = VIEWS[env][(lv + i * 3) % len(VIEWS[env])]
            members = [(k, a, d * (0.8 + 0.05 * (lv % 4)), t) for k, a, d, t in SQUADS[(lv + i) % len(SQUADS)]]
            figs = squad(solids[env], v, members, lambda j: "shoot" if (lv + j) % 3 else "idle", lambda j: (lv + j) % 5 == 0)
            out.append(("level", "Shot-map%d-level%d" % (i, lv + 1), "levels/%s-%02d" % (m, lv + 1), m, env, camera(*v), figs))
    # The story missions' briefing pictures: each mission in one of the maps' lights.
    for k in range(20):
        m = MAPS[k % len(MAPS)]
        env = LOOKS[m][0]
        v = VIEWS[env][(k * 7 + 5) % len(VIEWS[env])]
        figs = squad(solids[env], v, SQUADS[(k + 1) % len(SQUADS)], lambda j: "shoot", lambda j: j == 0)
        out.append(("mission", "Shot-mission%d" % (k + 1), "missions/m%d" % (k + 1), m, env, camera(*v), figs))
    return out


def boxes(content, gameplay, env):
    """The environment's solid boxes (centre, half size), rotation ignored: walls, cover and dressing."""
    out = []
    def add(o):
        t = o.get("transform", {})
        if "scale" in t and o.get("name") not in ("Floor", "Ceiling") and not o["name"].startswith("Roof"):
            out.append((t.get("position", [0, 0, 0]), [v / 2 for v in t["scale"]], o["name"]))
    e = environment(gameplay, env, "")
    for group in e["children"]:
        for o in group.get("children", []):
            add(o)
    for o in json.load(open(os.path.join(content, "templates", "Dressing", env + ".json")))["object"].get("children", []):
        add(o)
    return out


def blocked(solid, p, margin):
    for c, h, name in solid:
        if all(abs(p[i] - c[i]) < h[i] + margin for i in range(3)):
            return name
    return None


def check(solid, scene, cam, figs):
    """A camera inside a crate or a figure hidden behind a wall is a picture not worth
    shipping: refused here, before the game takes it."""
    eye = cam["transform"]["position"]
    if blocked(solid, eye, 0.3):
        return "%s: the camera stands in %s" % (scene, blocked(solid, eye, 0.3))
    for kind, _, _, x, z, _ in figs:
        if blocked(solid, [x, 0.9, z], 0.2):
            return "%s: %s stands in %s" % (scene, kind, blocked(solid, [x, 0.9, z], 0.2))
    for kind, _, _, x, z, _ in figs[:1]:
        for k in range(1, 20):
            f = k / 20
            p = [eye[0] + (x - eye[0]) * f, eye[1] + (1.3 - eye[1]) * f, eye[2] + (z - eye[2]) * f]
            if blocked(solid, p, 0):
                return "%s: %s is hidden behind %s" % (scene, kind, blocked(solid, p, 0))
    return None


def main():
    content = sys.argv[1]
    gameplay = json.load(open(os.path.join(content, "scenes", "GamePlay.json")))
    solids = {env: boxes(content, gameplay, env) for env in VIEWS}
    tdir = os.path.join(content, "templates", "Shot")
    os.makedirs(tdir, exist_ok=True)
    for name, (env, overrides) in LOOKS.items():
        json.dump(look_template(content, env, overrides), open(os.path.join(tdir, name + ".json"), "w"))
    faults = [f for _, scene, _, _, env, cam, figs in shots(solids) if (f := check(solids[env], scene, cam, figs))]
    if faults:
        raise SystemExit("\n".join(faults))
    made = set()
    for size, scene, picture, look, env, cam, figs in shots(solids):
        objects = [cam, {"name": "Environments", "children": [environment(gameplay, env, look)]}]
        for k, (kind, state, firing, x, z, yaw) in enumerate(figs):
            key = (kind, state, firing)
            if key not in made:
                made.add(key)
                path = os.path.join(tdir, "%s-%s%s.json" % (kind, state, "-fire" if firing else ""))
                json.dump(figure_template(content, kind, state, firing), open(path, "w"))
            objects.append(figure(kind, state, firing, x, z, yaw, "%s%d" % (kind, k)))
        json.dump({"objects": objects}, open(os.path.join(content, "scenes", scene + ".json"), "w"))
        print(size, scene, picture)


if __name__ == "__main__":
    main()
