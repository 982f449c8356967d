"""The alien carriers' and the slugger's shapes for make_game_data.py: the slider "slider.fsd" (type 6),
the feeder "feeder.fsd" (type 7), the humper "humper.fsd" (type 8) and the slugger's two distance-graded
shapes "slug_n.fsd" (near) and "slug_f.fsd" (far) of type 10, as "aliens.dat" names them.

Every body is a stretched ellipsoid of triangles (rings around the long axis, nose ahead at +z), shaded
from a lighter back to a darker belly: the slider a broad flat ray with wing tips, the feeder a swollen
sac with a ring of feelers round its mouth at the tail, the humper a long body with a hump, the slugger a
row of segments (the near shape, whose segments sway in turn by its keyframe animation "slug_n.fkf") or
one coarse body (the far shape). Shapes are textured (game_shapes); the slugger's shape list and its
animation are written by game_flight_aliens' writers.
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import game_flight_aliens  # noqa: E402
import game_media  # noqa: E402
import game_shapes  # noqa: E402

RANGE_M = 6000  # the carriers are large and are seen from far away


def colour(ramp, level):
    return game_media.PALETTE[game_media.shade(ramp, level)]


def ring_point(centre, radii, around, along):
    """A point of an ellipsoid: around the z axis (0 at the top), along from -1 (tail) to 1 (nose)."""
    cx, cy, cz = centre
    rx, ry, rz = radii
    girth = math.sqrt(max(0.0, 1.0 - along * along))
    return (cx + rx * girth * math.sin(around), cy + ry * girth * math.cos(around), cz + rz * along)


def ellipsoid(s, centre, radii, back, belly, rings=5, sides=8, bulge=None):
    """Triangles of a closed ellipsoid; bulge(around, along) scales a point's distance from the axis."""
    cx, cy, cz = centre

    def point(i, j):
        along = -1.0 + 2.0 * i / rings
        around = 2.0 * math.pi * j / sides
        x, y, z = ring_point(centre, radii, around, along)
        k = bulge(around, along) if bulge else 1.0
        return (cx + (x - cx) * k, cy + (y - cy) * k, z)

    def tint(j):
        # From the back (the top of the ring) to the belly.
        level = (1.0 + math.cos(2.0 * math.pi * (j + 0.5) / sides)) / 2.0
        return tuple(int(round(b * level + d * (1.0 - level))) for b, d in zip(back, belly))

    for i in range(rings):
        for j in range(sides):
            a, b = point(i, j), point(i, j + 1)
            c, d = point(i + 1, j + 1), point(i + 1, j)
            mid = tuple((p + q + r + t) / 4.0 for p, q, r, t in zip(a, b, c, d))
            outward = (mid[0] - cx, mid[1] - cy, mid[2] - cz)
            if i > 0:
                s.face([a, b, c], outward, tint(j))
            if i < rings - 1:
                s.face([a, c, d], outward, tint(j))


def slider_shape():
    """A broad flat ray, 40 metres across and 50 long, with its wing tips swept back."""
    s = game_shapes.Shape(RANGE_M)
    back, belly = colour("planet", 0.55), colour("planet", 0.2)
    ellipsoid(s, (0, 0, 0), (20, 4, 25), back, belly, rings=6, sides=10,
              bulge=lambda around, along: 1.0 + 0.3 * abs(math.sin(around)) * (1.0 - along))
    tip = colour("planet", 0.8)
    for side in (-1, 1):
        root_front, root_back = (side * 16, 0, 4), (side * 16, 0, -12)
        end = (side * 30, 1, -22)
        s.face([root_front, root_back, end], (0, 1, 0), tip)
        s.face([root_front, root_back, end], (0, -1, 0), belly)
    return s


def humper_shape():
    """A long heavy body, 60 metres, with a hump on its back."""
    s = game_shapes.Shape(RANGE_M)
    back, belly = colour("amber", 0.45), colour("rust", 0.3)
    ellipsoid(s, (0, 0, 0), (14, 10, 30), back, belly, rings=6, sides=8)
    ellipsoid(s, (0, 9, -4), (9, 8, 13), colour("amber", 0.7), back, rings=4, sides=8)
    return s


