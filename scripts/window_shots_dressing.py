#!/usr/bin/env python3
"""Writes content/templates/Dressing/*.json: the props of each level environment (walls
with openings, crates, barrels, sandbags, fences, vegetation) and its look (sky, sun,
fog). Every solid prop has a box collider the size of what is drawn; spawn points and
pickups keep a clear ring. Run from the repository root after changing a layout."""
import json
import math
import os

CLEAR = 2.6  # metres kept free around spawn points and pickups

def box(name, pos, size, color, collider=True, rot=None):
    o = {"name": name, "transform": {"position": [round(v, 3) for v in pos], "scale": [round(v, 3) for v in size]},
         "components": [{"type": "MeshRenderer", "fields": {"shape": "box", "color": color}}]}
    if rot:
        o["transform"]["rotation"] = rot
    if collider:
        o["components"].append({"type": "BoxCollider"})
    return o

def sphere(name, pos, size, color, collider=True):
    o = box(name, pos, size, color, collider)
    o["components"][0]["fields"]["shape"] = "sphere"
    return o

WOOD = [0.62, 0.46, 0.3, 1]
CRATE = [0.7, 0.55, 0.34, 1]
METAL = [0.42, 0.45, 0.48, 1]
RED_BARREL = [0.55, 0.16, 0.12, 1]
BLUE_BARREL = [0.2, 0.32, 0.5, 1]
SANDBAG = [0.62, 0.56, 0.42, 1]
PLASTER = [0.82, 0.76, 0.64, 1]
GREEN = [0.3, 0.45, 0.2, 1]

def barrels(prefix, x, z, n, color):
    out = []
    for i in range(n):
        a = i * 2.4
        out.append(box(f"{prefix}Barrel{i+1}", (x + 0.62 * math.cos(a) * (i > 0), 0.45, z + 0.62 * math.sin(a) * (i > 0)),
                       (0.6, 0.9, 0.6), color))
    return out

def crate_stack(prefix, x, z, levels=2):
    out = [box(f"{prefix}Pallet", (x, 0.07, z), (1.3, 0.14, 1.1), WOOD)]
    out.append(box(f"{prefix}Crate1", (x, 0.64, z), (1.0, 1.0, 1.0), CRATE))
    if levels > 1:
        out.append(box(f"{prefix}Crate2", (x + 0.05, 1.44, z - 0.05), (0.6, 0.6, 0.6), CRATE, rot=[0, 12, 0]))
    return out

def sandbag_wall(prefix, x, z, length, along_x=True, rows=2):
    out = []
    for r in range(rows):
        size = (length, 0.32, 0.55) if along_x else (0.55, 0.32, length)
        out.append(box(f"{prefix}Sandbags{r+1}", (x, 0.16 + 0.32 * r, z), size, SANDBAG))
    return out

def fence(prefix, x0, x1, z, posts=5):
    out = [box(f"{prefix}FenceRail", ((x0 + x1) / 2, 0.75, z), (abs(x1 - x0), 0.12, 0.06), WOOD),
           box(f"{prefix}FenceBoard", ((x0 + x1) / 2, 0.4, z), (abs(x1 - x0), 0.5, 0.04), WOOD)]
    for i in range(posts):
        px = x0 + (x1 - x0) * i / (posts - 1)
        out.append(box(f"{prefix}FencePost{i+1}", (px, 0.55, z), (0.12, 1.1, 0.12), WOOD))
    return out

def house(prefix, x0, z0, w, d, h, color, door_side="east"):
    """A small building: four walls, a doorway in one side, a window in another, a roof."""
    t = 0.3
    out = []
    x1, z1 = x0 + w, z0 + d
    cx, cz = (x0 + x1) / 2, (z0 + z1) / 2
    door = 1.4
    # The side with the door: two pieces and a lintel.
    if door_side == "east":
        seg = (d - door) / 2
        out.append(box(f"{prefix}WallDoorA", (x1, h / 2, z0 + seg / 2), (t, h, seg), color))
        out.append(box(f"{prefix}WallDoorB", (x1, h / 2, z1 - seg / 2), (t, h, seg), color))
        out.append(box(f"{prefix}WallLintel", (x1, h - 0.4, cz), (t, 0.8, door), color))
        solid = [("WallWest", (x0, h / 2, cz), (t, h, d))]
    else:
        seg = (w - door) / 2
        out.append(box(f"{prefix}WallDoorA", (x0 + seg / 2, h / 2, z1), (seg, h, t), color))
        out.append(box(f"{prefix}WallDoorB", (x1 - seg / 2, h / 2, z1), (seg, h, t), color))
        out.append(box(f"{prefix}WallLintel", (cx, h - 0.4, z1), (door, 0.8, t), color))
        solid = [("WallWest", (x0, h / 2, cz), (t, h, d)), ("WallEast", (x1, h / 2, cz), (t, h, d))]
    for n, p, s in solid:
        out.append(box(prefix + n, p, s, color))
    # The side with the window: a sill, a head and two jambs around the opening.
    win = 1.2
    seg = (w - win) / 2
    out.append(box(f"{prefix}WallSill", (cx, 0.5, z0), (win, 1.0, t), color))
    out.append(box(f"{prefix}WallHead", (cx, h - 0.5, z0), (win, 1.0, t), color))
    out.append(box(f"{prefix}WallJambA", (x0 + seg / 2, h / 2, z0), (seg, h, t), color))
    out.append(box(f"{prefix}WallJambB", (x1 - seg / 2, h / 2, z0), (seg, h, t), color))
    if door_side == "east":
        out.append(box(f"{prefix}WallNorthSide", (cx, h / 2, z1), (w, h, t), color))
    out.append(box(f"{prefix}Roof", (cx, h + 0.1, cz), (w + 0.6, 0.2, d + 0.6), [0.35, 0.3, 0.28, 1]))
    return out

