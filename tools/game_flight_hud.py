"""The flight HUD's sample files, for make_game_data.py: the HUD's picture sheets ("hud_upn.sur" and
"hudstuff.sur", Data "graphics"), the gunsight's own pictures ("gunsight.sur", "ch_green.sur", "x_001.sur")
and the four HUD layouts a new campaign starts with ("PC_HUD.DAT").

"hud_upn.sur" is 128 x 128. The gauges cut their pieces from it by texel rectangle, and the flat 2D
primitives take their colour from its white texel or, on the renderer that draws flat colours from
swatches, from its colour swatches; the places below mirror the program's:
- (0, 0)-(97, 63): the radar background;
- (0, 64)-(63, 110): the panel background of the status gauges and the target view;
- (118, 0)-(127, 59): the bar of the speed gauge;
- (94, 106)-(125, 125): the gunsight's sight picture, its lines on a see-through ground (the sheet is
  colour-keyed, and the ground between its pieces is see-through as well);
- swatches centred on texel columns 90, 95, 100 and rows 74, 79, 84 (3 x 3 texels each): green,
  white, blue / yellow, cyan, violet / black, orange, sky blue, each the palette's nearest colour that the
  key leaves opaque (black is the darkest grey);
- the white texel (98, 82).
The pieces are drawn in greys and white so that the gauges' tints colour them. "hudstuff.sur" (128 x 128)
is the altimeter's ring sheet.

The gunsight's pictures have see-through backgrounds: "gunsight.sur" (64 x 64) holds four 32 x 32 frames,
the resting sight at (0, 0) and the three frames the sight cycles through while on target at (32, 0),
(0, 32) and (32, 32), in greys that the gunsight's tint colours; "ch_green.sur" and "x_001.sur"
(32 x 32) are drawn as they are.

"PC_HUD.DAT" (Data folder): blocks of "CONFIG <layout>" and "slot type value" triplets, each block ended
by a negative slot. Slots 0 to 11 are the panel ring around the screen edge (four along the top, two
down each side, four along the bottom), 12 to 19 the centre gauges. The layouts use only gauges whose
pictures are made here; the gunsight takes a different style in each of the first three layouts.
"""
import os
import sys

from PIL import ImageDraw

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import game_media  # noqa: E402
from game_media import INDEX, PALETTE, canvas, shade, sur  # noqa: E402

SHEET = (128, 128)
RADAR_BOX = (0, 0, 97, 63)
PANEL_BOX = (0, 64, 63, 110)
BAR_BOX = (118, 0, 127, 59)
SIGHT_BOX = (94, 106, 125, 125)
WHITE_TEXEL = (98, 82)
SWATCH_COLUMNS = (90, 95, 100)
SWATCH_ROWS = (74, 79, 84)
# Swatch colours (red, green, blue) row by row, as the program's swatch table lists them.
SWATCH_COLOURS = [
    [(0x00, 0xFF, 0x00), (0xFF, 0xFF, 0xFF), (0x00, 0x00, 0xFF)],
    [(0xFF, 0xFF, 0x00), (0x00, 0xFF, 0xFF), (0x7F, 0x00, 0xFF)],
    [(0x00, 0x00, 0x00), (0xFF, 0x7F, 0x00), (0x00, 0x7F, 0xFF)],
]


def packs_to_key(index):
    """True for a colour so dark that a 16-bit screen packs it to the colour key's value 0."""
    r, g, b = PALETTE[index]
    return r < 8 and g < 4 and b < 8


def nearest_index(colour):
    """The palette entry nearest the colour among those that stay opaque on the keyed sheet."""
    return min((i for i in range(1, 256) if not packs_to_key(i)),
               key=lambda i: sum((a - b) ** 2 for a, b in zip(PALETTE[i], colour)))


