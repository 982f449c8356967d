"""The player's ship shapes for make_game_data.py: for each of the five ship types of "upnships.dat" its
shape and its cloaked shape (text ".fsd" files in the "shapes" folder under the data folder). Each ship is
a wedge of triangles: a pointed nose ahead (+z), a flat tail, swept wings and a fin; the cloaked shape is the
same hull in a dark colour. Every polygon is a triangle, so every polygon is convex."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import game_media  # noqa: E402

UNITS = 1024  # world units per metre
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
HULL_COLOUR = game_media.shade("grey", 0.7)
CLOAKED_COLOUR = game_media.shade("sky", 0.2)


def sub(a, b):
    return tuple(p - q for p, q in zip(a, b))


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def dot(a, b):
    return sum(p * q for p, q in zip(a, b))


class Shape:
    """Points in metres; each face is put in front-facing order for its outward direction."""

    def __init__(self):
        self.points = []
        self.faces = []

    def point(self, p):
        key = tuple(int(round(c * UNITS)) for c in p)
        if key not in self.points:
            self.points.append(key)
        return self.points.index(key)

    def face(self, corners, outward, colour):
        indices = [self.point(c) for c in corners]
        p = [self.points[i] for i in indices]
        if dot(cross(sub(p[1], p[0]), sub(p[2], p[0])), outward) < 0:
            indices.reverse()
        self.faces.append((colour, indices))

    def fsd(self):
        lines = ["1", "QXTShape", "1", str(RANGE_M), str(len(self.points))]
        lines += ["%d %d %d" % tuple(2 * c for c in p) for p in self.points]
        lines.append(str(len(self.faces)))
        lines += ["%x %d %s" % (colour, len(ix), " ".join(map(str, ix))) for colour, ix in self.faces]
        return ("\r\n".join(lines) + "\r\n").encode("ascii")


def ship_shape(length, span, height, colour):
    """The wedge: nose, two wing tips, a tail top and bottom and the fin's tip."""
    s = Shape()
    half = length / 2
    nose = (0, 0, half)
    left = (-span / 2, 0, -half)
    right = (span / 2, 0, -half)
    top = (0, height / 2, -half)
    bottom = (0, -height / 2, -half)
    fin = (0, height * 1.5, -half)
    s.face([nose, left, top], (-1, 1, 0), colour)
    s.face([nose, top, right], (1, 1, 0), colour)
    s.face([nose, bottom, left], (-1, -1, 0), colour)
    s.face([nose, right, bottom], (1, -1, 0), colour)
    s.face([left, top, bottom], (0, 0, -1), colour)
    s.face([right, bottom, top], (0, 0, -1), colour)
    s.face([nose, top, fin], (1, 0, 0), colour)
    s.face([nose, fin, top], (-1, 0, 0), colour)
    return s


def shape_files():
    files = {}
    for name, cloaked, length, span, height in SHIPS:
        files["data/shapes/" + name] = (lambda l=length, w=span, h=height: ship_shape(l, w, h, HULL_COLOUR).fsd())
        files["data/shapes/" + cloaked] = (
            lambda l=length, w=span, h=height: ship_shape(l, w, h, CLOAKED_COLOUR).fsd())
    return files


FILES = shape_files()
