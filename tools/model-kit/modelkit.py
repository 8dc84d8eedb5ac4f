"""Shared by the model generators: the engine's quaternion conventions, a rig of bones with a mesh of
rigid parts (prisms and boxes, each vertex following one bone), and the model file writer (a glTF 2.0
binary file with the skeleton, the skinned mesh and the clips, and a JSON side file with what glTF
has no place for); and for props, rigid models: a tree of named nodes with meshes of boxes and
cylinders in materials of their own. Python's standard library only."""

import json
import math
import struct

SIDES = 8


# --- quaternions (x, y, z, w), the engine's conventions: left-handed, Euler z then x then y ---

def q_mul(a, b):
    ax, ay, az, aw = a
    bx, by, bz, bw = b
    return (aw * bx + ax * bw + ay * bz - az * by,
            aw * by + ay * bw + az * bx - ax * bz,
            aw * bz + az * bw + ax * by - ay * bx,
            aw * bw - ax * bx - ay * by - az * bz)


def q_axis(degrees, axis):
    h = math.radians(degrees) / 2
    s = math.sin(h)
    return (axis[0] * s, axis[1] * s, axis[2] * s, math.cos(h))


def q_euler(x, y, z):
    return q_mul(q_mul(q_axis(y, (0, 1, 0)), q_axis(x, (1, 0, 0))), q_axis(z, (0, 0, 1)))


def q_inverse(q):
    return (-q[0], -q[1], -q[2], q[3])


def q_rotate(q, v):
    u = q[:3]
    w = q[3]
    t = [2 * c for c in cross(u, v)]
    c2 = cross(u, t)
    return tuple(v[i] + t[i] * w + c2[i] for i in range(3))


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def dot(a, b):
    return sum(a[i] * b[i] for i in range(3))


def add(a, b):
    return tuple(a[i] + b[i] for i in range(3))


def scale(a, s):
    return tuple(c * s for c in a)


def normalized(a):
    m = math.sqrt(dot(a, a))
    return tuple(c / m for c in a)


# --- the skeleton and its mesh ---

