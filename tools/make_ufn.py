#!/usr/bin/python3
"""Writes bitmap font files (".ufn").

Layout (little-endian): the magic 0x55464E31, u16 flags (bit 0: the glyphs carry their own colours;
flags & 0x1E the depth code 2, 4, 8 or 16), u16 spacing, u16 line gap, u16 glyph count, then per glyph:
u16 code, u8 row bytes, u8 height, u8 y offset, u8 width, u16 data size and the pixel data, rows from
the top. Pixel data by depth code: 2: one bit per pixel, most significant first, rows row-bytes apart;
4: one palette index byte per pixel, rows row-bytes apart, 0 transparent; 8: 16-bit 5-5-5 pixels (red
in bits 10-14), 0 transparent; 16: three bytes red, green, blue per pixel, all 0 transparent.

usage:
  make_ufn.py sample OUTPUT [DEPTH]   a readable 5 x 7 font of the printable ASCII characters, drawn
                                      from the picture table below (DEPTH 2, 4, 8 or 16; default 2)
  make_ufn.py json INPUT OUTPUT       a font described in a JSON file (test fixtures), see from_json
"""
import json
import struct
import sys

MAGIC = 0x55464E31


def glyph_data(depth, rows, width, colours):
    """Pixel data and row bytes of a glyph from its picture rows ('.' or ' ' is transparent)."""
    data = b""
    if depth == 2:
        row_bytes = (width + 7) // 8
        for row in rows:
            bits = 0
            for column in range(row_bytes * 8):
                bits <<= 1
                if column < width and column < len(row) and row[column] not in ". ":
                    bits |= 1
            data += bits.to_bytes(row_bytes, "big")
        return data, row_bytes
    for row in rows:
        for column in range(width):
            char = row[column] if column < len(row) else "."
            value = None if char in ". " else colours.get(char, colours.get("#"))
            if depth == 4:
                data += bytes([value or 0])
            elif depth == 8:
                data += struct.pack("<H", value or 0)
            elif depth == 16:
                data += bytes(value or [0, 0, 0])
            else:
                raise ValueError("unknown depth code %d" % depth)
    return data, width if depth == 4 else 0


def pack_glyph(code, rows, width=None, y_offset=0, depth=2, colours=None, row_bytes=None, data=None,
               data_size=None):
    """One glyph record; row_bytes, data and data_size may be given to make damaged records."""
    width = max((len(r) for r in rows), default=0) if width is None else width
    if data is None or row_bytes is None:
        made, made_row_bytes = glyph_data(depth, rows, width, colours or {})
        data = made if data is None else data
        row_bytes = made_row_bytes if row_bytes is None else row_bytes
    size = len(data) if data_size is None else data_size
    return struct.pack("<HBBBBH", code, row_bytes, len(rows), y_offset, width, size) + data


def pack_font(glyphs, flags=2, spacing=1, line_gap=0, magic=MAGIC, count=None):
    """glyphs: list of packed glyph records."""
    count = len(glyphs) if count is None else count
    return struct.pack("<IHHHH", magic, flags, spacing, line_gap, count) + b"".join(glyphs)


def from_json(description):
    """{"flags", "spacing", "line_gap", "magic", "count" (all optional), "colours": {char: value},
    "glyphs": [{"code", "rows": [...], optional "width", "y_offset", "row_bytes", "data" (hex),
    "data_size"}], "truncate": bytes to cut off the end}. Colours are palette indexes for depth 4,
    5-5-5 words for depth 8 and [r, g, b] for depth 16."""
    flags = description.get("flags", 2)
    depth = flags & 0x1E
    colours = description.get("colours", {})
    glyphs = []
    for g in description.get("glyphs", []):
        data = bytes.fromhex(g["data"]) if "data" in g else None
        glyphs.append(pack_glyph(g["code"], g.get("rows", []), g.get("width"), g.get("y_offset", 0), depth, colours,
                                 g.get("row_bytes"), data, g.get("data_size")))
    out = pack_font(glyphs, flags, description.get("spacing", 1), description.get("line_gap", 0),
                    description.get("magic", MAGIC), description.get("count"))
    cut = description.get("truncate", 0)
    return out[:len(out) - cut] if cut else out


