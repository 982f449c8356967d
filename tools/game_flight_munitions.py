"""The shapes of the flight's munitions, for make_game_data.py: in the data folder's "shapes", the team
lasers "laser_b.fsd" to "laser_r.fsd" (team ids 0 to 7: blue, white, purple, orange, yellow, green, cyan,
red), the missile's tail glow "missg.fsd", the landmine "mine.fsd", the two capture cages "ballc.fsd" and
"ballh.fsd", and one shape for every projectile shape that "weaponfx.dat" names.

Shapes are "QXTShape" text files of one level of detail: the range in metres, the points (the file holds
twice the world units, 1024 to the metre), then the polygons, each textured, with their corners in
front-facing order. Most take the panel textures of game_shapes. The lasers' and the guns' tracers are
lines (two-corner faces), which the view draws one pixel wide at any distance, in colours of the
flight's palette (game_flight_effects.line_colour). The shots that the game turns to face the viewer
("F" in "weaponfx.dat") are glows: a square across the line of sight with a texture of its own, a
white-hot core in a halo of the weapon's colour, added to what lies behind. The cages are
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


# Projectile shapes by name: (length, width, colour, tail colour) in metres, for the shots that fly
# nose first.
PROJECTILES = {
    "missile1.fsd": (3.0, 0.5, (200, 200, 210), (214, 52, 40)),
    "missile2.fsd": (4.0, 0.7, (180, 180, 200), (214, 52, 40)),
    "rocket.fsd": (2.0, 0.4, (210, 200, 180), (255, 140, 60)),
    "torpedo.fsd": (5.0, 1.2, (160, 255, 200), (80, 214, 242)),
    "chaff.fsd": (1.0, 1.0, (200, 200, 200), None),
    "harpoon.fsd": (3.0, 0.6, (200, 200, 200), (110, 110, 120)),
    "drone.fsd": (2.0, 1.0, (200, 255, 200), None),
    "hittile.fsd": (3.0, 1.0, (255, 160, 255), (170, 90, 255)),
}

# Glows: the shots that face the viewer, by name: (half side in metres, colour). The bright core is a
# quarter of the half side across; the halo fades to nothing at the square's inscribed circle, so the
# square's corners never show.
GLOWS = {
    "pulse.fsd": (0.8, (120, 200, 255)),
    "plasma.fsd": (1.0, (128, 255, 255)),
    "ion.fsd": (1.0, (160, 160, 255)),
    "spine.fsd": (0.6, (220, 255, 160)),
    "web.fsd": (1.2, (200, 255, 120)),
    "acid.fsd": (0.8, (160, 255, 64)),
    "stream.fsd": (0.9, (96, 255, 160)),
    "bolt.fsd": (0.9, (96, 160, 255)),
}
GLOW_TEXTURE_SIZE = 32
GLOW_CORE = 0.22  # the white-hot core's radius, of the half side
GLOW_RAYS = 4     # faint rays, so that the game's spin about the line of sight shows as a flicker

# Tracers: the gun shots and the lasers, which fly along their course (no "F" in "weaponfx.dat"). A shot
# leaves at some 2 km/s, 40 to 50 metres a frame (about as long as a laser's streak), and is seen from behind, from the cockpit and the
# chase camera alike. Its shape is a line from TRACER_START_M ahead of the shot's place forward to its
# tip (a bundle of parallel strands), in the shot's colour, its last stretch (the head) nearly white:
# from the cockpit it runs from
# near the gun toward the aim point, never nearer the camera than TRACER_START_M (so that it stops short
# of the screen's edge), and its head is a pixel or two wide at any distance. (length to the tip, head
# length) in metres.
TRACERS = {
    "shell.fsd": (32.0, 5.0, (255, 200, 120)),
    "scatter.fsd": (24.0, 4.0, (255, 255, 128)),
    "slug.fsd": (40.0, 6.0, (255, 240, 200)),
}
LASER_TRACER = (48.0, 8.0)
TRACER_START_M = 8.0
# The strands' places across the line of flight (metres): a centre strand and four around it, close
# enough to merge into a bolt two or three pixels wide from the chase camera, a few pixels apart where
# the bolt starts in front of the cockpit.
TRACER_STRANDS = [(0.0, 0.0), (0.07, 0.0), (-0.07, 0.0), (0.0, 0.07), (0.0, -0.07)]
TRACER_CORE_WHITE = 0.3  # how far the streak's colour is turned toward white
TRACER_HEAD_WHITE = 0.8  # and the head's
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


def toward_white(colour, amount):
    return tuple(int(round(c + (255 - c) * amount)) for c in colour)


def tracer(length, head, colour):
    """The tracer's lines along z: TRACER_STRANDS parallel strands (one on the axis, the others around
    it), each a streak and its head, in line colours of the palette."""
    core = game_flight_effects.line_colour(toward_white(colour, TRACER_CORE_WHITE))
    hot = game_flight_effects.line_colour(toward_white(colour, TRACER_HEAD_WHITE))
    points, faces = [], []
    for dx, dy in TRACER_STRANDS:
        at = len(points)
        points += [(int(round(dx * game_flight_effects.UNITS)), int(round(dy * game_flight_effects.UNITS)),
                    int(round(z * game_flight_effects.UNITS))) for z in (TRACER_START_M, length - head, length)]
        faces += [(core, [at, at + 1]), (hot, [at + 1, at + 2])]
    return points, faces


def tracer_files(name, length, head, colour):
    points, faces = tracer(length, head, colour)  # registers the line colours now, before the palette
    return {game_shapes.SHAPE_FOLDER + name: lambda: game_flight_effects.fsd(PROJECTILE_RANGE_M, points, faces)}


def glow_texture(colour):
    """A 32 x 32 PCX with its own palette: entry 0 (black, adds nothing) outside the inscribed circle,
    inside it a ramp from black through the colour to white, brightest at the centre."""
    size = GLOW_TEXTURE_SIZE
    ramp = game_flight_effects.ramp_palette([(0.0, (0, 0, 0)), (0.45, tuple(c // 2 for c in colour)),
                                            (0.75, colour), (1.0, (255, 255, 250))])
    half = size / 2
    image = []
    for y in range(size):
        row = []
        for x in range(size):
            dx, dy = (x + 0.5 - half) / half, (y + 0.5 - half) / half
            r = math.sqrt(dx * dx + dy * dy)
            if r >= 1.0:
                row.append(0)
                continue
            angle = math.atan2(dy, dx)
            ray = max(0.0, math.cos(GLOW_RAYS / 2 * angle * 2)) ** 8 * (1 - r) * 0.35
            core = 1.0 if r <= GLOW_CORE else 0.75 * ((1 - r) / (1 - GLOW_CORE)) ** 1.6
            level = min(1.0, core + ray)
            row.append(1 + int(level * 254))
        image.append(row)
    return game_flight_effects.indexed_pcx(image, ramp)


def glow_files(name, half_side, colour):
    """The square across the line of sight, its face toward the viewer added to the scene."""
    h = int(round(half_side * game_flight_effects.UNITS))
    points = [(-h, -h, 0), (h, -h, 0), (h, h, 0), (-h, h, 0)]
    faces = [((1 << 8) | game_flight_effects.BLEND_ADD, [0, 3, 2, 1])]
    stem = name[:-4]
    last = (GLOW_TEXTURE_SIZE - 1) << 16
    texture = "g%s.pcx" % stem[:7]
    fti = ["FTI 3", "1 4", "0 0", "%d 0" % last, "%d %d" % (last, last), "0 %d" % last,
           "%s %d %d" % (texture, GLOW_TEXTURE_SIZE, GLOW_TEXTURE_SIZE)]
    return {
        game_shapes.SHAPE_FOLDER + name: lambda: game_flight_effects.fsd(PROJECTILE_RANGE_M, points, faces),
        game_shapes.SHAPE_FOLDER + stem.upper() + ".FTI": lambda: ("\r\n".join(fti) + "\r\n").encode("ascii"),
        game_shapes.SHAPE_FOLDER + texture: lambda: glow_texture(colour),
    }


missing = [name for name in named_projectiles() if name not in PROJECTILES and name not in TRACERS
           and name not in GLOWS]
assert not missing, "weaponfx.dat names shapes without a drawing: %s" % missing
assert all(len(name) <= NAME_LENGTH for name in list(PROJECTILES) + list(TRACERS) + list(GLOWS))
# The shots that face the viewer are the glows, and only those.
assert {row[1].lower() for row in game_flight_ai_weapons.WEAPON_FX if "F" in row[2]} == set(GLOWS)

FILES = {}
for letter, colour in TEAM_LASERS:
    FILES.update(tracer_files("laser_%s.fsd" % letter, *LASER_TRACER, colour))
for name in named_projectiles():
    if name in TRACERS:
        FILES.update(tracer_files(name, *TRACERS[name]))
    elif name in GLOWS:
        FILES.update(glow_files(name, *GLOWS[name]))
    else:
        FILES.update(game_shapes.shape_files(name, lambda n=name: projectile(n)))
FILES.update(game_shapes.shape_files("missg.fsd", lambda: glow(2000, 1.5, (255, 200, 120))))
FILES.update(game_shapes.shape_files("mine.fsd", mine))
FILES.update(game_shapes.shape_files("ballc.fsd", lambda: ball(4000, 1.0, (80, 214, 242))))
FILES.update(game_shapes.shape_files("ballh.fsd", lambda: ball(4000, 1.0, (255, 236, 150))))
