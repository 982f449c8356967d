"""The shapes of the flight's munitions, for make_game_data.py: in the data folder's "shapes", the team
lasers "laser_b.fsd" to "laser_r.fsd" (team ids 0 to 7: blue, white, purple, orange, yellow, green, cyan,
red), the missile's tail glow "missg.fsd", the landmine "mine.fsd", the two capture cages "ballc.fsd" and
"ballh.fsd", and one shape for every projectile shape that "weaponfx.dat" names.

Shapes are "QXTShape" text files of one level of detail: the range in metres, the points (the file holds
twice the world units, 1024 to the metre), then the polygons as a hexadecimal code (its low byte the
palette entry) with their corners, front faces wound as the host's shapes are. The cages are balls of a
1 m radius: a cage is scaled by its target's bounding radius taken as a factor of 1/1024, so a 1 m ball
comes out the size of the target.
"""
import math

import game_flight_ai_weapons
import game_media

NEWLINE = "\r\n"
UNITS = 1024  # world units per metre
FILE_SCALE = 2  # file coordinates are twice the world units
SHAPE_FOLDER = "data/shapes/"
NAME_LENGTH = 13

# Team laser colours by team id, as the letters of the file names say.
TEAM_LASERS = [("b", (80, 110, 255)), ("w", (255, 255, 255)), ("p", (170, 90, 255)), ("o", (255, 140, 60)),
               ("y", (255, 240, 90)), ("g", (90, 255, 110)), ("c", (90, 240, 255)), ("r", (255, 60, 40))]


def palette_entry(colour):
    """The game palette's entry nearest to the colour."""
    def distance(k):
        return sum((a - b) ** 2 for a, b in zip(game_media.PALETTE[k], colour))
    return min(range(1, 256), key=distance)


class Shape:
    """Points in metres; faces given with their outward direction are put in front-facing order."""

    def __init__(self, range_m):
        self.range_m = range_m
        self.points = []
        self.faces = []

    def point(self, p):
        key = tuple(int(round(c * UNITS)) for c in p)
        if key not in self.points:
            self.points.append(key)
        return self.points.index(key)

    def face(self, corners, outward, code):
        indices = [self.point(c) for c in corners]
        p = [self.points[i] for i in indices]
        u = [b - a for a, b in zip(p[0], p[1])]
        w = [b - a for a, b in zip(p[0], p[2])]
        normal = (u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0])
        if sum(a * b for a, b in zip(normal, outward)) < 0:
            indices.reverse()
        self.faces.append((code, indices))

    def fsd(self):
        lines = ["1", "QXTShape", "1", str(self.range_m), str(len(self.points))]
        lines += ["%d %d %d" % tuple(FILE_SCALE * c for c in p) for p in self.points]
        lines.append(str(len(self.faces)))
        lines += ["%x %d %s" % (code, len(ix), " ".join(map(str, ix))) for code, ix in self.faces]
        return (NEWLINE.join(lines) + NEWLINE).encode()


def spindle(range_m, length, width, colour, tail=None):
    """A four-sided double pyramid along z: the nose at +length/2, the tail at -length/2."""
    shape = Shape(range_m)
    code = palette_entry(colour)
    tail_code = palette_entry(tail) if tail else code
    nose, back = (0.0, 0.0, length / 2), (0.0, 0.0, -length / 2)
    ring = [(width / 2, 0.0, 0.0), (0.0, width / 2, 0.0), (-width / 2, 0.0, 0.0), (0.0, -width / 2, 0.0)]
    for k in range(4):
        a, b = ring[k], ring[(k + 1) % 4]
        side = (a[0] + b[0], a[1] + b[1], 0.0)
        shape.face([nose, a, b], (side[0], side[1], 1.0), code)
        shape.face([back, b, a], (side[0], side[1], -1.0), tail_code)
    return shape


def ball(range_m, radius, colour, bands=6, segments=8):
    """A ball of quads and triangles around the origin."""
    shape = Shape(range_m)
    code = palette_entry(colour)

    def at(band, segment):
        theta = math.pi * band / bands
        phi = 2 * math.pi * segment / segments
        return (round(radius * math.sin(theta) * math.cos(phi), 3), round(radius * math.cos(theta), 3),
                round(radius * math.sin(theta) * math.sin(phi), 3))

    for band in range(bands):
        for segment in range(segments):
            corners = [at(band, segment), at(band, segment + 1), at(band + 1, segment + 1), at(band + 1, segment)]
            unique = []
            for c in corners:
                if c not in unique:
                    unique.append(c)
            middle = tuple(sum(c[k] for c in unique) / len(unique) for k in range(3))
            shape.face(unique, middle, code)
    return shape


