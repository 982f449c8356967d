#!/usr/bin/python3
"""Checks a data tree's flight texts, vector font, HUD layouts and backdrop pictures against what the
flight draws, at every screen size the game offers.

usage: check_flight_data.py DATA_FOLDER    (the "Data" folder: "3dfont.dat", "PC_HUD.DAT",
                                            "language/english/simtext.txt", "graphics")

Rules:
- Every character of a text the flight draws has a glyph in "3dfont.dat" (letters, digits, the symbols,
  "." and the accented letters), and every glyph reads as itself beside every other glyph, drawn as the
  flight draws it (the same end points and the same line stepping) in the font's own cell and the cell
  of every screen size. The measure: two glyphs differ in a whole stroke when, along one of the cell's
  24 strokes (a short or a long segment, as drawn at that size), one glyph lights at least STROKE
  pixels that the other leaves dark, STROKE being the cell's half step (the smaller of its horizontal
  and vertical step in pixels) and never less than 2. So a "D" drawn as a box whose top and bottom
  stop a pixel or three short of the right side differs from "O" by a gap of fewer pixels than a
  stroke and fails. This holds in every cell whose vertical half step is 3 pixels or more (the screens
  from 512 x 480 up, and the 5 x 7 cell the font starts with). The cells of the smaller screens put
  the glyphs on half steps of 2 pixels, where a short stroke between two others has a single pixel of
  its own: there two glyphs must differ in 2 pixels or more (5-pixel-wide cells), or at all (the
  4-pixel-wide cells of the 320 and 400 pixel wide screens, 3 pixels wide with a single inner column),
  except the pairs readers confuse most (S and 5, M and H, G and 6, % and 6, 0 and O, B and 8 and
  S and 8), which differ in 2 pixels or more there too. In those 3-pixel-wide glyphs every two glyphs
  the flight's texts use (the letters, the digits and the symbols "-", "%", "(" and ")") differ in 2
  pixels or more, but for the few pairs listed in NEAR_IN_NARROW_CELLS with the reason the strokes
  cannot set them further apart (a "B" under a whole top drew the slashed "0" there but for one
  pixel, an "E" with half a middle bar "C" with its centre lit). There "G" leaves the cell's centre
  dark: a "G" drawn through the centre (a bar in from the right, a stem, a diagonal) lights the middle
  row across, which is the 3 x 5 picture of "6" ("GROUND" read "6ROUND").
  No letter or digit draws a bracket's picture without the side of the cell that would close it (it
  reads as the bracket: a "D" of top, bottom, centre and right side reads as "]"), unless it draws both
  brackets and neither side, as the symmetric "I" does. And no letter differs from a digit only by a
  corner reshaped: when each of the two lights pixels that the other leaves dark, all those pixels lie
  within one quarter of the cell (a square of half steps between the cell's corner, the middle of its
  sides and its centre, edges included) and some pixel of the one lies beside (left, right, above or
  below) a pixel of the other, a stroke has only moved a pixel sideways inside that corner, and the
  letter reads as the digit ("S" drawn as "5" with its top left corner cut by a
  diagonal read "SHD" as "5HD"). This holds in every cell of the first rule.
- The HUD's texts fit their gauges at every screen size: the power rows' labels stand before their
  cells, the panel texts stay inside their panels (the rendered target view's range and hull, which
  start three fifths across, inside its inset frame, and its left texts stop before them: a range of
  four digits never fits there, so a layout with the rendered view fails), the central text panel's
  lines stand apart and the text panel and the timed messages keep clear of the panels of each layout.
- Every weapon name of "language/english/weapons.dat" fits the weapon panel's box at every screen size:
  the flight centres the selected weapon's name between the sides of the panel sheet's frame (its two
  outer texel columns of the 63 drawn across the panel), leaving out its last words where the whole
  name is wider than the room between them. The whole name fits from 400 pixels wide up, and on the
  narrower screens at least its first word does (so no name shows cut inside a word); its line, at 5 %
  of the panel's height or at 95 % less its height (places the panel's layout fixes), stays inside the
  frame's outermost row (one texel row of the 45 drawn down the panel) at the top and the bottom.
- The weapon panel's hardpoint labels ("OK" and the damaged hardpoint's word, and under them the rounds or
  the repair seconds, which panels from 80 pixels wide draw) stand clear at every screen size: at
  the places the player's ships' mountings give (20, 50 and 80 % across, 20 and 80 % down) no label runs
  into the panel sheet's frame, and no label or number runs over a texel that its weapon's picture draws
  (the pictures, drawn over 18 to 82 % of the panel, are see-through but for the weapon itself: a frame
  along their edges ran through the labels). The number under a label at 80 % down reaches the frame's
  bottom row at 640 x 480 and 1024 x 768 by the places and sizes the program fixes, and is held to the
  pictures only.
- The boxes of one layout's gauges (the panels, the speed bars, the shields, power and target readout,
  the altitude tape, the text panel and the timed messages) do not overlap in either HUD mode.
- Every picture the flight draws see-through (the planets, moons and sun of the backdrop, the gunsight's
  pictures) has the colour-key flag and key-coloured corners.
- The HUD's texts stand out from every sky a moon's location file gives ("moons/data/*.dat"): the HUD
  draws its texts in plain lines of one colour over the view, so the colour the flight starts with (the
  first colour of "hud_cols.dat") has a contrast ratio of at least 4.5 (the ratio of the relative
  luminances plus 0.05 each, as for text on screens) with each colour behind them: the distance colour,
  and with a sky the fog colour (the sky and its haze) and the cloud layers as brightly as the sun lights
  them (the cloud texture's brightest texel times the sun's colour, half the fog colour plus 127).
- The target view's texts stand out from the team emblems it draws them over ("hearth.sur" to
  "halien.sur", the texels (0, 0)-(63, 46) it shows): its 1-pixel letters in each team's colour, in the
  wingman's white and in the HUD's first colour have a contrast ratio of at least 4.5 with every colour
  of the emblem inside its frame (two texel columns at each side and two rows at the bottom), or, for a
  colour that has less even over black (the aliens' violet, 3.3), nine tenths of its contrast over black.
- The lens flare's pictures ("lens1.sur" to "lens10.sur") are see-through but for their shapes, and each
  draws at most half the texels its shape spans (a dither that thins out to its edges): the software
  renderer blends the flare with what lies under it half and half, so a filled lens veils the ship and
  darkens the sun, and ends at its rim in a hard edge (the 200-pixel halo drew one across the sun).
- The damage report's hardpoint places keep apart: the weapon pictures ("w00.sur" to "w11.sur") and the
  hardpoint selection frames ("sel10.sur" to "sel21.sur"), each drawn at its place's centre less 33,
  cover boxes (of their pixels that are not see-through) that meet no other place's weapon box, so that
  no box hides a neighbour's weapon or its number.
- The moons' ground shows no regular tiling: in every height folder ("moons/Heights/HeightNN"), over the
  texture words of the four tile files around the origin, for every step of 1 to 8 blocks along x and
  along z fewer than TILING_SHARE of the block pairs that step apart have the same word (a checkerboard
  of two textures has them all alike at a step of 2, a turn repeating every four blocks at a step of
  4); and in every texture folder ("moons/Textures/TextNN") each ground texture of every atlas meets
  every other edge to edge without a seam: along the edge where two textures meet, the texels on
  either side differ per channel on average by at most SEAM_FACTOR times as much as neighbouring
  texels inside the textures do, plus one level; and no line along the textures' edges stands out:
  every block shows its texture's edges, so the texels of each of the first two rows and columns from
  each edge, over all textures of an atlas (and of the distance textures, "GNDDIST.SUR"), have a mean
  within EDGE_LINE_LEVELS of all its texels' mean (a lighter line drew a grid of seams over the ground).
- The space mist ("p_mist0.dat" to "p_mist6.dat") stays faint on the software rasteriser, which leaves
  out every triangle with a see-through corner (alpha below 255) and fills the others opaque in one
  colour, the average of its corners' colours taken in steps of 32: no filled triangle comes out
  brighter than the first step in any channel, so the mist never covers the sky with a bright flat patch.

Prints each fault and ends with status 1 when there is any.
"""
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import checker_main  # noqa: E402

# The screen sizes of the graphics configuration screen, the ones the command line offers besides
# them, and the default.
SCREEN_SIZES = [(320, 200), (320, 240), (400, 300), (512, 384), (512, 480), (640, 480), (800, 600), (1024, 768)]

# ---- the vector font

