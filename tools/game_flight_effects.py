"""The flight effects' shapes ("shapes" under the data folder): the explosion flashes by colour, the
smoke puff, the space-dust streak and the jump gate's ring. Text ".FSD" shapes of one level, points
in half world units (2048 to the metre), the faces textured (game_shapes), the streak a line coloured
from the sample palette. The flashes
and the smoke are two-sided squares of 1 metre radius: the game scales a flash by its size in metres
and turns every billboard to face the viewer. The gate is a ring of 1 metre radius that the game
scales to the ship passing through it."""
import math

import game_media
import game_shapes

NEWLINE = "\r\n"
UNITS = 1024
# Half the side of a square of 1 metre radius.
HALF_SIDE_M = 1 / math.sqrt(2)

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


def fsd(range_m, points, faces):
    """Points are given in world units; the file holds them in half units."""
    lines = ["1", "QXTShape", "1", str(range_m), str(len(points))]
    lines += ["%d %d %d" % tuple(2 * c for c in p) for p in points]
    lines.append(str(len(faces)))
    lines += ["%x %d %s" % (code, len(ix), " ".join(map(str, ix))) for code, ix in faces]
    return (NEWLINE.join(lines) + NEWLINE).encode("ascii")


def nearest(colour):
    """The palette entry nearest the colour (first of equals), never entry 0 (transparent black)."""
    def distance(entry):
        return sum((a - b) ** 2 for a, b in zip(game_media.PALETTE[entry], colour))
    return min(range(1, len(game_media.PALETTE)), key=distance)


def square(range_m, colour):
    """A square across the line of sight, seen from both sides."""
    shape = game_shapes.Shape(range_m)
    h = HALF_SIDE_M
    corners = [(-h, -h, 0), (h, -h, 0), (h, h, 0), (-h, h, 0)]
    shape.face(corners, (0, 0, -1), colour)
    shape.face(corners, (0, 0, 1), colour)
    return shape


def streak():
    """A 2 metre line along the line of flight."""
    return fsd(400, [(0, 0, -UNITS), (0, 0, UNITS)], [(nearest(DUST_COLOUR), [0, 1])])


def gate():
    """A flat ring of quads across the line of flight, alternating two colours, seen from both sides."""
    shape = game_shapes.Shape(20000)
    ring = []
    for k in range(GATE_SEGMENTS):
        angle = 2 * math.pi * k / GATE_SEGMENTS
        ring.append([(round(radius * math.cos(angle), 4), round(radius * math.sin(angle), 4), 0)
                     for radius in (1.0, GATE_INNER)])
    for k in range(GATE_SEGMENTS):
        (outer, inner), (next_outer, next_inner) = ring[k], ring[(k + 1) % GATE_SEGMENTS]
        corners = [outer, next_outer, next_inner, inner]
        shape.face(corners, (0, 0, -1), GATE_COLOURS[k % 2])
        shape.face(corners, (0, 0, 1), GATE_COLOURS[k % 2])
    return shape


FILES = {}
for name, colour in FLASHES.items():
    FILES.update(game_shapes.shape_files(name, lambda colour=colour: square(10000, colour)))
FILES.update(game_shapes.shape_files("smoke.fsd", lambda: square(5000, SMOKE_COLOUR)))
FILES.update(game_shapes.shape_files("gate.fsd", gate))
FILES["data/shapes/st_line.fsd"] = streak
