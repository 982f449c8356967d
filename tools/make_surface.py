#!/usr/bin/python3
"""Writes surface files ("SSURFACE", ".SUR") for tests: any version, tag table, pixel kind and storage.

Pixels follow a fixed pattern per level (see pixel_bgra and pixel_index) so that a reader can be
checked without a second copy of the image:
  BGRA8888: blue = (x * 16 + level * 50) & 255, green = (y * 16 + level) & 255,
            red = ((x ^ y) * 8 + 200) & 255, alpha = 255
  indexed:  index = (x + 3 * y + 40 * level) % 256; palette entry i = red i, green 255 - i, blue (i * 7) & 255

Usage: make_surface.py OUT --width W --height H [--version 3] [--mips M] [--texel T] [--flags F]
       [--format KIND:TYPE:STORAGE[:IMAGE]]... [--tag-count N] [--truncate BYTES] [--id TEXT]
       [--stored-mips S] [--clear X,Y,W,H]...
--clear makes the top level's pixels in that rectangle see-through (all four BGRA bytes 0).
(indexed_surface() writes a picture of given palette indexes, for the sample data generators.)
--stored-mips writes data for S levels below the top while the header says M (version 3 files keep the
chain down to the minimum width whatever their mip count).
TYPE is "indexed" or "bgra"; STORAGE 0 raw, 1 run-length planes, 2 run-length rows (3 to 6 are
written as raw data, for refusal tests). Each format gets its own data block.
"""
import argparse
import struct


CLEAR = []  # (x, y, w, h) rectangles of see-through top-level pixels


def pixel_bgra(x, y, level):
    if level == 0 and any(cx <= x < cx + cw and cy <= y < cy + ch for cx, cy, cw, ch in CLEAR):
        return bytes(4)
    return bytes([(x * 16 + level * 50) & 255, (y * 16 + level) & 255, ((x ^ y) * 8 + 200) & 255, 255])


def pixel_index(x, y, level):
    return (x + 3 * y + 40 * level) % 256


def palette_planes():
    red = bytes(i for i in range(256))
    green = bytes(255 - i for i in range(256))
    blue = bytes((i * 7) & 255 for i in range(256))
    return red + green + blue


def rle(values):
    """Run-length codes bytes: runs of 2 to 63 as (0xC0 | n, v), a single value above 192 as (193, v)."""
    data = bytes(values)
    out = bytearray()
    start = 0
    for length in run_lengths(data):
        v = data[start]
        start += length
        while length > 63:
            out += RUN_CODES[v][63]
            length -= 63
        out += RUN_CODES[v][length]
    return bytes(out)


# The code of a run of n (1 to 63) bytes of value v: RUN_CODES[v][n].
RUN_CODES = [[b""] + [bytes([v]) if n == 1 and v <= 192 else bytes([0xC0 | n, v]) for n in range(1, 64)]
             for v in range(256)]
# Per byte value: "0" for 0, "1" for any other.
ZERO_OR_NOT = b"0" + b"1" * 255


def run_lengths(data):
    """The lengths of the runs of one byte value that make up data, in order."""
    if not data:
        return []
    # Byte i of the exclusive or of the data and the data one byte on is 0 where bytes i and i + 1 are equal:
    # the runs end where it is not.
    changes = (int.from_bytes(data[:-1], "big") ^ int.from_bytes(data[1:], "big")).to_bytes(len(data) - 1, "big")
    return [len(same) + 1 for same in changes.translate(ZERO_OR_NOT).split(b"1")]


def level_sizes(width, height, mips):
    return [(width >> k, height >> k) for k in range(mips + 1)]


def row_pixels(kind, w, y, level):
    """The pixels of one row of a level: an index byte each, or the four BGRA bytes each."""
    if kind == "indexed":
        return bytes(pixel_index(x, y, level) for x in range(w))
    return b"".join(pixel_bgra(x, y, level) for x in range(w))


def level_pixels(kind, w, h, level):
    return b"".join(row_pixels(kind, w, y, level) for y in range(h))


def plane_bytes(pixels, planes, plane):
    """Byte plane `plane` of pixels of that many planes: the indexes, or one of the BGRA bytes."""
    return pixels[plane::planes]


def pixel_data(version, kind, storage, width, height, mips):
    planes = 1 if kind == "indexed" else 4
    sizes = level_sizes(width, height, mips)
    out = bytearray()
    if version == 2:
        # One file row per top-level row, holding a segment of every level, pixels interleaved.
        for y in range(height):
            for level, (w, h) in enumerate(sizes):
                for x in range(w):
                    out += bytes([pixel_index(x, y, level)]) if kind == "indexed" else pixel_bgra(x, y, level)
        return bytes(out)
    for level, (w, h) in enumerate(sizes):
        if storage == 2:
            for y in range(h):
                row = row_pixels(kind, w, y, level)
                for p in range(planes):
                    out += rle(plane_bytes(row, planes, p))
        else:
            pixels = level_pixels(kind, w, h, level)
            for p in range(planes):
                data = plane_bytes(pixels, planes, p)
                out += rle(data) if storage == 1 else data
    return bytes(out)


