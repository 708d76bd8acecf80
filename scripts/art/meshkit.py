"""Small mesh and glTF-writing kit for the art scripts: vector and quaternion helpers,
shapes (rounded boxes, ellipsoids, tapered tubes) with per-vertex skin weights, and a
writer of binary glTF 2.0 (.glb) files. Standard library only, so any python3 runs it.

Everything is authored in glTF's own frame: right-handed, +Y up, metres, the asset's
front facing +Z (so a figure's left side is +X). The game converts on load.
"""
import json
import os
import math
import struct

# ---------------------------------------------------------------- vectors, quaternions

def add(a, b): return (a[0] + b[0], a[1] + b[1], a[2] + b[2])
def sub(a, b): return (a[0] - b[0], a[1] - b[1], a[2] - b[2])
def mul(a, s): return (a[0] * s, a[1] * s, a[2] * s)
def dot(a, b): return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]
def cross(a, b): return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])
def length(a): return math.sqrt(dot(a, a))
def norm(a):
    l = length(a)
    return (a[0] / l, a[1] / l, a[2] / l) if l > 1e-12 else (0.0, 0.0, 0.0)
def lerp(a, b, t): return tuple(x + (y - x) * t for x, y in zip(a, b))

QI = (0.0, 0.0, 0.0, 1.0)  # x, y, z, w

def qaxis(axis, deg):
    a = norm(axis)
    h = math.radians(deg) * 0.5
    s = math.sin(h)
    return (a[0] * s, a[1] * s, a[2] * s, math.cos(h))

def qx(deg): return qaxis((1, 0, 0), deg)
def qy(deg): return qaxis((0, 1, 0), deg)
def qz(deg): return qaxis((0, 0, 1), deg)

def qmul(a, b):
    ax, ay, az, aw = a
    bx, by, bz, bw = b
    return (aw * bx + ax * bw + ay * bz - az * by,
            aw * by - ax * bz + ay * bw + az * bx,
            aw * bz + ax * by - ay * bx + az * bw,
            aw * bw - ax * bx - ay * by - az * bz)

def qinv(q): return (-q[0], -q[1], -q[2], q[3])

def qrot(q, v):
    p = qmul(qmul(q, (v[0], v[1], v[2], 0.0)), qinv(q))
    return (p[0], p[1], p[2])

def qnorm(q):
    l = math.sqrt(sum(c * c for c in q))
    return tuple(c / l for c in q)

def qbetween(a, b):
    """The shortest rotation taking direction a to direction b."""
    a, b = norm(a), norm(b)
    d = dot(a, b)
    if d < -0.99999:
        axis = cross((1, 0, 0), a)
        if length(axis) < 1e-6: axis = cross((0, 1, 0), a)
        return qaxis(axis, 180)
    c = cross(a, b)
    return qnorm((c[0], c[1], c[2], 1 + d))

