"""The flight effects' shapes ("shapes" under the data folder): the explosion flashes by colour, the
smoke puff, the space-dust streak and the jump gate's ring. Text ".FSD" shapes of one level, points
in world units (1024 to the metre), untextured faces coloured from the sample palette. The flashes
and the smoke are two-sided squares of 1 metre radius: the game scales a flash by its size in metres
and turns every billboard to face the viewer. The gate is a ring of 1 metre radius that the game
scales to the ship passing through it."""
import math

import game_media

NEWLINE = "\r\n"
UNITS = 1024
# Half the side of a square of 1 metre radius.
HALF_SIDE = round(UNITS / math.sqrt(2))

# The flash shapes and their colours (red, green, blue).
FLASHES = {
    "bangnorm.fsd": (250, 150, 60),
    "bangyell.fsd": (250, 230, 80),
    "bangreen.fsd": (90, 230, 90),
    "bangpurp.fsd": (200, 80, 240),
    "banggrey.fsd": (170, 170, 170),
    "photfizz.fsd": (180, 170, 250),
    "bangpgnd.fsd": (190, 240, 150),
}
SMOKE_COLOUR = (110, 110, 120)
DUST_COLOUR = (200, 200, 210)
GATE_COLOURS = [(80, 214, 242), (20, 84, 116)]
GATE_SEGMENTS = 12
GATE_INNER = 0.8


def nearest(colour):
    """The palette entry nearest the colour (first of equals), never entry 0 (transparent black)."""
    def distance(entry):
        return sum((a - b) ** 2 for a, b in zip(game_media.PALETTE[entry], colour))
    return min(range(1, len(game_media.PALETTE)), key=distance)


def fsd(range_m, points, faces):
    lines = ["1", "QXTShape", "1", str(range_m), str(len(points))]
    lines += ["%d %d %d" % p for p in points]
    lines.append(str(len(faces)))
    lines += ["%x %d %s" % (code, len(ix), " ".join(map(str, ix))) for code, ix in faces]
    return (NEWLINE.join(lines) + NEWLINE).encode("ascii")


def square(range_m, colour):
    """A square across the line of sight, seen from both sides."""
    h = HALF_SIDE
    points = [(-h, -h, 0), (h, -h, 0), (h, h, 0), (-h, h, 0)]
    code = nearest(colour)
    return fsd(range_m, points, [(code, [0, 1, 2, 3]), (code, [3, 2, 1, 0])])


def streak():
    """A 2 metre line along the line of flight."""
    return fsd(400, [(0, 0, -UNITS), (0, 0, UNITS)], [(nearest(DUST_COLOUR), [0, 1])])


def gate():
    """A flat ring of quads across the line of flight, alternating two colours, seen from both sides."""
    points = []
    for k in range(GATE_SEGMENTS):
        angle = 2 * math.pi * k / GATE_SEGMENTS
        for radius in (1.0, GATE_INNER):
            points.append((round(UNITS * radius * math.cos(angle)), round(UNITS * radius * math.sin(angle)), 0))
    faces = []
    for k in range(GATE_SEGMENTS):
        outer, inner = 2 * k, 2 * k + 1
        next_outer, next_inner = 2 * ((k + 1) % GATE_SEGMENTS), 2 * ((k + 1) % GATE_SEGMENTS) + 1
        code = nearest(GATE_COLOURS[k % 2])
        faces.append((code, [outer, next_outer, next_inner, inner]))
        faces.append((code, [inner, next_inner, next_outer, outer]))
    return fsd(20000, points, faces)


FILES = {"data/shapes/%s" % name: (lambda colour=colour: square(10000, colour)) for name, colour in FLASHES.items()}
FILES["data/shapes/smoke.fsd"] = lambda: square(5000, SMOKE_COLOUR)
FILES["data/shapes/st_line.fsd"] = streak
FILES["data/shapes/gate.fsd"] = gate
