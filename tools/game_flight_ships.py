"""The player's ship shapes for make_game_data.py: for each of the five ship types of "upnships.dat" its
shape and its cloaked shape (text ".fsd" files in the "shapes" folder under the data folder), each with its
".FTI" and painted picture (game_craft).

Each type has its own build, so that a pilot tells them apart from the chase camera: a hull with a glazed
canopy, swept wings, fins and glowing engines; the Kestrel is a slim interceptor with one fin, the Osprey
has wings rising to the tips and twin fins, the Harrier canards ahead of its wings, the Condor engine pods
under straight wings, the Albatross pods beside a broad hull and three fins. The hulls are UPN light grey
with blue markings; the cloaked shape is the same craft with the picture's palette sunk to a dim blue.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import game_craft  # noqa: E402

RANGE_M = 4000  # the shapes are seen out to this many metres
PICTURE_SIZE = 256
# The belly as light as the top: over a moon it only ever sees the sun from the side away from it.
HULL, BELLY, TEAM = (230, 234, 242), (240, 244, 252), (64, 128, 240)


def design(kind, length, span, height):
    """The type's proportions (game_craft.Design) from its length, span and height in metres."""
    half = span / 2
    if kind == "kestrel":
        return game_craft.Design(length, span, 0.1 * length, 0.5 * height, (0.25, -0.75, -0.55, -0.85), half,
                                 wing_y=-0.1 * height, dihedral=0.1 * height)
    if kind == "osprey":
        return game_craft.Design(length, span, 0.11 * length, 0.5 * height, (0.15, -0.8, -0.45, -0.9), half,
                                 dihedral=0.5 * height, fins="twin", fin_height=1.2 * height)
    if kind == "harrier":
        return game_craft.Design(length, span, 0.11 * length, 0.55 * height, (0.05, -0.8, -0.5, -0.88), half,
                                 wing_y=-0.1 * height, canards=(0.55, 0.3, 0.38, 0.28, 0.32 * span), fin_height=1.3 * height)
    if kind == "condor":
        return game_craft.Design(length, span, 0.1 * length, 0.5 * height, (0.0, -0.65, -0.2, -0.7), half,
                                 fins="twin", fin_height=1.1 * height, pods="wing", pod_radius=0.3 * height)
    return game_craft.Design(length, span, 0.12 * length, 0.55 * height, (0.1, -0.7, -0.35, -0.8), half,
                             dihedral=-0.2 * height, fins="triple", fin_height=1.1 * height, pods="body",
                             pod_radius=0.35 * height)


# (kind, shape file, cloaked shape file, length, span, height) in metres, one row per ship type 0 to 4; the
# file names are those of "upnships.dat".
SHIPS = [
    ("kestrel", "kestrel.fsd", "kestrelc.fsd", 11, 9, 2.4),
    ("osprey", "osprey.fsd", "ospreyc.fsd", 12, 10, 2.6),
    ("harrier", "harrier.fsd", "harrierc.fsd", 14, 11, 3),
    ("condor", "condor.fsd", "condorc.fsd", 16, 14, 3.4),
    ("albatros", "albatros.fsd", "albatrsc.fsd", 19, 16, 4),
]


def shape_files():
    files = {}
    for kind, name, cloaked, length, span, height in SHIPS:
        d = design(kind, length, span, height)
        craft = game_craft.build(d, RANGE_M)
        atlas = game_craft.paint(d, craft, PICTURE_SIZE)
        palette = game_craft.craft_palette(HULL, BELLY, TEAM)
        picture, cloaked_picture = "s_%s.pcx" % name[:-4], "s_%s.pcx" % cloaked[:-4]
        files.update(game_craft.files(name, craft, atlas, picture, [(picture, palette)]))
        files.update(game_craft.files(cloaked, craft, atlas, cloaked_picture,
                                      [(cloaked_picture, game_craft.cloaked_palette(palette))]))
    return {path: (lambda data=data: data) for path, data in files.items()}


FILES = shape_files()