def tree(prefix, x, z, s=1.0):
    return [box(f"{prefix}Trunk", (x, 1.2 * s, z), (0.35 * s, 2.4 * s, 0.35 * s), [0.4, 0.3, 0.2, 1]),
            sphere(f"{prefix}Crown", (x, 3.0 * s, z), (2.2 * s, 1.9 * s, 2.2 * s), GREEN, collider=False)]

def bush(name, x, z, s=1.0):
    return sphere(name, (x, 0.45 * s, z), (1.4 * s, 0.9 * s, 1.2 * s), [0.28, 0.42, 0.18, 1])

def look(**f):
    return {"type": "EnvironmentLook", "fields": f}

def warehouse():
    props = []
    props += barrels("CornerA", -26.5, -26.5, 3, RED_BARREL)
    props += barrels("CornerB", 26.5, -3, 2, BLUE_BARREL)
    props += barrels("Dock", -7, 21, 3, BLUE_BARREL)
    props += crate_stack("StackA", -26, 0)
    props += crate_stack("StackB", 4, -12, 1)
    props += crate_stack("StackC", 26, 26)
    props.append(box("Container", (-25, 1.3, 22.5), (2.4, 2.6, 6), [0.25, 0.42, 0.55, 1]))
    props += house("Office", 20.5, 18.5, 7, 6, 3, [0.72, 0.72, 0.68, 1], door_side="south")
    for i, z in enumerate((-15, 0, 15)):
        props.append(box(f"RoofBeam{i+1}", (0, 7.7, z), (60, 0.45, 0.35), [0.35, 0.36, 0.38, 1]))
    props += sandbag_wall("Gate", -4, 3, 3)
    return {"name": "WarehouseDressing", "components": [look(
        sky_top=[0.3, 0.5, 0.86, 1], sky_horizon=[0.78, 0.84, 0.9, 1], sun_color=[1.0, 0.95, 0.86, 1],
        sun_intensity=2.3, sun_elevation=58, sun_azimuth=28, ambient_sky=[0.55, 0.62, 0.78, 1],
        ambient_ground=[0.35, 0.32, 0.28, 1], ambient_intensity=0.5, fog_start=35, fog_density=0.006,
        cloud_cover=0.35, ground="concrete")], "children": props}

def courtyard():
    props = []
    props += house("HouseSW", -29.5, -29.5, 6, 5, 3.2, PLASTER, door_side="east")
    props += house("HouseSE", 23.5, -29.5, 6, 5, 3.2, [0.78, 0.66, 0.52, 1], door_side="south")
    props += sandbag_wall("Centre", -4, -12, 3.2)
    props += sandbag_wall("East", 16, 4, 3, along_x=False)
    props += fence("North", -20, -12, 14)
    props += fence("South", 12, 20, -10)
    props += barrels("Market", 19, 25.5, 2, WOOD)
    props.append(box("StallTable", (-16, 0.45, 24), (2.4, 0.9, 1.0), WOOD))
    props.append(box("StallTarp", (-16, 2.3, 24), (2.8, 0.06, 1.6), [0.7, 0.25, 0.2, 1]))
    for i, x in enumerate((-17.3, -14.7)):
        props.append(box(f"StallPost{i+1}", (x, 1.15, 24.7), (0.1, 2.3, 0.1), WOOD))
    props += [bush("Bush1", -27.5, 16), bush("Bush2", 27.5, 18, 1.2), bush("Bush3", -12, 27.5),
              bush("Bush4", 12, 27.5, 0.9), bush("Bush5", -27.5, -5), bush("Bush6", 27.5, -18, 1.1)]
    props += tree("OliveA", -8, 20, 0.9)
    return {"name": "CourtyardDressing", "components": [look(
        sky_top=[0.16, 0.2, 0.42, 1], sky_horizon=[0.96, 0.6, 0.4, 1], sun_color=[1.0, 0.6, 0.34, 1],
        sun_intensity=2.8, sun_elevation=14, sun_azimuth=-62, ambient_sky=[0.42, 0.4, 0.6, 1],
        ambient_ground=[0.4, 0.28, 0.2, 1], ambient_intensity=0.6, fog_start=25, fog_density=0.012,
        cloud_cover=0.55, exposure=1.1, ground="sand")], "children": props}

