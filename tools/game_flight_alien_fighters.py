"""The fighting aliens' sample data for make_game_data.py: the shapes of alien types 0 to 5, 11 and 12
as "aliens.dat" names them (a type's single SHAPE, or every entry of its SHAPELIST, the nearest with a
looping keyframe animation of the same stem), and the thunderer's own shapes, which the flight loads by
fixed names: "thun_mov.fsd" (moving, no animation), "thun_fir.fsd" with "thun_fir.fkf" (the one-shot
firing animation) and "thun_re4.fsd" with "thun_re4.fkf" (the one-shot re-forming animation).

Every alien is built of parts: segments of a body (rings of points joined by quads), blobs (octahedra),
cones and spikes. Each part's points come one after another in the shape's point list, so that a
keyframe node moves exactly one part: the first part is the root node, every other part its child.
Animation clocks count hundredths of a second, so a frame of a ".fkf" is 10 ms of the flight.
Shapes are textured (game_shapes); the shape-list and keyframe files are written by the shared alien
writers of game_flight_aliens.
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import game_media  # noqa: E402
import game_shapes  # noqa: E402
import game_unit_tables  # noqa: E402
import game_flight_aliens  # noqa: E402

RANGE_M = 4000  # a single shape is seen out to this many metres
# The alien types this module draws, with the body each is built as.
FIGHTING_TYPES = (0, 1, 2, 3, 4, 5, 11, 12)
THUNDERER = 4
# The thunderer's fixed shapes.
THUNDERER_MOVING = "thun_mov.fsd"
THUNDERER_FIRING = "thun_fir.fsd"
THUNDERER_REFORMING = "thun_re4.fsd"
# Frames (hundredths of a second) of the animations.
FIRING_FRAMES = 40
REFORMING_FRAMES = 150
LOOP_FRAMES = 100


colour = game_flight_aliens.colour


class AlienBody(game_flight_aliens.PartShape):
    """A part-by-part shape whose parts turn and scale about their centres."""

    def add_part(self, name, points, faces, centre):
        """points: the part's corners; faces: (corner indices, outward, rgb)."""
        self.part(name, pivot=centre)
        for corners, outward, rgb in faces:
            self.face([points[i] for i in corners], outward, rgb)

    def nodes(self):
        """(name, point count, face count, pivot) of every part in file order."""
        return [(name, points, faces, self.pivot(k)) for k, (name, points, faces) in enumerate(self.counts())]


def direction(a, b):
    return tuple(q - p for p, q in zip(a, b))


def centroid(points):
    return tuple(sum(c) / len(points) for c in zip(*points))


def ring(z, radius, count, squash=1.0, turn=0.0):
    return [(radius * math.cos(2 * math.pi * k / count + turn), radius * squash * math.sin(2 * math.pi * k / count + turn),
             z) for k in range(count)]


def segment(body, name, z0, r0, z1, r1, count, rgb, squash=1.0, cap_back=False, cap_front=False):
    """A piece of tube from ring z0 to ring z1 (its own points, so that it moves as one), capped at
    either end when asked."""
    back, front = ring(z0, r0, count, squash), ring(z1, r1, count, squash)
    points = back + front
    axis = ((0, 0, z0), (0, 0, z1))
    faces = []
    for k in range(count):
        a, b, c, d = k, (k + 1) % count, count + (k + 1) % count, count + k
        outward = direction(centroid([axis[0], axis[1]]), centroid([points[i] for i in (a, b, c, d)]))
        faces.append(((a, b, c), outward, rgb))
        faces.append(((a, c, d), outward, rgb))
    if cap_back:
        faces += [((0, k, k + 1), (0, 0, -1), rgb) for k in range(1, count - 1)]
    if cap_front:
        faces += [((count, count + k, count + k + 1), (0, 0, 1), rgb) for k in range(1, count - 1)]
    body.add_part(name, points, faces, (0, 0, (z0 + z1) / 2))


