"""The shapes of the flight's munitions, for make_game_data.py: in the data folder's "shapes", the team
lasers "laser_b.fsd" to "laser_r.fsd" (team ids 0 to 7: blue, white, purple, orange, yellow, green, cyan,
red), the missile's tail glow "missg.fsd", the landmine "mine.fsd", the two capture cages "ballc.fsd" and
"ballh.fsd", and one shape for every projectile shape that "weaponfx.dat" names.

Shapes are "QXTShape" text files of one level of detail: the range in metres, the points (the file holds
twice the world units, 1024 to the metre), then the polygons, each textured (game_shapes), with their
corners in front-facing order. The cages are balls of a
1 m radius: a cage is scaled by its target's bounding radius taken as a factor of 1/1024, so a 1 m ball
comes out the size of the target.
"""
import math

import game_flight_ai_weapons
import game_shapes

NAME_LENGTH = 13

# Team laser colours by team id, as the letters of the file names say.
TEAM_LASERS = [("b", (80, 110, 255)), ("w", (255, 255, 255)), ("p", (170, 90, 255)), ("o", (255, 140, 60)),
               ("y", (255, 240, 90)), ("g", (90, 255, 110)), ("c", (90, 240, 255)), ("r", (255, 60, 40))]


def spindle(range_m, length, width, colour, tail=None):
    """A four-sided double pyramid along z: the nose at +length/2, the tail at -length/2."""
    shape = game_shapes.Shape(range_m)
    code = colour
    tail_code = tail if tail else code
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
    shape = game_shapes.Shape(range_m)
    code = colour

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
    shape = game_shapes.Shape(range_m)
    code = colour
    corners = [(0.0, size / 2, 0.0), (size / 2, 0.0, 0.0), (0.0, -size / 2, 0.0), (-size / 2, 0.0, 0.0)]
    shape.face(corners, (0.0, 0.0, -1.0), code)
    shape.face(corners, (0.0, 0.0, 1.0), code)
    return shape


def mine():
    """A ball with four spikes."""
    shape = ball(2000, 0.8, (110, 110, 120), bands=4, segments=6)
    code = (214, 52, 40)
    for axis in ((1, 0, 0), (-1, 0, 0), (0, 0, 1), (0, 0, -1)):
        tip = tuple(1.6 * a for a in axis)
        side = (axis[2] * 0.3, 0.0, axis[0] * 0.3)
        base = [tuple(0.6 * a + s for a, s in zip(axis, side)), (0.6 * axis[0], 0.3, 0.6 * axis[2]),
                tuple(0.6 * a - s for a, s in zip(axis, side))]
        shape.face([tip, base[0], base[1]], tuple(a + 0.5 * b for a, b in zip(axis, (side[0], 1, side[2]))), code)
        shape.face([tip, base[1], base[2]], tuple(a + 0.5 * b for a, b in zip(axis, (-side[0], 1, -side[2]))), code)
    return shape


# Projectile shapes by name: (length, width, colour, tail colour) in metres. A gun's shot leaves at
# more than 2 km/s and is seen from behind: its tracer is wide enough to show as a bright dot a
# hundred metres ahead, and long enough to read as a streak from the side.
PROJECTILES = {
    "shell.fsd": (6.0, 0.8, (255, 200, 120), None),
    "pulse.fsd": (1.5, 1.5, (120, 200, 255), None),
    "missile1.fsd": (3.0, 0.5, (200, 200, 210), (214, 52, 40)),
    "missile2.fsd": (4.0, 0.7, (180, 180, 200), (214, 52, 40)),
    "rocket.fsd": (2.0, 0.4, (210, 200, 180), (255, 140, 60)),
    "torpedo.fsd": (5.0, 1.2, (160, 255, 200), (80, 214, 242)),
    "scatter.fsd": (3.0, 0.8, (255, 255, 128), None),
    "plasma.fsd": (2.0, 2.0, (128, 255, 255), None),
    "ion.fsd": (2.0, 2.0, (160, 160, 255), None),
    "chaff.fsd": (1.0, 1.0, (200, 200, 200), None),
    "harpoon.fsd": (3.0, 0.6, (200, 200, 200), (110, 110, 120)),
    "drone.fsd": (2.0, 1.0, (200, 255, 200), None),
    "slug.fsd": (4.0, 0.8, (255, 240, 200), None),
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
    return spindle(PROJECTILE_RANGE_M, length, width, colour, tail)


def laser(colour):
    return spindle(LASER_RANGE_M, 6.0, 0.8, colour)


missing = [name for name in named_projectiles() if name not in PROJECTILES]
assert not missing, "weaponfx.dat names shapes without a drawing: %s" % missing
assert all(len(name) <= NAME_LENGTH for name in PROJECTILES)

FILES = {}
for letter, colour in TEAM_LASERS:
    FILES.update(game_shapes.shape_files("laser_%s.fsd" % letter, lambda c=colour: laser(c)))
for name in named_projectiles():
    FILES.update(game_shapes.shape_files(name, lambda n=name: projectile(n)))
FILES.update(game_shapes.shape_files("missg.fsd", lambda: glow(2000, 1.5, (255, 200, 120))))
FILES.update(game_shapes.shape_files("mine.fsd", mine))
FILES.update(game_shapes.shape_files("ballc.fsd", lambda: ball(4000, 1.0, (80, 214, 242))))
FILES.update(game_shapes.shape_files("ballh.fsd", lambda: ball(4000, 1.0, (255, 236, 150))))
