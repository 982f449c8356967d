"""The decoy shapes of the flight: "decscout.fsd", "dec_mist.fsd", "decaldou.fsd", "dec_cycl.fsd" and
"dec_sb68.fsd", one for each player ship type 0 to 4, which the player's ship loads with its decoys.

Each is a small spinning-top of eight flat triangles in the game palette's colours (game_media), a
little larger and brighter for the heavier ship types, so that the pilot can tell his own decoys. The
text shape form: version, "QXTShape", one level of detail (its range in metres, the points in half
world units, the faces as a hexadecimal colour code, a corner count and point numbers), corners in
front-facing order.
"""
import game_media

NEWLINE = "\r\n"
UNITS = 1024  # world units per metre
SHAPE_FOLDER = "data/shapes"
RANGE_M = 4000
# Decoy file parts by ship type, and each decoy's half length and half width in metres and colour.
DECOYS = [
    ("scout", 1.2, 0.6, game_media.INDEX["cyan"]),
    ("_mist", 1.4, 0.7, game_media.shade("amber", 0.8)),
    ("aldou", 1.6, 0.8, game_media.shade("grey", 1.0)),
    ("_cycl", 1.8, 0.9, game_media.INDEX["red"]),
    ("_sb68", 2.0, 1.0, game_media.shade("amber", 1.0)),
]


def sub(a, b):
    return tuple(p - q for p, q in zip(a, b))


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def dot(a, b):
    return sum(p * q for p, q in zip(a, b))


def top_shape(half_length, half_width, colour):
    """A double pyramid along z: nose and tail points and four around the middle."""
    length, width = round(half_length * UNITS), round(half_width * UNITS)
    points = [(0, 0, length), (0, 0, -length), (width, 0, 0), (0, width, 0), (-width, 0, 0), (0, -width, 0)]
    faces = []
    for tip in (0, 1):
        for k in range(4):
            corners = [tip, 2 + k, 2 + (k + 1) % 4]
            p = [points[i] for i in corners]
            centre = tuple(sum(c) / 3 for c in zip(*p))
            if dot(cross(sub(p[1], p[0]), sub(p[2], p[0])), centre) < 0:
                corners.reverse()
            faces.append(corners)
    lines = ["1", "QXTShape", "1", str(RANGE_M), str(len(points))]
    lines += ["%d %d %d" % tuple(2 * c for c in p) for p in points]
    lines.append(str(len(faces)))
    lines += ["%x %d %s" % (colour, len(f), " ".join(map(str, f))) for f in faces]
    return (NEWLINE.join(lines) + NEWLINE).encode("ascii")


FILES = {f"{SHAPE_FOLDER}/dec{part}.fsd": (lambda h=h, w=w, c=c: top_shape(h, w, c)) for part, h, w, c in DECOYS}