def cone(body, name, base_z, radius, tip_z, count, rgb, centre_xy=(0, 0), squash=1.0):
    """A cone from a ring at base_z to a tip at tip_z, closed at its base."""
    x, y = centre_xy
    points = [(px + x, py + y, pz) for px, py, pz in ring(base_z, radius, count, squash)] + [(x, y, tip_z)]
    tip = count
    inside = (x, y, base_z)
    faces = []
    for k in range(count):
        corners = (k, (k + 1) % count, tip)
        faces.append((corners, direction(inside, centroid([points[i] for i in corners])), rgb))
    back = -1 if tip_z > base_z else 1
    faces += [((0, k, k + 1), (0, 0, back), rgb) for k in range(1, count - 1)]
    body.add_part(name, points, faces, inside)


def blob(body, name, centre, radius, rgb, stretch=(1.0, 1.0, 1.0)):
    """An octahedron round a centre."""
    cx, cy, cz = centre
    sx, sy, sz = (radius * s for s in stretch)
    points = [(cx + sx, cy, cz), (cx - sx, cy, cz), (cx, cy + sy, cz), (cx, cy - sy, cz), (cx, cy, cz + sz),
              (cx, cy, cz - sz)]
    faces = []
    for x in (0, 1):
        for y in (2, 3):
            for z in (4, 5):
                corners = (x, y, z)
                faces.append((corners, direction(centre, centroid([points[i] for i in corners])), rgb))
    body.add_part(name, points, faces, centre)


def spike(body, name, root, tip, width, rgb):
    """A thin three-sided spike from a root point out to a tip."""
    d = direction(root, tip)
    length = math.sqrt(sum(c * c for c in d)) or 1.0
    # Two directions across the spike.
    helper = (0, 1, 0) if abs(d[1]) < 0.9 * length else (1, 0, 0)
    u = game_shapes.cross(d, helper)
    u_len = math.sqrt(sum(c * c for c in u)) or 1.0
    u = tuple(c / u_len * width for c in u)
    v = game_shapes.cross(d, u)
    v_len = math.sqrt(sum(c * c for c in v)) or 1.0
    v = tuple(c / v_len * width for c in v)
    base = [tuple(r + a * math.cos(t) + b * math.sin(t) for r, a, b in zip(root, u, v))
            for t in (0, 2 * math.pi / 3, 4 * math.pi / 3)]
    points = base + [tip]
    faces = [((k, (k + 1) % 3, 3), direction(root, centroid([points[k], points[(k + 1) % 3], tip])), rgb)
             for k in range(3)]
    faces.append(((0, 1, 2), tuple(-c for c in d), rgb))
    body.add_part(name, points, faces, root)


# ---- the kinds' bodies; detail 0 is the nearest and finest form, higher details are coarser

def maggot(range_m, detail, length, rgb, segments=4):
    """A segmented grub: a tapering tube with a blunt head ahead (+z)."""
    body = AlienBody(range_m)
    count = 6 if detail == 0 else 4
    step = length / segments
    for k in range(segments):
        z0, z1 = -length / 2 + k * step, -length / 2 + (k + 1) * step
        r0 = length * (0.10 + 0.04 * k)
        r1 = length * (0.10 + 0.04 * (k + 1))
        segment(body, "seg%d" % k, z0, r0, z1, r1, count, rgb, cap_back=k == 0, cap_front=k == segments - 1)
    return body


def burrower(range_m, detail):
    """A worm behind a drilling cone."""
    body = AlienBody(range_m)
    rgb = colour("rust", 0.55)
    count = 6 if detail == 0 else 4
    for k in range(3):
        segment(body, "seg%d" % k, -9 + 4 * k, 1.8, -5 + 4 * k, 2.0, count, rgb, cap_back=k == 0)
    cone(body, "drill", 3, 2.2, 9, count, colour("grey", 0.6))
    return body


