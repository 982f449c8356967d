"""The flight's fixed stars and lens pictures, for make_game_data.py: the star map "starmap.fsm" (the
word STARMAP, version 2, then eight octant groups of stars, each a count and count lines of four
numbers: the direction x, y, z and a brightness the game does not read) and the ten lens flare
pictures "lens1.sur" ... "lens10.sur" (64 by 64 textures on see-through black, drawn in the shared
palette).

The stars are drawn from a fixed integer sequence: most of them evenly over the sky, a third of them
crowded into a band across it. Directions are whole numbers of length about 30000, normalised with
integer square roots, so the file is the same on every machine.
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import game_media  # noqa: E402
from game_media import canvas, shade, sur  # noqa: E402

NEWLINE = "\r\n"

STAR_COUNT = 3000          # stars in the sky
BAND_SHARE = 3             # every third star lies in the band
BAND_NORMAL = (3, 8, 2)    # the band is the great circle across this axis
BAND_HALF_WIDTH = 2500     # of 30000: how far from the circle a band star may lie
DIRECTION_LENGTH = 30000
SEED = 20261215

# Octant groups in the file's order: bit 2 x, bit 1 y, bit 0 z set for the positive half.
OCTANTS = 8


class Sequence:
    """The fixed integer sequence the sky is drawn from."""

    def __init__(self, seed):
        self.state = seed

    def next(self, bound):
        self.state = (self.state * 1103515245 + 12345) & 0x7FFFFFFF
        return (self.state >> 8) % bound


def direction(sequence, band):
    """A direction of length DIRECTION_LENGTH, by rejection from the cube (and the band)."""
    nx, ny, nz = BAND_NORMAL
    normal_length = math.sqrt(nx * nx + ny * ny + nz * nz)
    while True:
        x, y, z = (sequence.next(65535) - 32767 for _ in range(3))
        squared = x * x + y * y + z * z
        if squared == 0 or squared > 32767 * 32767:
            continue
        length = math.sqrt(squared)
        d = tuple(round(c * DIRECTION_LENGTH / length) for c in (x, y, z))
        if band and abs(d[0] * nx + d[1] * ny + d[2] * nz) / normal_length > BAND_HALF_WIDTH:
            continue
        return d


def octant(d):
    x, y, z = d
    return (4 if x >= 0 else 0) + (2 if y >= 0 else 0) + (1 if z >= 0 else 0)


def sky_stars():
    sequence = Sequence(SEED)
    groups = [[] for _ in range(OCTANTS)]
    for n in range(STAR_COUNT):
        d = direction(sequence, n % BAND_SHARE == 0)
        brightness = 40 + sequence.next(216)
        groups[octant(d)].append(d + (brightness,))
    return groups


def starmap_fsm():
    lines = ["STARMAP 2"]
    for group in sky_stars():
        lines.append(str(len(group)))
        lines += ["%d %d %d %d" % star for star in group]
    return (NEWLINE.join(lines) + NEWLINE).encode("ascii")


# ---- the lens pictures: element i of the sun flare uses lens i + 1. Each is a shape of radius r in a
# 64 by 64 picture, shaded from its centre out along one ramp; what lies outside stays see-through.
# The software renderer blends the flare with the picture under it half and half, so every drawn texel
# veils what lies under it, the ship and the sun too, and darkens what is brighter than the lens. So a
# lens is drawn through an ordered dither: only a share of its texels, the largest at its brightest part
# and none at its edges, so that it fades into the picture under it without a hard edge (the halo's
# filled disc drew a hard rim across the sun) and leaves most of it to be seen (at 320 x 200 the chain
# of filled discs, sized in pixels, veiled the ship half and half).

LENS_SIZE = 64
CENTRE = (LENS_SIZE - 1) / 2
# The texels drawn at most: at the brightest part of a lens.
LENS_COVER = 0.75
# The 4 x 4 ordered dither: a texel is drawn where the lens's share at it is above its entry.
DITHER = [[0, 8, 2, 10], [12, 4, 14, 6], [3, 11, 1, 9], [15, 7, 13, 5]]

LENSES = [
    # shape, ramp, inner radius, outer radius, brightest level, faintest level
    ("ring", "amber", 22, 30, 0.85, 0.35),
    ("disc", "planet", 0, 26, 0.55, 0.25),
    ("hexagon", "panel", 0, 28, 0.95, 0.45),
    ("disc", "grey", 0, 20, 1.0, 0.6),
    ("ring", "panel", 16, 26, 0.9, 0.4),
    ("disc", "rust", 0, 30, 0.6, 0.2),
    ("hexagon", "planet", 20, 30, 0.9, 0.4),
    ("disc", "amber", 0, 28, 0.7, 0.3),
    ("ring", "planet", 24, 31, 0.7, 0.25),
    # The halo, the largest (200 pixels across at every screen size): a faint ring round the chain's end,
    # since a filled disc that size veils half the screen, the sun and the ship with it.
    ("ring", "grey", 25, 31, 0.45, 0.05),
]


def distance(shape, dx, dy):
    if shape == "hexagon":
        return max(abs(dx) * 0.866 + abs(dy) * 0.5, abs(dy))
    return math.sqrt(dx * dx + dy * dy)


def lens_picture(index):
    shape, ramp_name, inner, outer, bright, faint = LENSES[index]
    image = canvas(LENS_SIZE, LENS_SIZE, 0)
    pixels = image.load()
    for y in range(LENS_SIZE):
        for x in range(LENS_SIZE):
            d = distance(shape, x - CENTRE, y - CENTRE)
            if d < inner or d > outer:
                continue
            if shape == "ring" or inner > 0:
                middle = (inner + outer) / 2
                t = abs(d - middle) / ((outer - inner) / 2)
            else:
                t = d / outer
            t = min(1.0, t)
            if LENS_COVER * (1 - t) * 16 <= DITHER[y % 4][x % 4]:
                continue
            level = bright + (faint - bright) * t
            pixels[x, y] = shade(ramp_name, round(level * 8) / 8)
    return sur(image, "lens%d" % (index + 1))


FILES = {"data/starmap.fsm": starmap_fsm}
FILES.update({"data/graphics/lens%d.sur" % (i + 1): (lambda i=i: lens_picture(i)) for i in range(len(LENSES))})

assert len(LENSES) == 10 and game_media.PALETTE
