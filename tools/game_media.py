"""The game's start-up media, for make_game_data.py: the fonts, the machine description, the sim's
vector font table, the GUI pictures (".SUR"), the button sounds (PCM WAV made with sox) and the intro
movies (Smacker).

Everything is drawn here from readable tables, with one palette of colours shared by every picture and
movie, so the screens look alike. FILES maps a file's place in the tree to the function that returns its
bytes; every function gives the same bytes on every run (sox too: no dither, repeatable mode).
"""
import functools
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_smk  # noqa: E402
import make_surface  # noqa: E402
import make_ufn  # noqa: E402

from PIL import Image, ImageDraw  # noqa: E402

NEWLINE = "\r\n"


def text_file(lines):
    return (NEWLINE.join(lines) + NEWLINE).encode("ascii")


# ---- "mdrivers.dat": the machine description an outside profiler writes beside the program. The game
# reads the word CPU_ID, a quoted text it ignores, PROC_SPEED and the processor speed.

def mdrivers_dat():
    return text_file(['CPU_ID "Sample machine" PROC_SPEED 300'])


# ---- "3dfont.dat": the flight's vector font, one 24-bit segment mask per character: A to Z, 0 to 9,
# then 12 symbols. Segments of a cell (x 0 left, 1 centre, 2 right; y 0 top, 1 middle, 2 bottom):
#  0 top left half     1 top right half    2 left upper        3 top left to centre
#  4 centre upper      5 top right to centre                   6 right upper
#  7 middle left half  8 middle right half 9 left lower        10 centre to bottom left
#  11 centre lower     12 centre to bottom right               13 right lower
#  14 bottom left half 15 bottom right half
# (The reader joins collinear halves into its long segments 16 to 23 itself.)

TOP, BOTTOM, MIDDLE = (0, 1), (14, 15), (7, 8)
LEFT, RIGHT, CENTRE = (2, 9), (6, 13), (4, 11)
OUTLINE = TOP + BOTTOM + LEFT + RIGHT

VECTOR_LETTERS = {
    "A": TOP + LEFT + RIGHT + MIDDLE, "B": LEFT + MIDDLE + BOTTOM + (0, 4, 13), "C": TOP + LEFT + BOTTOM,
    "D": RIGHT + BOTTOM + (8, 10), "E": TOP + LEFT + BOTTOM + MIDDLE, "F": TOP + LEFT + (7,),
    "G": LEFT + BOTTOM + (0, 13), "H": LEFT + RIGHT + MIDDLE, "I": TOP + CENTRE + BOTTOM,
    "J": RIGHT + BOTTOM + (9,), "K": LEFT + (7, 5, 12), "L": LEFT + BOTTOM, "M": LEFT + RIGHT + (3, 5, 11),
    "N": LEFT + RIGHT + (3, 12), "O": OUTLINE, "P": TOP + LEFT + MIDDLE + (6,), "Q": OUTLINE + (12,),
    "R": TOP + LEFT + MIDDLE + (6, 12), "S": TOP + MIDDLE + BOTTOM + (2, 13), "T": TOP + CENTRE,
    "U": LEFT + RIGHT + BOTTOM, "V": (2, 6, 11), "W": LEFT + RIGHT + (10, 11, 12), "X": (3, 5, 10, 12),
    "Y": (3, 5, 11), "Z": TOP + BOTTOM + (5, 10),
}
VECTOR_DIGITS = {
    "0": OUTLINE + (5, 10), "1": RIGHT, "2": TOP + MIDDLE + BOTTOM + (6, 9), "3": TOP + RIGHT + BOTTOM + MIDDLE,
    "4": MIDDLE + RIGHT + (2,), "5": BOTTOM + (1, 4, 8, 13), "6": LEFT + BOTTOM + MIDDLE + (13,),
    "7": TOP + RIGHT, "8": OUTLINE + MIDDLE, "9": TOP + RIGHT + MIDDLE + (2, 15),
}
# Every glyph differs from every other in a whole stroke at every cell the flight uses from 512 x 480
# up, and no letter differs from a digit only by a corner reshaped inside one quarter of the cell
# (tools/check_flight_data.py states both measures). The segments meet only at the cell's nine points,
# so a letter that would need a rounded corner takes another shape: "B" is a capital whose small
# upper bowl closes on the centre stroke under the top's left half, over a full-width lower bowl (it
# lacks the whole upper right side of "8", the half top and the centre stroke keep it a stroke apart
# from "6", and with a whole top it drew the slashed "0" but for one pixel in the 3-pixel cells); "D" is
# the digital readouts' "d" with its bowl closed by a diagonal from the centre to the bottom left under
# a bar from the centre to the right side (the square bowl of the readouts' "d" drew "J" with the
# centre lit in the 3-pixel cells, a pixel apart), since every capital the nine points allow reads as
# something else (a box
# with a corner cut differs from "O" by a pixel at 640 x 480, the readouts' "D" of top, bottom, centre
# and right side reads as "]", a corner stepped in through the centre as "B" or "P", a half-width box
# as "I" or "0", and a stem with a triangle as an arrow); "S" is the readouts' square "S" and "5" stands
# apart from it by a top that starts at the centre over a stem down the middle (an "S" with a diagonal
# where "5" has a side or a bar differs from it only inside one corner, and at 320 x 200 every such pair
# differed in a pixel); "M" is a "V" from the top corners to the centre between both sides, with a stem
# from the centre down to the bottom (a "V" alone differs from "H" in the 3-pixel cells only by the
# pixel above the centre, and a top over a stem down to the centre drew there "A" and the slashed "0"
# but for a pixel each); "9" has the bottom's right half as a tail, which
# keeps it 2 pixels from "4" and "3" there, and "E" the whole middle bar, 2 pixels from "C" (the half
# bar stays "F"'s, 2 pixels from "P"); "G" is the
# segment displays' "G" with its top stopping at the centre: the left side, the bottom and the right
# lower side, open through the centre, where the 3-pixel cells draw it as the 3 x 5 "G" (with a bar in
# from the right it drew the 3 x 5 picture of a "6" there, "GROUND" read "6ROUND", and with a whole top
# and no bar it differed from "O" by one pixel in the 5-pixel cells); "6" has no top, which keeps it 2
# pixels from "G" and "%" in the smallest cells; "2" is the readouts' square "2",
# whose slant was "Z" with one corner bent; "0" is slashed, "1" is the readouts' single right side
# beside the serifed "I", "W" has a middle stroke (it draws as "N" in 3-pixel cells), and "%" is two
# small rings at opposite corners joined by the slash (with the rings' outer sides alone it read as "/", with the cell's top and bottom
# halves as a slashed "0").
# In the 3-pixel cells (320 x 200 to 400 x 300: points on columns 0, 1, 2 and rows 0, 2, 4) no mask draws
# a "%": the slash lights the centre and two opposite corners, and a mark at either other corner is a
# stroke of 2 or 3 pixels from that corner's point, which either runs along the edge into the slash's
# end (a whole top or bottom bar: "Z"), down the side to the middle row (which the slash's centre and the
# other mark's side fill: "H"), or in to the centre (half a backslash: "X"); a ring is four such strokes
# and fills a 2 x 3 block. Of the 1828 pictures the masks draw there, the nearest to the 3 x 5 percent
# sign (#.# ..# .#. #.. #.#) differs from it in 3 pixels (an "X", a bent slash). The rings keep "%"
# reading from 512 x 384 up; in the 3-pixel cells it is a block that no other glyph draws.
# There every two glyphs of the flight's texts differ in 2 pixels or more, but for the pairs the
# strokes cannot set further apart (the glyphs standing on both sides of the cell, and K and X: the
# list and the reasons stand in tools/check_flight_data.py); each of those differs in one pixel. So
# "0" stays the box with its slash, which lights there the centre and the pixel above it, one pixel
# from "8", the box with its centre lit: no stroke lights a pixel inside the box without the centre
# (every stroke into the middle column runs through the centre point), and an "8" with its left side
# bent in to the centre, which kept 2 pixels from "0", read as "3" ("SCORE 8" as "SCORE 3").
# "V" is both sides' upper halves over the centre's lower stroke: a point at the bottom middle, which the
# nine points reach only through the centre (as a side with a slash from the top right corner, the
# display's "V", it drew "F" and "r" in the 3-pixel cells: "ARRIFES", "CONrOY").
# These masks draw "V" and "5" in the cells of the screens below 512 x 480; in the larger cells, which have
# room for finer points, the flight draws both in place of their masks (a "V" of two arms meeting at the
# bottom's middle, a "5" with its bar a third down and a rounded bowl: the program's table, mirrored by
# FINE_GLYPHS in tools/check_flight_data.py).
# Symbol entries in the reader's order; entry 11 is read but no character draws it.
VECTOR_SYMBOLS = [
    ("-", MIDDLE), ("+", MIDDLE + CENTRE), ("( [ {", (1, 4, 11, 15)), (") ] }", (0, 4, 11, 14)),
    ("*", (3, 5, 10, 12) + CENTRE), ("/", (5, 10)), ("=", MIDDLE + BOTTOM), ("_", BOTTOM), ("space", ()),
    ("%", (0, 2, 4, 7, 5, 10, 8, 11, 13, 15)), ("\\", (3, 12)), ("unused", ()),
]


