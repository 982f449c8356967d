"""The shapes of the flight's munitions, for make_game_data.py: in the data folder's "shapes", the team
lasers "laser_b.fsd" to "laser_r.fsd" (team ids 0 to 7: blue, white, purple, orange, yellow, green, cyan,
red), the missile's tail glow "missg.fsd", the landmine "mine.fsd", the two capture cages "ballc.fsd" and
"ballh.fsd", and one shape for every projectile shape that "weaponfx.dat" names.

Shapes are "QXTShape" text files of one level of detail: the range in metres, the points (the file holds
twice the world units, 1024 to the metre), then the polygons, each textured, with their corners in
front-facing order. Most take the panel textures of game_shapes; the lasers' and the guns' tracers have
textures of their own (a streak that brightens toward its head, and a white-hot head). The cages are
balls of a 1 m radius: a cage is scaled by its target's bounding radius taken as a factor of 1/1024, so
a 1 m ball comes out the size of the target.
"""
import math

import game_flight_ai_weapons
import game_flight_effects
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


# Projectile shapes by name: (length, width, colour, tail colour) in metres. Shapes that the game turns
# to face the viewer ("F" in "weaponfx.dat") are seen end on, as a diamond as wide as the shape.
PROJECTILES = {
    "pulse.fsd": (1.5, 1.5, (120, 200, 255), None),
    "missile1.fsd": (3.0, 0.5, (200, 200, 210), (214, 52, 40)),
    "missile2.fsd": (4.0, 0.7, (180, 180, 200), (214, 52, 40)),
    "rocket.fsd": (2.0, 0.4, (210, 200, 180), (255, 140, 60)),
    "torpedo.fsd": (5.0, 1.2, (160, 255, 200), (80, 214, 242)),
    "plasma.fsd": (2.0, 2.0, (128, 255, 255), None),
    "ion.fsd": (2.0, 2.0, (160, 160, 255), None),
    "chaff.fsd": (1.0, 1.0, (200, 200, 200), None),
    "harpoon.fsd": (3.0, 0.6, (200, 200, 200), (110, 110, 120)),
    "drone.fsd": (2.0, 1.0, (200, 255, 200), None),
    "spine.fsd": (2.0, 0.4, (220, 255, 160), None),
    "web.fsd": (3.0, 3.0, (200, 255, 120), None),
    "acid.fsd": (1.5, 1.5, (160, 255, 64), None),
    "hittile.fsd": (3.0, 1.0, (255, 160, 255), (170, 90, 255)),
    "stream.fsd": (2.0, 2.0, (96, 255, 160), None),
    "bolt.fsd": (2.0, 2.0, (96, 160, 255), None),
}

# Tracers: the gun shots and the lasers, which fly along their course (no "F" in "weaponfx.dat"). A shot
# leaves at some 2 km/s, 40 to 50 metres a frame, and is seen from behind, from the cockpit and the
# chase camera alike: its shape is a long streak that runs from the shot's place forward to a glowing
# head, so that it shows as a bright line toward the aim point from the guns (which sit off the ship's
# centre) and as a bright dot where the head is far away. (length to the head, head width) in metres.
TRACERS = {
    "shell.fsd": (24.0, 2.0, (255, 200, 120)),
    "scatter.fsd": (18.0, 1.6, (255, 255, 128)),
    "slug.fsd": (30.0, 2.0, (255, 240, 200)),
}
LASER_TRACER = (36.0, 2.4)
HEAD_LENGTH_PER_WIDTH = 1.5
NECK_PER_WIDTH = 0.18
TRACER_TEXTURE_SIZE = 16
PROJECTILE_RANGE_M = 3000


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


def tracer_texture(colour, hot):
    """A 16 x 16 PCX with its own palette: the streak's colour from dim at column 0 (the tail end) to
    bright at the last column (the head); the head's texture is the colour turned nearly white."""
    size = TRACER_TEXTURE_SIZE
    white = (255, 255, 250)
    colours = []
    for x in range(size):
        t = x / (size - 1)
        if hot:
            colours.append(tuple(int(round(c + (w - c) * (0.6 + 0.3 * t))) for c, w in zip(colour, white)))
        else:
            lit = 0.7 + 0.3 * t
            colours.append(tuple(int(round(min(255, c * lit + (w - c) * 0.35 * t * t))) for c, w in zip(colour, white)))
    # Entry 0 stays unused (it is the see-through one); entry x + 1 is column x.
    image = [[x + 1 for x in range(size)] for _ in range(size)]
    return game_flight_effects.indexed_pcx(image, colours)


