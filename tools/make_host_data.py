#!/usr/bin/python3
"""Writes the host program's sample data: palette, shapes with texture definitions, PCX textures, the
world file, the input map, the bitmap font, the terrain (tile files and ground textures in terrain/,
through make_terrain.py's sample patch), a Smacker movie, an FLC animation and (with --sounds) the IMA
ADPCM samples made with sox.

usage: make_host_data.py [OUTPUT_FOLDER] [--sounds]    (default: data/host beside this tools folder)

Everything but the sounds is written byte for byte the same on every run. The scene (metres, y up):
the camera starts at (0, 2, -12) looking along +z; three unlit marker boards face it at z = 8 and eye
height, red at x = -4, green at x = 0 and blue at x = 4; a textured crate, a pyramid, a striped
panel and a spinning beacon with a light and a humming sound stand around them. They stand in a level
valley at height 0, 40 metres across, among low hills (4-metre tiles; the hills rise to about 30 metres).
"""
import argparse
import os
import struct
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_flc  # noqa: E402
import make_smk  # noqa: E402
import make_terrain  # noqa: E402
import make_ufn  # noqa: E402

UNITS = 1024  # world units per metre

# Palette indices: WHITE is the colour of every polygon (all are textured: the software renderer draws
# only textured polygons); the others colour the solid textures.
BLACK, RED, GREEN, BLUE, YELLOW, WHITE, GREY, ORANGE, CYAN, MAGENTA, BROWN, DARK_GREEN = range(12)
BASE_COLOURS = [
    (0, 0, 0), (255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 0), (255, 255, 255), (128, 128, 128),
    (255, 128, 0), (0, 255, 255), (255, 0, 255), (140, 90, 40), (30, 110, 40),
]


