#!/usr/bin/python3
"""Checks that a data tree's small craft are shapes that read as ships from the chase camera and at
battle range: the player's ship types of "upnships.dat" and every fighter shape.

usage: check_craft_data.py DATA_FOLDER    (the "Data" folder: "language/english/upnships.dat",
                                           "language/english/fighter.dat", "shapes")

The craft are each player ship type's first shape (the second, cloaked one is dark on purpose) and every
".fsd" in the shapes folder that completes a "fighter.dat" stem as the flight does (the stem's fourth and
fifth characters two team letters, then "a.fsd"). Rules, for each craft:
- it has at least MIN_POLYGONS polygons, so that it reads as a ship and not as a wedge;
- every polygon is textured (the software renderer draws nothing else) with a texture id its ".FTI"
  defines (version 3: id, corner count, corners in texels x 65536, then picture, width and height);
- every picture a definition names is there, an 8-bit PCX, square (the loader maps v by the width), at
  most 256 texels a side, as large as the definition says, and the definition's corners lie in it;
- it is painted light: the texels at the middle of its polygons' texture corners average a brightness
  of at least MIN_BRIGHTNESS of 255. The flight multiplies the texels by the light, a quarter of it on
  the side away from the sun, so a dark picture leaves the craft a shadow at battle range.

Prints each fault and ends with status 1 when there is any.
"""
import os
import shlex
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import checker_main  # noqa: E402

MIN_POLYGONS = 60
MIN_BRIGHTNESS = 110
MAX_PICTURE = 256
TEAM_LETTERS = ["up", "al", "pi", "me", "ve", "ea", "ma"]


def find(folder, name):
    """The file of that name in the folder, whatever its case (None when there is none)."""
    if not os.path.isdir(folder):
        return None
    for entry in os.listdir(folder):
        if entry.lower() == name.lower():
            return os.path.join(folder, entry)
    return None


def craft_names(folder):
    """The craft's shape files: the player ships' first shapes, then the fighters'."""
    names = []
    with open(os.path.join(folder, "language/english/upnships.dat"), encoding="latin-1") as f:
        for line in f:
            if line.strip() and not line.lstrip().startswith("#"):
                names.append(shlex.split(line)[-2])
    stems = set()
    with open(os.path.join(folder, "language/english/fighter.dat"), encoding="latin-1") as f:
        for line in f:
            words = line.split()
            if len(words) == 2 and words[0] == "SHAPE":
                stems.add(words[1].strip('"'))
    shapes = os.listdir(os.path.join(folder, "shapes"))
    for stem in sorted(stems):
        for letters in TEAM_LETTERS:
            wanted = (stem[:3] + letters + stem[5:] + "a.fsd").lower()
            names += [entry for entry in shapes if entry.lower() == wanted]
    return names


def read_fsd(path):
    """The polygons of a text shape's first level as (code, corner count)."""
    with open(path, encoding="ascii") as f:
        words = f.read().split()
    at = 4  # version, "QXTShape", level count, range
    points = int(words[at])
    at += 1 + 3 * points
    polygons = []
    for _ in range(int(words[at])):
        code, count = int(words[at + 1], 16), int(words[at + 2])
        polygons.append((code, count))
        at += 2 + count
    return polygons


def read_fti(path):
    """Version 3 definitions by id: (corners in texels, picture, width, height)."""
    with open(path, encoding="ascii") as f:
        words = f.read().split()
    if words[:2] != ["FTI", "3"]:
        raise ValueError("not a version 3 texture definition file")
    definitions = {}
    at = 2
    while at < len(words):
        number, count = int(words[at]), int(words[at + 1])
        corners = [(int(words[at + 2 + 2 * k]) >> 16, int(words[at + 3 + 2 * k]) >> 16) for k in range(count)]
        at += 2 + 2 * count
        definitions[number] = (corners, words[at], int(words[at + 1]), int(words[at + 2]))
        at += 3
    return definitions


def read_pcx(path):
    """An 8-bit PCX's width, height, pixel rows (indexes) and palette (768 bytes)."""
    with open(path, "rb") as f:
        data = f.read()
    manufacturer, _, encoding, bits, x0, y0, x1, y1 = struct.unpack_from("<BBBBHHHH", data, 0)
    planes, line_bytes = data[65], struct.unpack_from("<H", data, 66)[0]
    if manufacturer != 10 or encoding != 1 or bits != 8 or planes != 1 or data[-769] != 12:
        raise ValueError("not an 8-bit PCX with a palette")
    width, height = x1 - x0 + 1, y1 - y0 + 1
    rows, at = [], 128
    for _ in range(height):
        row = bytearray()
        while len(row) < line_bytes:
            value = data[at]
            at += 1
            if value >= 0xC0:
                row += bytes([data[at]]) * (value & 0x3F)
                at += 1
            else:
                row.append(value)
        rows.append(bytes(row[:width]))
    return width, height, rows, data[-768:]


def brightness(palette, index):
    r, g, b = palette[3 * index:3 * index + 3]
    return (30 * r + 59 * g + 11 * b) // 100


def check_craft(folder, name, faults):
    shapes = os.path.join(folder, "shapes")
    path = find(shapes, name)
    if path is None:
        faults.append("%s: missing" % name)
        return
    polygons = read_fsd(path)
    if len(polygons) < MIN_POLYGONS:
        faults.append("%s: %d polygons, fewer than %d: a wedge, not a ship" % (name, len(polygons), MIN_POLYGONS))
    fti = find(shapes, name[:-4] + ".FTI")
    if fti is None:
        faults.append("%s: no texture definitions" % name)
        return
    try:
        definitions = read_fti(fti)
    except (ValueError, IndexError) as e:
        faults.append("%s: %s" % (os.path.basename(fti), e))
        return
    pictures = {}
    levels = []
    for code, _ in polygons:
        if code < 0x100:
            faults.append("%s: a polygon of code %x is not textured" % (name, code))
            continue
        if code >> 8 not in definitions:
            faults.append("%s: texture %d is not defined" % (name, code >> 8))
            continue
        corners, picture, width, height = definitions[code >> 8]
        if picture not in pictures:
            picture_path = find(shapes, picture)
            try:
                pictures[picture] = read_pcx(picture_path) if picture_path else None
            except (ValueError, IndexError, struct.error) as e:
                faults.append("%s: %s" % (picture, e))
                pictures[picture] = None
            if picture_path is None:
                faults.append("%s: its picture %s is missing" % (name, picture))
            elif pictures[picture]:
                w, h = pictures[picture][:2]
                if w != h or w > MAX_PICTURE or (w, h) != (width, height):
                    faults.append("%s: %d x %d, not square of at most %d texels as defined (%d x %d)" %
                                  (picture, w, h, MAX_PICTURE, width, height))
        image = pictures[picture]
        if not image:
            continue
        w, h, rows, palette = image
        if any(not (0 <= u < w and 0 <= v < h) for u, v in corners):
            faults.append("%s: texture %d has corners outside its picture" % (name, code >> 8))
            continue
        u = sum(c[0] for c in corners) // len(corners)
        v = sum(c[1] for c in corners) // len(corners)
        levels.append(brightness(palette, rows[v][u]))
    if levels and sum(levels) // len(levels) < MIN_BRIGHTNESS:
        faults.append("%s: painted at an average brightness of %d, darker than %d" %
                      (name, sum(levels) // len(levels), MIN_BRIGHTNESS))


def check(folder):
    faults = []
    for name in craft_names(folder):
        check_craft(folder, name, faults)
    return faults


if __name__ == "__main__":
    sys.exit(checker_main.run(__doc__, check))
