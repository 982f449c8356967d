"""The mother's and the gobbler's shapes for make_game_data.py: every shape file the mother's and the
gobbler's rows of "aliens.dat" name (their SHAPE, their COMPONENT shapes, or the shapes of a SHAPELIST),
with the broken form of each component (the character before ".fsd" becomes "d") when that is another
file.

The mother is a great fleshy egg: her shell is a lumpy ball ringed with spines, her core (the first
COMPONENT) a smaller glowing ball that shows once the shell is broken, her pods (the other COMPONENTs)
swollen sacs on the core. The gobbler is a squat beast that walks on the moon surfaces: a low wide body
on stubby legs, with its jaw as a separate part in front; near, its legs walk (a keyframe animation
written with game_flight_aliens' writers), far off it is one still shape. Every polygon is a textured triangle
(game_shapes); the balls are built from fixed tables of rounded sines, so every run writes the same
bytes.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import game_flight_aliens  # noqa: E402
import game_media  # noqa: E402
import game_shapes  # noqa: E402
import game_unit_tables  # noqa: E402

RANGE_M = 20000  # the mother is seen from far away
GOBBLER_RANGE_M = 6000
MOTHER_TYPE = 15
GOBBLER_TYPE = 13

SHELL_COLOUR = game_media.PALETTE[game_media.shade("rust", 0.45)]
SPINE_COLOUR = game_media.PALETTE[game_media.shade("amber", 0.3)]
CORE_COLOUR = game_media.PALETTE[game_media.shade("amber", 0.85)]
POD_COLOUR = game_media.PALETTE[game_media.shade("rust", 0.75)]
GOBBLER_COLOUR = game_media.PALETTE[game_media.shade("planet", 0.35)]
JAW_COLOUR = game_media.PALETTE[game_media.shade("grey", 0.7)]
BROKEN_COLOUR = game_media.PALETTE[game_media.shade("rust", 0.15)]

# Sines of the twelfth parts of a turn, rounded to four places (cosines are the same table shifted).
SINE_12 = [0.0, 0.5, 0.866, 1.0, 0.866, 0.5, 0.0, -0.5, -0.866, -1.0, -0.866, -0.5]
# Latitudes of a ball's rings from the top down (sines and cosines of 0, 30, 60, ..., 180 degrees).
RING_Y = [1.0, 0.866, 0.5, 0.0, -0.5, -0.866, -1.0]
RING_R = [0.0, 0.5, 0.866, 1.0, 0.866, 0.5, 0.0]

# Sizes in metres: the shell's and the core's radius, a pod's radii (width, height, length), the
# spines' length; the gobbler's body (width, height, length), its legs and its jaw.
SHELL_RADIUS = 46
CORE_RADIUS = 24
POD_RADII = (8, 8, 12)
SPINE_LENGTH = 14
GOBBLER_BODY = (16, 8, 22)
GOBBLER_LEG = 5
JAW_SIZE = (12, 5, 8)
# The gobbler's hips (metres), where its legs turn; its walk swings them by degrees over frames.
GOBBLER_HIPS = [(x, GOBBLER_LEG + 1, z) for x in (-GOBBLER_BODY[0] / 3, GOBBLER_BODY[0] / 3)
                for z in (-GOBBLER_BODY[2] / 3, GOBBLER_BODY[2] / 3)]
WALK_SWING = 25
WALK_PERIOD = 80


def ball(s, centre, radii, colour, lumps=()):
    """An ellipsoid of twelve meridians and six bands; lumps are (ring, meridian, factor) pushes of one
    point outwards, so that the flesh is not a perfect ball."""
    cx, cy, cz = centre
    rx, ry, rz = radii
    push = {(ring, meridian): factor for ring, meridian, factor in lumps}

    def point(ring, meridian):
        k = push.get((ring, meridian % 12), 1.0)
        return (cx + rx * RING_R[ring] * SINE_12[(meridian + 3) % 12] * k, cy + ry * RING_Y[ring] * k,
                cz + rz * RING_R[ring] * SINE_12[meridian % 12] * k)

    for ring in range(len(RING_Y) - 1):
        for meridian in range(12):
            a, b = point(ring, meridian), point(ring, meridian + 1)
            c, d = point(ring + 1, meridian + 1), point(ring + 1, meridian)
            outward = tuple((p + q + r) / 3 - o for p, q, r, o in zip(a, b, c, centre))
            if ring > 0:
                s.face([a, b, c], outward, colour)
            if ring < len(RING_Y) - 2:
                s.face([a, c, d], outward, colour)


def spine(s, base, direction, length, width, colour):
    """A three-sided spike from base along a unit direction."""
    tip = tuple(b + d * length for b, d in zip(base, direction))
    # Two directions across the spike's axis.
    across = (direction[1], direction[2], direction[0]) if direction[0] == 0 else (0, 1, 0)
    side = game_shapes.cross(direction, across)
    corners = [tuple(b + width * (a * p + q * r) for b, a, q in zip(base, across, side))
               for p, r in ((1, 0), (-0.5, 0.866), (-0.5, -0.866))]
    for k in range(3):
        a, b = corners[k], corners[(k + 1) % 3]
        mid = tuple((p + q) / 2 - c for p, q, c in zip(a, b, base))
        s.face([a, b, tip], mid, colour)


def shell_shape():
    s = game_shapes.Shape(RANGE_M)
    r = SHELL_RADIUS
    ball(s, (0, 0, 0), (r, r * 0.85, r), SHELL_COLOUR,
         lumps=[(1, 2, 1.12), (2, 7, 1.1), (3, 0, 1.08), (3, 5, 1.12), (4, 9, 1.1), (5, 4, 1.1)])
    # A ring of spines round the middle and two at the poles.
    for meridian in range(0, 12, 2):
        d = (SINE_12[(meridian + 3) % 12], 0.0, SINE_12[meridian])
        spine(s, tuple(c * r * 0.95 for c in d), d, SPINE_LENGTH, 3, SPINE_COLOUR)
    for pole in (1.0, -1.0):
        spine(s, (0, pole * r * 0.8, 0), (0, pole, 0), SPINE_LENGTH, 3, SPINE_COLOUR)
    return s


def core_shape():
    s = game_shapes.Shape(RANGE_M)
    ball(s, (0, 0, 0), (CORE_RADIUS, CORE_RADIUS, CORE_RADIUS * 1.2), CORE_COLOUR,
         lumps=[(2, 3, 1.1), (3, 9, 1.1), (4, 6, 1.08)])
    return s


def pod_shape(broken):
    s = game_shapes.Shape(RANGE_M)
    if broken:
        w, h, l = POD_RADII
        ball(s, (0, -h / 2, 0), (w * 1.1, h / 3, l * 0.8), BROKEN_COLOUR)
    else:
        ball(s, (0, 0, 0), POD_RADII, POD_COLOUR, lumps=[(2, 0, 1.15), (4, 6, 1.1)])
    return s


def gobbler_shape(s=None):
    """The gobbler; given a part shape, its body and each leg are parts of their own (legs turn at the
    hip)."""
    s = s if s is not None else game_shapes.Shape(GOBBLER_RANGE_M)
    parts = isinstance(s, game_flight_aliens.PartShape)
    w, h, l = GOBBLER_BODY
    if parts:
        s.part("body")
    ball(s, (0, h / 2 + GOBBLER_LEG, 0), (w / 2, h / 2, l / 2), GOBBLER_COLOUR,
         lumps=[(1, 0, 1.15), (1, 6, 1.15), (2, 3, 1.1), (2, 9, 1.1)])
    # Four stubby legs down to the ground (y = 0).
    for hip in GOBBLER_HIPS:
        if parts:
            s.part("leg", pivot=hip)
        spine(s, hip, (0, -1, 0), GOBBLER_LEG + 1, 1.5, GOBBLER_COLOUR)
    return s


def gobbler_walking_shape():
    return gobbler_shape(game_flight_aliens.PartShape(GOBBLER_RANGE_M))


def gobbler_walk(shape):
    """The walk: the legs swing forwards and back about their hips, diagonal pairs together, over
    WALK_PERIOD frames; the body keeps still."""
    nodes = []
    for k, (name, points, faces) in enumerate(shape.counts()):
        if k == 0:
            nodes.append({"path": "root", "name": name, "points": points, "faces": faces, "pivot": (0, 0, 0)})
            continue
        hip = GOBBLER_HIPS[k - 1]
        swing = WALK_SWING if (hip[0] < 0) == (hip[2] < 0) else -WALK_SWING
        nodes.append({"path": "root.leg%d" % k, "name": name, "points": points, "faces": faces, "pivot": hip,
                      "turns": [(0, (0, 0, 0)), (WALK_PERIOD // 4, (swing, 0, 0)),
                                (3 * WALK_PERIOD // 4, (-swing, 0, 0)), (WALK_PERIOD, (0, 0, 0))]})
    return game_flight_aliens.keyframes(WALK_PERIOD, nodes)


def jaw_shape(broken):
    s = game_shapes.Shape(GOBBLER_RANGE_M)
    w, h, l = JAW_SIZE
    if broken:
        ball(s, (0, -h / 3, 0), (w / 2, h / 4, l / 2), BROKEN_COLOUR)
        return s
    ball(s, (0, 0, 0), (w / 2, h / 2, l / 2), JAW_COLOUR)
    # Teeth along the front edge.
    for x in (-w / 3, 0, w / 3):
        spine(s, (x, 0, l / 2 * 0.9), (0, 0, 1), 3, 1, SPINE_COLOUR)
    return s


def broken_name(name):
    """The broken form of a component's shape file: the character before ".fsd" becomes "d"."""
    return name[:-5] + "d" + name[-4:]