def palette_colours():
    """256 colours: the base colours, a 6 x 6 x 6 colour cube from 16, greys from 232 to 250."""
    colours = list(BASE_COLOURS) + [(0, 0, 0)] * (16 - len(BASE_COLOURS))
    for r in range(6):
        for g in range(6):
            for b in range(6):
                colours.append((r * 51, g * 51, b * 51))
    while len(colours) < 251:
        k = len(colours) - 232
        colours.append((k * 255 // 18,) * 3)
    colours += [(0, 0, 0)] * (256 - len(colours))
    return colours


def palette_file():
    colours = palette_colours()
    lines = ["# Host sample palette: index, then red, green and blue in hexadecimal.", str(len(colours))]
    lines += ["%d %02x %02x %02x" % (i, r, g, b) for i, (r, g, b) in enumerate(colours)]
    return ("\r\n".join(lines) + "\r\n").encode()


# ---- PCX textures (8-bit with a 256-colour palette) ----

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


def pcx_file(width, height, pixel):
    """pixel(x, y) -> palette index; the palette is the sample palette."""
    header = struct.pack("<BBBBHHHHHH", 10, 5, 1, 8, 0, 0, width - 1, height - 1, 72, 72)
    header += bytes(48) + bytes([0, 1]) + struct.pack("<HHHH", width + (width & 1), 1, width, height)
    header += bytes(128 - len(header))
    data = bytearray()
    for y in range(height):
        row = bytes(pixel(x, y) for x in range(width)) + (bytes([0]) if width & 1 else b"")
        data += pcx_rle(row)
    palette = b"".join(bytes(c) for c in palette_colours())
    return header + bytes(data) + b"\x0c" + palette


def cube_index(r, g, b):
    """The colour-cube index nearest to r, g, b."""
    return 16 + 36 * round(r / 51) + 6 * round(g / 51) + round(b / 51)


def crate(x, y):
    border = x < 5 or y < 5 or x > 58 or y > 58
    brace = abs(x - y) < 4 or abs(x + y - 63) < 4
    plank = y % 11 == 0
    if border or brace:
        return cube_index(100, 60, 20)
    return cube_index(150, 100, 50) if not plank else cube_index(120, 80, 40)


def stripes(x, y):
    band = (x + y) // 8 % 2
    return cube_index(200, 200, 60) if band else cube_index(40, 40, 60)


def bricks(x, y):
    row = y // 8
    mortar = y % 8 == 0 or (x + (4 if row % 2 else 0)) % 16 == 0
    return cube_index(110, 90, 60) if mortar else cube_index(230, 160, 60)


def glow(x, y):
    d = max(abs(x - 31.5), abs(y - 31.5))
    return cube_index(255, 255, 255) if d < 10 else (cube_index(0, 255, 255) if d < 22 else cube_index(255, 0, 255))


def solid(index):
    return lambda x, y: index


# name: (size, pixel function)
TEXTURES = {
    "crate.pcx": (64, crate), "stripes.pcx": (64, stripes),
    "bricks.pcx": (64, bricks), "glow.pcx": (64, glow),
    "red.pcx": (16, solid(RED)), "green.pcx": (16, solid(GREEN)), "blue.pcx": (16, solid(BLUE)),
    "grey.pcx": (16, solid(GREY)),
}


# ---- shapes (".FSD" text, ".FTI" version 3) ----

def sub(a, b):
    return tuple(p - q for p, q in zip(a, b))


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def dot(a, b):
    return sum(p * q for p, q in zip(a, b))


class Shape:
    """Points in metres; faces given with their outward direction are put in front-facing order."""

    def __init__(self, range_m):
        self.range_m = range_m
        self.points = []
        self.faces = []

    def point(self, p):
        key = tuple(int(round(c * UNITS)) for c in p)
        if key not in self.points:
            self.points.append(key)
        return self.points.index(key)

    def face(self, corners, outward, code):
        indices = [self.point(c) for c in corners]
        p = [self.points[i] for i in indices]
        if dot(cross(sub(p[1], p[0]), sub(p[2], p[0])), outward) < 0:
            indices.reverse()
        self.faces.append((code, indices))

    def fsd(self):
        lines = ["1", "QXTShape", "1", str(self.range_m), str(len(self.points))]
        lines += ["%d %d %d" % tuple(2 * c for c in p) for p in self.points]
        lines.append(str(len(self.faces)))
        lines += ["%x %d %s" % (code, len(ix), " ".join(map(str, ix))) for code, ix in self.faces]
        return ("\r\n".join(lines) + "\r\n").encode()


def box(shape, size, centre, code):
    sx, sy, sz = (s / 2 for s in size)
    cx, cy, cz = centre
    for axis in range(3):
        for sign in (-1, 1):
            outward = [0, 0, 0]
            outward[axis] = sign
            corners = []
            for a, b in ((-1, -1), (-1, 1), (1, 1), (1, -1)):
                c = [0, 0, 0]
                c[axis] = sign
                others = [k for k in range(3) if k != axis]
                c[others[0]] = a
                c[others[1]] = b
                corners.append((cx + c[0] * sx, cy + c[1] * sy, cz + c[2] * sz))
            shape.face(corners, outward, code[axis * 2 + (sign > 0)] if isinstance(code, list) else code)


def fti(textures):
    """Texture definition file, version 3: texture id k + 1 covers the whole of textures[k] on every polygon
    (a triangle uses the first three corners of the square)."""
    lines = ["FTI 3"]
    for k, name in enumerate(textures):
        size = TEXTURES[name][0]
        top = (size - 1) << 16
        lines += ["%d 4" % (k + 1), "0 0", "%d 0" % top, "%d %d" % (top, top), "0 %d" % top, "%s %d %d" % (name, size, size)]
    return ("\r\n".join(lines) + "\r\n").encode()


def textured(texture_id):
    return (texture_id << 8) | WHITE


def crate_shape():
    s = Shape(500)
    box(s, (2, 2, 2), (0, 0, 0), textured(1))
    return s


def panel_shape():
    s = Shape(500)
    box(s, (4, 3, 0.5), (0, 1.5, 0), textured(1))
    return s


def pyramid_shape():
    s = Shape(500)
    h, a = 3.0, 1.5
    base = [(-a, 0, -a), (a, 0, -a), (a, 0, a), (-a, 0, a)]
    s.face(base, (0, -1, 0), textured(1))
    for k in range(4):
        p, q = base[k], base[(k + 1) % 4]
        mid = ((p[0] + q[0]) / 2, 0, (p[2] + q[2]) / 2)
        s.face([p, q, (0, h, 0)], (mid[0], 0.5, mid[2]), textured(1))
    return s


def beacon_shape():
    s = Shape(500)
    r = 0.6
    tips = [(r, 0, 0), (0, 0, r), (-r, 0, 0), (0, 0, -r)]
    for k in range(4):
        p, q = tips[k], tips[(k + 1) % 4]
        out = (p[0] + q[0], 0, p[2] + q[2])
        s.face([p, q, (0, r, 0)], (out[0], 1, out[2]), textured(1))
        s.face([p, q, (0, -r, 0)], (out[0], -1, out[2]), textured(1))
    return s


def marker_shape():
    """A board 1.5 m square facing -z (towards the camera's start) in texture 1, with a back in texture 2."""
    s = Shape(500)
    a = 0.75
    s.face([(-a, -a, 0), (-a, a, 0), (a, a, 0), (a, -a, 0)], (0, 0, -1), textured(1))
    s.face([(-a, -a, 0), (-a, a, 0), (a, a, 0), (a, -a, 0)], (0, 0, 1), textured(2))
    return s


# name: (maker, textures by texture id from 1)
SHAPES = {
    "crate.fsd": (crate_shape, ["crate.pcx"]),
    "panel.fsd": (panel_shape, ["stripes.pcx"]),
    "pyramid.fsd": (pyramid_shape, ["bricks.pcx"]),
    "beacon.fsd": (beacon_shape, ["glow.pcx"]),
    "marker_r.fsd": (marker_shape, ["red.pcx", "grey.pcx"]),
    "marker_g.fsd": (marker_shape, ["green.pcx", "grey.pcx"]),
    "marker_b.fsd": (marker_shape, ["blue.pcx", "grey.pcx"]),
}

# ---- the world file ----

WORLD = """# The host program's sample world: class, name, position (metres), angles (degrees), shape and a
# parameter block. Host_Thing reads :spin (degrees per second about x, y and z), :unlit,
# :light (red, green, blue, range shift) and :sound (sample, volume).
QXTPC 5
Host_Thing marker_red -4.0 2.0 8.0 0 0 0 marker_r.fsd ( :unlit )
Host_Thing marker_green 0.0 2.0 8.0 0 0 0 marker_g.fsd ( :unlit )
Host_Thing marker_blue 4.0 2.0 8.0 0 0 0 marker_b.fsd ( :unlit )
Host_Thing crate -6.0 1.0 2.0 0 30 0 crate.fsd ( :spin 0 20 0 )
Host_Thing pyramid 6.5 0.0 3.0 0 0 0 pyramid.fsd ( )
Host_Thing panel 0.0 0.0 16.0 0 0 0 panel.fsd ( )
Host_Thing beacon 0.0 5.0 4.0 0 0 0 beacon.fsd ( :spin 0 90 0 :unlit :light 255 220 160 7 :sound hum.wav 0.8 )
Paths
"""

INPUT_MAP = """# The host program's input map: the free camera, the chime and quitting.
BUTTON forward NORMAL W U U
BUTTON forward NORMAL Up U U
BUTTON back NORMAL S U U
BUTTON back NORMAL Down U U
BUTTON left NORMAL A U U
BUTTON right NORMAL D U U
BUTTON rise NORMAL R U U
BUTTON rise NORMAL PageUp U U
BUTTON sink NORMAL F U U
BUTTON sink NORMAL PageDown U U
BUTTON turn_left NORMAL Left U U
BUTTON turn_right NORMAL Right U U
BUTTON look_up NORMAL Home U U
BUTTON look_down NORMAL End U U
BUTTON chime NORMAL Space U U
BUTTON movie NORMAL M U U
BUTTON quit NORMAL Escape U U
"""


def text(content):
    return content.replace("\n", "\r\n").encode()


def movie_files():
    """The sample movie (played with the M key) and the animation (shown in a corner of the screen)."""
    return {"movies/intro.smk": make_smk.build_sample(), "anims/banner.flc": make_flc.build_sample()}


def files():
    """Every generated file but the sounds: relative name -> bytes."""
    out = {"COLS.FCD": palette_file(), "host.wld": text(WORLD), "host.iom": text(INPUT_MAP),
           "fonts/san8.ufn": make_ufn.sample_font(2)}
    for name, (size, pixel) in TEXTURES.items():
        out["shapes/" + name] = pcx_file(size, size, pixel)
    for name, (make, textures) in SHAPES.items():
        out["shapes/" + name] = make().fsd()
        out["shapes/" + name[:-4] + ".FTI"] = fti(textures)
    out.update(movie_files())
    return out


SOUNDS = {
    # A low hum with a slow tremolo, looped by the beacon.
    "wavs/hum.wav": ["synth", "2.0", "sine", "110", "sine", "165", "tremolo", "3", "60", "vol", "0.6"],
    # A short two-tone chime.
    "wavs/chime.wav": ["synth", "0.6", "pluck", "880", "pluck", "1320", "fade", "0", "0.6", "0.5"],
}


def make_sounds(folder):
    for name, effects in SOUNDS.items():
        target = os.path.join(folder, name)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        subprocess.run(["sox", "-n", "-r", "22050", "-c", "1", "-e", "ima-adpcm", target] + effects, check=True)


# The terrain: make_terrain.py's sample patch with 4-metre tiles, a level valley of 10 tiles' radius
# around the origin, hills at a quarter of the sample's height, and small textures (32 pixels a tile at
# full detail) in five shades, run-length coded.
TERRAIN = {"gap": 4, "coarse": 32, "valley": 10, "relief": 0.25, "shades": 5}


def make_terrain_files(folder):
    make_terrain.sample(argparse.Namespace(dir=os.path.join(folder, "terrain"), **TERRAIN))


def main(argv):
    arguments = argv[1:]
    sounds = "--sounds" in arguments
    if sounds:
        arguments.remove("--sounds")
    if len(arguments) > 1 or any(a.startswith("-") for a in arguments):
        sys.stderr.write(__doc__)
        return 2
    default = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "host")
    folder = arguments[0] if arguments else default
    for name, content in files().items():
        target = os.path.join(folder, name)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        with open(target, "wb") as f:
            f.write(content)
    make_terrain_files(folder)
    if sounds:
        make_sounds(folder)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