def spitter(range_m, detail):
    """A swollen sac with a spout ahead and spines round it."""
    body = AlienBody(range_m)
    sac = colour("planet", 0.6)
    blob(body, "sac", (0, 0, -1), 4.0, sac, (1.0, 0.8, 1.2))
    cone(body, "spout", 3, 1.2, 8, 6 if detail == 0 else 4, colour("planet", 0.9))
    if detail == 0:
        for k, (x, y) in enumerate(((3, 2), (-3, 2), (0, -3))):
            spike(body, "spine%d" % k, (x * 0.8, y * 0.8, -1), (x * 1.8, y * 1.8, -3), 0.3, colour("grey", 0.8))
    return body


def crawler(range_m, detail):
    """A flat plated back with legs splayed out under it."""
    body = AlienBody(range_m)
    back = colour("grey", 0.25)
    segment(body, "back", -6, 3.0, 6, 2.0, 6 if detail == 0 else 4, back, squash=0.4, cap_back=True, cap_front=True)
    legs = 3 if detail == 0 else 1
    for k in range(legs):
        z = -4 + 4 * k
        for side in (-1, 1):
            spike(body, "leg%d%s" % (k, "lr"[side > 0]), (side * 2.0, -0.5, z), (side * 6.0, -3.0, z + 1), 0.35,
                  colour("rust", 0.3))
    return body


def thunderer_cloud(range_m, detail):
    """A heap of swollen blobs round a core, with a maw ahead; scattered spreads the blobs outwards."""
    body = AlienBody(range_m)
    core = colour("planet", 0.4)
    lobe = colour("planet", 0.7)
    blob(body, "core", (0, 0, 0), 7.0, core)
    lobes = ((8, 3, 0), (-8, 3, 0), (0, 8, -2), (0, -7, 1), (5, -4, -6), (-5, -4, -6), (0, 2, -9))
    for k, (x, y, z) in enumerate(lobes[:7 if detail == 0 else 3]):
        blob(body, "lobe%d" % k, (x, y, z), 4.0, lobe)
    cone(body, "maw", 5, 3.5, 11, 6 if detail == 0 else 4, colour("amber", 0.6))
    return body


def glowball(range_m, detail):
    """A glowing ball: two crossed octahedra."""
    body = AlienBody(range_m)
    blob(body, "shell", (0, 0, 0), 3.0, colour("amber", 0.95))
    if detail == 0:
        blob(body, "glow", (0, 0, 0), 2.4, colour("amber", 0.7), (1.3, 1.3, 0.6))
    return body


def crystal(range_m, detail):
    """A cluster of long shards round a central prism."""
    body = AlienBody(range_m)
    shard = colour("grey", 0.85)
    segment(body, "prism", -8, 3.0, 8, 3.0, 6 if detail == 0 else 4, colour("panel", 0.9), cap_back=True,
            cap_front=True)
    shards = ((6, 6, 4), (-6, 6, -3), (6, -6, -4), (-6, -6, 3), (0, 9, 0), (0, -9, 0))
    for k, tip in enumerate(shards[:6 if detail == 0 else 2]):
        spike(body, "shard%d" % k, (tip[0] * 0.3, tip[1] * 0.3, tip[2] * 0.3), tip, 0.9, shard)
    return body


MAKERS = {
    0: lambda range_m, detail: maggot(range_m, detail, 8, colour("amber", 0.55)),
    1: burrower,
    2: spitter,
    3: crawler,
    4: thunderer_cloud,
    5: lambda range_m, detail: maggot(range_m, detail, 4, colour("amber", 0.85), segments=3),
    11: glowball,
    12: crystal,
}


# ---- animations (game_flight_aliens.keyframes nodes)

def offset(a, b):
    return tuple(p - q for p, q in zip(a, b))


def shifted(point, by):
    return tuple(round(p + q, 3) for p, q in zip(point, by))


def part_nodes(body):
    """A node per part: the first part is the root, every other part a child placed about its own
    centre (relative to the root's)."""
    root = body.pivot(0)
    nodes = []
    for k, (name, points, faces, pivot) in enumerate(body.nodes()):
        nodes.append({"path": "root" if k == 0 else "root.p%d" % k, "name": name, "points": points,
                      "faces": faces, "pivot": pivot if k == 0 else offset(pivot, root)})
    return nodes


