#!/usr/bin/python3
"""Writes terrain tile files (".FTD" heights, ".FTC" texture words, ".FTS" ground-shape placements) and,
for the sample patch, the ground textures ("GNDTEXA.SUR" to "GNDTEXD.SUR", "GNDDIST.SUR", "GNDTEX.FTI").

Test tiles follow fixed patterns, so that a reader can be checked without a copy of the files:
  height of global sample (gx, gz) = (gx * 7 + gz * 13) mod 101 - 30          (metres; mod is non-negative)
  texture word of global 4 x 4 block (bx, bz) = 1 + (bx + 2 * bz) mod 3
where gx = file x * 128 + sample x within the file, and likewise gz.

Usage:
  make_terrain.py tiles DIR --file FX,FZ [--file ...] [--gap G] [--no-gap] [--size N] [--no-ftc]
                  [--fts-version V] [--shape FX,FZ,X,Z,ROT,VALUE[,HEIGHT]]... [--flat H] [--peak GX,GZ,H]... [--truncate N]
  make_terrain.py sample DIR [--gap G] [--coarse N] [--valley R] [--relief F] [--shades S]
                  a small hilly patch around the origin with its ground textures

The sample's options (their defaults give the patch the terrain tests use): --gap the tile edge in metres
(100); --coarse the pixel size of a texture in the coarse atlas (64; the fine atlas has four times that);
--valley a radius in tiles around the origin that is level at height 0, the hills rising over as many
tiles again (0: none); --relief a factor on the hills' heights (1); --shades the number of shading
steps of the textures, which are then run-length coded (0: full shading, stored raw).
"""
import argparse
import math
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_surface  # noqa: E402

FILE_SIZE = 128


def part(v):
    return "0%02d" % v if v >= 0 else "_%02d" % -v


def tile_name(fx, fz, extension):
    return "T%s%s.%s" % (part(fx), part(fz), extension)


def pattern_height(gx, gz):
    return (gx * 7 + gz * 13) % 101 - 30


def pattern_word(bx, bz):
    return 1 + (bx + 2 * bz) % 3


def header(size, gap):
    text = "SIZE=%d" % size
    if gap is not None:
        text += " GAP=%d" % gap
    text += " drov terrain"
    return text.encode("ascii").ljust(128, b" ")