def name16(text):
    raw = text.encode("ascii")[:16]
    return raw + bytes(16 - len(raw))


def indexed_surface(image_name, width, height, palette, indexes, storage=1, flags=0):
    """A version 3 surface file of one 8-bit indexed format (tag kind 1, which every preference order
    accepts for pictures that are not textures): palette is 256 (red, green, blue) levels, indexes the
    width x height palette indexes row by row; storage 0 raw, 1 run-length coded planes; flags the
    header's surface flags (1, the colour key, makes the pixels of palette entry 0 see-through)."""
    assert len(palette) == 256 and len(indexes) == width * height and storage in (0, 1)
    header = bytearray(256)
    header[0:8] = b"SSURFACE"
    struct.pack_into("<H", header, 8, 3)
    header[10:26] = name16(image_name)
    struct.pack_into("<HHHHHH", header, 26, width, height, 0, 1, 1, flags)
    block = struct.pack("<HH", 0, 8) + name16("") + struct.pack("<H", storage)
    block += bytes(c[0] for c in palette) + bytes(c[1] for c in palette) + bytes(c[2] for c in palette)
    block += rle(bytes(indexes)) if storage == 1 else bytes(indexes)
    return bytes(header) + struct.pack("<HI", 1, 256 + 6) + block


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("out")
    parser.add_argument("--version", type=int, default=3)
    parser.add_argument("--width", type=int, required=True)
    parser.add_argument("--height", type=int, required=True)
    parser.add_argument("--mips", type=int, default=0)
    parser.add_argument("--texel", type=int, default=1)
    parser.add_argument("--flags", type=lambda text: int(text, 0), default=0)
    parser.add_argument("--stored-mips", type=int, default=None)
    parser.add_argument("--format", action="append", default=[])
    parser.add_argument("--tag-count", type=int, default=None)
    parser.add_argument("--truncate", type=int, default=0)
    parser.add_argument("--id", default="SSURFACE")
    parser.add_argument("--clear", action="append", default=[])
    args = parser.parse_args()
    CLEAR.extend(tuple(int(v) for v in text.split(",")) for text in args.clear)
    stored = args.mips if args.stored_mips is None else args.stored_mips
    formats = []
    for text in args.format or ["2:bgra:0"]:
        parts = text.split(":")
        formats.append((int(parts[0]), parts[1], int(parts[2]), parts[3] if len(parts) > 3 else ""))

    if args.version == 1:
        kind, ptype, storage, image = formats[0]
        header = bytearray(256)
        header[0:8] = b"OLDSURF!"
        struct.pack_into("<H", header, 8, 1)
        header[10:18] = b"testimg\0"
        struct.pack_into("<HHHHHH", header, 18, args.width, args.height, args.mips, args.texel, 0, args.flags)
        block = struct.pack("<IIIH", kind, 0, 0 if ptype == "indexed" else 2, 8 if ptype == "indexed" else 32)
        block += name16(image) + struct.pack("<H", storage)
        body = bytes(header) + block
        if ptype == "indexed":
            body += palette_planes()
        if not image:
            body += pixel_data(1, ptype, storage, args.width, args.height, stored)
    else:
        header = bytearray(256)
        header[0:8] = args.id.encode("ascii")[:8].ljust(8, b"\0")
        tag_count = len(formats) if args.tag_count is None else args.tag_count
        struct.pack_into("<H", header, 8, args.version)
        header[10:26] = name16("testimg")
        struct.pack_into("<HHHHHH", header, 26, args.width, args.height, args.mips, args.texel, tag_count,
                         args.flags)
        blocks = []
        for kind, ptype, storage, image in formats:
            block = struct.pack("<HH", 0 if ptype == "indexed" else 2, 8 if ptype == "indexed" else 32)
            block += name16(image) + struct.pack("<H", storage)
            if ptype == "indexed":
                block += palette_planes()
            if not image:
                block += pixel_data(args.version, ptype, storage, args.width, args.height, stored)
            blocks.append(block)
        offset = 256 + 6 * len(formats)
        tags = bytearray()
        for (kind, _, _, _), block in zip(formats, blocks):
            tags += struct.pack("<HI", kind, offset)
            offset += len(block)
        body = bytes(header) + bytes(tags) + b"".join(blocks)
    if args.truncate:
        body = body[: len(body) - args.truncate]
    with open(args.out, "wb") as f:
        f.write(body)


if __name__ == "__main__":
    main()