def wriggle(body, frames):
    """A loop: every part but the first sways from side to side, each a quarter period after the one
    before it."""
    nodes = part_nodes(body)
    for k, node in enumerate(nodes[1:], start=1):
        sway = 0.3 + 0.1 * k
        pivot = node["pivot"]
        beats = [(0, 0), (1, sway), (2, 0), (3, -sway)]
        start = k % 4
        node["moves"] = [(frames * q // 4, shifted(pivot, (beats[(start + q) % 4][1], 0, 0))) for q in range(4)]
        node["moves"].append((frames, shifted(pivot, (beats[start][1], 0, 0))))
    return game_flight_aliens.keyframes(frames, nodes)


def firing_pulse(body):
    """The firing, once: the maw swells and snaps back while the lobes shiver backwards."""
    nodes = part_nodes(body)
    nodes[0]["scales"] = [(0, (1, 1, 1)), (FIRING_FRAMES // 2, (1.15, 1.15, 1.15)), (FIRING_FRAMES, (1, 1, 1))]
    for node in nodes[1:]:
        pivot = node["pivot"]
        if node["name"] == "maw":
            node["scales"] = [(0, (1, 1, 1)), (FIRING_FRAMES // 3, (1.4, 1.4, 1.6)), (FIRING_FRAMES, (1, 1, 1))]
        else:
            node["moves"] = [(0, pivot), (FIRING_FRAMES // 2, shifted(pivot, (0, 0, -0.6))), (FIRING_FRAMES, pivot)]
    return game_flight_aliens.keyframes(FIRING_FRAMES, nodes)


def reforming_gather(body):
    """The re-forming, once: at frame 1 the parts lie scattered and shrunken round the core, and by the
    last frame they have gathered into the whole body (frame 0 is the stored shape, never shown)."""
    nodes = part_nodes(body)
    small = (0.3, 0.3, 0.3)
    nodes[0]["scales"] = [(0, (1, 1, 1)), (1, small), (REFORMING_FRAMES, (1, 1, 1))]
    for node in nodes[1:]:
        pivot = node["pivot"]
        node["moves"] = [(0, pivot), (1, tuple(round(c * 2.5, 3) for c in pivot)), (REFORMING_FRAMES, pivot)]
        node["scales"] = [(0, (1, 1, 1)), (1, small), (REFORMING_FRAMES, (1, 1, 1))]
    return game_flight_aliens.keyframes(REFORMING_FRAMES, nodes)


def type_shapes(alien_type):
    """(file name, range in metres, detail) of every shape the type's row names."""
    row = game_unit_tables.ALIENS[alien_type]
    if row.shapelist:
        return [(name, metres, detail) for detail, (name, metres) in enumerate(row.shapelist)]
    return [(row.shape, RANGE_M, 0)] if row.shape else []


def alien_files():
    files = {}
    for alien_type in FIGHTING_TYPES:
        make = MAKERS[alien_type]
        entries = type_shapes(alien_type)
        listed = []
        for name, metres, detail in entries:
            # The nearest entry of a shape list wriggles as it flies.
            animate = (lambda shape: wriggle(shape, LOOP_FRAMES)) if detail == 0 and len(entries) > 1 else None
            listed.append((name, lambda make=make, metres=metres, detail=detail: make(metres, detail), animate))
        files.update(game_flight_aliens.shape_list_files(listed))
    files.update(game_shapes.shape_files(THUNDERER_MOVING, lambda: thunderer_cloud(RANGE_M, 1)))
    files.update(game_flight_aliens.animated_shape_files(THUNDERER_FIRING, lambda: thunderer_cloud(RANGE_M, 0),
                                                         firing_pulse))
    files.update(game_flight_aliens.animated_shape_files(THUNDERER_REFORMING, lambda: thunderer_cloud(RANGE_M, 0),
                                                         reforming_gather))
    return files


FILES = alien_files()