def bunker():
    props = []
    for i, (x, z) in enumerate(((-8, -15), (8, -15), (-8, 15), (8, 15))):
        props.append(box(f"Column{i+1}", (x, 2, z), (0.8, 4, 0.8), [0.55, 0.55, 0.53, 1]))
    for i, z in enumerate((-24, -19, -14)):
        props.append(box(f"LockerWest{i+1}", (-29.1, 0.95, z), (0.6, 1.9, 0.9), [0.3, 0.38, 0.32, 1]))
    props.append(box("PipeNorth", (0, 3.6, 29.2), (58, 0.3, 0.3), METAL))
    props.append(box("PipeEast", (29.2, 3.2, 0), (0.3, 0.3, 58), METAL))
    props += crate_stack("Ammo", 24, -26)
    props += barrels("Fuel", 26.5, 26.5, 3, [0.5, 0.45, 0.2, 1])
    props += sandbag_wall("Bay", -12, -13, 3.4)
    props += sandbag_wall("Post", 12, -13, 3.4)
    for i, (x, z) in enumerate(((0, -20), (-20, 0), (20, 0), (0, 6), (-15, 25), (15, 25))):
        props.append(box(f"LampFixture{i+1}", (x, 3.96, z), (0.5, 0.08, 0.5), [1.0, 0.9, 0.7, 1], collider=False))
    return {"name": "BunkerDressing", "components": [look(
        sky_top=[0.2, 0.22, 0.24, 1], sky_horizon=[0.3, 0.31, 0.3, 1], sun_color=[0.8, 0.85, 0.9, 1],
        sun_intensity=0.6, sun_elevation=70, sun_azimuth=10, ambient_sky=[0.5, 0.52, 0.55, 1],
        ambient_ground=[0.42, 0.4, 0.36, 1], ambient_intensity=0.55, fog_start=12, fog_density=0.03,
        cloud_cover=0.9, ground="concrete", lamp_prefix="Lamp", lamp_color=[1.0, 0.82, 0.6, 1],
        lamp_range=13)], "children": props}

# Spawn points and pickups of GamePlay.json, per environment (x, z).
KEEP_CLEAR = {
    "Warehouse": [(0, -24), (-20, -22), (20, -22), (0, 20), (-14, 22), (14, 22), (-24, 10), (24, 10), (0, 14)],
    "Courtyard": [(0, -25), (-12, -24), (12, -24), (0, 24), (-18, 18), (18, 18), (-25, 6), (25, 6), (6, 8)],
    "Bunker": [(0, -24), (-16, -22), (16, -22), (0, 24), (-20, 20), (20, 20), (-24, 8), (24, 8), (0, 10)],
}
PICKUPS = [(-6, -18), (24, -12), (6, -18), (-24, -12), (-14, -18), (14, -18)]

def check_clear(env, obj):
    for c in obj["children"]:
        p, s = c["transform"]["position"], c["transform"]["scale"]
        if not any(k["type"] == "BoxCollider" for k in c["components"]):
            continue
        for (x, z) in KEEP_CLEAR[env] + PICKUPS:
            dx = max(abs(p[0] - x) - s[0] / 2, 0)
            dz = max(abs(p[2] - z) - s[2] / 2, 0)
            if math.hypot(dx, dz) < CLEAR and p[1] - s[1] / 2 < 2.0:
                raise SystemExit(f"{env}: {c['name']} is within {CLEAR} m of the spawn or pickup at {(x, z)}")

def main():
    out = os.path.join("content", "templates", "Dressing")
    os.makedirs(out, exist_ok=True)
    for env, build in (("Warehouse", warehouse), ("Courtyard", courtyard), ("Bunker", bunker)):
        obj = build()
        check_clear(env, obj)
        with open(os.path.join(out, env + ".json"), "w") as f:
            json.dump({"object": obj}, f, indent=1)
            f.write("\n")

if __name__ == "__main__":
    main()