class Rig:
    """Bones in their rest pose and a mesh of rigid parts, each vertex following one bone."""

    def __init__(self):
        self.bones = []       # dicts as written
        self.world = []       # (position, rotation) of each bone in model space at rest
        self.vertices = []
        self.normals = []
        self.joints = []
        self.triangles = []

    def bone(self, name, parent, position, rotation=(0, 0, 0, 1), role=None):
        entry = {"Name": name, "Position": list(position), "Rotation": list(rotation)}
        if parent is not None:
            entry["Parent"] = self.bones[parent]["Name"]
        if role:
            entry["Role"] = role
        if parent is None:
            world = (tuple(position), tuple(rotation))
        else:
            pp, pr = self.world[parent]
            world = (add(pp, q_rotate(pr, position)), q_mul(pr, rotation))
        self.bones.append(entry)
        self.world.append(world)
        return len(self.bones) - 1

    def to_model(self, bone, p):
        position, rotation = self.world[bone]
        return add(position, q_rotate(rotation, p))

    def vertex(self, bone, local, local_normal):
        self.vertices.append(self.to_model(bone, local))
        self.normals.append(q_rotate(self.world[bone][1], local_normal))
        self.joints.append(bone)
        return len(self.vertices) - 1

    def triangle(self, a, b, c, outward):
        # Front faces wind clockwise seen from outside: in left-handed coordinates the cross product
        # of the first two edges then points out of the surface.
        pa, pb, pc = self.vertices[a], self.vertices[b], self.vertices[c]
        n = cross(tuple(pb[i] - pa[i] for i in range(3)), tuple(pc[i] - pa[i] for i in range(3)))
        self.triangles += [a, b, c] if dot(n, outward) > 0 else [a, c, b]

    def segment(self, bone, length, radius_start, radius_end, flatten=0.82):
        """A tapered prism from the bone's origin along its +z, slightly flatter than wide."""
        rings = []
        for z, r in ((0.0, radius_start), (length, radius_end)):
            ring = []
            for k in range(SIDES):
                a = 2 * math.pi * (k + 0.5) / SIDES
                offset = (math.cos(a) * r, math.sin(a) * r * flatten, z)
                ring.append(self.vertex(bone, offset, normalized((math.cos(a), math.sin(a) / flatten, 0))))
            rings.append(ring)
        for k in range(SIDES):
            n = (k + 1) % SIDES
            outward = self.normals[rings[0][k]]
            self.triangle(rings[0][k], rings[1][k], rings[1][n], outward)
            self.triangle(rings[0][k], rings[1][n], rings[0][n], outward)
        for ring_index, z, direction in ((0, 0.0, -1), (1, length, 1)):
            normal = (0, 0, direction)
            r = radius_start if ring_index == 0 else radius_end
            center = self.vertex(bone, (0, 0, z + direction * r * 0.45), normal)
            cap = [self.vertex(bone, self.local_of(rings[ring_index][k], bone), normal) for k in range(SIDES)]
            world_normal = q_rotate(self.world[bone][1], normal)
            for k in range(SIDES):
                self.triangle(center, cap[k], cap[(k + 1) % SIDES], world_normal)

    def local_of(self, vertex_index, bone):
        position, rotation = self.world[bone]
        inverse = (-rotation[0], -rotation[1], -rotation[2], rotation[3])
        p = self.vertices[vertex_index]
        return q_rotate(inverse, tuple(p[i] - position[i] for i in range(3)))

    def box(self, bone, center, size):
        hx, hy, hz = (s / 2 for s in size)
        faces = [((1, 0, 0), (0, 0, hz), (0, hy, 0), hx), ((-1, 0, 0), (0, 0, -hz), (0, hy, 0), hx),
                 ((0, 1, 0), (hx, 0, 0), (0, 0, hz), hy), ((0, -1, 0), (hx, 0, 0), (0, 0, -hz), hy),
                 ((0, 0, 1), (-hx, 0, 0), (0, hy, 0), hz), ((0, 0, -1), (hx, 0, 0), (0, hy, 0), hz)]
        for normal, u, v, distance in faces:
            c = add(center, scale(normal, distance))
            corners = [add(add(c, scale(u, su)), scale(v, sv)) for su, sv in ((-1, -1), (1, -1), (1, 1), (-1, 1))]
            ids = [self.vertex(bone, p, normal) for p in corners]
            self.triangle(ids[0], ids[1], ids[2], normal)
            self.triangle(ids[0], ids[2], ids[3], normal)


def write(path, data):
    with open(path, "w", encoding="utf-8") as f:
        json.dump(data, f, separators=(",", ":"))
        f.write("\n")


def rounded(vectors):
    return [round(c, 6) for v in vectors for c in v]


def bones_json(rig):
    return [{k: ([round(c, 6) for c in v] if isinstance(v, list) else v) for k, v in b.items()} for b in rig.bones]


def mesh_json(rig):
    return {"Vertices": rounded(rig.vertices), "Normals": rounded(rig.normals), "Triangles": rig.triangles,
            "Influences": 1, "Joints": rig.joints}


# --- model files: <name>.glb and its side file <name>.json ---

def _mirror_position(p):
    """The engine's left-handed axes into glTF's right-handed ones: z is mirrored (as floats, so that
    a zero keeps its sign through the reader's mirroring back)."""
    return [p[0], p[1], -float(p[2])]


def _mirror_rotation(q):
    return [-float(q[0]), -float(q[1]), q[2], q[3]]


def _is_positive_zero(values):
    return all(c == 0 and math.copysign(1, c) > 0 for c in values)