# Segment end points in half cells: x 0 left, 1 centre, 2 right; y 0 top, 1 middle, 2 bottom.
SEGMENTS = [
    (0, 0, 1, 0), (1, 0, 2, 0), (0, 0, 0, 1), (0, 0, 1, 1), (1, 0, 1, 1), (2, 0, 1, 1), (2, 0, 2, 1), (0, 1, 1, 1),
    (1, 1, 2, 1), (0, 1, 0, 2), (1, 1, 0, 2), (1, 1, 1, 2), (1, 1, 2, 2), (2, 1, 2, 2), (0, 2, 1, 2), (1, 2, 2, 2),
    (0, 0, 2, 0), (0, 0, 0, 2), (0, 0, 2, 2), (1, 0, 1, 2), (2, 0, 0, 2), (2, 0, 2, 2), (0, 1, 2, 1), (0, 2, 2, 2),
]
MERGES = [(0, 1), (2, 9), (3, 12), (4, 11), (5, 10), (6, 13), (7, 8), (14, 15)]
LETTERS = [chr(c) for c in range(ord("A"), ord("Z") + 1)]
DIGITS = [chr(c) for c in range(ord("0"), ord("9") + 1)]
# Symbol entries by character; entry 11 is read but nothing draws it.
SYMBOLS = {"-": 0, "+": 1, "(": 2, "[": 2, "{": 2, ")": 3, "]": 3, "}": 3, "*": 4, "/": 5, "=": 6, "_": 7,
           " ": 8, "%": 9, "\\": 10}
BRACKET_ENTRIES = (2, 3)  # "(" "[" "{" drawn as one picture, and ")" "]" "}"
LEFT_SIDE, RIGHT_SIDE = (1 << 2) | (1 << 9), (1 << 6) | (1 << 13)
ACCENTED = {chr(c) for c in (192, 196, 200, 201, 204, 209, 211, 214, 217, 218, 219, 220, 223,
                             224, 228, 232, 233, 236, 241, 243, 246, 249, 250, 251, 252)}
# The fewest pixels of one stroke that tell two glyphs apart (see the rules above), and the pixels two
# glyphs must differ in where the half steps are 2 pixels: in 5-pixel-wide cells, in 4-pixel-wide ones.
SHORTEST_STROKE = 2
NEAR_PIXELS = 2
NEAR_PIXELS_NARROW = 1
# Glyphs that readers take for one another in segment fonts; these pairs differ in NEAR_PIXELS even in
# the 4-pixel-wide cells.
CONFUSED_PAIRS = [("S", "5"), ("M", "H"), ("G", "6"), ("%", "6"), ("0", "O"), ("B", "8"), ("S", "8")]
# The glyphs 3 pixels wide (4-pixel-wide cells) that keep the cell's centre dark.
OPEN_CENTRE = ["G"]
# The glyphs the flight's texts use: the letters, the digits, and the symbols the HUD's figures add
# ("-" between a label and its figure, "%" after a share, the brackets round the decoys left).
FLIGHT_GLYPHS = LETTERS + DIGITS + ["-", "%", "(", ")"]
# The pairs of those glyphs that may differ in a single pixel in the 3-pixel-wide glyphs, and why no
# strokes set them further apart. There the strokes meet on columns 0 to 2 and rows 0, 2 and 4, and a
# glyph standing on both sides of the cell (A H M N O U W Q 0 8) has of its own only the middle
# column's five pixels, of which the three inside the box light only with the centre (every stroke into
# them runs through the centre point); and no corner stays dark beside a lit side.
NEAR_IN_NARROW_CELLS = {
    ("A", "H"): "A is H with a top, and a top lights nothing of its own but the top row's centre",
    ("O", "U"): "O is U with a top, likewise",
    ("A", "8"): "8 is A with a bottom, which lights nothing of its own but the bottom row's centre",
    ("O", "8"): "8 is O with a middle bar, which lights inside the box only the centre",
    ("0", "8"): "0 is O with a slash, which lights inside the box the centre and the pixel above it, one"
                " pixel more than 8's bar: a 0 2 pixels from both 8 and O fills the middle column or bends"
                " a side in, and an 8 with its left side bent in to the centre read as 3",
    ("Q", "8"): "Q's tail lights inside the box the centre and the pixel below it, one pixel more than"
                " 8's bar",
    ("H", "N"): "N's diagonal lights inside the sides only the centre, which H's bar lights, and the pixel"
                " below it (or above it, drawn the other way, a mirrored N)",
    ("N", "W"): "W's strokes up from the bottom light inside the sides what N's diagonal lights and the"
                " bottom's centre, which a W needs",
    ("Q", "W"): "Q's tail lights inside the box what W's strokes light, so they differ by Q's top",
    ("M", "W"): "M's diagonals from the top corners light inside the sides only the centre and the pixel"
                " above it, a pixel from H; a top over a stem down to the centre draws A and 0 but for a"
                " pixel each; so M's stem runs on down to the bottom, where it lights what W's strokes"
                " up from the bottom light",
    ("K", "X"): "K is X with its stem: X's diagonals light the left column above and below the middle"
                " row, so the stem adds only the middle row's pixel",
}


# The glyphs the flight draws from finer points where the cell's half steps are at least these (2 pixels
# across, 3 down), in place of their masks: lines with x in quarters of the cell's width span and y in
# sixths of its height span. The nine points draw no "V" that reaches the bottom's middle but through
# the centre, and no "5" but the square "S" with a corner reshaped.
FINE_LEAST_HALF_STEPS = (2, 3)
FINE_GLYPHS = {
    "V": [(0, 0, 2, 6), (4, 0, 2, 6)],
    "5": [(0, 0, 4, 0), (0, 0, 0, 2), (0, 2, 3, 2), (3, 2, 4, 3), (4, 3, 4, 5), (4, 5, 3, 6), (3, 6, 0, 6)],
}


def merged(mask):
    for k, (a, b) in enumerate(MERGES):
        if mask & (1 << a) and mask & (1 << b):
            mask &= ~((1 << a) | (1 << b))
            mask |= 1 << (16 + k)
    return mask


def unmerged(mask):
    """The mask with every long segment given back as its two short ones."""
    for k, (a, b) in enumerate(MERGES):
        if mask & (1 << (16 + k)):
            mask = (mask & ~(1 << (16 + k))) | (1 << a) | (1 << b)
    return mask


def read_font(path):
    """The 48 merged masks (letters, digits, symbols); None when the file is short."""
    numbers = []
    with open(path, encoding="latin-1") as f:
        for line in f:
            numbers += [int(word, 16) for word in line.split("#")[0].split()]
    return [merged(n) for n in numbers[:48]] if len(numbers) >= 48 else None


def font_cell(width, height):
    """The vector font's cell at a screen size, as the mission start sets it."""
    return max(4, (width * 6 + 320) // 640), max(5, (height * 8 + 240) // 480)


def line_pixels(x0, y0, x1, y1):
    """The pixels of a line as the flight's 2D lines light them: a row or a column from end to end,
    anything else stepped from the end with the smaller x along the longer axis, the error starting at
    half that axis's length."""
    if y0 == y1:
        return {(x, y0) for x in range(min(x0, x1), max(x0, x1) + 1)}
    if x0 == x1:
        return {(x0, y) for y in range(min(y0, y1), max(y0, y1) + 1)}
    if x1 < x0:
        x0, y0, x1, y1 = x1, y1, x0, y0
    dx, dy = x1 - x0, abs(y1 - y0)
    row_step = 1 if y1 >= y0 else -1
    x, y = x0, y0
    pixels = set()
    if dy < dx:
        error = dx >> 1
        for _ in range(dx + 1):
            pixels.add((x, y))
            x += 1
            error -= dy
            if error < 0:
                y += row_step
                error += dx
    else:
        error = dy >> 1
        for _ in range(dy + 1):
            pixels.add((x, y))
            y += row_step
            error -= dx
            if error < 0:
                x += 1
                error += dy
    return pixels


def half_steps(cell):
    return (cell[0] - 1) // 2, (cell[1] - 1) // 2


def stroke_pixels(cell):
    """The pixels of each of the 24 strokes in a cell."""
    sx, sy = half_steps(cell)
    return [line_pixels(x1 * sx, y1 * sy, x2 * sx, y2 * sy) for x1, y1, x2, y2 in SEGMENTS]


def stroke_length(cell):
    """STROKE of the rules above: the cell's half step, at least SHORTEST_STROKE."""
    return max(SHORTEST_STROKE, min(half_steps(cell)))


def stroke_difference(a, b, strokes):
    """The most pixels along one stroke that one of two pictures lights and the other does not."""
    return max(max(len((a - b) & s), len((b - a) & s)) for s in strokes)


def glyph_picture(mask, cell):
    sx, sy = half_steps(cell)
    pixels = set()
    for k, (x1, y1, x2, y2) in enumerate(SEGMENTS):
        if mask & (1 << k):
            pixels |= line_pixels(x1 * sx, y1 * sy, x2 * sx, y2 * sy)
    return pixels


def fine_picture(name, cell):
    """The picture of a glyph the flight draws in its finer form in this cell (the program's own table),
    or None."""
    sx, sy = half_steps(cell)
    if name not in FINE_GLYPHS or sx < FINE_LEAST_HALF_STEPS[0] or sy < FINE_LEAST_HALF_STEPS[1]:
        return None
    pixels = set()
    for x1, y1, x2, y2 in FINE_GLYPHS[name]:
        pixels |= line_pixels(x1 * 2 * sx // 4, y1 * 2 * sy // 6, x2 * 2 * sx // 4, y2 * 2 * sy // 6)
    return pixels


def drawn_picture(name, mask, cell):
    """A glyph as the flight draws it in a cell: its finer form where it has one, else its mask."""
    fine = fine_picture(name, cell)
    return fine if fine is not None else glyph_picture(mask, cell)


def font_glyphs(masks):
    """Character (or symbol entry name) -> mask, for the letters, digits and the symbols drawn."""
    glyphs = {c: masks[i] for i, c in enumerate(LETTERS)}
    glyphs.update({c: masks[26 + i] for i, c in enumerate(DIGITS)})
    for c, entry in SYMBOLS.items():
        glyphs.setdefault("symbol %d" % entry, masks[36 + entry])
    return glyphs


def glyph_pair_fault(a, b, cell, strokes):
    """Why two glyph pictures in a cell do not read apart, or None when they do."""
    if half_steps(cell)[1] >= 3:
        most = stroke_difference(a, b, strokes)
        if most < stroke_length(cell):
            return "%d pixels of one stroke differ, a stroke is %d" % (most, stroke_length(cell))
        return None
    least = NEAR_PIXELS if cell[0] >= 5 else NEAR_PIXELS_NARROW
    if len(a ^ b) < least:
        return "%d pixels differ, fewer than %d" % (len(a ^ b), least)
    return None


def same_corner(a, b, cell):
    """Whether two glyph pictures differ both ways, only inside one quarter of the cell, and by a stroke
    moved sideways (a pixel of each beside one of the other)."""
    only_a, only_b = a - b, b - a
    if not any((x + dx, y + dy) in only_b for x, y in only_a for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1))):
        return False
    sx, sy = half_steps(cell)
    differing = a ^ b
    return any(all(qx * sx <= x <= (qx + 1) * sx and qy * sy <= y <= (qy + 1) * sy for x, y in differing)
               for qx in (0, 1) for qy in (0, 1))