def write_tile(folder, fx, fz, height_of, word_of, gap, size=FILE_SIZE, ftc=True, truncate=0):
    data = bytearray(header(size, gap))
    for z in range(FILE_SIZE):
        row = [height_of(fx * FILE_SIZE + x, fz * FILE_SIZE + z) for x in range(FILE_SIZE)]
        data += struct.pack("<%dh" % FILE_SIZE, *row)
    if truncate:
        data = data[: len(data) - truncate]
    with open(os.path.join(folder, tile_name(fx, fz, "FTD")), "wb") as f:
        f.write(bytes(data))
    if ftc:
        words = bytearray()
        for bz in range(FILE_SIZE // 4):
            for bx in range(FILE_SIZE // 4):
                words += struct.pack("<H", word_of(fx * 32 + bx, fz * 32 + bz) & 0xFFFF)
        with open(os.path.join(folder, tile_name(fx, fz, "FTC")), "wb") as f:
            f.write(bytes(words))


def write_placements(folder, fx, fz, version, lines):
    with open(os.path.join(folder, tile_name(fx, fz, "FTS")), "w") as f:
        f.write("FTS %d\n" % version)
        for line in lines:
            line = list(line) + [0] * (version == 2 and len(line) == 4)
            f.write(" ".join(str(v) for v in line) + "\n")


def tiles(args):
    os.makedirs(args.dir, exist_ok=True)
    gap = None if args.no_gap else args.gap
    height_of = (lambda gx, gz: args.flat) if args.flat is not None else pattern_height
    for text in args.file:
        fx, fz = (int(v) for v in text.split(","))
        peaks = dict(((p[0], p[1]), p[2]) for p in ([int(v) for v in t.split(",")] for t in args.peak))
        heights = (lambda gx, gz, base=height_of: peaks.get((gx, gz), base(gx, gz))) if peaks else height_of
        write_tile(args.dir, fx, fz, heights, pattern_word, gap, args.size, not args.no_ftc, args.truncate)
    shapes = {}
    for text in args.shape:
        values = [int(v) for v in text.split(",")]
        shapes.setdefault((values[0], values[1]), []).append(values[2:])
    for (fx, fz), lines in shapes.items():
        write_placements(args.dir, fx, fz, args.fts_version, lines)


# The sample patch: rolling hills, three ground textures picked by height, four distance textures.

def noise(x, y, seed):
    """A smooth deterministic value in 0..1 from a few sine waves."""
    return 0.5 + 0.25 * math.sin(x * 0.37 + seed) * math.cos(y * 0.29 - seed) + 0.25 * math.sin((x + 2 * y) * 0.11 + seed * 3)


def texture_colour(kind, x, y, size, shades=0):
    """BGRA of texel (x, y) of ground texture kind 0 (dust), 1 (rock), 2 (dark regolith), tiling at size;
    with shades, the shading is rounded to that many steps (long runs for the run-length coding)."""
    u, v = x * 64.0 / size, y * 64.0 / size
    n = noise(u, v, kind + 1) * 0.6 + noise(u * 3.1, v * 2.7, kind + 7) * 0.4
    if shades:
        n = round(n * shades) / shades
    base = [(120, 150, 170), (110, 110, 118), (70, 76, 84), (96, 120, 140)][kind % 4]
    shade = 0.7 + 0.5 * n
    return bytes([min(255, int(base[0] * shade)), min(255, int(base[1] * shade)), min(255, int(base[2] * shade)), 255])


def write_surface(path, width, height, pixel, storage=0):
    """A version 3 surface file of BGRA8888 pixels, through the surface-file generator's writer; storage 0
    raw, 1 run-length coded planes."""
    make_surface.pixel_bgra = lambda x, y, level: pixel(x, y)
    head = bytearray(256)
    head[0:8] = b"SSURFACE"
    struct.pack_into("<H", head, 8, 3)
    head[10:26] = make_surface.name16("ground")
    struct.pack_into("<HHHHHH", head, 26, width, height, 0, 1, 1, 0)
    block = struct.pack("<HH", 2, 32) + make_surface.name16("") + struct.pack("<H", storage)
    block += make_surface.pixel_data(3, "bgra", storage, width, height, 0)
    tags = struct.pack("<HI", 2, 256 + 6)
    with open(path, "wb") as f:
        f.write(bytes(head) + tags + block)


def write_atlas(path, size, count, shades):
    write_surface(path, size * count, size, lambda x, y: texture_colour(x // size, x % size, y, size, shades),
                  1 if shades else 0)


def write_fti(path, size, count):
    width, height = size * count, size
    with open(path, "w") as f:
        f.write("GNDTEX 4\n")
        for i in range(count):
            u = i * size
            f.write("%d ground%d 4\n" % (i + 1, i + 1))
            for px, py in ((u, size), (u, 0), (u + size, 0), (u + size, size)):
                f.write("%d %d\n" % (-(-px * 65536 // width), -(-py * 65536 // height)))


def hill_relief(gx, gz):
    return 60 + 45 * math.sin(gx / 9.0) * math.cos(gz / 11.0) + 25 * math.sin((gx + gz) / 17.0)


def valley_ramp(gx, gz, valley):
    """0 inside the level valley of that radius (tiles) around the origin, rising smoothly to 1 at twice it."""
    if not valley:
        return 1.0
    t = min(max((math.hypot(gx, gz) - valley) / valley, 0.0), 1.0)
    return t * t * (3 - 2 * t)


def hill_height(gx, gz, valley=0, relief=1.0):
    return int(relief * valley_ramp(gx, gz, valley) * hill_relief(gx, gz))


def hill_word(bx, bz, valley=0):
    h = hill_height(bx * 4 + 2, bz * 4 + 2, valley)
    texture = 1 if h < 45 else 2 if h < 85 else 3 + ((bx ^ bz) & 1)
    return texture | ((bx + bz) & 3) << 14 | (1 if h < 45 else 2 if h < 85 else 0) << 12


def sample(args):
    os.makedirs(args.dir, exist_ok=True)
    heights = lambda gx, gz: hill_height(gx, gz, args.valley, args.relief)  # noqa: E731
    words = lambda bx, bz: hill_word(bx, bz, args.valley)  # noqa: E731
    for fx in (-1, 0):
        for fz in (-1, 0):
            write_tile(args.dir, fx, fz, heights, words, args.gap)
    write_placements(args.dir, 0, 0, 2, [])
    count, coarse, shades = 4, args.coarse, args.shades
    write_atlas(os.path.join(args.dir, "GNDTEXD.SUR"), coarse // 2, count, shades)
    write_atlas(os.path.join(args.dir, "GNDTEXC.SUR"), coarse, count, shades)
    write_atlas(os.path.join(args.dir, "GNDTEXB.SUR"), coarse * 2, count, shades)
    write_atlas(os.path.join(args.dir, "GNDTEXA.SUR"), coarse * 4, count, shades)
    write_fti(os.path.join(args.dir, "GNDTEX.FTI"), coarse, count)
    write_surface(os.path.join(args.dir, "GNDDIST.SUR"), 128, 128,
                  lambda x, y: texture_colour(((x // 64) + 2 * (y // 64)) % 3, x % 64, y % 64, 64, shades),
                  1 if shades else 0)


def main():
    parser = argparse.ArgumentParser()
    sub = parser.add_subparsers(dest="command", required=True)
    t = sub.add_parser("tiles")
    t.add_argument("dir")
    t.add_argument("--file", action="append", default=[])
    t.add_argument("--gap", type=int, default=100)
    t.add_argument("--no-gap", action="store_true")
    t.add_argument("--size", type=int, default=FILE_SIZE)
    t.add_argument("--no-ftc", action="store_true")
    t.add_argument("--fts-version", type=int, default=2)
    t.add_argument("--shape", action="append", default=[])
    t.add_argument("--flat", type=int, default=None)
    t.add_argument("--peak", action="append", default=[])
    t.add_argument("--truncate", type=int, default=0)
    s = sub.add_parser("sample")
    s.add_argument("dir")
    s.add_argument("--gap", type=int, default=100)
    s.add_argument("--coarse", type=int, default=64)
    s.add_argument("--valley", type=int, default=0)
    s.add_argument("--relief", type=float, default=1.0)
    s.add_argument("--shades", type=int, default=0)
    args = parser.parse_args()
    tiles(args) if args.command == "tiles" else sample(args)


if __name__ == "__main__":
    main()