def _matrix(position, rotation):
    """Column-major 4x4 of a rigid transform."""
    x, y, z, w = rotation
    r = [[1 - 2 * (y * y + z * z), 2 * (x * y - z * w), 2 * (x * z + y * w)],
         [2 * (x * y + z * w), 1 - 2 * (x * x + z * z), 2 * (y * z - x * w)],
         [2 * (x * z - y * w), 2 * (y * z + x * w), 1 - 2 * (x * x + y * y)]]
    return [r[0][0], r[1][0], r[2][0], 0, r[0][1], r[1][1], r[2][1], 0, r[0][2], r[1][2], r[2][2], 0,
            position[0], position[1], position[2], 1]


def _inverse_rigid(position, rotation):
    inverse = q_inverse(rotation)
    return _matrix(scale(q_rotate(inverse, position), -1), inverse)


class _Buffer:
    """The binary chunk and the buffer views and accessors that read it."""

    def __init__(self):
        self.data = bytearray()
        self.views = []
        self.accessors = []

    def add(self, fmt, rows, kind, component, target=None, with_bounds=False):
        while len(self.data) % 4:
            self.data.append(0)
        offset = len(self.data)
        for row in rows:
            self.data += struct.pack("<" + fmt, *row)
        view = {"buffer": 0, "byteOffset": offset, "byteLength": len(self.data) - offset}
        if target:
            view["target"] = target
        self.views.append(view)
        accessor = {"bufferView": len(self.views) - 1, "componentType": component, "count": len(rows), "type": kind}
        if with_bounds:
            # The bounds of the values as stored (single precision), as readers check them.
            columns = [[struct.unpack("<f", struct.pack("<f", v))[0] for v in c] for c in zip(*rows)]
            accessor["min"] = [min(c) for c in columns]
            accessor["max"] = [max(c) for c in columns]
        self.accessors.append(accessor)
        return len(self.accessors) - 1


FLOAT, UNSIGNED_SHORT, UNSIGNED_INT = 5126, 5123, 5125
ARRAY_BUFFER, ELEMENT_ARRAY_BUFFER = 34962, 34963