def radar_background(draw):
    x0, y0, x1, y1 = RADAR_BOX
    draw.rectangle(RADAR_BOX, fill=shade("grey", 0.05))
    cx, cy = (x0 + x1) // 2, (y0 + y1) // 2
    for radius in (10, 20, 30):
        draw.ellipse((cx - radius * 3 // 2, cy - radius, cx + radius * 3 // 2, cy + radius),
                     outline=shade("grey", 0.55))
    draw.line([(cx, y0 + 1), (cx, y1 - 1)], fill=shade("grey", 0.4))
    draw.line([(x0 + 1, cy), (x1 - 1, cy)], fill=shade("grey", 0.4))
    draw.rectangle(RADAR_BOX, outline=shade("grey", 0.8))


def panel_background(draw):
    """The status gauges' plate, which is also the target view's background for the UPN and the
    teamless: like the team emblems a dark ground (the darkest colours the key leaves opaque) with dark
    stripes, and a frame down its sides and along its bottom but none along the top, where the target
    view's heading stands in the HUD's colour (tools/check_flight_data.py holds its contrast in every
    colour scheme). The panels' first row shows the texel row above the plate (the texel fraction of its
    top, truncated, falls just short of it), which the radar, whose last row falls short the same way,
    never shows: that row is the plate's too."""
    x0, y0, x1, y1 = PANEL_BOX
    top = y0 - 1
    draw.rectangle((x0, top, x1, y1), fill=INDEX["outline"])
    for y in range(y0 + 4, y1, 6):
        draw.line([(x0 + 2, y), (x1 - 2, y)], fill=shade("sky", 9 / 31))
    for inset, level in ((0, 0.8), (1, 0.45)):
        draw.line([(x0 + inset, top), (x0 + inset, y1 - inset)], fill=shade("grey", level))
        draw.line([(x1 - inset, top), (x1 - inset, y1 - inset)], fill=shade("grey", level))
        draw.line([(x0 + inset, y1 - inset), (x1 - inset, y1 - inset)], fill=shade("grey", level))


def speed_bar(draw):
    x0, y0, x1, y1 = BAR_BOX
    for y in range(y0, y1 + 1):
        draw.line([(x0, y), (x1, y)], fill=shade("grey", 0.5 + 0.5 * (y - y0) / (y1 - y0)))


def sight(draw):
    """The sight's lines on a see-through ground, so that what flies ahead shows between them."""
    x0, y0, x1, y1 = SIGHT_BOX
    cx, cy = (x0 + x1) // 2, (y0 + y1) // 2
    white = INDEX["white"]
    draw.rectangle(SIGHT_BOX, fill=0)
    draw.ellipse((cx - 8, cy - 8, cx + 8, cy + 8), outline=white)
    draw.line([(x0 + 1, cy), (cx - 4, cy)], fill=white)
    draw.line([(cx + 4, cy), (x1 - 1, cy)], fill=white)
    draw.line([(cx, y0 + 1), (cx, cy - 4)], fill=white)
    draw.line([(cx, cy + 4), (cx, y1 - 1)], fill=white)


def swatches(draw):
    for row, y in enumerate(SWATCH_ROWS):
        for column, x in enumerate(SWATCH_COLUMNS):
            draw.rectangle((x - 1, y - 1, x + 1, y + 1), fill=nearest_index(SWATCH_COLOURS[row][column]))
    x, y = WHITE_TEXEL
    draw.rectangle((x - 1, y - 1, x, y), fill=INDEX["white"])


def hud_sheet():
    # The sheet is colour-keyed for the sight's see-through ground; the unused ground is see-through too.
    image = canvas(*SHEET, fill=0)
    draw = ImageDraw.Draw(image)
    radar_background(draw)
    panel_background(draw)
    speed_bar(draw)
    sight(draw)
    swatches(draw)
    return sur(image, "hud_upn")


def stuff_sheet():
    """The altimeter's rings: two concentric circles with twelve ticks, and a needle below them."""
    image = canvas(*SHEET)
    draw = ImageDraw.Draw(image)
    for radius, level in ((60, 0.8), (44, 0.5)):
        draw.ellipse((64 - radius, 64 - radius, 64 + radius, 64 + radius), outline=shade("grey", level))
    spokes = [(64, 4, 64, 12), (94, 12, 90, 19), (116, 34, 109, 38), (124, 64, 116, 64), (116, 94, 109, 90),
              (94, 116, 90, 109), (64, 124, 64, 116), (34, 116, 38, 109), (12, 94, 19, 90), (4, 64, 12, 64),
              (12, 34, 19, 38), (34, 12, 38, 19)]
    for x0, y0, x1, y1 in spokes:
        draw.line([(x0, y0), (x1, y1)], fill=INDEX["white"])
    draw.line([(64, 64), (64, 24)], fill=INDEX["white"], width=2)
    return sur(image, "hudstuff")


def sight_frame(draw, x0, y0, gap, level):
    """One 32 x 32 frame of "gunsight.sur": a centre dot and four corner brackets gap texels from the
    centre."""
    colour = shade("grey", level)
    cx, cy = x0 + 16, y0 + 16
    draw.rectangle((cx - 1, cy - 1, cx, cy), fill=INDEX["white"])
    for sx, sy in ((-1, -1), (1, -1), (1, 1), (-1, 1)):
        corner = (cx + sx * gap, cy + sy * gap)
        draw.line([corner, (corner[0] - sx * 5, corner[1])], fill=colour)
        draw.line([corner, (corner[0], corner[1] - sy * 5)], fill=colour)


def gunsight_sheet():
    image = canvas(64, 64, fill=0)
    draw = ImageDraw.Draw(image)
    for (x0, y0), gap, level in (((0, 0), 12, 0.75), ((32, 0), 12, 1.0), ((0, 32), 9, 1.0), ((32, 32), 6, 1.0)):
        sight_frame(draw, x0, y0, gap, level)
    return sur(image, "gunsight")


def green_sight():
    """A cross of four arms around an open centre, with a small ring of points."""
    image = canvas(32, 32, fill=0)
    draw = ImageDraw.Draw(image)
    colour = INDEX["cyan"]
    for x0, y0, x1, y1 in ((2, 16, 11, 16), (21, 16, 30, 16), (16, 2, 16, 11), (16, 21, 16, 30)):
        draw.line([(x0, y0), (x1, y1)], fill=colour)
    for x, y in ((16, 12), (19, 13), (20, 16), (19, 19), (16, 20), (13, 19), (12, 16), (13, 13)):
        draw.point((x, y), fill=INDEX["white"])
    return sur(image, "ch_green")


def x_sight():
    """Two diagonals with a gap at the centre."""
    image = canvas(32, 32, fill=0)
    draw = ImageDraw.Draw(image)
    colour = INDEX["red"]
    for x0, y0, x1, y1 in ((4, 4, 12, 12), (19, 19, 27, 27), (27, 4, 19, 12), (12, 19, 4, 27)):
        draw.line([(x0, y0), (x1, y1)], fill=colour)
    draw.point((16, 16), fill=INDEX["white"])
    return sur(image, "x_001")


# ---- the layouts: (slot, gauge type, variant). Panel gauges: 4 front radar, 5 rear radar, 6 radar
# scope, 8 sensor sweep, 10 power distribution, 11 altimeter, 12 cloak charge, 13 attitude ball.
# Centre gauges: 101 contact boxes, 102 direction arrows, 103 ammunition ring, 104 pitch ladder,
# 105 altitude tape, 106 speed bars, 107 gunsight, 108 shields and target readout.
HUD_LAYOUTS = [
    [(0, 4, 0), (3, 5, 0), (8, 13, 0), (11, 10, 0),
     (12, 101, 0), (13, 102, 0), (14, 104, 0), (15, 106, 0), (16, 107, 0)],
    [(0, 6, 0), (3, 8, 0), (11, 12, 0), (12, 101, 0), (13, 103, 0), (14, 107, 2), (15, 108, 0)],
    [(0, 4, 1), (3, 11, 1), (12, 101, 0), (13, 105, 0), (14, 106, 0), (15, 107, 4)],
    [(12, 107, 0), (13, 101, 0)],
]
# The radars' box style, the damage diagram (types 7), target view (9), weapon panel (14), ground map
# (15), the second arrow form and the altitude tape, so that the layouts show every gauge in turn.
# The panels keep clear of what the centre gauges and texts draw at every screen size
# (tools/check_flight_data.py): the middle of the top row holds the timed messages and the middle of the
# bottom row the text panel; the speed bars take the left column's middle and the altitude tape the
# right column's; the target readout lies over the right column's lower panel. The target view shows
# its data as text, one page or the pages in turn, centred in its panel: its rendered form writes its
# range ("RNG-2985m") and hull from three fifths across the panel, where even "-2985m" alone takes more
# than the two fifths left at every screen size (41 pixels of 38 at 640 x 480, 65 of 62 at 1024 x 768),
# so no layout shows it. The power distribution gauges take the form with the rows' labels (WPN, SHD,
# ENG, FREE). The speed bars and the readout's power rows cross during a boost, so no layout holds
# both.
HUD_LAYOUTS[0] += [(5, 9, 1), (7, 7, 0)]
HUD_LAYOUTS[1] += [(4, 9, 2), (5, 14, 0), (8, 7, 1), (6, 10, 0)]
HUD_LAYOUTS[2] += [(8, 7, 2), (11, 12, 1), (16, 102, 1), (17, 103, 0)]
HUD_LAYOUTS[3] += [(0, 7, 0), (3, 14, 0), (4, 9, 1), (5, 15, 0), (6, 5, 1)]
GAUGE_TYPES = set(range(4, 16)) | set(range(101, 109))


def pc_hud_dat():
    lines = ['# HUD layouts: CONFIG <layout 0-3>, then "slot type value" triplets, ended by a negative slot.']
    for layout, slots in enumerate(HUD_LAYOUTS):
        assert all(0 <= slot < 20 and kind in GAUGE_TYPES for slot, kind, _ in slots)
        assert len({slot for slot, _, _ in slots}) == len(slots)
        lines.append(f"CONFIG {layout}")
        lines.extend(f" {slot} {kind} {value}" for slot, kind, value in slots)
        lines.append("-1")
    return game_media.text_file(lines)


FILES = {
    "data/graphics/hud_upn.sur": hud_sheet,
    "data/graphics/hudstuff.sur": stuff_sheet,
    "data/graphics/gunsight.sur": gunsight_sheet,
    "data/graphics/ch_green.sur": green_sight,
    "data/graphics/x_001.sur": x_sight,
    "data/PC_HUD.DAT": pc_hud_dat,
}