def segment_mask(segments):
    mask = 0
    for s in segments:
        assert 0 <= s <= 15
        mask |= 1 << s
    return mask


def vector_font_dat():
    lines = ["# The flight's vector font: one hexadecimal segment mask per character, A to Z, 0 to 9,",
             "# then the symbols - + ( ) * / = _ space % \\ and one unused entry."]
    entries = [(c, VECTOR_LETTERS[c]) for c in sorted(VECTOR_LETTERS)]
    entries += [(c, VECTOR_DIGITS[c]) for c in sorted(VECTOR_DIGITS)]
    entries += VECTOR_SYMBOLS
    assert len(entries) == 48
    lines += ["%06x # %s" % (segment_mask(segments), name) for name, segments in entries]
    return text_file(lines)


# ---- fonts (".ufn", one bit a pixel, so the GUI's text colours apply). All three grow from the 5 x 7
# letter table of make_ufn.py: "hud" is it in bold, "lith10pt" and "lith18pt" are it scaled two and three
# times with the edge-smoothing pixel scalers below, so diagonals stay smooth.

def letter_rows(char):
    """The 5 x 7 picture of a character and its y offset; the fonts are capitals only (lower case draws
    the capital), which reads best at these sizes."""
    return list(make_ufn.PICTURES[char.upper()]), 0


def as_grid(rows):
    return [[c == "#" for c in row] for row in rows]


def as_rows(grid):
    return ["".join("#" if v else "." for v in row) for row in grid]


def neighbours(grid, x, y):
    h, w = len(grid), len(grid[0])

    def at(px, py):
        return grid[min(max(py, 0), h - 1)][min(max(px, 0), w - 1)]
    return [at(x + dx, y + dy) for dy in (-1, 0, 1) for dx in (-1, 0, 1)]