def write_model(folder, name, model):
    """Writes <name>.glb (bones as nodes, the skinned mesh, clips as animations) and <name>.json (the
    bones' humanoid roles, the looping clips and the controller) from a model as the generators build
    it: {"Bones": [...], "Mesh": {...}, "Clips": [...], "Controller": {...}}."""
    bones = model["Bones"]
    index = {b["Name"]: i for i, b in enumerate(bones)}
    nodes = []
    world = []
    for b in bones:
        position, rotation = _mirror_position(b["Position"]), _mirror_rotation(b["Rotation"])
        node = {"name": b["Name"], "translation": position, "rotation": rotation}
        nodes.append(node)
        if "Parent" in b:
            parent = index[b["Parent"]]
            nodes[parent].setdefault("children", []).append(len(nodes) - 1)
            pp, pr = world[parent]
            world.append((add(pp, q_rotate(pr, position)), q_mul(pr, rotation)))
        else:
            world.append((tuple(position), tuple(rotation)))
    for b, node in zip(bones, nodes):
        # A rest pose at the parent's origin is glTF's default and is left out.
        if _is_positive_zero(b["Position"]):
            del node["translation"]
        if _is_positive_zero(b["Rotation"][:3]) and b["Rotation"][3] == 1:
            del node["rotation"]

    buffer = _Buffer()
    mesh = model["Mesh"]
    vertices = mesh["Vertices"]
    count = len(vertices) // 3
    positions = [_mirror_position(vertices[3 * i:3 * i + 3]) for i in range(count)]
    normals = [_mirror_position(mesh["Normals"][3 * i:3 * i + 3]) for i in range(count)]
    normals = [list(normalized(n)) for n in normals]
    k = mesh["Influences"]
    weights = mesh.get("Weights", [1.0] * count)
    joint_rows, weight_rows = [], []
    for v in range(count):
        joints = mesh["Joints"][v * k:(v + 1) * k] + [0] * (4 - k)
        w = weights[v * k:(v + 1) * k] + [0.0] * (4 - k)
        total = sum(w)
        joint_rows.append(joints)
        weight_rows.append([c / total for c in w])
    attributes = {
        "POSITION": buffer.add("3f", positions, "VEC3", FLOAT, ARRAY_BUFFER, with_bounds=True),
        "NORMAL": buffer.add("3f", normals, "VEC3", FLOAT, ARRAY_BUFFER),
        "JOINTS_0": buffer.add("4H", joint_rows, "VEC4", UNSIGNED_SHORT, ARRAY_BUFFER),
        "WEIGHTS_0": buffer.add("4f", weight_rows, "VEC4", FLOAT, ARRAY_BUFFER),
    }
    # glTF's front faces wind counter-clockwise, the engine's clockwise: each triangle is turned.
    t = mesh["Triangles"]
    triangles = [i for k in range(0, len(t), 3) for i in (t[k], t[k + 2], t[k + 1])]
    indices = buffer.add("I", [[i] for i in triangles], "SCALAR", UNSIGNED_INT, ELEMENT_ARRAY_BUFFER)
    inverse_bind = buffer.add("16f", [_inverse_rigid(p, r) for p, r in world], "MAT4", FLOAT)

    mesh_node = len(nodes)
    roots = [i for i, b in enumerate(bones) if "Parent" not in b]
    nodes.append({"name": name + "Mesh", "mesh": 0, "skin": 0})

    animations = []
    for clip in model.get("Clips", []):
        channels, samplers = [], []
        last = max((c[key][i] for c in clip["Curves"] for key, step in (("Position", 4), ("Rotation", 5), ("Scale", 4))
                    for i in range(0, len(c.get(key, [])), step)), default=0)
        if clip.get("Length", 0) != last:
            raise ValueError("clip %s: a glTF clip lasts until its last key (%s), not %s" % (clip["Name"], last, clip["Length"]))
        for curve in clip["Curves"]:
            for path, width, key in (("translation", 3, "Position"), ("rotation", 4, "Rotation"), ("scale", 3, "Scale")):
                flat = curve.get(key)
                if not flat:
                    continue
                step = width + 1
                times = [[flat[i]] for i in range(0, len(flat), step)]
                values = [flat[i + 1:i + step] for i in range(0, len(flat), step)]
                if path == "translation":
                    values = [_mirror_position(v) for v in values]
                elif path == "rotation":
                    values = [_mirror_rotation(v) for v in values]
                time_accessor = buffer.add("f", times, "SCALAR", FLOAT, with_bounds=True)
                value_accessor = buffer.add("%df" % width, values, "VEC%d" % width, FLOAT)
                samplers.append({"input": time_accessor, "output": value_accessor, "interpolation": "LINEAR"})
                channels.append({"sampler": len(samplers) - 1, "target": {"node": index[curve["Bone"]], "path": path}})
        animations.append({"name": clip["Name"], "channels": channels, "samplers": samplers})

    while len(buffer.data) % 4:
        buffer.data.append(0)
    document = {
        "asset": {"version": "2.0", "generator": "Vantrel VR model kit"},
        "scene": 0,
        "scenes": [{"name": name, "nodes": roots + [mesh_node]}],
        "nodes": nodes,
        "meshes": [{"name": name, "primitives": [{"attributes": attributes, "indices": indices}]}],
        "skins": [{"name": name, "joints": list(range(len(bones))), "inverseBindMatrices": inverse_bind}],
        "buffers": [{"byteLength": len(buffer.data)}],
        "bufferViews": buffer.views,
        "accessors": buffer.accessors,
    }
    if animations:
        document["animations"] = animations
    text = json.dumps(document, separators=(",", ":")).encode("utf-8")
    text += b" " * (-len(text) % 4)
    body = struct.pack("<II", len(text), 0x4E4F534A) + text + struct.pack("<II", len(buffer.data), 0x004E4942) + bytes(buffer.data)
    with open("%s/%s.glb" % (folder, name), "wb") as f:
        f.write(struct.pack("<4sII", b"glTF", 2, 12 + len(body)) + body)

    side = {"Roles": {b["Name"]: b["Role"] for b in bones if "Role" in b}}
    looping = [clip["Name"] for clip in model.get("Clips", []) if clip.get("Loop")]
    if looping:
        side["Loop"] = looping
    if "Controller" in model:
        side["Controller"] = model["Controller"]
    write("%s/%s.json" % (folder, name), side)