def qframe(fwd, up):
    """The rotation taking +Z to fwd and +Y (as near as it goes) to up."""
    z = norm(fwd)
    x = norm(cross(up, z))
    y = cross(z, x)
    # Rotation matrix columns x, y, z -> quaternion.
    m00, m01, m02 = x[0], y[0], z[0]
    m10, m11, m12 = x[1], y[1], z[1]
    m20, m21, m22 = x[2], y[2], z[2]
    tr = m00 + m11 + m22
    if tr > 0:
        s = math.sqrt(tr + 1) * 2
        q = ((m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25 * s)
    elif m00 > m11 and m00 > m22:
        s = math.sqrt(1 + m00 - m11 - m22) * 2
        q = (0.25 * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s)
    elif m11 > m22:
        s = math.sqrt(1 + m11 - m00 - m22) * 2
        q = ((m01 + m10) / s, 0.25 * s, (m12 + m21) / s, (m02 - m20) / s)
    else:
        s = math.sqrt(1 + m22 - m00 - m11) * 2
        q = ((m02 + m20) / s, (m12 + m21) / s, 0.25 * s, (m10 - m01) / s)
    return qnorm(q)

def smoothstep(a, b, x):
    t = min(1.0, max(0.0, (x - a) / (b - a)))
    return t * t * (3 - 2 * t)

# ---------------------------------------------------------------- meshes

class Mesh:
    """Triangles grouped by material; each vertex carries up to two bone weights."""

    def __init__(self):
        self.groups = {}  # material name -> [positions, normals, joints, weights, indices]
        self.materials = {}  # name -> (r, g, b)
        self.detail = 0  # extra segments per rounded-box side, for small models seen close

    def material(self, name, rgb):
        self.materials[name] = rgb
        return name

    def _group(self, mat):
        if mat not in self.groups: self.groups[mat] = ([], [], [], [], [])
        return self.groups[mat]

    def triangles(self):
        return sum(len(g[4]) // 3 for g in self.groups.values())

    def add_grid(self, mat, rows, cols, vertex, skin, wrap=False):
        """A (rows+1) x (cols+1) grid of vertices from vertex(i, j) -> (pos, normal), skinned
        by skin(pos) -> ((j0, w0), (j1, w1)); quads between neighbours."""
        P, N, J, W, I = self._group(mat)
        base = len(P)
        cw = cols if wrap else cols + 1
        for i in range(rows + 1):
            for j in range(cw):
                p, n = vertex(i, j)
                P.append(p); N.append(norm(n))
                (j0, w0), (j1, w1) = skin(p)
                J.append((j0, j1, 0, 0)); W.append((w0, w1, 0.0, 0.0))
        for i in range(rows):
            for j in range(cols):
                j2 = (j + 1) % cw
                a, b = base + i * cw + j, base + i * cw + j2
                c, d = base + (i + 1) * cw + j, base + (i + 1) * cw + j2
                I.extend((a, c, b, b, c, d))

    def rbox(self, mat, centre, half, r, skin, rot=QI, n=2):
        """A box with rounded edges (bevel radius r), n segments per face side."""
        r = min(r, *half)
        n += self.detail
        inner = tuple(h - r for h in half)
        faces = [((1, 0, 0), (0, 0, -1), (0, 1, 0)), ((-1, 0, 0), (0, 0, 1), (0, 1, 0)),
                 ((0, 1, 0), (1, 0, 0), (0, 0, -1)), ((0, -1, 0), (1, 0, 0), (0, 0, 1)),
                 ((0, 0, 1), (1, 0, 0), (0, 1, 0)), ((0, 0, -1), (-1, 0, 0), (0, 1, 0))]
        for f, u, v in faces:
            def vertex(i, j, f=f, u=u, v=v):
                a = -1 + 2 * j / n
                b = -1 + 2 * i / n
                cube = add(add(f, mul(u, a)), mul(v, b))  # on the unit cube's surface
                p = tuple(c * h for c, h in zip(cube, half))
                q = tuple(max(-k, min(k, c)) for c, k in zip(p, inner))
                nrm = norm(sub(p, q)) if length(sub(p, q)) > 1e-9 else f
                pos = add(q, mul(nrm, r))
                return add(centre, qrot(rot, pos)), qrot(rot, nrm)
            self.add_grid(mat, n, n, vertex, skin)

    def ellipsoid(self, mat, centre, radii, skin, rot=QI, seg=12, rings=8, lat=(-90, 90)):
        """An ellipsoid (or the band of it between two latitudes, degrees)."""
        def vertex(i, j):
            la = math.radians(lat[0] + (lat[1] - lat[0]) * i / rings)
            lo = 2 * math.pi * j / seg
            d = (math.cos(la) * math.sin(lo), math.sin(la), math.cos(la) * math.cos(lo))
            p = (d[0] * radii[0], d[1] * radii[1], d[2] * radii[2])
            nrm = (d[0] / radii[0], d[1] / radii[1], d[2] / radii[2])
            return add(centre, qrot(rot, p)), qrot(rot, nrm)
        self.add_grid(mat, rings, seg, vertex, skin, wrap=True)

    def tube(self, mat, a, b, ra, rb, skin, seg=10, rings=3, caps=True, flat=1.0):
        """A tapered tube from a to b (radius ra to rb) with round ends. `flat` < 1
        squashes its cross-section front to back."""
        axis = sub(b, a)
        L = length(axis)
        rot = qbetween((0, 1, 0), axis)
        cap = 3 if caps else 0
        total = rings + 2 * cap
        def vertex(i, j):
            lo = 2 * math.pi * j / seg
            if i < cap:  # bottom cap, from the pole up
                la = -math.pi / 2 + (math.pi / 2) * i / cap
                rr, y = ra * math.cos(la), ra * math.sin(la)
                slope = math.sin(la)
            elif i > rings + cap:
                la = (math.pi / 2) * (i - rings - cap) / cap
                rr, y = rb * math.cos(la), L + rb * math.sin(la)
                slope = math.sin(la)
            else:
                t = (i - cap) / rings
                rr, y = ra + (rb - ra) * t, L * t
                slope = (ra - rb) / L if L > 0 else 0
            c, s = math.sin(lo), math.cos(lo)
            p = (c * rr, y, s * rr * flat)
            if i < cap or i > rings + cap:
                nrm = (c * math.sqrt(max(0, 1 - slope * slope)), slope, s * math.sqrt(max(0, 1 - slope * slope)) / flat)
            else:
                nrm = (c, slope, s / flat)
            return add(a, qrot(rot, p)), qrot(rot, nrm)
        self.add_grid(mat, total, seg, vertex, skin, wrap=True)

    def cylinder(self, mat, a, b, r, skin, seg=12, r2=None):
        """A flat-ended cylinder from a to b (bevelled by a thin ring at each end)."""
        r2 = r if r2 is None else r2
        axis = sub(b, a)
        L = length(axis)
        rot = qbetween((0, 1, 0), axis)
        prof = [(0, 0, -1), (r * 0.9, 0, -1), (r, L * 0.04, None), (r2, L * 0.96, None), (r2 * 0.9, L, 1), (0, L, 1)]
        def vertex(i, j):
            rr, y, ny = prof[i]
            lo = 2 * math.pi * j / seg
            c, s = math.sin(lo), math.cos(lo)
            nrm = (0, ny, 0) if ny is not None else (c, 0, s)
            return add(a, qrot(rot, (c * rr, y, s * rr))), qrot(rot, nrm)
        self.add_grid(mat, len(prof) - 1, seg, vertex, skin, wrap=True)


# Where the generated models go: content/models of this repository.
MODELS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content", "models")


def rigid(j):
    return lambda p: ((j, 1.0), (j, 0.0))

# ---------------------------------------------------------------- glTF writer

class Gltf:
    def __init__(self):
        self.bin = bytearray()
        self.doc = {"asset": {"version": "2.0", "generator": "vantorr scripts/art"},
                    "scene": 0, "scenes": [{"nodes": []}], "nodes": [], "meshes": [], "materials": [],
                    "accessors": [], "bufferViews": [], "buffers": []}

    def _view(self, data, target=None):
        while len(self.bin) % 4: self.bin.append(0)
        view = {"buffer": 0, "byteOffset": len(self.bin), "byteLength": len(data)}
        if target: view["target"] = target
        self.bin.extend(data)
        self.doc["bufferViews"].append(view)
        return len(self.doc["bufferViews"]) - 1

    def accessor(self, values, kind, comp="f", target=None, minmax=False):
        width = {"SCALAR": 1, "VEC2": 2, "VEC3": 3, "VEC4": 4, "MAT4": 16}[kind]
        flat = []
        for v in values:
            if width == 1: flat.append(v)
            else: flat.extend(v)
        code = {"f": (5126, "f"), "B": (5121, "B"), "H": (5123, "H"), "I": (5125, "I")}[comp]
        data = struct.pack("<%d%s" % (len(flat), code[1]), *flat)
        acc = {"bufferView": self._view(data, target), "componentType": code[0], "count": len(values), "type": kind}
        if minmax and width == 1:
            acc["min"], acc["max"] = [min(values)], [max(values)]
        elif minmax:
            acc["min"] = [min(v[k] for v in values) for k in range(width)]
            acc["max"] = [max(v[k] for v in values) for k in range(width)]
        self.doc["accessors"].append(acc)
        return len(self.doc["accessors"]) - 1

    def node(self, name, translation=None, rotation=None, children=None, root=False, **extra):
        n = {"name": name}
        if translation: n["translation"] = [round(c, 6) for c in translation]
        if rotation and rotation != QI: n["rotation"] = [round(c, 7) for c in rotation]
        if children: n["children"] = children
        n.update(extra)
        self.doc["nodes"].append(n)
        idx = len(self.doc["nodes"]) - 1
        if root: self.doc["scenes"][0]["nodes"].append(idx)
        return idx

    def mesh(self, name, mesh, skinned):
        prims = []
        for mat, (P, N, J, W, I) in sorted(mesh.groups.items()):
            rgb = mesh.materials[mat]
            self.doc["materials"].append({"name": mat, "pbrMetallicRoughness": {
                "baseColorFactor": [rgb[0], rgb[1], rgb[2], 1.0], "metallicFactor": 0.0, "roughnessFactor": 0.8}})
            attrs = {"POSITION": self.accessor([tuple(round(c, 5) for c in p) for p in P], "VEC3", target=34962, minmax=True),
                     "NORMAL": self.accessor([tuple(round(c, 4) for c in n) for n in N], "VEC3", target=34962)}
            if skinned:
                attrs["JOINTS_0"] = self.accessor(J, "VEC4", "B", target=34962)
                attrs["WEIGHTS_0"] = self.accessor(W, "VEC4", target=34962)
            comp = "H" if len(P) < 65536 else "I"
            prims.append({"attributes": attrs, "indices": self.accessor(I, "SCALAR", comp, target=34963),
                          "material": len(self.doc["materials"]) - 1})
        self.doc["meshes"].append({"name": name, "primitives": prims})
        return len(self.doc["meshes"]) - 1

    def save(self, path):
        while len(self.bin) % 4: self.bin.append(0)
        self.doc["buffers"] = [{"byteLength": len(self.bin)}]
        js = json.dumps(self.doc, separators=(",", ":")).encode()
        while len(js) % 4: js += b" "
        out = struct.pack("<III", 0x46546C67, 2, 12 + 8 + len(js) + 8 + len(self.bin))
        out += struct.pack("<II", len(js), 0x4E4F534A) + js
        out += struct.pack("<II", len(self.bin), 0x004E4942) + bytes(self.bin)
        with open(path, "wb") as f:
            f.write(out)
        return len(out)


def save_rigid_models(out, prefix, builders):
    """Writes each (name, build(mesh)) as out/<prefix><name>.glb, one unskinned mesh."""
    os.makedirs(out, exist_ok=True)
    for name, fn in builders:
        m = Mesh()
        fn(m)
        g = Gltf()
        g.node(prefix + name, mesh=g.mesh(prefix + name, m, skinned=False), root=True)
        size = g.save(os.path.join(out, "%s%s.glb" % (prefix, name)))
        print("%s%s: %d triangles, %d bytes" % (prefix, name, m.triangles(), size))
