"""Shared by the model generators: the engine's quaternion conventions, a rig of bones with a mesh of
rigid parts (prisms and boxes, each vertex following one bone), and the model file writer.
Python's standard library only."""

import json
import math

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