def check_font(masks, texts, faults):
    for where, text in texts:
        for c in text.upper():
            if not (c in LETTERS or c in DIGITS or c in SYMBOLS or c == "." or c in ACCENTED):
                faults.append("%s: the character %r has no glyph in 3dfont.dat" % (where, c))
    glyphs = font_glyphs(masks)
    names = sorted(glyphs)
    cells = sorted({font_cell(w, h) for w, h in SCREEN_SIZES} | {(5, 7)})
    for cell in cells:
        pictures = {n: drawn_picture(n, glyphs[n], cell) for n in names}
        strokes = stroke_pixels(cell)
        for i, a in enumerate(names):
            if a == "symbol 8":  # the space draws nothing
                continue
            for b in names[i + 1:]:
                if b == "symbol 8":
                    continue
                fault = glyph_pair_fault(pictures[a], pictures[b], cell, strokes)
                if fault:
                    faults.append("3dfont.dat: %s and %s draw alike in a %d x %d cell (%s)"
                                  % (a, b, cell[0], cell[1], fault))
        near_pairs = list(CONFUSED_PAIRS)
        if cell[0] < 5:
            near_pairs += [(a, b) for i, a in enumerate(FLIGHT_GLYPHS) for b in FLIGHT_GLYPHS[i + 1:]
                           if (a, b) not in NEAR_IN_NARROW_CELLS and (a, b) not in CONFUSED_PAIRS
                           and (b, a) not in CONFUSED_PAIRS]
        for a, b in near_pairs:
            pa, pb = (pictures[c if c in glyphs else "symbol %d" % SYMBOLS[c]] for c in (a, b))
            if len(pa ^ pb) < NEAR_PIXELS:
                faults.append("3dfont.dat: %s and %s differ in %d pixels in a %d x %d cell, fewer than %d"
                              % (a, b, len(pa ^ pb), cell[0], cell[1], NEAR_PIXELS))
        if cell[0] < 5:
            centre = half_steps(cell)
            for a in OPEN_CENTRE:
                if centre in pictures[a]:
                    faults.append("3dfont.dat: %s lights the centre of a %d x %d cell, where it reads as 6"
                                  % (a, cell[0], cell[1]))
        if half_steps(cell)[1] >= 3:
            for a in LETTERS:
                for b in DIGITS:
                    if same_corner(pictures[a], pictures[b], cell):
                        faults.append("3dfont.dat: %s and %s differ only in one corner of a %d x %d cell"
                                      % (a, b, cell[0], cell[1]))
    for c in LETTERS + DIGITS:
        mask = unmerged(glyphs[c])
        symmetric = not mask & (LEFT_SIDE | RIGHT_SIDE) and all(
            mask & unmerged(masks[36 + e]) == unmerged(masks[36 + e]) for e in BRACKET_ENTRIES)
        for entry, side in zip(BRACKET_ENTRIES, (RIGHT_SIDE, LEFT_SIDE)):
            bracket = unmerged(masks[36 + entry])
            if bracket and mask & bracket == bracket and not symmetric and not mask & side:
                faults.append("3dfont.dat: %s draws the bracket of symbol %d without the side that closes it"
                              % (c, entry))


# ---- the sim texts

def read_sim_texts(path):
    """The four tables of "simtext.txt": 145 sim texts, 8 team names, 13 mission type names, 10 system
    names."""
    strings = []
    with open(path, encoding="latin-1") as f:
        for line in f:
            at = 0
            while True:
                if "#" in line[at:] and (line.find('"', at) < 0 or line.find("#", at) < line.find('"', at)):
                    break
                start = line.find('"', at)
                if start < 0:
                    break
                end = line.find('"', start + 1)
                if end < 0:
                    break
                strings.append(line[start + 1:end])
                at = end + 1
    sizes = [145, 8, 13, 10]
    tables, at = [], 0
    for size in sizes:
        tables.append(strings[at:at + size] + [""] * max(0, at + size - len(strings)))
        at += size
    return tables


def text_width(text, cell):
    n = len(text)
    return n * cell[0] + (n - 1) if n else 0


# ---- the HUD's geometry

def slot_geometry(width, height):
    """m_x, m_y and the anchors of the twelve panel slots."""
    cw = (width + 32) >> 6
    rh = (height + 24) // 48
    q = height >> 2
    m_y = q - 2 * rh
    m_x = 3 * width * m_y // (4 * height)
    x2 = m_x + 2 * cw
    cols = [cw - 1, cw + x2 - 1, width + cw - 2 * x2 - 1, width + cw - x2 - 1]
    rows = [rh - 1, q + rh - 1, height + rh - 2 * q - 1, height + rh - q - 1]
    places = [(0, 0), (1, 0), (2, 0), (3, 0), (0, 1), (3, 1), (0, 2), (3, 2), (0, 3), (1, 3), (2, 3), (3, 3)]
    return m_x, m_y, [(cols[c], rows[r]) for c, r in places]


def trunc_div(a, b):
    q = abs(a) // abs(b)
    return q if (a >= 0) == (b > 0) else -q


def design(k, size, full):
    """A design coordinate of the 640 x 480 layout on a screen of that size (full 640 or 480)."""
    half = full // 2
    return trunc_div(k * size + half, full) if k >= 0 else trunc_div(k * size - half, full)


def box(x0, y0, x1, y1):
    return (min(x0, x1), min(y0, y1), max(x0, x1), max(y0, y1))


def overlap(a, b):
    return a[0] <= b[2] and b[0] <= a[2] and a[1] <= b[3] and b[1] <= a[3]


def read_layouts(path):
    layouts, current = {}, None
    with open(path, encoding="latin-1") as f:
        words = " ".join(line.split("#")[0] for line in f).split()
    i = 0
    while i < len(words):
        if words[i].upper() == "CONFIG":
            current = int(words[i + 1])
            layouts[current] = []
            i += 2
        elif int(words[i]) < 0:
            current = None
            i += 1
        else:
            layouts[current].append(tuple(int(w) for w in words[i:i + 3]))
            i += 3
    return layouts


GAUGE_NAMES = {4: "front radar", 5: "rear radar", 6: "radar scope", 7: "damage diagram", 8: "sensor sweep",
               9: "target view", 10: "power distribution", 11: "altimeter", 12: "cloak charge",
               13: "attitude ball", 14: "weapon panel", 15: "ground map", 103: "ammunition ring",
               104: "pitch ladder", 105: "altitude tape", 106: "speed bars", 107: "gunsight",
               108: "shields, power and target readout"}