def tracer_files(name, length, width, colour):
    """The streak: a thin cone from the tail point at the shot's place to a neck ring ahead, then a
    head that swells to the head width and closes in a tip, unlit and opaque. Each cone face starts at
    the tail, which takes the texture's column 0 (the cone runs dim to bright); the head is white-hot."""
    neck_z = length - HEAD_LENGTH_PER_WIDTH * width
    rings = [[(r, 0.0, z), (0.0, r, z), (-r, 0.0, z), (0.0, -r, z)]
             for r, z in ((NECK_PER_WIDTH * width / 2, neck_z), (width / 2, length))]
    tail, tip = (0.0, 0.0, 0.0), (0.0, 0.0, length + HEAD_LENGTH_PER_WIDTH * width)
    points = [tail, tip] + rings[0] + rings[1]
    units = [tuple(int(round(c * game_flight_effects.UNITS)) for c in p) for p in points]

    def face(texture_id, corners, outward):
        p = [units[c] for c in corners[:3]]
        normal = game_shapes.cross(game_shapes.sub(p[1], p[0]), game_shapes.sub(p[2], p[0]))
        if game_shapes.dot(normal, outward) < 0:
            corners = [corners[0]] + corners[:0:-1]
        faces.append(((texture_id << 8) | game_shapes.TEXTURED_COLOUR, corners))

    faces = []
    for k in range(4):
        n0, n1, h0, h1 = 2 + k, 2 + (k + 1) % 4, 6 + k, 6 + (k + 1) % 4
        side = tuple(p + q for p, q in zip(rings[1][k], rings[1][(k + 1) % 4]))
        face(1, [0, n0, n1], (side[0], side[1], -1.0))
        face(2, [n0, h0, h1, n1], (side[0], side[1], -0.5))
        face(2, [1, h0, h1], (side[0], side[1], 1.0))
    stem = name[:-4]
    last = (TRACER_TEXTURE_SIZE - 1) << 16
    fti = ["FTI 3"]
    for texture_id, hot in ((1, False), (2, True)):
        fti += ["%d 4" % texture_id, "0 0", "%d 0" % last, "%d %d" % (last, last), "0 %d" % last,
                "%s %d %d" % (tracer_texture_name(stem, hot), TRACER_TEXTURE_SIZE, TRACER_TEXTURE_SIZE)]
    files = {
        game_shapes.SHAPE_FOLDER + name: lambda: game_flight_effects.fsd(PROJECTILE_RANGE_M, units, faces),
        game_shapes.SHAPE_FOLDER + stem.upper() + ".FTI": lambda: ("\r\n".join(fti) + "\r\n").encode("ascii"),
    }
    for hot in (False, True):
        files[game_shapes.SHAPE_FOLDER + tracer_texture_name(stem, hot)] = (
            lambda hot=hot: tracer_texture(colour, hot))
    return files


def tracer_texture_name(stem, hot):
    return "t%s%s.pcx" % (stem[:7], "h" if hot else "")


missing = [name for name in named_projectiles() if name not in PROJECTILES and name not in TRACERS]
assert not missing, "weaponfx.dat names shapes without a drawing: %s" % missing
assert all(len(name) <= NAME_LENGTH for name in list(PROJECTILES) + list(TRACERS))

FILES = {}
for letter, colour in TEAM_LASERS:
    FILES.update(tracer_files("laser_%s.fsd" % letter, LASER_TRACER[0], LASER_TRACER[1], colour))
for name in named_projectiles():
    if name in TRACERS:
        FILES.update(tracer_files(name, *TRACERS[name]))
    else:
        FILES.update(game_shapes.shape_files(name, lambda n=name: projectile(n)))
FILES.update(game_shapes.shape_files("missg.fsd", lambda: glow(2000, 1.5, (255, 200, 120))))
FILES.update(game_shapes.shape_files("mine.fsd", mine))
FILES.update(game_shapes.shape_files("ballc.fsd", lambda: ball(4000, 1.0, (80, 214, 242))))
FILES.update(game_shapes.shape_files("ballh.fsd", lambda: ball(4000, 1.0, (255, 236, 150))))