def feeder_shape():
    """A swollen sac, 56 metres long, with a ring of feelers round the mouth at its tail, where its
    young leave it."""
    s = game_shapes.Shape(RANGE_M)
    back, belly = colour("rust", 0.6), colour("rust", 0.25)
    ellipsoid(s, (0, 0, 0), (18, 15, 28), back, belly, rings=6, sides=10,
              bulge=lambda around, along: 1.0 + 0.15 * math.cos(3.0 * around) * (1.0 - along * along))
    feeler = colour("rust", 0.85)
    for k in range(6):
        around = 2.0 * math.pi * k / 6
        root = (9 * math.sin(around), 8 * math.cos(around), -24)
        side = (11 * math.sin(around + 0.4), 10 * math.cos(around + 0.4), -24)
        end = (14 * math.sin(around + 0.2), 13 * math.cos(around + 0.2), -38)
        outward = (math.sin(around), math.cos(around), 0)
        s.face([root, side, end], outward, feeler)
        s.face([root, side, end], tuple(-v for v in outward), belly)
    return s


SLUG_SEGMENTS = 5
SLUG_SEGMENT_M = 9
SLUG_SWAY_FRAMES = 40  # one sway of the segments, in animation frames
SLUG_SWAY_DEGREES = 12


def slug_near_shape():
    """The slugger near by: a row of segments, 45 metres from head to tail, the head ahead; each segment
    is one part of the animation."""
    s = game_flight_aliens.PartShape(RANGE_M)
    for k in range(SLUG_SEGMENTS):
        s.part("seg%d" % k)
        z = (k - (SLUG_SEGMENTS - 1) / 2.0) * SLUG_SEGMENT_M
        girth = 7.0 + 2.0 * math.sin(math.pi * (k + 0.5) / SLUG_SEGMENTS)
        level = 0.35 + 0.1 * (k % 2)
        ellipsoid(s, (0, 0, z), (girth, girth * 0.8, SLUG_SEGMENT_M * 0.62),
                  colour("planet", level + 0.3), colour("planet", level - 0.2), rings=4, sides=8)
    return s


def slug_sway(shape):
    """The near slugger's animation: the first segment holds the rest; each other segment turns from
    side to side about its tail end (about the vertical axis), neighbours in opposite directions."""
    nodes = []
    for k, (name, points, faces) in enumerate(shape.counts()):
        node = {"path": "root" if k == 0 else "root.s%d" % k, "name": name, "points": points, "faces": faces,
                "pivot": (0, 0, 0)}
        if k > 0:
            node["pivot"] = shape.pivot(k)
            sway = SLUG_SWAY_DEGREES if k % 2 else -SLUG_SWAY_DEGREES
            node["turns"] = [(0, (0, 0, 0)), (SLUG_SWAY_FRAMES // 4, (0, sway, 0)),
                             (3 * SLUG_SWAY_FRAMES // 4, (0, -sway, 0)), (SLUG_SWAY_FRAMES, (0, 0, 0))]
        nodes.append(node)
    return game_flight_aliens.keyframes(SLUG_SWAY_FRAMES, nodes)


def slug_far_shape():
    """The slugger far away: one coarse body of the same length."""
    s = game_shapes.Shape(RANGE_M * 4)
    ellipsoid(s, (0, 0, 0), (9, 7, SLUG_SEGMENTS * SLUG_SEGMENT_M / 2.0), colour("planet", 0.7),
              colour("planet", 0.2), rings=3, sides=6)
    return s


SHAPES = {
    "slider.fsd": slider_shape,
    "feeder.fsd": feeder_shape,
    "humper.fsd": humper_shape,
}
SLUGGER_SHAPE_LIST = [
    ("slug_n.fsd", slug_near_shape, slug_sway),
    ("slug_f.fsd", slug_far_shape, None),
]


def files():
    out = {}
    for name, make in SHAPES.items():
        out.update(game_shapes.shape_files(name, make))
    out.update(game_flight_aliens.shape_list_files(SLUGGER_SHAPE_LIST))
    return out


FILES = files()