# The sample font: 5 x 7 pictures of the upper-case letters, digits and punctuation. Lower-case letters
# are small capitals: their upper-case picture without its second and fifth rows, two rows lower.
PICTURES = {
    " ": [".....", ".....", ".....", ".....", ".....", ".....", "....."],
    "!": ["..#..", "..#..", "..#..", "..#..", "..#..", ".....", "..#.."],
    '"': [".#.#.", ".#.#.", ".....", ".....", ".....", ".....", "....."],
    "#": [".#.#.", ".#.#.", "#####", ".#.#.", "#####", ".#.#.", ".#.#."],
    "$": ["..#..", ".####", "#.#..", ".###.", "..#.#", "####.", "..#.."],
    "%": ["##...", "##..#", "...#.", "..#..", ".#...", "#..##", "...##"],
    "&": [".##..", "#..#.", "#.#..", ".#...", "#.#.#", "#..#.", ".##.#"],
    "'": ["..#..", "..#..", ".....", ".....", ".....", ".....", "....."],
    "(": ["...#.", "..#..", ".#...", ".#...", ".#...", "..#..", "...#."],
    ")": [".#...", "..#..", "...#.", "...#.", "...#.", "..#..", ".#..."],
    "*": [".....", "..#..", "#.#.#", ".###.", "#.#.#", "..#..", "....."],
    "+": [".....", "..#..", "..#..", "#####", "..#..", "..#..", "....."],
    ",": [".....", ".....", ".....", ".....", ".##..", "..#..", ".#..."],
    "-": [".....", ".....", ".....", "#####", ".....", ".....", "....."],
    ".": [".....", ".....", ".....", ".....", ".....", ".##..", ".##.."],
    "/": [".....", "....#", "...#.", "..#..", ".#...", "#....", "....."],
    "0": [".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."],
    "1": ["..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."],
    "2": [".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"],
    "3": ["#####", "...#.", "..#..", "...#.", "....#", "#...#", ".###."],
    "4": ["...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."],
    "5": ["#####", "#....", "####.", "....#", "....#", "#...#", ".###."],
    "6": ["..##.", ".#...", "#....", "####.", "#...#", "#...#", ".###."],
    "7": ["#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."],
    "8": [".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."],
    "9": [".###.", "#...#", "#...#", ".####", "....#", "...#.", ".##.."],
    ":": [".....", ".##..", ".##..", ".....", ".##..", ".##..", "....."],
    ";": [".....", ".##..", ".##..", ".....", ".##..", "..#..", ".#..."],
    "<": ["...#.", "..#..", ".#...", "#....", ".#...", "..#..", "...#."],
    "=": [".....", ".....", "#####", ".....", "#####", ".....", "....."],
    ">": [".#...", "..#..", "...#.", "....#", "...#.", "..#..", ".#..."],
    "?": [".###.", "#...#", "....#", "...#.", "..#..", ".....", "..#.."],
    "@": [".###.", "#...#", "....#", ".##.#", "#.#.#", "#.#.#", ".###."],
    "A": [".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    "B": ["####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."],
    "C": [".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."],
    "D": ["###..", "#..#.", "#...#", "#...#", "#...#", "#..#.", "###.."],
    "E": ["#####", "#....", "#....", "####.", "#....", "#....", "#####"],
    "F": ["#####", "#....", "#....", "####.", "#....", "#....", "#...."],
    "G": [".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".####"],
    "H": ["#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    "I": [".###.", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."],
    "J": ["..###", "...#.", "...#.", "...#.", "...#.", "#..#.", ".##.."],
    "K": ["#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"],
    "L": ["#....", "#....", "#....", "#....", "#....", "#....", "#####"],
    "M": ["#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"],
    "N": ["#...#", "#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#"],
    "O": [".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    "P": ["####.", "#...#", "#...#", "####.", "#....", "#....", "#...."],
    "Q": [".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"],
    "R": ["####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"],
    "S": [".####", "#....", "#....", ".###.", "....#", "....#", "####."],
    "T": ["#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."],
    "U": ["#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    "V": ["#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."],
    "W": ["#...#", "#...#", "#...#", "#.#.#", "#.#.#", "#.#.#", ".#.#."],
    "X": ["#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"],
    "Y": ["#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."],
    "Z": ["#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"],
    "[": [".###.", ".#...", ".#...", ".#...", ".#...", ".#...", ".###."],
    "\\": [".....", "#....", ".#...", "..#..", "...#.", "....#", "....."],
    "]": [".###.", "...#.", "...#.", "...#.", "...#.", "...#.", ".###."],
    "^": ["..#..", ".#.#.", "#...#", ".....", ".....", ".....", "....."],
    "_": [".....", ".....", ".....", ".....", ".....", ".....", "#####"],
    "`": [".#...", "..#..", ".....", ".....", ".....", ".....", "....."],
    "{": ["...#.", "..#..", "..#..", ".#...", "..#..", "..#..", "...#."],
    "|": ["..#..", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."],
    "}": [".#...", "..#..", "..#..", "...#.", "..#..", "..#..", ".#..."],
    "~": [".....", ".....", ".#...", "#.#.#", "...#.", ".....", "....."],
}

# Colours of the sample font at the colour depths: palette index, 5-5-5 word, red-green-blue.
SAMPLE_COLOURS = {4: {"#": 15}, 8: {"#": 0x7FFF}, 16: {"#": [255, 255, 255]}}


def sample_font(depth=2):
    glyphs = []
    for code in range(32, 127):
        char = chr(code)
        if char.islower():
            rows, y_offset = [r for i, r in enumerate(PICTURES[char.upper()]) if i not in (1, 4)], 2
        else:
            rows, y_offset = PICTURES[char], 0
        glyphs.append(pack_glyph(code, rows, 5, y_offset, depth, SAMPLE_COLOURS.get(depth)))
    return pack_font(glyphs, depth, spacing=1, line_gap=1)


def main(argv):
    if len(argv) >= 3 and argv[1] == "sample" and len(argv) <= 4:
        out = sample_font(int(argv[3]) if len(argv) == 4 else 2)
        target = argv[2]
    elif len(argv) == 4 and argv[1] == "json":
        with open(argv[2]) as f:
            out = from_json(json.load(f))
        target = argv[3]
    else:
        sys.stderr.write(__doc__)
        return 2
    with open(target, "wb") as f:
        f.write(out)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