def glow(range_m, size, colour):
    """A flat diamond facing -z and +z, for a glow the view turns to face it."""
    shape = Shape(range_m)
    code = palette_entry(colour)
    corners = [(0.0, size / 2, 0.0), (size / 2, 0.0, 0.0), (0.0, -size / 2, 0.0), (-size / 2, 0.0, 0.0)]
    shape.face(corners, (0.0, 0.0, -1.0), code)
    shape.face(corners, (0.0, 0.0, 1.0), code)
    return shape


def mine():
    """A ball with four spikes."""
    shape = ball(2000, 0.8, (110, 110, 120), bands=4, segments=6)
    code = palette_entry((214, 52, 40))
    for axis in ((1, 0, 0), (-1, 0, 0), (0, 0, 1), (0, 0, -1)):
        tip = tuple(1.6 * a for a in axis)
        side = (axis[2] * 0.3, 0.0, axis[0] * 0.3)
        base = [tuple(0.6 * a + s for a, s in zip(axis, side)), (0.6 * axis[0], 0.3, 0.6 * axis[2]),
                tuple(0.6 * a - s for a, s in zip(axis, side))]
        shape.face([tip, base[0], base[1]], tuple(a + 0.5 * b for a, b in zip(axis, (side[0], 1, side[2]))), code)
        shape.face([tip, base[1], base[2]], tuple(a + 0.5 * b for a, b in zip(axis, (-side[0], 1, -side[2]))), code)
    return shape


# Projectile shapes by name: (length, width, colour, tail colour) in metres.
PROJECTILES = {
    "shell.fsd": (1.0, 0.3, (255, 200, 120), None),
    "pulse.fsd": (1.5, 1.5, (120, 200, 255), None),
    "missile1.fsd": (3.0, 0.5, (200, 200, 210), (214, 52, 40)),
    "missile2.fsd": (4.0, 0.7, (180, 180, 200), (214, 52, 40)),
    "rocket.fsd": (2.0, 0.4, (210, 200, 180), (255, 140, 60)),
    "torpedo.fsd": (5.0, 1.2, (160, 255, 200), (80, 214, 242)),
    "scatter.fsd": (1.0, 0.6, (255, 255, 128), None),
    "plasma.fsd": (2.0, 2.0, (128, 255, 255), None),
    "ion.fsd": (2.0, 2.0, (160, 160, 255), None),
    "chaff.fsd": (1.0, 1.0, (200, 200, 200), None),
    "harpoon.fsd": (3.0, 0.6, (200, 200, 200), (110, 110, 120)),
    "drone.fsd": (2.0, 1.0, (200, 255, 200), None),
    "slug.fsd": (1.2, 0.5, (255, 240, 200), None),
    "spine.fsd": (2.0, 0.4, (220, 255, 160), None),
    "web.fsd": (3.0, 3.0, (200, 255, 120), None),
    "acid.fsd": (1.5, 1.5, (160, 255, 64), None),
    "hittile.fsd": (3.0, 1.0, (255, 160, 255), (170, 90, 255)),
    "stream.fsd": (2.0, 2.0, (96, 255, 160), None),
    "bolt.fsd": (2.0, 2.0, (96, 160, 255), None),
}
PROJECTILE_RANGE_M = 3000
LASER_RANGE_M = 3000


def named_projectiles():
    """The shape names of "weaponfx.dat" that are files (not "NATIONAL", not empty), lower-cased."""
    names = set()
    for row in game_flight_ai_weapons.WEAPON_FX:
        name = row[1]
        if name and name.upper() != "NATIONAL":
            names.add(name.lower())
    return sorted(names)


def projectile(name):
    length, width, colour, tail = PROJECTILES[name]
    return spindle(PROJECTILE_RANGE_M, length, width, colour, tail).fsd()


def laser(colour):
    return spindle(LASER_RANGE_M, 6.0, 0.4, colour).fsd()


missing = [name for name in named_projectiles() if name not in PROJECTILES]
assert not missing, "weaponfx.dat names shapes without a drawing: %s" % missing
assert all(len(name) <= NAME_LENGTH for name in PROJECTILES)

FILES = {SHAPE_FOLDER + "laser_%s.fsd" % letter: (lambda c=colour: laser(c)) for letter, colour in TEAM_LASERS}
FILES.update({SHAPE_FOLDER + name: (lambda n=name: projectile(n)) for name in named_projectiles()})
FILES.update({
    SHAPE_FOLDER + "missg.fsd": lambda: glow(2000, 1.5, (255, 200, 120)).fsd(),
    SHAPE_FOLDER + "mine.fsd": lambda: mine().fsd(),
    SHAPE_FOLDER + "ballc.fsd": lambda: ball(4000, 1.0, (80, 214, 242)).fsd(),
    SHAPE_FOLDER + "ballh.fsd": lambda: ball(4000, 1.0, (255, 236, 150)).fsd(),
})