def row_shapes(row, main_makers, part_makers):
    """The files of one row: its SHAPE, or its SHAPELIST's shapes nearest first, by main_makers in turn
    ((make, animate or None) each; the last one for the rest), its COMPONENT shapes by the maker whose
    prefix the name starts with (first match), each with its broken form."""
    files = {}
    names = ([row.shape] if row.shape else []) + [shape for shape, _ in row.shapelist]
    for k, name in enumerate(names):
        make, animate = main_makers[min(k, len(main_makers) - 1)]
        files.update(game_flight_aliens.animated_shape_files(name, make, animate))
    for _, name, _, _ in row.components:
        if game_shapes.SHAPE_FOLDER + name in files:
            continue
        make = next(maker for prefix, maker in part_makers if name.startswith(prefix))
        files.update(game_shapes.shape_files(name, lambda make=make: make(False)))
        broken = broken_name(name)
        if broken != name and make is not core_part:
            files.update(game_shapes.shape_files(broken, lambda make=make: make(True)))
    return files


def core_part(broken):
    """The core is never a component (it becomes the mother's own shape), so it has no broken form."""
    return core_shape()


def mother_files():
    mother = game_unit_tables.ALIENS[MOTHER_TYPE]
    gobbler = game_unit_tables.ALIENS[GOBBLER_TYPE]
    # The mother's first component is her core, the others her pods.
    core = mother.components[0][1]
    files = row_shapes(mother, [(shell_shape, None)], [(core, core_part), ("", pod_shape)])
    # The gobbler walks when near; far off it is a still shape.
    files.update(row_shapes(gobbler, [(gobbler_walking_shape, gobbler_walk), (gobbler_shape, None)],
                            [("", jaw_shape)]))
    return files


FILES = mother_files()