# --- rigid models: nodes with meshes of their own, for props ---

IDENTITY = (0.0, 0.0, 0.0, 1.0)


class Mesh:
    """Triangles in one node's space built from boxes and cylinders, with flat normals per face."""

    def __init__(self):
        self.vertices = []
        self.normals = []
        self.triangles = []

    def _vertex(self, p, n):
        self.vertices.append(tuple(p))
        self.normals.append(tuple(n))
        return len(self.vertices) - 1

    def _triangle(self, a, b, c, outward):
        # Clockwise seen from outside, as the engine's front faces wind (see Rig.triangle).
        pa, pb, pc = self.vertices[a], self.vertices[b], self.vertices[c]
        n = cross(tuple(pb[i] - pa[i] for i in range(3)), tuple(pc[i] - pa[i] for i in range(3)))
        self.triangles += [a, b, c] if dot(n, outward) > 0 else [a, c, b]

    def _quad(self, corners, normal):
        ids = [self._vertex(p, normal) for p in corners]
        self._triangle(ids[0], ids[1], ids[2], normal)
        self._triangle(ids[0], ids[2], ids[3], normal)

    def box(self, center, size, rotation=IDENTITY):
        """A box of `size` about `center`, turned by `rotation` about its centre."""
        hx, hy, hz = (s / 2 for s in size)
        axes = [q_rotate(rotation, a) for a in ((1, 0, 0), (0, 1, 0), (0, 0, 1))]
        half = (hx, hy, hz)
        for axis in range(3):
            u_axis, v_axis = (axis + 1) % 3, (axis + 2) % 3
            for sign in (1, -1):
                normal = scale(axes[axis], sign)
                c = add(center, scale(normal, half[axis]))
                u = scale(axes[u_axis], half[u_axis])
                v = scale(axes[v_axis], half[v_axis])
                corners = [add(add(c, scale(u, su)), scale(v, sv)) for su, sv in ((-1, -1), (1, -1), (1, 1), (-1, 1))]
                self._quad(corners, normal)

    def cylinder(self, start, rotation, length, radius, radius_end=None, sides=12):
        """A capped cylinder (a cone's frustum with radius_end) from `start` along the rotated +z."""
        radius_end = radius if radius_end is None else radius_end
        forward = q_rotate(rotation, (0, 0, 1))
        end = add(start, scale(forward, length))
        ring = []
        for k in range(sides + 1):
            a = 2 * math.pi * k / sides
            ring.append(q_rotate(rotation, (math.cos(a), math.sin(a), 0)))
        slope = (radius - radius_end) / length if length else 0.0
        for k in range(sides):
            r0, r1 = ring[k], ring[k + 1]
            mid = normalized(add(r0, r1))
            normal = normalized(add(mid, scale(forward, slope)))
            corners = [add(start, scale(r0, radius)), add(end, scale(r0, radius_end)),
                       add(end, scale(r1, radius_end)), add(start, scale(r1, radius))]
            self._quad(corners, normal)
        for center, r, direction in ((start, radius, -1), (end, radius_end, 1)):
            if r <= 0:
                continue
            normal = scale(forward, direction)
            middle = self._vertex(center, normal)
            rim = [self._vertex(add(center, scale(ring[k], r)), normal) for k in range(sides)]
            for k in range(sides):
                self._triangle(middle, rim[k], rim[(k + 1) % sides], normal)


def srgb_to_linear(c):
    return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4


