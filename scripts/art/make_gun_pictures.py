#!/usr/bin/env python3
"""Draws a side view of every gun model (content/models/gun_*.glb) into
content/sprites/guns/KIND.png for the shop tabs and the briefing's weapon slots:
the same models the game draws, rasterised here with a depth buffer, a key and a fill
light and a thin bright outline, on a transparent ground (standard library only)."""
import json
import math
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(__file__))
from make_ui import write_png  # noqa: E402

ROOT = os.path.join(os.path.dirname(__file__), "..", "..")
W, H, SS = 256, 112, 3  # picture size and supersampling per axis


def read_glb(path):
    data = open(path, "rb").read()
    jlen = struct.unpack_from("<I", data, 12)[0]
    doc = json.loads(data[20:20 + jlen])
    binary = data[20 + jlen + 8:]

    def accessor(i):
        a = doc["accessors"][i]
        view = doc["bufferViews"][a["bufferView"]]
        off = view.get("byteOffset", 0) + a.get("byteOffset", 0)
        comp = {5126: "f", 5123: "H", 5125: "I", 5121: "B"}[a["componentType"]]
        n = {"SCALAR": 1, "VEC3": 3, "VEC4": 4}[a["type"]]
        vals = struct.unpack_from("<%d%s" % (a["count"] * n, comp), binary, off)
        return [vals[k:k + n] for k in range(0, len(vals), n)] if n > 1 else list(vals)

    tris = []  # (p0, p1, p2, n0, n1, n2, rgb)
    for mesh in doc["meshes"]:
        for prim in mesh["primitives"]:
            P = accessor(prim["attributes"]["POSITION"])
            N = accessor(prim["attributes"]["NORMAL"])
            I = accessor(prim["indices"])
            rgb = doc["materials"][prim["material"]]["pbrMetallicRoughness"]["baseColorFactor"][:3]
            for k in range(0, len(I), 3):
                a, b, c = I[k], I[k + 1], I[k + 2]
                tris.append((P[a], P[b], P[c], N[a], N[b], N[c], rgb))
    return tris


def norm(v):
    l = math.sqrt(sum(c * c for c in v)) or 1
    return tuple(c / l for c in v)


def render(tris):
    # The gun's right side, muzzle to the right: picture x = model z, picture y = -model y,
    # turned a little so the top and the near side both show.
    yaw, pitch = math.radians(-18), math.radians(12)
    cy, sy, cp, sp = math.cos(yaw), math.sin(yaw), math.cos(pitch), math.sin(pitch)

    def view(p):
        x, y, z = p
        # turn about y (towards the viewer), then tip about the view's x axis
        vx, vz = z * cy - x * sy, z * sy + x * cy
        vy = y * cp - vz * sp
        vd = y * sp + vz * cp
        return vx, vy, vd

    vt = [tuple(view(p) for p in t[:3]) + tuple(view(n) for n in t[3:6]) + (t[6],) for t in tris]
    xs = [p[0] for t in vt for p in t[:3]]
    ys = [p[1] for t in vt for p in t[:3]]
    pad = 0.06
    w, h = W * SS, H * SS
    scale = min(w * (1 - 2 * pad) / (max(xs) - min(xs)), h * (1 - 2 * pad) / (max(ys) - min(ys)))
    ox = w / 2 - (max(xs) + min(xs)) / 2 * scale
    oy = h / 2 + (max(ys) + min(ys)) / 2 * scale
    depth = [-1e9] * (w * h)
    colour = [None] * (w * h)
    key, fill = norm((0.3, 0.8, 0.6)), norm((-0.5, -0.2, 0.8))
    for t in vt:
        (ax, ay, ad), (bx, by, bd), (cx, cy_, cd) = t[0], t[1], t[2]
        sx = [ax * scale + ox, bx * scale + ox, cx * scale + ox]
        sy_ = [oy - ay * scale, oy - by * scale, oy - cy_ * scale]
        area = (sx[1] - sx[0]) * (sy_[2] - sy_[0]) - (sx[2] - sx[0]) * (sy_[1] - sy_[0])
        if abs(area) < 1e-9:
            continue
        x0, x1 = max(0, int(min(sx))), min(w - 1, int(max(sx)) + 1)
        y0, y1 = max(0, int(min(sy_))), min(h - 1, int(max(sy_)) + 1)
        nrm = norm(tuple((t[3][i] + t[4][i] + t[5][i]) for i in range(3)))
        lit = 0.35 + 0.85 * max(0.0, sum(a * b for a, b in zip(nrm, key))) + 0.3 * max(0.0, sum(a * b for a, b in zip(nrm, fill)))
        base = t[6]
        rgb = tuple(min(1.0, (0.12 + 1.9 * c) * lit) for c in base)
        for py in range(y0, y1 + 1):
            for px in range(x0, x1 + 1):
                qx, qy = px + 0.5, py + 0.5
                w0 = ((sx[1] - qx) * (sy_[2] - qy) - (sx[2] - qx) * (sy_[1] - qy)) / area
                w1 = ((sx[2] - qx) * (sy_[0] - qy) - (sx[0] - qx) * (sy_[2] - qy)) / area
                w2 = 1 - w0 - w1
                if w0 < 0 or w1 < 0 or w2 < 0:
                    continue
                d = w0 * ad + w1 * bd + w2 * cd
                i = py * w + px
                if d > depth[i]:
                    depth[i] = d
                    colour[i] = rgb
    # A light outline a few samples wide round the silhouette reads on any panel.
    edge = [False] * (w * h)
    r = SS
    for py in range(h):
        for px in range(w):
            if colour[py * w + px] is not None:
                continue
            for dy in range(-r, r + 1):
                yy = py + dy
                if 0 <= yy < h and any(colour[yy * w + xx] is not None
                                       for xx in range(max(0, px - r), min(w, px + r + 1))):
                    edge[py * w + px] = True
                    break
    rows = []
    for y in range(H):
        row = []
        for x in range(W):
            acc, a = [0.0, 0.0, 0.0], 0.0
            for j in range(SS):
                for k in range(SS):
                    i = (y * SS + j) * w + x * SS + k
                    c = colour[i] if colour[i] is not None else ((0.85, 0.78, 0.6) if edge[i] else None)
                    if c is None:
                        continue
                    wgt = 1.0 if colour[i] is not None else 0.55
                    acc = [acc[m] + c[m] * wgt for m in range(3)]
                    a += wgt
            if a == 0:
                row.append((0, 0, 0, 0))
            else:
                row.append(tuple(int(min(255, acc[m] / a * 255) + 0.5) for m in range(3)) + (int(a / (SS * SS) * 255 + 0.5),))
        rows.append(row)
    return rows


if __name__ == "__main__":
    models = os.path.join(ROOT, "content", "models")
    for name in sorted(os.listdir(models)):
        if not (name.startswith("gun_") and name.endswith(".glb")):
            continue
        kind = name[4:-4]
        rows = render(read_glb(os.path.join(models, name)))
        out = os.path.join(ROOT, "content", "sprites", "guns", kind + ".png")
        write_png(out, W, H, rows)
        print(out, os.path.getsize(out), "bytes")
