"""The player's ship shapes for make_game_data.py: for each of the five ship types of "upnships.dat" its
shape and its cloaked shape (text ".fsd" files in the "shapes" folder under the data folder). Each ship is
a wedge of triangles: a pointed nose ahead (+z), a flat tail, swept wings and a fin; the cloaked shape is the
same hull in a dark colour. Every polygon is a triangle, so every polygon is convex; every face is
textured (game_shapes)."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import game_media  # noqa: E402
import game_shapes  # noqa: E402

RANGE_M = 4000  # the shapes are seen out to this many metres

# (shape file, cloaked shape file, length, span, height) in metres, one row per ship type 0 to 4; the
# file names are those of "upnships.dat".
SHIPS = [
    ("kestrel.fsd", "kestrelc.fsd", 10, 8, 2),
    ("osprey.fsd", "ospreyc.fsd", 12, 10, 2.5),
    ("harrier.fsd", "harrierc.fsd", 14, 12, 3),
    ("condor.fsd", "condorc.fsd", 16, 14, 3.5),
    ("albatros.fsd", "albatrsc.fsd", 19, 16, 4),
]
# Upper hull, belly and the tail and fin; the cloaked hull is one dark colour.
HULL_COLOURS = ((200, 204, 210), (110, 112, 120), (60, 110, 200))
CLOAKED_COLOURS = ((20, 40, 60),) * 3


def ship_shape(length, span, height, colours):
    """The wedge: nose, two wing tips, a tail top and bottom and the fin's tip."""
    upper, belly, accent = colours
    s = game_shapes.Shape(RANGE_M)
    half = length / 2
    nose = (0, 0, half)
    left = (-span / 2, 0, -half)
    right = (span / 2, 0, -half)
    top = (0, height / 2, -half)
    bottom = (0, -height / 2, -half)
    fin = (0, height * 1.5, -half)
    s.face([nose, left, top], (-1, 1, 0), upper)
    s.face([nose, top, right], (1, 1, 0), upper)
    s.face([nose, bottom, left], (-1, -1, 0), belly)
    s.face([nose, right, bottom], (1, -1, 0), belly)
    s.face([left, top, bottom], (0, 0, -1), accent)
    s.face([right, bottom, top], (0, 0, -1), accent)
    s.face([nose, top, fin], (1, 0, 0), accent)
    s.face([nose, fin, top], (-1, 0, 0), accent)
    return s


def shape_files():
    files = {}
    for name, cloaked, length, span, height in SHIPS:
        files.update(game_shapes.shape_files(name, lambda l=length, w=span, h=height: ship_shape(l, w, h, HULL_COLOURS)))
        files.update(game_shapes.shape_files(
            cloaked, lambda l=length, w=span, h=height: ship_shape(l, w, h, CLOAKED_COLOURS)))
    return files


FILES = shape_files()