# The sim texts the gauges and panels draw, with the widest figures they are given.
MESSAGE_LINES = [1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 21, 22, 23, 25, 26, 27, 28, 29, 30, 33, 34]
MESSAGE_FORMATS = {18: "s", 19: "s", 20: "s", 24: "d", 31: "d"}
OBJECTIVE_LINES = [60, 61, 62, 63, 64, 65, 68, 69, 70]
STATUS_LINES = [12, 13, 14, 15, 16, 17]
WINGMAN_LINES = [114, 115, 116, 117, 118, 119, 89, 94]
ALIEN_NAME_ROOM = 12  # the widest alien type name a recon objective names
MAX_NUMBER = "99999"
READOUT_LABEL_ROOM = 15


def fill(text, names):
    """A format with its conversions replaced by the widest values: numbers of five digits, names."""
    out, at = "", 0
    while True:
        p = text.find("%", at)
        if p < 0:
            return out + text[at:]
        out += text[at:p]
        q = p + 1
        while q < len(text) and text[q] in "0123456789-+ #.":
            q += 1
        kind = text[q] if q < len(text) else ""
        out += {"d": MAX_NUMBER, "s": max(names, key=len) if names else "", "%": "%"}.get(kind, "")
        at = q + 1


def panel_texts(tables):
    """The lines of the central text panel."""
    sim, teams, types, systems = tables
    lines = [t for t in types]
    lines += [sim[k] for k in OBJECTIVE_LINES]
    lines += ["%s %s" % (sim[k], "W" * ALIEN_NAME_ROOM) for k in (66, 67)]
    lines += [fill(sim[k], []) for k in STATUS_LINES]
    lines += ["%s %s" % (sim[71], MAX_NUMBER), sim[120], sim[121]]
    lines += ["%s %s" % (sim[k], "W" * ALIEN_NAME_ROOM) for k in (114,)] + [sim[k] for k in WINGMAN_LINES]
    lines += ["%s 100%% %s 100%%" % (sim[74], sim[75])]
    lines += ["%s 99" % s for s in systems]
    return lines


def message_texts(tables):
    sim, _, _, systems = tables
    lines = [sim[k] for k in MESSAGE_LINES]
    lines += [fill(sim[k], systems) for k in MESSAGE_FORMATS]
    return lines


