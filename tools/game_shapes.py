"""Textured flight shapes for the game's shape generators: a ".fsd" shape, its ".FTI" texture definitions
and the small ".pcx" panel textures they name, all in the "shapes" folder under the data folder.

The software renderer draws only textured polygons, so every face of a flight shape carries a texture:
a 16 by 16 panel of one colour with a darker rim, so that lit hulls show their facets. A face is given
its colour as red, green and blue; colours are rounded to a 6 x 6 x 6 cube and each cube colour is one
texture file, "c<r><g><b>.pcx" with one digit 0 to 5 a channel, shared by every shape that uses it.
Texture id k + 1 in a shape's ".FTI" is the k-th colour the shape uses, in the order of first use.
Everything is integer arithmetic on fixed tables, so every run writes the same bytes."""
import struct

UNITS = 1024  # world units per metre
TEXTURE_SIZE = 16
LEVELS = 6  # steps of each channel in the colour cube
STEP = 255 // (LEVELS - 1)
RIM_PER_256 = 176  # the rim's brightness against the panel's
# The polygon colour of a textured face: the light tints the texels, so any entry will do; white keeps
# the texels as they are when the face is drawn unlit.
TEXTURED_COLOUR = 0x1d
SHAPE_FOLDER = "data/shapes/"

used_textures = set()  # every texture file some shape names; written by texture_files()


def sub(a, b):
    return tuple(p - q for p, q in zip(a, b))


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def dot(a, b):
    return sum(p * q for p, q in zip(a, b))


def cube_colour(rgb):
    """The cube digits (0 to 5 a channel) of the colour nearest to rgb."""
    return tuple(min(LEVELS - 1, max(0, (c + STEP // 2) // STEP)) for c in rgb)


def texture_name(digits):
    return "c%d%d%d.pcx" % digits


class Shape:
    """Points in metres; each face is put in front-facing order for its outward direction."""

    def __init__(self, range_m):
        self.range_m = range_m
        self.points = []
        self.faces = []
        self.textures = []  # cube digits by texture id - 1

    def point(self, p):
        key = tuple(int(round(c * UNITS)) for c in p)
        if key not in self.points:
            self.points.append(key)
        return self.points.index(key)

    def texture_id(self, rgb):
        digits = cube_colour(rgb)
        if digits not in self.textures:
            self.textures.append(digits)
        return self.textures.index(digits) + 1

    def face(self, corners, outward, rgb):
        indices = [self.point(c) for c in corners]
        p = [self.points[i] for i in indices]
        if dot(cross(sub(p[1], p[0]), sub(p[2], p[0])), outward) < 0:
            indices.reverse()
        self.faces.append(((self.texture_id(rgb) << 8) | TEXTURED_COLOUR, indices))

    def fsd(self):
        lines = ["1", "QXTShape", "1", str(self.range_m), str(len(self.points))]
        lines += ["%d %d %d" % tuple(2 * c for c in p) for p in self.points]
        lines.append(str(len(self.faces)))
        lines += ["%x %d %s" % (code, len(ix), " ".join(map(str, ix))) for code, ix in self.faces]
        return ("\r\n".join(lines) + "\r\n").encode("ascii")

    def fti(self):
        """Version 3: each texture covers its whole panel on every polygon (a triangle takes the first
        three corners of the square)."""
        top = (TEXTURE_SIZE - 1) << 16
        lines = ["FTI 3"]
        for k, digits in enumerate(self.textures):
            lines += ["%d 4" % (k + 1), "0 0", "%d 0" % top, "%d %d" % (top, top), "0 %d" % top,
                      "%s %d %d" % (texture_name(digits), TEXTURE_SIZE, TEXTURE_SIZE)]
        return ("\r\n".join(lines) + "\r\n").encode("ascii")


def shape_files(name, make):
    """The shape file and its texture definitions for make() -> Shape, under the shapes folder; the
    textures it uses are noted for texture_files()."""
    stem = name[:-4] if name.lower().endswith(".fsd") else name
    made = {}

    def shape():
        if "shape" not in made:
            made["shape"] = make()
            used_textures.update(made["shape"].textures)
        return made["shape"]

    # The texture list is known once the shape is made: make it now, so texture_files() sees it.
    shape()
    return {SHAPE_FOLDER + stem + ".fsd": lambda: shape().fsd(),
            SHAPE_FOLDER + stem.upper() + ".FTI": lambda: shape().fti()}


def pcx_rle(row):
    out = bytearray()
    i = 0
    while i < len(row):
        v = row[i]
        n = 1
        while i + n < len(row) and row[i + n] == v and n < 63:
            n += 1
        if n == 1 and v < 0xC0:
            out.append(v)
        else:
            out += bytes([0xC0 | n, v])
        i += n
    return bytes(out)


def panel_pcx(digits):
    """An 8-bit PCX with its own palette: entry 0 the panel colour, entry 1 the rim."""
    panel = tuple(d * STEP for d in digits)
    rim = tuple(c * RIM_PER_256 // 256 for c in panel)
    size = TEXTURE_SIZE
    header = struct.pack("<BBBBHHHHHH", 10, 5, 1, 8, 0, 0, size - 1, size - 1, 72, 72)
    header += bytes(48) + bytes([0, 1]) + struct.pack("<HHHH", size, 1, size, size)
    header += bytes(128 - len(header))
    data = bytearray()
    for y in range(size):
        row = bytes(1 if x in (0, size - 1) or y in (0, size - 1) else 0 for x in range(size))
        data += pcx_rle(row)
    palette = bytes(panel) + bytes(rim) + bytes(3 * 254)
    return header + bytes(data) + b"\x0c" + palette


def texture_files():
    """Every panel texture a shape made so far names; call after every shape generator's files."""
    return {SHAPE_FOLDER + texture_name(d): (lambda d=d: panel_pcx(d)) for d in sorted(used_textures)}