def write_rigid_model(folder, name, nodes, materials):
    """Writes <name>.glb: a tree of named nodes, each with its place and, when it has parts, a mesh of
    one primitive per material. `nodes` is a list of {"name", "parent" (a name, or none for the
    roots), "position", "rotation", "parts": [(Mesh, material name), ...]}, parents before their
    children; `materials` maps names to {"color": sRGB (r, g, b) as painted, "metallic", "roughness"}
    and, for a part that glows, "emission" (sRGB)."""
    index = {n["name"]: i for i, n in enumerate(nodes)}
    material_names = sorted({m for n in nodes for _, m in n.get("parts", [])})
    material_index = {m: i for i, m in enumerate(material_names)}
    buffer = _Buffer()
    gltf_nodes, meshes = [], []
    for n in nodes:
        node = {"name": n["name"]}
        position = n.get("position", (0.0, 0.0, 0.0))
        rotation = n.get("rotation", IDENTITY)
        if not _is_positive_zero(position):
            node["translation"] = _mirror_position(position)
        if not (_is_positive_zero(rotation[:3]) and rotation[3] == 1):
            node["rotation"] = _mirror_rotation(rotation)
        by_material = {}
        for mesh, material in n.get("parts", []):
            by_material.setdefault(material, []).append(mesh)
        if by_material:
            primitives = []
            for material in sorted(by_material):
                positions, normals, indices = [], [], []
                for mesh in by_material[material]:
                    base = len(positions)
                    positions += [_mirror_position(p) for p in mesh.vertices]
                    normals += [list(normalized(_mirror_position(v))) for v in mesh.normals]
                    t = mesh.triangles
                    # glTF's front faces wind counter-clockwise, the engine's clockwise: each is turned.
                    indices += [base + i for k in range(0, len(t), 3) for i in (t[k], t[k + 2], t[k + 1])]
                attributes = {
                    "POSITION": buffer.add("3f", positions, "VEC3", FLOAT, ARRAY_BUFFER, with_bounds=True),
                    "NORMAL": buffer.add("3f", normals, "VEC3", FLOAT, ARRAY_BUFFER),
                }
                primitive = {"attributes": attributes, "material": material_index[material],
                             "indices": buffer.add("I", [[i] for i in indices], "SCALAR", UNSIGNED_INT, ELEMENT_ARRAY_BUFFER)}
                primitives.append(primitive)
            node["mesh"] = len(meshes)
            meshes.append({"name": n["name"], "primitives": primitives})
        if n.get("parent") is not None:
            gltf_nodes[index[n["parent"]]].setdefault("children", []).append(len(gltf_nodes))
        gltf_nodes.append(node)

    gltf_materials = []
    for m in material_names:
        spec = materials[m]
        color = [round(srgb_to_linear(c), 6) for c in spec["color"]] + [1.0]
        entry = {"name": m, "pbrMetallicRoughness": {
            "baseColorFactor": color, "metallicFactor": spec.get("metallic", 0.0), "roughnessFactor": spec.get("roughness", 0.5)}}
        if "emission" in spec:
            entry["emissiveFactor"] = [round(srgb_to_linear(c), 6) for c in spec["emission"]]
        gltf_materials.append(entry)

    while len(buffer.data) % 4:
        buffer.data.append(0)
    document = {
        "asset": {"version": "2.0", "generator": "Vantrel VR model kit"},
        "scene": 0,
        "scenes": [{"name": name, "nodes": [i for i, n in enumerate(nodes) if n.get("parent") is None]}],
        "nodes": gltf_nodes,
        "meshes": meshes,
        "materials": gltf_materials,
        "buffers": [{"byteLength": len(buffer.data)}],
        "bufferViews": buffer.views,
        "accessors": buffer.accessors,
    }
    text = json.dumps(document, separators=(",", ":")).encode("utf-8")
    text += b" " * (-len(text) % 4)
    body = struct.pack("<II", len(text), 0x4E4F534A) + text + struct.pack("<II", len(buffer.data), 0x004E4942) + bytes(buffer.data)
    with open("%s/%s.glb" % (folder, name), "wb") as f:
        f.write(struct.pack("<4sII", b"glTF", 2, 12 + len(body)) + body)