def panel_text_rules(tables, kind, variant, width, anchor, m_x, m_y, cell):
    """(text, room) of every text a panel gauge draws: room is the pixels it may take from where it
    starts (or, for centred texts, the panel's width)."""
    sim, teams, _, _ = tables
    ax = anchor[0]
    rules = []
    if kind == 10 and variant != 1:
        for i in range(4):
            label = sim[45 + i] if width > 500 else sim[45 + i][:1]
            rules.append((label, m_x * 38 // 100 - m_x * 4 // 100 - 1))
    if kind in (4, 5):
        rules.append((sim[40 if kind == 5 else 39], m_x))
    if kind == 8:
        rules.append((sim[35], m_x - m_x * 30 // 100))
        rules.append((MAX_NUMBER[:2], m_x - m_x * 12 // 100))
    if kind == 12:
        rules += [(sim[k], m_x) for k in (36, 38, 43, 44)]
    if kind == 9 and variant in (1, 2):
        rules += [(sim[79], m_x)] + [(t, m_x) for t in teams]
        rules += [("%s %s" % (sim[77], MAX_NUMBER), m_x), ("%s 100%%" % sim[78], m_x), ("%s 100%%" % sim[74], m_x)]
    if kind == 9 and variant not in (1, 2):
        # The range and hull texts start three fifths across and stay inside the panel's inset frame;
        # the left texts stop a pixel before them.
        right = m_x - 3 * m_x // 5 - 2
        rules += [(t, right) for t in rendered_view_right_texts(tables)]
        left = 3 * m_x // 5 - 3
        rules += [("%s-100%%" % sim[52], left)] + [(t, left) for t in teams]
    if kind == 11:
        rules += [("9999", m_x - m_x * 40 // 100), ("9999m", m_x - m_x * 8 // 100)]
    return [(t, room) for t, room in rules if t]


def rendered_view_right_texts(tables):
    """The texts the rendered target view writes from three fifths across its panel."""
    sim = tables[0]
    return ["%s-%sm" % (sim[81], MAX_NUMBER), "%s-100%%" % sim[55]]


def rendered_view_overruns(tables, anchor, m_x, m_y, cell):
    """The boxes of the rendered target view's right-hand texts beyond its panel's right side."""
    ax, ay = anchor
    x = ax + 3 * m_x // 5
    boxes = []
    for text, y in zip(rendered_view_right_texts(tables), (ay + 2, ay + 9 * m_y // 10)):
        end = x + text_width(text, cell) - 1
        if end >= ax + m_x:
            boxes.append(box(ax + m_x, y, end, y + cell[1] - 1))
    return boxes


def centre_boxes(tables, kind, width, height, m_x, m_y, cell):
    """The screen boxes a centre gauge draws into: (name, box)."""
    sim, teams, _, _ = tables
    cx, cy = width >> 1, height >> 1

    def dx(k):
        return design(k, width, 640)

    def dy(k):
        return design(k, height, 480)
    h = cell[1] + 1
    if kind == 106:
        stop = text_width(sim[50], cell)
        stall = text_width(sim[49], cell)
        b = box(min(dx(101), dx(108) - stop), min(dy(180), dy(200) - h - 2), max(dx(132), dx(127) + stall),
                dy(302) + h)
        return [("speed bars", b)]
    if kind == 108:
        boxes = [("shield triangles", box(cx + dx(-208), cy + dy(76), cx + dx(-176), cy + dy(108)))]
        label = max(text_width(sim[51 + i], cell) for i in range(4))
        for side, start in (("left", dx(-192)), ("right", dx(170))):
            x0, y0 = cx + start, cy + dy(-112)
            right = max(x0 + 5 * 7, x0 - 16 + label - 1)
            bottom = max(y0 + 32 + 24, y0 + 32 + 4 + h - 1)
            boxes.append(("%s power rows" % side, box(x0 - 16, y0 + 24 - dy(16), right, bottom)))
        readout = [fill(sim[k], []) for k in ()] + [t for t in teams]
        readout += ["%sm" % MAX_NUMBER, "%s 100%% %s 100%%" % (sim[52], sim[55])]
        w = max(text_width(t, cell) for t in readout)
        boxes.append(("target readout", box(dx(448), dy(304), dx(448) + w - 1, dy(334) + h - 1)))
        decoys = "%s (99)" % sim[32]
        boxes.append(("decoys", box(dx(112), dy(352), dx(112) + text_width(decoys, cell) - 1, dy(352) + h - 1)))
        return boxes
    if kind == 105:
        return [("altitude tape", box(dx(492), dy(186), dx(502) + text_width("0000", cell) - 1, dy(290) + h))]
    if kind == 103:
        r_x, r_y = 115 * m_x // 100, 115 * m_y // 100
        label = text_width("100", cell)
        return [("ammunition ring", box(cx - r_x, cy, cx + label, cy + r_y + h))]
    if kind == 104:
        return [("pitch ladder", box(cx - design(75, width, 640), cy - design(75, height, 480),
                                     cx + design(75, width, 640), cy + design(75, height, 480)))]
    if kind == 107:
        return [("gunsight", box(cx - 16, cy - 16, cx + 16, cy + 16))]
    return []


def text_panel_box(tables, width, height, cell):
    """The central text panel: its widest line centred, from the first objective line down to the
    bottom line; the lines stand a tenth of the panel's height apart, or a pixel apart where that is
    less than the font's cell."""
    l_ = max(((height >> 2) - 2 * (height // 48)) // 10, cell[1] + 1)
    top = height - (11 * l_ + 1) // 2 - height // 48
    bottom = height - (3 * l_ + 1) // 2 - height // 48 + cell[1]
    w = max(text_width(t, cell) for t in panel_texts(tables))
    return box(width // 2 - w // 2, top, width // 2 - w // 2 + w - 1, bottom)


def messages_box(tables, width, height, cell):
    x0, x1 = width, 0
    for t in message_texts(tables):
        x = ((80 - len(t)) * 4 * width + 320) // 640
        x0, x1 = min(x0, x), max(x1, x + text_width(t, cell) - 1)
    return box(x0, (30 * height + 240) // 480, x1, ((70 * height + 240) // 480) + cell[1])


def layout_boxes(tables, slots, width, height, hud_mode):
    """The boxes a layout draws in a HUD mode: the panels draw in mode 2 only, and there the readout
    leaves out its shields beside a damage diagram, its power rows beside a power gauge and its target
    text beside a target view. The contact boxes, arrows, pitch ladder, gunsight and ammunition ring
    draw about the screen's centre over the view and are left out."""
    cell = font_cell(width, height)
    m_x, m_y, anchors = slot_geometry(width, height)
    kinds = {kind for _, kind, _ in slots}
    hidden = set()
    if hud_mode == 2:
        hidden = {name for kind, name in ((7, "shield triangles"), (10, "left power rows"),
                                          (10, "right power rows"), (9, "target readout")) if kind in kinds}
    boxes = []
    for slot, kind, variant in slots:
        if 4 <= kind <= 15:
            if hud_mode == 2:
                ax, ay = anchors[slot] if slot < 12 else (0, 0)
                boxes.append(("%s (slot %d)" % (GAUGE_NAMES[kind], slot), box(ax, ay, ax + m_x - 1, ay + m_y - 1)))
                if kind == 9 and variant not in (1, 2):
                    boxes += [("target view's texts past its panel (slot %d)" % slot, b)
                              for b in rendered_view_overruns(tables, (ax, ay), m_x, m_y, cell)]
        elif kind in (105, 106, 108):
            boxes += [b for b in centre_boxes(tables, kind, width, height, m_x, m_y, cell) if b[0] not in hidden]
    boxes.append(("text panel", text_panel_box(tables, width, height, cell)))
    boxes.append(("timed messages", messages_box(tables, width, height, cell)))
    return boxes


def check_layouts(tables, layouts, faults):
    for number in sorted(layouts):
        slots = layouts[number]
        for width, height in SCREEN_SIZES:
            cell = font_cell(width, height)
            m_x, m_y, anchors = slot_geometry(width, height)
            at = "layout %d at %d x %d" % (number, width, height)
            for slot, kind, variant in slots:
                if 4 <= kind <= 15:
                    anchor = anchors[slot] if slot < 12 else (0, 0)
                    name = "%s (slot %d)" % (GAUGE_NAMES[kind], slot)
                    for text, room in panel_text_rules(tables, kind, variant, width, anchor, m_x, m_y, cell):
                        if text_width(text, cell) > room:
                            faults.append("%s: the %s's text %r does not fit its gauge" % (at, name, text))
            if any(kind == 108 for _, kind, _ in slots):
                # The readout's row labels stand 16 pixels before their row's first mark.
                for row in range(4):
                    label = tables[0][51 + row]
                    if text_width(label, cell) > READOUT_LABEL_ROOM:
                        faults.append("%s: the readout's power row label %r does not fit before its marks"
                                      % (at, label))
            for hud_mode in (1, 2):
                boxes = layout_boxes(tables, slots, width, height, hud_mode)
                for i, (a, box_a) in enumerate(boxes):
                    for b, box_b in boxes[i + 1:]:
                        if overlap(box_a, box_b):
                            faults.append("%s in HUD mode %d: the %s overlaps the %s" % (at, hud_mode, a, b))


# ---- the weapon panel's names

PANEL_SHEET_TEXELS = (63, 45)  # the panel sheet's texel span across and down, as drawn over a panel
PANEL_FRAME_TEXELS = 2
WHOLE_WEAPON_NAMES_FROM = 400  # the screen width from which whole weapon names fit


def read_weapon_names(path):
    if not os.path.exists(path):
        return []
    with open(path, "rb") as f:
        names = [line.split(b'"')[1].decode("latin-1") for line in f.read().splitlines() if line.count(b'"') >= 2]
    return [n for n in names if n]


def fitted_words(text, cell, room):
    """The name as the weapon panel draws it: without its last words while it is wider than room."""
    words = text.split()
    while len(words) > 1 and text_width(" ".join(words), cell) > room:
        words.pop()
    return " ".join(words)


def check_weapon_names(names, faults):
    for width, height in SCREEN_SIZES:
        cell = font_cell(width, height)
        m_x, m_y, _ = slot_geometry(width, height)
        frame_x = -(-PANEL_FRAME_TEXELS * m_x // PANEL_SHEET_TEXELS[0])
        edge_y = -(-m_y // PANEL_SHEET_TEXELS[1])
        room = m_x - 2 * frame_x
        at = "weapon panel at %d x %d" % (width, height)
        top, bottom = m_y * 5 // 100, m_y * 95 // 100 - cell[1]
        if top < edge_y or bottom + cell[1] > m_y - edge_y:
            faults.append("%s: the weapon name's line does not stand inside the panel's frame" % at)
        for name in names:
            shown = fitted_words(name, cell, room)
            if width >= WHOLE_WEAPON_NAMES_FROM and shown != name:
                faults.append("%s: the weapon name %r (%d pixels) is wider than the %d between the frame's "
                              "sides" % (at, name, text_width(name, cell), room))
            elif text_width(shown, cell) > room:
                faults.append("%s: the first word of the weapon name %r is wider than the %d pixels between the "
                              "frame's sides" % (at, name, room))


# ---- the damage report

DAMAGE_NAME_X, DAMAGE_BAR_X = 114, 253  # on the 640 by 480 page
PAGE = (640, 480)  # the overlays draw the vector font onto screens that shrink the page
NAME_GAP = 2


def page_place(k, size, page):
    return (k * size + page // 2) // page


def check_damage_names(names, faults):
    """On screens smaller than the page the damage report's system names, in the vector font at their
    page places scaled, end before the damage bars."""
    for width, height in SCREEN_SIZES:
        if width >= PAGE[0] and height >= PAGE[1]:
            continue
        cell = font_cell(width, height)
        room = page_place(DAMAGE_BAR_X, width, PAGE[0]) - page_place(DAMAGE_NAME_X, width, PAGE[0]) - NAME_GAP
        for name in names:
            if text_width(name, cell) > room:
                faults.append("damage report at %d x %d: the system name %r (%d pixels) runs into the damage "
                              "bar %d pixels after it" % (width, height, name, text_width(name, cell), room))


# ---- see-through pictures

SEE_THROUGH = ["jupiter.sur", "saturn.sur", "uranus.sur", "neptune.sur", "pluto.sur", "sun.sur"] + [
    "moon%d.sur" % n for n in range(1, 7)] + ["gunsight.sur", "ch_green.sur", "x_001.sur"]
COLOUR_KEY = 0x1


def unpack_rle(data, count):
    out = bytearray()
    i = 0
    while len(out) < count and i < len(data):
        b = data[i]
        if b > 192:
            out += bytes([data[i + 1]]) * (b & 0x3F)
            i += 2
        else:
            out.append(b)
            i += 1
    return bytes(out[:count])


def read_indexed_surface(path):
    """(flags, width, height, indexes) of an 8-bit indexed surface file; None for other formats."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"SSURFACE" or len(data) < 256 + 6 + 22 + 768:
        return None
    width, height, _, _, _, flags = struct.unpack_from("<HHHHHH", data, 26)
    at = 256 + 6
    kind, bits = struct.unpack_from("<HH", data, at)
    if bits != 8:
        return None
    storage = struct.unpack_from("<H", data, at + 20)[0]
    pixels = data[at + 22 + 768:]
    indexes = unpack_rle(pixels, width * height) if storage == 1 else pixels[:width * height]
    return flags, width, height, indexes


def check_pictures(folder, faults):
    for name in SEE_THROUGH:
        path = os.path.join(folder, "graphics", name)
        if not os.path.exists(path):
            faults.append("graphics/%s: missing" % name)
            continue
        surface = read_indexed_surface(path)
        if surface is None:
            faults.append("graphics/%s: not an 8-bit indexed surface" % name)
            continue
        flags, width, height, indexes = surface
        if not flags & COLOUR_KEY:
            faults.append("graphics/%s: drawn see-through but has no colour-key flag" % name)
        corners = [0, width - 1, (height - 1) * width, height * width - 1]
        if len(indexes) < width * height or any(indexes[c] != 0 for c in corners):
            faults.append("graphics/%s: drawn see-through but its corners are not the key colour" % name)


# ---- the weapon panel's hardpoint labels

# The pictures of the weapons the panel shows, by weapon number, drawn from 18 % of the panel's width and
# height over 64 % of it.
WEAPON_PANEL_PICTURES = ["le550.sur", "lefl800.sur", "glq414.sur", "armac.sur", "pw220.sur", "skybolt.sur",
                         "footfall.sur", "mantis.sur", "torva.sur", "vip.sur", "harpoon.sur", "captor.sur"]
WEAPON_PICTURE_PLACE = (18, 64)
# The labels' places (percent across and down) from the player's ships' mountings: one hardpoint of a
# weapon at (0, -2) metres, two at (1, 1) and (-1, 1), three at (2, 2), (0, -2) and (-2, 2), four or more
# at (-2, -2), (2, -2), (-2, 2) and (2, 2).
HARDPOINT_LABEL_PLACES = [(50, 80), (80, 20), (20, 20), (20, 80), (80, 80)]
HARDPOINT_NUMBERS_FROM = 80  # the panel width from which the numbers under the labels are drawn
HARDPOINT_LABEL_LINES = (122, 123)  # "damaged" and "OK" in the sim texts
REPAIR_SECONDS = "99"  # the widest repair time a damaged hardpoint shows under its label
# The number under a label at 80 % down reaches the sheet frame's bottom row at 640 x 480 and 1024 x 768:
# its place follows from the label's place, the label's height and the 2 pixels the program sets
# between them, and its size from the font cell the mission start sets for the screen; only the labels
# themselves are held inside the frame there.
NUMBERS_HELD_IN_FRAME_ABOVE = 80


def read_weapon_rounds(path):
    """The rounds per hardpoint (the fourth value) of each weapon of "weapons.dat", in row order."""
    if not os.path.exists(path):
        return []
    rounds = []
    with open(path, "rb") as f:
        for line in f.read().decode("latin-1").splitlines():
            if line.count('"') >= 2:
                values = line.split('"')[2].split()
                rounds.append(int(values[3]) if len(values) > 3 else 0)
    return rounds


def count_text(rounds):
    """The widest number a hardpoint of the weapon shows: its rounds, or the repair seconds."""
    return max(str(rounds) if rounds > 0 else "", REPAIR_SECONDS, key=len)


def drawn_texel_boxes(path, at, size):
    """The pixel boxes (in the panel) of the texels a picture draws (every texel but the see-through
    ones of a keyed picture); None when the file is not an indexed surface."""
    surface = read_indexed_surface(path)
    if surface is None:
        return None
    flags, width, height, indexes = surface
    x0, y0 = at
    w, h = size
    return [(x0 + u * w // width, y0 + v * h // height, x0 + (u + 1) * w // width - 1, y0 + (v + 1) * h // height - 1)
            for v in range(height) for u in range(width)
            if not (flags & COLOUR_KEY and indexes[v * width + u] == 0)]


def check_hardpoint_labels(folder, labels, rounds, faults):
    for width, height in SCREEN_SIZES:
        cell = font_cell(width, height)
        m_x, m_y, _ = slot_geometry(width, height)
        at = "weapon panel at %d x %d" % (width, height)
        frame_x = -(-PANEL_FRAME_TEXELS * m_x // PANEL_SHEET_TEXELS[0])
        edge_y = -(-m_y // PANEL_SHEET_TEXELS[1])
        start, span = WEAPON_PICTURE_PLACE
        place = (m_x * start // 100, m_y * start // 100)
        size = (m_x * span // 100, m_y * span // 100)
        drawn_rows = 2 * ((cell[1] - 1) // 2) + 1
        for weapon, name in enumerate(WEAPON_PANEL_PICTURES):
            boxes = drawn_texel_boxes(os.path.join(folder, "graphics", name), place, size)
            if boxes is None:
                faults.append("graphics/%s: missing or not an 8-bit indexed surface" % name)
                continue
            number = count_text(rounds[weapon] if weapon < len(rounds) else 0)
            for column, row in HARDPOINT_LABEL_PLACES:
                x, y = m_x * column // 100, m_y * row // 100
                lines = [(label, y, True) for label in labels]
                if m_x >= HARDPOINT_NUMBERS_FROM:
                    lines.append((number, y + cell[1] + 1 + 2, row < NUMBERS_HELD_IN_FRAME_ABOVE))
                for text, top, in_frame in lines:
                    w = text_width(text, cell)
                    left = x - w // 2
                    text_box = (left, top, left + w - 1, top + drawn_rows - 1)
                    where = "%s: %r of graphics/%s at %d %% across, %d %% down" % (at, text, name, column, row)
                    inside = frame_x <= left and left + w <= m_x - frame_x and edge_y <= top and \
                        top + drawn_rows <= m_y - edge_y
                    if in_frame and not inside:
                        faults.append("%s runs into the panel sheet's frame" % where)
                    if any(overlap(text_box, texel) for texel in boxes):
                        faults.append("%s runs over the picture's drawing" % where)


# ---- the lens flare's pictures

LENS_FILES = ["lens%d.sur" % n for n in range(1, 11)]
# The share of a lens's texels that it draws at most, over the texels of its drawn rows' spans.
LENS_MOST_COVER = 0.5


def check_lens_pictures(folder, faults):
    for name in LENS_FILES:
        surface = read_indexed_surface(os.path.join(folder, "graphics", name))
        if surface is None:
            faults.append("graphics/%s: missing or not an 8-bit indexed surface" % name)
            continue
        flags, width, height, indexes = surface
        if not flags & COLOUR_KEY:
            faults.append("graphics/%s: a lens picture without the colour-key flag veils the whole square" % name)
            continue
        drawn = spanned = 0
        for y in range(height):
            row = [x for x in range(width) if indexes[y * width + x] != 0]
            if row:
                drawn += len(row)
                spanned += row[-1] - row[0] + 1
        if spanned and drawn > LENS_MOST_COVER * spanned:
            faults.append("graphics/%s: draws %d of the %d texels its shape spans, more than %d %%: the flare, "
                          "blended half and half, veils what lies under it and ends in a hard edge"
                          % (name, drawn, spanned, round(100 * LENS_MOST_COVER)))


# ---- the damage report's hardpoint boxes

# The program's hardpoint places: the centres, the pictures drawn at centre less 33 (66 x 66 pictures).
HARDPOINT_CENTRES = [(493, 109), (549, 141), (493, 169), (549, 199), (493, 229), (549, 259), (493, 289),
                     (549, 319), (493, 349), (549, 379), (493, 409), (549, 439)]
HARDPOINT_HALF = 33
WEAPON_PICTURES = ["w%02d.sur" % n for n in range(12)]
HARDPOINT_SELECTIONS = ["sel%d.sur" % (10 + k) for k in range(len(HARDPOINT_CENTRES))]


def drawn_box(surface):
    """(x0, y0, x1, y1) around a picture's pixels that are drawn (all of them without the colour key), or
    None when it draws none."""
    flags, width, height, indexes = surface
    keyed = flags & COLOUR_KEY
    xs, ys = [], []
    for y in range(height):
        row = indexes[y * width:(y + 1) * width]
        drawn = [x for x, i in enumerate(row) if not keyed or i != 0]
        if drawn:
            xs += [drawn[0], drawn[-1]]
            ys.append(y)
    return (min(xs), min(ys), max(xs), max(ys)) if xs else None


def check_hardpoint_boxes(folder, faults):
    def box_of(name):
        path = os.path.join(folder, "graphics", name)
        surface = read_indexed_surface(path) if os.path.exists(path) else None
        if surface is None:
            faults.append("graphics/%s: missing or not an 8-bit indexed surface" % name)
        return drawn_box(surface) if surface else None

    weapon_boxes = [b for b in (box_of(name) for name in WEAPON_PICTURES) if b]
    if not weapon_boxes:
        return
    # Any weapon can stand at any place: the box around every weapon picture's pixels.
    weapon = (min(b[0] for b in weapon_boxes), min(b[1] for b in weapon_boxes),
              max(b[2] for b in weapon_boxes), max(b[3] for b in weapon_boxes))

    def placed(b, k):
        x, y = HARDPOINT_CENTRES[k][0] - HARDPOINT_HALF, HARDPOINT_CENTRES[k][1] - HARDPOINT_HALF
        return (x + b[0], y + b[1], x + b[2], y + b[3])

    for k in range(len(HARDPOINT_CENTRES)):
        selection = box_of(HARDPOINT_SELECTIONS[k])
        for j in range(len(HARDPOINT_CENTRES)):
            if j == k:
                continue
            if j > k and overlap(placed(weapon, k), placed(weapon, j)):
                faults.append("damage report: the weapon boxes of hardpoint places %d and %d overlap" % (k, j))
            if selection and overlap(placed(selection, k), placed(weapon, j)):
                faults.append("damage report: graphics/%s at place %d overlaps the weapon box of place %d" % (
                    HARDPOINT_SELECTIONS[k], k, j))


# ---- the space mist

MIST_FILES = ["p_mist%d.dat" % n for n in range(7)]
MIST_LEVEL_STEP = 32  # the rasteriser's colour levels: 0, 32, 64, ..., 256
FAINT_MIST_LEVEL = MIST_LEVEL_STEP
OPAQUE_ALPHA = 255  # a triangle with a corner below it is see-through and not drawn


def read_mist(path):
    """(rows, columns, points) of a mist file; points[r][c] is (alpha, red, green, blue). None when cut."""
    with open(path, "rb") as f:
        words = [w for line in f.read().decode("latin-1").splitlines() for w in line.split("#")[0].split()]
    try:
        numbers = [int(w) for w in words]
    except ValueError:
        return None
    if len(numbers) < 2:
        return None
    rows, columns = numbers[0], numbers[1]
    if rows < 0 or columns < 0 or len(numbers) < 2 + rows * columns * 6:
        return None
    points = [[None] * columns for _ in range(rows)]
    for c in range(columns):
        for r in range(rows):
            at = 2 + (c * rows + r) * 6
            points[r][c] = tuple(numbers[at + 2:at + 6])
    return rows, columns, points


def mist_triangles(rows, columns):
    """The corners of every triangle the mist draws when all its points are on screen."""
    for r in range(rows - 1):
        for c in range(columns - 1):
            yield (r, c), (r, c + 1), (r + 1, c + 1)
            yield (r, c), (r + 1, c + 1), (r + 1, c)


def drawn_level(levels):
    """A channel's level as the rasteriser fills a polygon: the average of its corners' bytes plus one,
    down to a step of 32."""
    return (sum(level + 1 for level in levels) // len(levels)) & ~(MIST_LEVEL_STEP - 1)


def check_mist(folder, faults):
    for name in MIST_FILES:
        path = os.path.join(folder, name)
        if not os.path.exists(path):
            faults.append("%s: missing" % name)
            continue
        mist = read_mist(path)
        if mist is None:
            faults.append("%s: cut short or not numbers" % name)
            continue
        rows, columns, points = mist
        for corners in mist_triangles(rows, columns):
            if any(points[r][c][0] < OPAQUE_ALPHA for r, c in corners):
                continue
            for channel, colour in enumerate(["red", "green", "blue"], start=1):
                level = drawn_level([points[r][c][channel] for r, c in corners])
                if level > FAINT_MIST_LEVEL:
                    faults.append("%s: the triangle %s is filled at level %d in %s, brighter than a faint mist" %
                                  (name, " ".join("%d,%d" % corner for corner in corners), level, colour))


# ---- the HUD's text colour over the moons' skies

MIN_CONTRAST = 4.5


def relative_luminance(colour):
    def linear(level):
        c = level / 255
        return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4
    red, green, blue = (linear(level) for level in colour)
    return 0.2126 * red + 0.7152 * green + 0.0722 * blue


def contrast_ratio(a, b):
    light, dark = sorted((relative_luminance(a), relative_luminance(b)), reverse=True)
    return (light + 0.05) / (dark + 0.05)


def read_hud_text_colour(path):
    """The first colour of the first pair of "hud_cols.dat" as red, green, blue; None when short."""
    colours = read_hud_colours(path)
    return colours[0] if colours else None


def read_hud_colours(path):
    """The first colour of every pair of "hud_cols.dat" (the colours the HUD draws its lines and texts
    in, one per scheme the player picks) as red, green, blue."""
    numbers = []
    with open(path, encoding="latin-1") as f:
        for line in f:
            numbers += [int(word) for word in line.split("#")[0].split()]
    return [tuple(numbers[at + 1:at + 4]) for at in range(0, len(numbers) - 7, 8)]


def read_location(path):
    """(texture folder, distance colour, cloud texture name or None, fog colour or None) of a location
    file; None when it does not parse."""
    words = []
    with open(path, encoding="latin-1") as f:
        for line in f:
            if not line.lstrip().startswith("#"):
                words += line.replace('"', ' " ').split()
    try:
        at = 3
        textures = int(words[2])
        distance = tuple(int(w) for w in words[at:at + 3])
        at += 3
        clouds = None
        if words[at] == "ON":
            end = words.index('"', at + 2)
            clouds = " ".join(words[at + 2:end])
            at = end + 3
        else:
            at += 1
        fog = tuple(int(w) for w in words[at + 3:at + 6]) if words[at] == "ON" else None
        return textures, distance, clouds, fog
    except (IndexError, ValueError):
        return None


def unpack_rle_from(data, at, count):
    """unpack_rle from an offset: the bytes and the offset after them."""
    out = bytearray()
    while len(out) < count and at < len(data):
        b = data[at]
        if b > 192:
            out += bytes([data[at + 1]]) * (b & 0x3F)
            at += 2
        else:
            out.append(b)
            at += 1
    return bytes(out[:count]), at


def read_surface_head(path):
    """(data, width, height, bits, storage, where the pixels start) of a surface file; None for others."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"SSURFACE" or len(data) < 256 + 6 + 22:
        return None
    width, height = struct.unpack_from("<HH", data, 26)
    at = 256 + 6
    bits = struct.unpack_from("<H", data, at + 2)[0]
    storage = struct.unpack_from("<H", data, at + 20)[0]
    return data, width, height, bits, storage, at + 22


def brightest_texel(path):
    """The red, green and blue of the brightest texel of a 32-bit surface file; None for other files."""
    head = read_surface_head(path)
    if head is None:
        return None
    data, width, height, bits, storage, at = head
    if bits != 32 or storage not in (0, 1):
        return None
    planes = []
    for _ in range(4):
        if storage == 1:
            plane, at = unpack_rle_from(data, at, width * height)
        else:
            plane, at = data[at:at + width * height], at + width * height
        planes.append(plane)
    texels = [(planes[2][i], planes[1][i], planes[0][i]) for i in range(min(len(p) for p in planes))]
    return max(texels, key=relative_luminance) if texels else None


def sun_colour(fog):
    return tuple(min(255, level // 2 + 127) for level in (fog or (0, 0, 0)))


def check_sky_contrast(folder, faults):
    text = read_hud_text_colour(os.path.join(folder, "hud_cols.dat"))
    if text is None:
        faults.append("hud_cols.dat: no first colour")
        return
    locations = os.path.join(folder, "moons", "data")
    for name in sorted(os.listdir(locations)) if os.path.isdir(locations) else []:
        where = "moons/data/" + name
        location = read_location(os.path.join(locations, name))
        if location is None:
            faults.append("%s: not a location file" % where)
            continue
        textures, distance, clouds, fog = location
        behind = [("distance colour", distance)]
        if fog:
            behind.append(("fog colour", fog))
        if clouds:
            texture = "moons/Textures/Text%02d/%s" % (textures, clouds)
            texel = brightest_texel(os.path.join(folder, texture))
            if texel is None:
                faults.append("%s: the cloud texture %s is missing or not a 32-bit surface" % (where, texture))
            else:
                lit = tuple(t * s // 255 for t, s in zip(texel, sun_colour(fog)))
                behind.append(("clouds (%s lit by the sun)" % texture, lit))
        for what, colour in behind:
            ratio = contrast_ratio(text, colour)
            if ratio < MIN_CONTRAST:
                faults.append("%s: the HUD's text colour %d %d %d has a contrast of %.1f with the %s %d %d %d, "
                              "below %.1f" % ((where,) + text + (ratio, what) + colour + (MIN_CONTRAST,)))


# ---- the target view's texts over the team emblems

EMBLEM_FILES = ["hearth.sur", "hmars.sur", "hpirate.sur", "hvenus.sur", "hmerc.sur", "halien.sur"]
EMBLEM_SHOWN = (64, 47)  # the texels (0, 0)-(63, 46) the panel shows
EMBLEM_FRAME = (2, 2)  # the columns at each side and the rows at the bottom that a frame may take
# The colours the target view writes in: each team's colour and white for the wingman (the program's
# own table), besides the HUD's first colour for its heading.
TEAM_COLOURS = [(255, 255, 255), (127, 0, 255), (255, 120, 0), (255, 255, 0), (0, 255, 0), (0, 127, 255),
                (255, 0, 0)]
NEAR_BLACK_SHARE = 0.9
# The other teams' background: the HUD sheet's panel plate, texels (0, 64)-(63, 110), and the colour
# they write in (white, the UPN's and the teamless' team colour). The panel's first row shows the texel
# row above the plate: the program takes a texel rectangle's top as the fraction 64 x 65535 / 128,
# truncated, which falls just short of row 64.
PLATE_FILE = "hud_upn.sur"
PLATE_BOX = (0, 63, 63, 110)
PLATE_TEXT_COLOURS = [(255, 255, 255)]
# The least contrast of the heading ("TARGET", in the HUD's colour) over every team's background, in
# every colour scheme of "hud_cols.dat".
HEADING_CONTRAST = 3.0


def read_surface_colours(path, width, height):
    """The red, green and blue of the texels of an 8-bit indexed surface file within width x height;
    None for other files."""
    surface = read_indexed_surface(path)
    if surface is None:
        return None
    with open(path, "rb") as f:
        data = f.read()
    planes = data[256 + 6 + 22:256 + 6 + 22 + 768]
    palette = [(planes[i], planes[256 + i], planes[512 + i]) for i in range(256)]
    _, w, h, indexes = surface
    return [[palette[indexes[y * w + x]] for x in range(min(width, w))] for y in range(min(height, h))]


def least_emblem_contrast(text):
    """The contrast a text colour needs over an emblem: MIN_CONTRAST, or for a colour that has less even
    over black (the aliens' violet) nine tenths of that."""
    return min(MIN_CONTRAST, NEAR_BLACK_SHARE * contrast_ratio(text, (0, 0, 0)))


def tinted(texel, tint):
    """A texel drawn tinted, as the renderers that tint the HUD's pictures draw it: each channel scaled by
    the tint's."""
    return tuple(t * c // 255 for t, c in zip(texel, tint))


def emblem_inside(rows):
    """The colours of an emblem inside its frame (the side columns and bottom rows a frame may take)."""
    return {colour for row in rows[:len(rows) - EMBLEM_FRAME[1]]
            for colour in row[EMBLEM_FRAME[0]:len(row) - EMBLEM_FRAME[0]]}


def target_view_backgrounds(folder, faults):
    """(where, the colours inside the frame, the text colours written over it) of every team's background
    in the target view: the six emblems (every team colour can stand there), and the HUD sheet's panel
    plate that the UPN and the teamless stand on (in their white)."""
    backgrounds = []
    for name in EMBLEM_FILES:
        rows = read_surface_colours(os.path.join(folder, "graphics", name), *EMBLEM_SHOWN)
        if rows is None:
            faults.append("graphics/%s: missing or not an 8-bit indexed surface" % name)
            continue
        backgrounds.append(("graphics/%s" % name, emblem_inside(rows), TEAM_COLOURS))
    rows = read_surface_colours(os.path.join(folder, "graphics", PLATE_FILE), PLATE_BOX[2] + 1, PLATE_BOX[3] + 1)
    if rows is None:
        faults.append("graphics/%s: missing or not an 8-bit indexed surface" % PLATE_FILE)
    else:
        plate = [row[PLATE_BOX[0]:PLATE_BOX[2] + 1] for row in rows[PLATE_BOX[1]:PLATE_BOX[3] + 1]]
        backgrounds.append(("graphics/%s's panel plate" % PLATE_FILE, emblem_inside(plate), PLATE_TEXT_COLOURS))
    return backgrounds


def check_emblem_contrast(folder, faults):
    hud_colours = read_hud_colours(os.path.join(folder, "hud_cols.dat"))
    for where, inside, team_texts in target_view_backgrounds(folder, faults):
        texts = list(team_texts) + hud_colours[:1]
        for text in texts:
            for colour in sorted(inside):
                ratio = contrast_ratio(text, colour)
                if ratio < least_emblem_contrast(text):
                    faults.append("%s: the target view's text colour %d %d %d has a contrast of %.1f "
                                  "with the emblem's %d %d %d, below %.1f"
                                  % ((where,) + text + (ratio,) + colour + (least_emblem_contrast(text),)))
        # The heading, in the HUD's colour of every scheme, over the background drawn as it is and tinted
        # with that colour.
        for heading in hud_colours:
            for colour in sorted(inside):
                for drawn, how in ((colour, "as it is"), (tinted(colour, heading), "tinted")):
                    ratio = contrast_ratio(heading, drawn)
                    if ratio < HEADING_CONTRAST:
                        faults.append("%s: the target view's heading in the HUD colour %d %d %d has a contrast of "
                                      "%.2f with the emblem's %d %d %d drawn %s, below %.1f"
                                      % ((where,) + heading + (ratio,) + colour + (how, HEADING_CONTRAST)))


# ---- the moons' ground

TILING_SHARE = 0.6
TILING_STEPS = range(1, 9)
SEAM_FACTOR = 2
EDGE_LINE_LEVELS = 3
GROUND_FILES = ["T_01_01", "T_01000", "T000_01", "T000000"]  # the files around the origin, by (x, z)
ATLASES = ["GNDTEXA.SUR", "GNDTEXB.SUR", "GNDTEXC.SUR", "GNDTEXD.SUR"]


def read_block_words(folder):
    """The texture words of the four tile files around the origin as one map [z][x] of 64 x 64 blocks,
    or None when a file is missing or short."""
    words = [[0] * 64 for _ in range(64)]
    for name, (ox, oz) in zip(GROUND_FILES, [(0, 0), (0, 32), (32, 0), (32, 32)]):
        path = os.path.join(folder, name + ".FTC")
        if not os.path.exists(path):
            return None
        with open(path, "rb") as f:
            data = f.read()
        if len(data) < 2048:
            return None
        for k, word in enumerate(struct.unpack_from("<1024H", data)):
            words[oz + k // 32][ox + k % 32] = word
    return words


def tiling_faults(words):
    """The steps at which a block's word repeats too regularly, with the share of pairs alike."""
    faults = []
    for step in TILING_STEPS:
        for axis, (dx, dz) in (("x", (step, 0)), ("z", (0, step))):
            pairs = [(words[z][x], words[z + dz][x + dx]) for z in range(64 - dz) for x in range(64 - dx)]
            share = sum(a == b for a, b in pairs) / len(pairs)
            if share >= TILING_SHARE:
                faults.append((axis, step, share))
    return faults


def read_bgra_surface(path):
    """(width, height, [blue, green, red] planes) of a 32-bit surface file stored raw (four planes of
    width x height bytes); None for others."""
    head = read_surface_head(path)
    if head is None:
        return None
    data, width, height, bits, storage, at = head
    area = width * height
    pixels = data[at:at + 4 * area]
    if bits != 32 or storage != 0 or len(pixels) < 4 * area:
        return None
    return width, height, [pixels[c * area:(c + 1) * area] for c in range(3)]


def seam(planes, width, column_a, column_b, rows):
    """The mean difference per channel between two columns of texels (x, over the rows)."""
    total = sum(abs(plane[y * width + column_a] - plane[y * width + column_b]) for plane in planes for y in rows)
    return total / (3 * len(rows))


def edge_line_fault(surface, size):
    """The line along the textures' edges (the first two rows and columns from each edge, over all
    textures size x size of the surface) whose mean lies farthest from all texels' mean, as (its name,
    its distance in levels)."""
    width, height, planes = surface

    def level(x, y):
        return sum(plane[y * width + x] for plane in planes) / 3

    whole = sum(level(x, y) for y in range(height) for x in range(width)) / (width * height)
    worst = ("", 0.0)
    for k in (0, 1, size - 2, size - 1):
        for name, texels in (("column", [level(x, y) for x in range(k, width, size) for y in range(height)]),
                             ("row", [level(x, y) for y in range(k, height, size) for x in range(width)])):
            distance = abs(sum(texels) / len(texels) - whole)
            if distance > worst[1]:
                worst = ("%s %d" % (name, k), distance)
    return worst


def check_ground(folder, faults):
    heights = os.path.join(folder, "moons/Heights")
    for name in sorted(os.listdir(heights)) if os.path.isdir(heights) else []:
        words = read_block_words(os.path.join(heights, name))
        for axis, step, share in tiling_faults(words) if words else []:
            faults.append("moons/Heights/%s: %d%% of the blocks %d apart along %s have the same texture word"
                          % (name, round(100 * share), step, axis))
    textures = os.path.join(folder, "moons/Textures")
    for name in sorted(os.listdir(textures)) if os.path.isdir(textures) else []:
        for atlas in ATLASES:
            path = os.path.join(textures, name, atlas)
            surface = read_bgra_surface(path) if os.path.exists(path) else None
            if surface is None:
                continue
            width, height, pixels = surface
            size, count = height, width // height
            rows = range(size)
            inside = sum(seam(pixels, width, a * size + x, a * size + x + 1, rows)
                         for a in range(count) for x in range(size - 1)) / (count * (size - 1))
            worst = max(seam(pixels, width, a * size + size - 1, b * size, rows)
                        for a in range(count) for b in range(count))
            if worst > SEAM_FACTOR * inside + 1:
                faults.append("moons/Textures/%s/%s: two ground textures meet with a seam (%.1f levels, "
                              "%.1f between texels inside)" % (name, atlas, worst, inside))
        for atlas in ATLASES + ["GNDDIST.SUR"]:
            path = os.path.join(textures, name, atlas)
            surface = read_bgra_surface(path) if os.path.exists(path) else None
            if surface is None:
                continue
            size = min(surface[1], 64) if atlas == "GNDDIST.SUR" else surface[1]
            line, distance = edge_line_fault(surface, size)
            if distance > EDGE_LINE_LEVELS:
                faults.append("moons/Textures/%s/%s: the textures' edge line (%s) lies %.1f levels from their "
                              "mean" % (name, atlas, line, distance))


def check(folder):
    faults = []
    tables = read_sim_texts(os.path.join(folder, "language/english/simtext.txt"))
    masks = read_font(os.path.join(folder, "3dfont.dat"))
    if masks is None:
        faults.append("3dfont.dat: fewer than 48 glyphs")
    else:
        titles = ["sim text", "team name", "mission type name", "system name"]
        texts = [("simtext.txt %s %d" % (titles[t], k), s) for t, table in enumerate(tables)
                 for k, s in enumerate(table)]
        check_font(masks, texts, faults)
    check_layouts(tables, read_layouts(os.path.join(folder, "PC_HUD.DAT")), faults)
    check_weapon_names(read_weapon_names(os.path.join(folder, "language/english/weapons.dat")), faults)
    check_damage_names(tables[3], faults)
    check_pictures(folder, faults)
    check_hardpoint_boxes(folder, faults)
    check_lens_pictures(folder, faults)
    check_hardpoint_labels(folder, [tables[0][k] for k in HARDPOINT_LABEL_LINES],
                           read_weapon_rounds(os.path.join(folder, "language/english/weapons.dat")), faults)
    check_mist(folder, faults)
    check_sky_contrast(folder, faults)
    check_emblem_contrast(folder, faults)
    check_ground(folder, faults)
    return faults


if __name__ == "__main__":
    sys.exit(checker_main.run(__doc__, check))