def scale2x(grid):
    out = [[False] * (2 * len(grid[0])) for _ in range(2 * len(grid))]
    for y in range(len(grid)):
        for x in range(len(grid[0])):
            _, b, _, d, e, f, _, h, _ = neighbours(grid, x, y)
            cells = [e] * 4
            if b != h and d != f:
                cells = [d if d == b else e, f if b == f else e, d if d == h else e, f if h == f else e]
            for k, v in enumerate(cells):
                out[2 * y + k // 2][2 * x + k % 2] = v
    return out


def scale3x(grid):
    out = [[False] * (3 * len(grid[0])) for _ in range(3 * len(grid))]
    for y in range(len(grid)):
        for x in range(len(grid[0])):
            a, b, c, d, e, f, g, h, i = neighbours(grid, x, y)
            cells = [e] * 9
            if b != h and d != f:
                cells = [d if d == b else e,
                         b if (d == b and e != c) or (b == f and e != a) else e,
                         f if b == f else e,
                         d if (d == b and e != g) or (d == h and e != a) else e,
                         e,
                         f if (b == f and e != i) or (h == f and e != c) else e,
                         d if d == h else e,
                         h if (d == h and e != i) or (h == f and e != g) else e,
                         f if h == f else e]
            for k, v in enumerate(cells):
                out[3 * y + k // 3][3 * x + k % 3] = v
    return out


def bold(grid):
    """Every dot also one to the right: strokes two pixels wide, the glyph one column wider."""
    return [[(x < len(row) and row[x]) or (x > 0 and row[x - 1]) for x in range(len(row) + 1)] for row in grid]


# The bold font keeps the full stop and the comma as they are: widened, the stop's 2 x 2 square became a
# bar that read as "-" (the tactical map's ". ," key).
UNBOLD = {".", ","}

# name: (how each glyph grows, scale factor, spacing, line gap)
FONTS = {
    "hud": (bold, 1, 1, 2),
    "lith10pt": (scale2x, 2, 2, 3),
    "lith18pt": (scale3x, 3, 3, 4),
}


def font_glyph(name, char):
    """The rows of a character in a font and its y offset."""
    rows, y_offset = grown_glyph(name, char)
    return list(rows), y_offset


@functools.cache
def grown_glyph(name, char):
    """font_glyph's work, done once per font and character: labels measure their texts glyph by glyph."""
    grow, factor, _, _ = FONTS[name]
    rows, y_offset = letter_rows(char)
    if grow is bold and char in UNBOLD:
        return tuple(rows), y_offset
    return tuple(as_rows(grow(as_grid(rows)))), y_offset * factor


def ufn_font(name):
    _, _, spacing, line_gap = FONTS[name]
    glyphs = []
    for code in range(32, 127):
        rows, y_offset = font_glyph(name, chr(code))
        glyphs.append(make_ufn.pack_glyph(code, rows, len(rows[0]), y_offset))
    return make_ufn.pack_font(glyphs, 2, spacing=spacing, line_gap=line_gap)


def text_width(font, text):
    """Width of a one-line text as the engine measures it: each glyph's width and the spacing."""
    _, _, spacing, _ = FONTS[font]
    return sum(len(font_glyph(font, c)[0][0]) + spacing for c in text)


def text_height(font):
    return max(len(font_glyph(font, c)[0]) + font_glyph(font, c)[1] for c in "Ag")


# ---- the palette: one set of colours for every picture and movie. Index 0 is see-through in pictures.

def ramp(start, end, count):
    return [tuple(round(s + (e - s) * k / (count - 1)) for s, e in zip(start, end)) for k in range(count)]


RAMPS = {
    # name: (first colour, last colour, entries)
    "sky": ((2, 3, 10), (34, 44, 96), 32),       # backgrounds, dark at the top
    "panel": ((14, 22, 46), (72, 104, 164), 16),  # panels and buttons
    "amber": ((110, 44, 8), (255, 236, 150), 16),  # the title lettering
    "planet": ((6, 26, 36), (120, 200, 210), 16),  # the planet on the title and start screens
    "grey": ((36, 36, 46), (255, 255, 255), 16),   # stars and light
    "rust": ((36, 10, 8), (236, 128, 74), 16),     # the end screens' planet
}
SINGLE = {"black": (0, 0, 0), "cyan": (80, 214, 242), "deep_cyan": (20, 84, 116), "red": (214, 52, 40),
          "white": (255, 255, 255), "outline": (6, 8, 20)}


def build_palette():
    colours = [(0, 0, 0)]
    index = {}
    for name, (start, end, count) in RAMPS.items():
        index[name] = len(colours)
        colours += ramp(start, end, count)
    for name, colour in SINGLE.items():
        index[name] = len(colours)
        colours.append(colour)
    assert len(colours) <= 256
    return colours + [(0, 0, 0)] * (256 - len(colours)), index


PALETTE, INDEX = build_palette()


@functools.lru_cache(maxsize=None)
def shade(name, level):
    """Entry of a ramp at level 0.0 (first) to 1.0 (last)."""
    count = RAMPS[name][2]
    return INDEX[name] + min(count - 1, max(0, int(level * (count - 1) + 0.5)))


# ---- drawing (PIL holds the picture; everything is drawn from integer arithmetic and fixed seeds, so
# the pictures do not depend on PIL's own curve or text drawing)

def canvas(width, height, fill=None):
    image = Image.new("P", (width, height), INDEX["black"] if fill is None else fill)
    image.putpalette([level for colour in PALETTE for level in colour])
    return image


def sky(image, top=0.0, bottom=1.0):
    image.paste(sky_picture(image.size, top, bottom))


@functools.lru_cache(maxsize=None)
def sky_picture(size, top, bottom):
    """The sky of a picture of that size: drawn once for every picture that has it."""
    image = canvas(*size)
    draw = ImageDraw.Draw(image)
    width, height = size
    for y in range(height):
        draw.line([(0, y), (width - 1, y)], fill=shade("sky", top + (bottom - top) * y / max(1, height - 1)))
    return image


def stars(image, seed, count, top=0, bottom=None):
    """count stars from a fixed sequence: most faint, a few bright with a cross."""
    width, height = image.size
    bottom = height if bottom is None else bottom
    state = seed
    pixels = image.load()
    for _ in range(count):
        state = (state * 1103515245 + 12345) & 0x7FFFFFFF
        x = state % width
        state = (state * 1103515245 + 12345) & 0x7FFFFFFF
        y = top + state % (bottom - top)
        state = (state * 1103515245 + 12345) & 0x7FFFFFFF
        bright = state % 16
        pixels[x, y] = shade("grey", 0.25 + bright / 20)
        if bright == 15 and 0 < x < width - 1 and top < y < bottom - 1:
            for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                pixels[x + dx, y + dy] = shade("grey", 0.45)


def planet(image, cx, cy, radius, ramp_name, light=(-0.6, -0.7)):
    """A lit ball in rings of one ramp, with a thin bright rim on the lit side."""
    box = visible_box(image, cx, cy, radius)
    stamp, mask = planet_disc(radius, ramp_name, tuple(light), box)
    image.paste(stamp, (cx + box[0], cy + box[1]), mask)


def visible_box(image, cx, cy, radius):
    """The part of the square around a disc's centre that lies in the picture: offsets from the centre,
    (left, top, right, bottom), right and bottom excluded."""
    width, height = image.size
    return (max(0, cx - radius) - cx, max(0, cy - radius) - cy,
            min(width, cx + radius + 1) - cx, min(height, cy + radius + 1) - cy)


@functools.lru_cache(maxsize=None)
def planet_disc(radius, ramp_name, light, box):
    """The planet's pixels in the box around its centre (see visible_box) as a picture, and a mask of the
    pixels it covers: drawn once for every picture that has that planet in the same place."""
    left, top, right, bottom = box
    stamp = Image.new("P", (max(0, right - left), max(0, bottom - top)), 0)
    mask = Image.new("1", stamp.size, 0)
    pixels, covered = stamp.load(), mask.load()
    lx, ly = light
    for y in range(top, bottom):
        for x in range(left, right):
            dx, dy = x / radius, y / radius
            d2 = dx * dx + dy * dy
            if d2 > 1.0:
                continue
            dz = (1.0 - d2) ** 0.5
            lit = max(0.0, dx * lx + dy * ly + 0.35 * dz)
            level = round(min(1.0, 0.08 + 0.85 * lit) * 8) / 8  # banded: long runs in the file
            if d2 > 0.96 and lit > 0.4:
                level = 1.0
            pixels[x - left, y - top] = shade(ramp_name, level)
            covered[x - left, y - top] = 255
    return stamp, mask


def triangle(image, corners, colour):
    """Fills the pixels whose centres lie inside the triangle (either winding)."""
    pixels = image.load()
    (ax, ay), (bx, by), (cx, cy) = corners
    area = (bx - ax) * (cy - ay) - (by - ay) * (cx - ax)
    if area == 0:
        return
    sign = 1 if area > 0 else -1
    # Each edge in doubled coordinates: its start and its direction.
    edges = [(2 * p0, 2 * p1, 2 * q0 - 2 * p0, 2 * q1 - 2 * p1)
             for (p0, p1), (q0, q1) in (((ax, ay), (bx, by)), ((bx, by), (cx, cy)), ((cx, cy), (ax, ay)))]
    for y in range(max(0, min(ay, by, cy)), min(image.size[1], max(ay, by, cy) + 1)):
        for x in range(max(0, min(ax, bx, cx)), min(image.size[0], max(ax, bx, cx) + 1)):
            px, py = 2 * x + 1, 2 * y + 1
            inside = all(sign * (ex * (py - sy) - ey * (px - sx)) >= 0 for sx, sy, ex, ey in edges)
            if inside:
                pixels[x, y] = colour


@functools.lru_cache(maxsize=None)
def glyph_bitmap(font, char, magnify=1):
    rows, y_offset = font_glyph(font, char)
    grid = tuple(tuple(c == "#" for c in row for _ in range(magnify)) for row in rows for _ in range(magnify))
    return grid, y_offset * magnify


def lettering(image, text, font, x, y, colour_of_row, magnify=1, outline=True):
    """Draws text with the font's glyphs (each dot magnify x magnify), coloured by row, with a dark outline."""
    pixels = image.load()
    width, height = image.size
    dots, edge = lettering_dots(text, font, magnify)
    # Only the pixels inside the picture: an index past an edge would wrap round to the other side.
    if outline:
        for dx, dy in edge:
            if 0 <= x + dx < width and 0 <= y + dy < height:
                pixels[x + dx, y + dy] = INDEX["outline"]
    for dx, dy, row in dots:
        if 0 <= x + dx < width and 0 <= y + dy < height:
            pixels[x + dx, y + dy] = colour_of_row(row)


@functools.lru_cache(maxsize=None)
def lettering_dots(text, font, magnify):
    """The dots of a text's glyphs as (x, y, glyph row) from the start of the text, and the pixels of their
    outline (next to a dot, or up to two below it) as (x, y), each once."""
    _, _, spacing, _ = FONTS[font]
    dots = []
    pen = 0
    for char in text:
        grid, y_offset = glyph_bitmap(font, char, magnify)
        for gy, row in enumerate(grid):
            for gx, on in enumerate(row):
                if on:
                    dots.append((pen + gx, y_offset + gy, y_offset + gy))
        pen += len(grid[0]) + spacing * magnify
    edge = {(px + dx, py + dy) for px, py, _ in dots for dx in (-1, 0, 1) for dy in (-1, 0, 1, 2)}
    return tuple(dots), tuple(sorted(edge))


def lettering_width(text, font, magnify=1):
    return text_width(font, text) * magnify


def amber_rows(height):
    return lambda row: shade("amber", 1.0 - 0.8 * row / max(1, height - 1))


def title_lettering(image, text, y, magnify):
    """The game's title style: large amber capitals, light at the top, with a dark outline."""
    width = lettering_width(text, "lith18pt", magnify)
    height = 7 * 3 * magnify
    lettering(image, text, "lith18pt", (image.size[0] - width) // 2, y, amber_rows(height), magnify)


def centred(image, text, font, y, colour, magnify=1):
    width = lettering_width(text, font, magnify)
    lettering(image, text, font, (image.size[0] - width) // 2, y, lambda row: colour, magnify)


def bevel(image, box, face, light, dark, border=None):
    """A raised panel: face colour, light top and left edges, dark bottom and right edges."""
    x0, y0, x1, y1 = box
    draw = ImageDraw.Draw(image)
    draw.rectangle(box, fill=face)
    draw.line([(x0, y0), (x1, y0)], fill=light)
    draw.line([(x0, y0), (x0, y1)], fill=light)
    draw.line([(x0, y1), (x1, y1)], fill=dark)
    draw.line([(x1, y0), (x1, y1)], fill=dark)
    if border is not None:
        draw.rectangle((x0 + 2, y0 + 2, x1 - 2, y1 - 2), outline=border)


def cut_corners(image, size):
    """Makes the corners see-through (index 0), size pixels along each edge."""
    pixels = image.load()
    width, height = image.size
    for k in range(size):
        for j in range(size - k):
            for x, y in ((j, k), (width - 1 - j, k), (j, height - 1 - k), (width - 1 - j, height - 1 - k)):
                pixels[x, y] = 0


COLOUR_KEY = 0x1  # surface flag: pixels of palette entry 0 are see-through


def sur(image, name):
    """The picture as a surface file; one with see-through pixels gets the colour-key flag, and then no
    other pixel may be so dark that a 16-bit screen packs it to the key's value 0."""
    width, height = image.size
    indexes = image.tobytes()  # one palette index a pixel, row by row
    keyed = 0 in indexes
    if keyed:
        assert all(not (r < 8 and g < 4 and b < 8) for r, g, b in (PALETTE[i] for i in set(indexes) - {0})), name
    return make_surface.indexed_surface(name, width, height, PALETTE, indexes, flags=COLOUR_KEY if keyed else 0)


# ---- the GUI pictures

SCREEN = (640, 480)
BUTTON = (220, 36)
SMALL_BUTTON = (120, 32)
NAME_BOX = (220, 30)  # the start screen's name box
POPUP = (320, 160)
GAME_TITLE = "DROVANTHE"
SUBTITLE = "THE OUTER MOONS WAR"


def backdrop(seed, planet_ramp, planet_at):
    image = canvas(*SCREEN)
    sky(image)
    stars(image, seed, 260)
    cx, cy, radius = planet_at
    planet(image, cx, cy, radius, planet_ramp)
    return image


def title_picture():
    """The loading screen: the title over the planet; the GUI writes "Loading" below it."""
    image = backdrop(7, "planet", (320, 820, 460))
    title_lettering(image, GAME_TITLE, 120, 2)
    centred(image, SUBTITLE, "lith10pt", 200, shade("grey", 0.85))
    return sur(image, "title")


def start_picture():
    """The start screen: a smaller title at the top and a panel behind the buttons."""
    image = backdrop(11, "planet", (560, 560, 260))
    title_lettering(image, GAME_TITLE, 40, 1)
    centred(image, SUBTITLE, "lith10pt", 84, shade("grey", 0.8))
    bevel(image, (190, 134, 449, 439), shade("panel", 0.15), shade("panel", 0.6), INDEX["outline"], INDEX["deep_cyan"])
    # The sunken box the player's name is typed in.
    x, y = (SCREEN[0] - BUTTON[0]) // 2, 168
    bevel(image, (x, y, x + NAME_BOX[0] - 1, y + NAME_BOX[1] - 1), shade("panel", 0.05), INDEX["outline"],
          shade("panel", 0.6))
    return sur(image, "start")


def intro_picture():
    """Behind the intro movies: black space and faint stars."""
    image = canvas(*SCREEN)
    stars(image, 3, 120)
    return sur(image, "introbg")


def end_picture():
    """Behind the end screens: the same sky, a rust-red planet, and a panel for the text."""
    image = backdrop(19, "rust", (100, 540, 300))
    bevel(image, (80, 90, 559, 389), shade("panel", 0.1), shade("panel", 0.5), INDEX["outline"], INDEX["deep_cyan"])
    return sur(image, "endbg")


def button_picture(size, name):
    """A button face: a raised panel with a cyan line inside and see-through corners."""
    image = canvas(*size)
    bevel(image, (0, 0, size[0] - 1, size[1] - 1), shade("panel", 0.45), shade("panel", 1.0), INDEX["outline"],
          INDEX["cyan"])
    cut_corners(image, 3)
    return sur(image, name)


def lit_button_picture(size, name):
    """The face of the choice that holds among buttons of which one holds: brighter, with an amber line."""
    image = canvas(*size)
    bevel(image, (0, 0, size[0] - 1, size[1] - 1), shade("panel", 0.75), shade("panel", 1.0), INDEX["outline"],
          shade("amber", 1.0))
    cut_corners(image, 3)
    return sur(image, name)


def popup_picture():
    image = canvas(*POPUP)
    bevel(image, (0, 0, POPUP[0] - 1, POPUP[1] - 1), shade("panel", 0.2), shade("panel", 0.8), INDEX["outline"],
          INDEX["cyan"])
    ImageDraw.Draw(image).rectangle((3, 3, POPUP[0] - 4, 30), fill=shade("panel", 0.55))
    return sur(image, "popup")


CURSOR = [
    "#...........",
    "##..........",
    "#W#.........",
    "#WW#........",
    "#WWW#.......",
    "#WWWW#......",
    "#WWWWW#.....",
    "#WWWWWW#....",
    "#WWWWWWW#...",
    "#WWWWWWWW#..",
    "#WWWWW#####.",
    "#WW#WW#.....",
    "#W#.#WW#....",
    "##..#WW#....",
    "#....#WW#...",
    ".....####...",
]
CURSOR_SIZE = (16, 16)


def cursor_picture():
    """The pointer: a white arrow with a dark edge; the rest is see-through."""
    image = canvas(*CURSOR_SIZE, fill=0)
    pixels = image.load()
    for y, row in enumerate(CURSOR):
        for x, c in enumerate(row):
            if c != ".":
                pixels[x, y] = INDEX["white"] if c == "W" else INDEX["outline"]
    return sur(image, "cursor")


# ---- the button sounds: short PCM WAV samples made with sox (16-bit mono, 22050 Hz)

SOUNDS = {
    # The pointer comes over a button: a soft high blip.
    "highlight.wav": ["synth", "0.06", "sine", "1800", "fade", "0", "0.06", "0.05", "vol", "0.35"],
    # A mouse button goes down on a button: a short two-tone click.
    "click.wav": ["synth", "0.09", "square", "600", "sine", "900", "fade", "0", "0.09", "0.08", "vol", "0.4"],
}


def sox_sound(name):
    with tempfile.TemporaryDirectory() as folder:
        target = os.path.join(folder, name)
        subprocess.run(["sox", "-D", "-R", "-n", "-r", "22050", "-c", "1", "-b", "16", "-e", "signed-integer", target]
                       + SOUNDS[name], check=True)
        with open(target, "rb") as f:
            return f.read()


# ---- the intro movies (Smacker, no sound): the two makers' signs, the game's logo and a short scene.
# Each is one picture whose palette fades in and out, with a small moving part, so most blocks of most
# frames are unchanged and the files stay small.

MOVIE_FADE = 8  # frames of each fade
MOVIE_HOLD = 10  # frames between the fades


def six_bit(colours, level):
    return [tuple((c * level // 255) >> 2 for c in colour) for colour in colours]


def fade_palettes(frames):
    """Per frame: the palette faded in over MOVIE_FADE frames and out over the last MOVIE_FADE."""
    out = []
    for f in range(frames):
        level = min(255, 255 * (f + 1) // MOVIE_FADE, 255 * (frames - f) // MOVIE_FADE)
        out.append(six_bit(PALETTE, level))
    return out


def movie(pictures, rate_ms):
    """The Smacker file of the pictures (PIL images of the palette's indexes), fading in and out."""
    frames = []
    for image in pictures:
        width, height = image.size
        data = image.tobytes()
        frames.append(make_smk.blocks_from_pixels([data[y * width:(y + 1) * width] for y in range(height)]))
    width, height = pictures[0].size
    return make_smk.encode(width, height, frames, fade_palettes(len(frames)), rate_ms, 0, None, 0)


def sign_movie(name, emblem, seed):
    """A maker's sign: an emblem and a name on black, with a light sweeping along a line beneath."""
    base = canvas(320, 240)
    stars(base, seed, 40)
    emblem(base)
    centred(base, name, "lith18pt", 150, shade("grey", 1.0))
    pictures = []
    for f in range(2 * MOVIE_FADE + MOVIE_HOLD):
        image = base.copy()
        draw = ImageDraw.Draw(image)
        draw.line([(60, 188), (259, 188)], fill=INDEX["deep_cyan"])
        x = 60 + 200 * f // (2 * MOVIE_FADE + MOVIE_HOLD)
        draw.rectangle((x, 187, x + 11, 189), fill=INDEX["cyan"])
        pictures.append(image)
    return movie(pictures, 70)


def quavrel_emblem(image):
    planet(image, 160, 80, 44, "planet")
    pixels = image.load()
    for k in range(25):
        for w in range(-2, 3):
            pixels[190 + k + w, 110 + k] = INDEX["cyan"]


def vok_emblem(image):
    for k in range(3):
        triangle(image, [(160 - 46 + 14 * k, 40 + 12 * k), (160 + 46 - 14 * k, 40 + 12 * k), (160, 124 - 8 * k)],
                 shade("amber", 0.3 + 0.3 * k))


def quavrel_movie():
    return sign_movie("QUAVREL", quavrel_emblem, 5)


def vok_movie():
    return sign_movie("VOK", vok_emblem, 9)


def logo_movie():
    """The game's logo: the title over stars with a glint running across the letters."""
    base = canvas(320, 240)
    sky(base, 0.0, 0.4)
    stars(base, 13, 80)
    title_lettering(base, GAME_TITLE, 80, 1)
    centred(base, SUBTITLE, "lith10pt", 130, shade("grey", 0.85))
    title_rows = range(80, 80 + 21)
    pictures = []
    for f in range(2 * MOVIE_FADE + MOVIE_HOLD):
        image = base.copy()
        pixels = image.load()
        glint = 20 + 280 * f // (2 * MOVIE_FADE + MOVIE_HOLD)
        for y in title_rows:
            for x in range(max(0, glint - 6 + (y - 80) // 3), min(320, glint + (y - 80) // 3)):
                if INDEX["amber"] <= pixels[x, y] < INDEX["amber"] + RAMPS["amber"][2]:
                    pixels[x, y] = shade("grey", 1.0)
        pictures.append(image)
    return movie(pictures, 80)


def intro_movie():
    """A short scene: a ship crossing in front of the planet, then the war's name."""
    base = canvas(320, 240)
    sky(base, 0.0, 0.6)
    stars(base, 17, 90)
    planet(base, 230, 150, 70, "planet")
    centred(base, SUBTITLE, "lith10pt", 210, shade("amber", 0.9))
    pictures = []
    frames = 2 * MOVIE_FADE + MOVIE_HOLD
    for f in range(frames):
        image = base.copy()
        draw = ImageDraw.Draw(image)
        x, y = 20 + 220 * f // frames, 60 + 40 * f // frames
        triangle(image, [(x, y), (x - 24, y - 7), (x - 18, y)], shade("grey", 0.8))
        triangle(image, [(x, y), (x - 18, y), (x - 24, y + 7)], shade("grey", 0.8))
        draw.line([(x - 40, y), (x - 26, y)], fill=INDEX["cyan"])
        pictures.append(image)
    return movie(pictures, 80)


# ---- the strategy screens: the same sky and panels, one backdrop per screen; the GUI writes every text.

HEADER_HEIGHT = 48  # the bar across the top of every strategy screen, behind its heading


def strategy_backdrop(seed, panels, planet_at=None):
    """Sky and stars, the heading bar, and raised panels (x0, y0, x1, y1) for the screen's widgets."""
    image = canvas(*SCREEN)
    sky(image, 0.0, 0.7)
    stars(image, seed, 200)
    if planet_at:
        cx, cy, radius = planet_at
        planet(image, cx, cy, radius, "planet")
    bevel(image, (0, 0, SCREEN[0] - 1, HEADER_HEIGHT - 1), shade("panel", 0.25), shade("panel", 0.7), INDEX["outline"])
    ImageDraw.Draw(image).line([(0, HEADER_HEIGHT - 3), (SCREEN[0] - 1, HEADER_HEIGHT - 3)], fill=INDEX["deep_cyan"])
    for box in panels:
        bevel(image, box, shade("panel", 0.12), shade("panel", 0.5), INDEX["outline"], INDEX["deep_cyan"])
    return image


def well(image, box):
    """A sunken frame: dark inside, dark top and left edges, light bottom and right edges."""
    bevel(image, box, INDEX["outline"], shade("panel", 0.05), shade("panel", 0.6))


# Panels of the strategy screens (the scripts place their widgets on them).
HUB_PANEL = (170, 70, 469, 449)
SITUATION_ROWS = [(12, 58 + 44 * k, 455, 58 + 44 * k + 35) for k in range(7)]
SITUATION_PANEL = (462, 58, 631, 314)
SITUATION_TEXT = (468, 64, 625, 262)
DEBRIEF_PANEL = (12, 60, 627, 412)
BAR_WELLS = [(218, 76 + 28 * k, 421, 91 + 28 * k) for k in range(6)]
GRAPH_WELL = (20, 58, 383, 321)
POLITICS_PANEL = (396, 58, 627, 412)
BRIEFING_WELL = (156, 68, 483, 315)


def hub_picture():
    return sur(strategy_backdrop(23, [HUB_PANEL], (560, 470, 170)), "strategy")


def situation_picture():
    image = strategy_backdrop(29, SITUATION_ROWS + [SITUATION_PANEL])
    well(image, SITUATION_TEXT)
    return sur(image, "situatn")


def debrief_picture():
    image = strategy_backdrop(31, [DEBRIEF_PANEL])
    for box in BAR_WELLS:
        well(image, box)
    return sur(image, "debrief")


def politics_picture():
    image = strategy_backdrop(37, [POLITICS_PANEL])
    well(image, GRAPH_WELL)
    return sur(image, "politdeb")


def briefing_picture():
    image = strategy_backdrop(41, [])
    well(image, BRIEFING_WELL)
    return sur(image, "briefing")


def greyed_button_picture():
    """The face of a button that cannot be pressed now: flat and grey."""
    image = canvas(*BUTTON)
    bevel(image, (0, 0, BUTTON[0] - 1, BUTTON[1] - 1), shade("grey", 0.1), shade("grey", 0.3), INDEX["outline"],
          shade("grey", 0.2))
    cut_corners(image, 3)
    return sur(image, "buttongr")


ICON = (24, 24)
LAMP = (16, 16)
BAR = (200, 12)


def disc(image, cx, cy, radius, colour):
    pixels = image.load()
    for y in range(image.size[1]):
        for x in range(image.size[0]):
            if (2 * x + 1 - 2 * cx) ** 2 + (2 * y + 1 - 2 * cy) ** 2 <= 4 * radius * radius:
                pixels[x, y] = colour


# Mission icons of the situation screen, by look and state: the fill and the rim. An icon is shown only
# while it stands for an offer, so at rest it is lit (amber): a thing to click; the chosen one turns cyan
# and the one under the pointer brightens.
ICON_STATES = {"off": (("amber", 0.8), ("amber", 1.0)), "on": (("cyan", None), ("grey", 1.0)),
               "high": (("amber", 1.0), ("grey", 1.0))}


def icon_colour(ramp_name, level):
    return INDEX[ramp_name] if level is None else shade(ramp_name, level)


def mission_icon(kind, state, name):
    """A situation icon on see-through ground: a diamond (a mission), a cross in a ring (the pirates' base)
    or a freighter (a convoy that needs defending next turn)."""
    image = canvas(*ICON, fill=0)
    fill, rim = (icon_colour(*c) for c in ICON_STATES[state])
    if kind == "mission":
        triangle(image, [(12, 1), (23, 12), (1, 12)], rim)
        triangle(image, [(1, 12), (23, 12), (12, 23)], rim)
        triangle(image, [(12, 4), (20, 12), (4, 12)], fill)
        triangle(image, [(4, 12), (20, 12), (12, 20)], fill)
    elif kind == "pirate":
        disc(image, 12, 12, 11, rim)
        disc(image, 12, 12, 8, fill)
        draw = ImageDraw.Draw(image)
        draw.line([(7, 7), (16, 16)], fill=rim, width=3)
        draw.line([(7, 16), (16, 7)], fill=rim, width=3)
    else:
        triangle(image, [(2, 8), (22, 12), (2, 16)], rim)
        triangle(image, [(4, 10), (18, 12), (4, 14)], fill)
        ImageDraw.Draw(image).rectangle((2, 17, 12, 20), fill=rim)
    return sur(image, name)


def marker_picture(kind, name):
    """A place's mark on the situation screen, flat and small so that it reads as a sign, not a button:
    a dot for offers there this turn, a red warning triangle for a threat next turn."""
    image = canvas(*LAMP, fill=0)
    if kind == "activity":
        disc(image, 8, 8, 4, shade("amber", 0.8))
    else:
        triangle(image, [(8, 2), (14, 14), (2, 14)], INDEX["red"])
        ImageDraw.Draw(image).line([(8, 6), (8, 10)], fill=shade("grey", 1.0))
        image.load()[8, 12] = shade("grey", 1.0)
    return sur(image, name)


def lamp_picture(ramp_name, name):
    """A round lamp beside a row of the situation screen."""
    image = canvas(*LAMP, fill=0)
    disc(image, 8, 8, 7, INDEX["outline"])
    disc(image, 8, 8, 6, shade(ramp_name, 0.6) if ramp_name in RAMPS else INDEX[ramp_name])
    disc(image, 6, 6, 2, shade("grey", 1.0))
    return sur(image, name)


def bar_picture(ramp_name, low, high, name):
    """A debrief bar at full length, lit from the top; the bar chart shows a share of its width."""
    image = canvas(*BAR)
    draw = ImageDraw.Draw(image)
    for y in range(BAR[1]):
        draw.line([(0, y), (BAR[0] - 1, y)], fill=shade(ramp_name, high - (high - low) * y / (BAR[1] - 1)))
    return sur(image, name)


def aliens_movie():
    """The aliens' arrival: a swarm of red sparks closing on the planet, then the word of warning."""
    base = canvas(320, 240)
    sky(base, 0.0, 0.5)
    stars(base, 43, 70)
    planet(base, 230, 140, 60, "planet")
    centred(base, "THEY HAVE COME", "lith10pt", 206, INDEX["red"])
    frames = 2 * MOVIE_FADE + MOVIE_HOLD
    pictures = []
    for f in range(frames):
        image = base.copy()
        pixels = image.load()
        state = 101
        for _ in range(40):
            state = (state * 1103515245 + 12345) & 0x7FFFFFFF
            sx = state % 120
            state = (state * 1103515245 + 12345) & 0x7FFFFFFF
            sy = 40 + state % 120
            x = sx + (200 - sx) * f // (frames + 8)
            y = sy + (140 - sy) * f // (frames + 8)
            for dx, dy in ((0, 0), (1, 0), (0, 1), (1, 1)):
                pixels[x + dx, y + dy] = INDEX["red"] if (dx + dy) else shade("amber", 1.0)
        pictures.append(image)
    return movie(pictures, 80)


# The pictures the GUI scripts name: file -> (width, height, whether every pixel is opaque).
GUI_PICTURES = {
    "title.sur": SCREEN + (True,), "start.sur": SCREEN + (True,), "introbg.sur": SCREEN + (True,),
    "endbg.sur": SCREEN + (True,), "popup.sur": POPUP + (True,), "button.sur": BUTTON + (False,),
    "buttonsm.sur": SMALL_BUTTON + (False,), "buttonsl.sur": SMALL_BUTTON + (False,),
    "cursor.sur": CURSOR_SIZE + (False,),
    "buttongr.sur": BUTTON + (False,), "strategy.sur": SCREEN + (True,), "situatn.sur": SCREEN + (True,),
    "debrief.sur": SCREEN + (True,), "politdeb.sur": SCREEN + (True,), "briefing.sur": SCREEN + (True,),
    "bar.sur": BAR + (True,), "barown.sur": BAR + (True,), "activity.sur": LAMP + (False,),
    "warning.sur": LAMP + (False,),
}
ICON_KINDS = {"mission": "icon", "pirate": "pirat", "transport": "trans"}
ICON_FILES = {(kind, state): "%s_%s.sur" % (stem, state) for kind, stem in ICON_KINDS.items() for state in ICON_STATES}
GUI_PICTURES.update({file: ICON + (False,) for file in ICON_FILES.values()})

FILES = {
    "mdrivers.dat": mdrivers_dat,
    "san8.ufn": lambda: make_ufn.sample_font(2),
    "data/3dfont.dat": vector_font_dat,
    "gui_data/fonts/hud.ufn": lambda: ufn_font("hud"),
    "gui_data/fonts/lith10pt.ufn": lambda: ufn_font("lith10pt"),
    "gui_data/fonts/lith18pt.ufn": lambda: ufn_font("lith18pt"),
    "gui_data/graphics/title.sur": title_picture,
    "gui_data/graphics/start.sur": start_picture,
    "gui_data/graphics/introbg.sur": intro_picture,
    "gui_data/graphics/endbg.sur": end_picture,
    "gui_data/graphics/button.sur": lambda: button_picture(BUTTON, "button"),
    "gui_data/graphics/buttonsm.sur": lambda: button_picture(SMALL_BUTTON, "buttonsm"),
    "gui_data/graphics/buttonsl.sur": lambda: lit_button_picture(SMALL_BUTTON, "buttonsl"),
    "gui_data/graphics/popup.sur": popup_picture,
    "gui_data/graphics/cursor.sur": cursor_picture,
    "gui_data/sound/highlight.wav": lambda: sox_sound("highlight.wav"),
    "gui_data/sound/click.wav": lambda: sox_sound("click.wav"),
    "gui_data/video/intro/Quavrel.smk": quavrel_movie,
    "gui_data/video/intro/Vok.smk": vok_movie,
    "gui_data/video/intro/logo320.smk": logo_movie,
    "gui_data/video/intro/intro320.smk": intro_movie,
    "gui_data/video/news/alien320.smk": aliens_movie,
    "gui_data/graphics/buttongr.sur": greyed_button_picture,
    "gui_data/graphics/strategy.sur": hub_picture,
    "gui_data/graphics/situatn.sur": situation_picture,
    "gui_data/graphics/debrief.sur": debrief_picture,
    "gui_data/graphics/politdeb.sur": politics_picture,
    "gui_data/graphics/briefing.sur": briefing_picture,
    "gui_data/graphics/bar.sur": lambda: bar_picture("panel", 0.55, 1.0, "bar"),
    "gui_data/graphics/barown.sur": lambda: bar_picture("amber", 0.45, 0.95, "barown"),
    "gui_data/graphics/activity.sur": lambda: marker_picture("activity", "activity"),
    "gui_data/graphics/warning.sur": lambda: marker_picture("warning", "warning"),
}
FILES.update({"gui_data/graphics/" + file: (lambda k=kind, s=state, f=file: mission_icon(k, s, f[:-4]))
              for (kind, state), file in ICON_FILES.items()})
