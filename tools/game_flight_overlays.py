"""The flight's overlay screens, for make_game_data.py: the input maps of the wingman orders, the
tactical map, the help pages and the damage report ("wingman.iom", "map.iom", "help.iom", "damage.iom";
the exit overlay's "exit.iom" is game_flight_data.py's), and the pictures the overlays draw (Data
"graphics"): the exit page and its cursor, the wingman page and the wingmen's portraits, the map's
frame, the help page and its scroll arrows, and the damage report with its bars, repair pointers,
selection frames and weapon pictures.

The overlay pages are 640 x 480; the program draws its texts and pictures onto them at the places the
layout constants below mirror. Pictures use the palette and drawing helpers of game_media. FILES maps a
file's place in the tree to the function that returns its bytes.
"""
import os
import sys

from PIL import ImageDraw

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import game_media  # noqa: E402
from game_media import INDEX, bevel, canvas, lettering, shade, sky, stars, sur, triangle  # noqa: E402

NEWLINE = "\r\n"
PAGE = (640, 480)


def input_map(comment, lines):
    return (NEWLINE.join(["# " + comment] + lines) + NEWLINE).encode("ascii")


def buttons(action, *keys):
    return ["BUTTON %s NORMAL %s U U" % (action, key) for key in keys]


# ---- input maps. Each overlay is left with the key that opened it (the wingman page's F keys give
# orders, so it is left with Escape or Return) or with Escape; F12 grabs the screen on every one, as in
# the flight.

def wingman_iom():
    lines = buttons("sim_screen", "Escape", "Return")
    # The order menu as the page lists it: F1 to F6.
    for key, action in (("F1", "wingman_break"), ("F2", "wingman_help"), ("F3", "wingman_gate_out"),
                        ("F4", "wingman_my_target"), ("F5", "wingman_cover"), ("F6", "wingman_default")):
        lines += buttons(action, key)
    lines += buttons("grab_frame", "F12")
    return input_map("The wingman orders: leave, the six orders of the page's menu, and the screen grab.", lines)


def map_iom():
    # map_zoom_in moves the camera back over more of the battle and map_zoom_out brings it nearer, so
    # the plus keys (bigger) take the second and the minus keys (more of the field) the first.
    lines = (buttons("sim_screen", "F2", "Escape") + buttons("map_zoom_in", "PadMinus", "Minus") +
             buttons("map_zoom_out", "PadPlus", "Equals") + buttons("reset_map", "Home") +
             buttons("select_next_target", "Dot") + buttons("select_previous_target", "Comma") +
             buttons("toggle_map_plane", "P") + buttons("grab_frame", "F12") +
             ["ANALOG Yaw JOYAXIS JoyAxis0", "ANALOG Pitch JOYAXIS JoyAxis1"])
    return input_map("The tactical map: leave, zoom, reset the view, select, the plane display, the screen grab "
                     "and the look axes.", lines)


def help_iom():
    lines = (buttons("sim_screen", "F1", "Escape") + buttons("scr_help_move_up", "UpArrow") +
             buttons("scr_help_move_down", "DownArrow") + buttons("scr_help_move_pageup", "PageUp") +
             buttons("scr_help_move_pagedown", "PageDown") + buttons("grab_frame", "F12"))
    return input_map("The help pages: leave, scroll a row, to the top or to the end, and the screen grab.", lines)


def damage_iom():
    lines = (buttons("sim_screen", "F3", "Escape") + buttons("previous_system", "UpArrow") +
             buttons("next_system", "DownArrow") + buttons("toggle_state", "Return", "Space") +
             buttons("grab_frame", "F12"))
    return input_map("The damage report: leave, move the selection, repair the selected item first, and the "
                     "screen grab.", lines)


# ---- common drawing

def heading(image, text, x, y):
    lettering(image, text, "lith18pt", x, y, game_media.amber_rows(21))


def label(image, text, x, y, colour=None):
    colour = shade("grey", 0.8) if colour is None else colour
    lettering(image, text, "lith10pt", x, y, lambda row: colour)


def label_centred(image, text, cx, y, colour=None):
    label(image, text, cx - game_media.lettering_width(text, "lith10pt") // 2, y, colour)


def panel(image, box):
    bevel(image, box, shade("panel", 0.12), shade("panel", 0.5), INDEX["outline"], INDEX["deep_cyan"])


def well(image, box):
    game_media.well(image, box)


def page(seed):
    """A page's background: the night sky with stars."""
    image = canvas(*PAGE)
    sky(image, 0.0, 0.7)
    stars(image, seed, 200)
    return image


# ---- the exit page: quit on the left (18 < x < 76, 211 < y < 269), back to the flight on the right
# (561 < x < 619); the cursor's hot spot is 13, 7 of its 27 x 16.

QUIT_BOX = (19, 212, 75, 268)
BACK_BOX = (562, 212, 618, 268)
CURSOR = (27, 16)


def exit_page():
    image = page(61)
    title = "LEAVE THE FLIGHT?"
    heading(image, title, (PAGE[0] - game_media.lettering_width(title, "lith18pt")) // 2, 150)
    for box, text, ramp in ((QUIT_BOX, "QUIT", "rust"), (BACK_BOX, "BACK", "planet")):
        bevel(image, box, shade(ramp, 0.45), shade(ramp, 0.9), INDEX["outline"], INDEX["cyan"])
        cx = (box[0] + box[2]) // 2
        label_centred(image, text, cx, box[3] + 8)
    d = ImageDraw.Draw(image)
    # A cross on the quit button, an arrow on the back button.
    d.line([(31, 224), (63, 256)], fill=INDEX["white"], width=3)
    d.line([(63, 224), (31, 256)], fill=INDEX["white"], width=3)
    triangle(image, [(575, 240), (600, 224), (600, 256)], INDEX["white"])
    return sur(image, "exit_sim")


def cursor_picture():
    """A cross-hair whose centre is the hot spot (13, 7); the rest is see-through."""
    image = canvas(*CURSOR, fill=0)
    d = ImageDraw.Draw(image)
    for width, colour in ((3, INDEX["outline"]), (1, INDEX["cyan"])):
        d.line([(1, 7), (10, 7)], fill=colour, width=width)
        d.line([(16, 7), (25, 7)], fill=colour, width=width)
        d.line([(13, 0), (13, 4)], fill=colour, width=width)
        d.line([(13, 10), (13, 15)], fill=colour, width=width)
    image.load()[13, 7] = INDEX["white"]
    return sur(image, "cursorb")


# ---- the wingman page: names at (160, 10) and (160, 40), the order at (155, 114), the menu from
# (130, 190) every 35 rows; on the right the portrait at (551, 58) and the figures centred on x 583 at
# rows 160 (shield), 230 (hull), 300, 370 and 440 (skills).

def wingman_page():
    image = page(67)
    heading(image, "WINGMAN", 24, 70)
    panel(image, (140, 4, 500, 66))
    panel(image, (140, 104, 500, 140))
    panel(image, (110, 180, 500, 400))
    panel(image, (536, 40, 630, 470))
    well(image, (549, 56, 616, 123))
    label(image, "ORDER", 24, 114)
    label(image, "ORDERS", 24, 190)
    for text, y in (("SHIELD", 136), ("HULL", 206), ("LOCK ON", 276), ("AIM", 346), ("SCAN", 416)):
        label_centred(image, text, 583, y, shade("amber", 0.9))
    return sur(image, "wingman")


PORTRAITS = {
    # file: (the ship's colour ramp, its wing span, its length)
    "t_scout.sur": ("planet", 18, 40),
    "t_mist.sur": ("grey", 24, 44),
    "t_ald.sur": ("amber", 28, 46),
    "t_cyc.sur": ("rust", 30, 50),
    "t_sb68.sur": ("panel", 34, 54),
}


def portrait(name, ramp, span, length):
    """The wingman's ship from above, nose up, over stars."""
    image = canvas(64, 64)
    sky(image, 0.1, 0.5)
    stars(image, len(name) * 7 + span, 30)
    top, bottom = 32 - length // 2, 32 + length // 2
    triangle(image, [(32, top), (32 - span, bottom), (32 + span, bottom)], shade(ramp, 0.45))
    triangle(image, [(32, top + 4), (32 - span // 3, bottom - 4), (32 + span // 3, bottom - 4)], shade(ramp, 0.85))
    return sur(image, name[:-4])


# ---- the tactical map: the 3D view covers x 80 to 560; the description of the selected object writes at
# x 10 from row 390 and the grid scale at (540, 445). The side panels carry what a player needs beside
# the view: on the left the keys of "map.iom" and the caption over the description, on the right the
# team colours the markers are drawn in (the map's own table, by team id) and the caption of the scale.

MAP_KEYS = [("F2", "BACK"), ("+ -", "ZOOM"), ("HOME", "RESET"), (". ,", "SELECT"), ("P", "PLANE")]
MAP_TEAMS = [("UPN", (255, 255, 255)), ("ALIENS", (127, 0, 255)), ("PIRATES", (255, 120, 0)),
             ("MERCURY", (255, 255, 0)), ("VENUS", (0, 255, 0)), ("EARTH", (0, 127, 255)), ("MARS", (255, 0, 0))]
MAP_DESCRIPTION_ROW = 390
MAP_SCALE = (540, 445)


# The shared palette has none of the markers' full colours, so the map's picture carries its own: the
# shared palette with the team colours in its last, unused entries.
MAP_PALETTE = list(game_media.PALETTE)
MAP_TEAM_INDEX = {}
for _k, (_name, _colour) in enumerate(MAP_TEAMS):
    _at = 255 - _k
    assert _at >= 1 + sum(count for _, _, count in game_media.RAMPS.values()) + len(game_media.SINGLE)
    MAP_PALETTE[_at] = _colour
    MAP_TEAM_INDEX[_name] = _at


def small(image, text, x, y, colour):
    lettering(image, text, "hud", x, y, lambda row: colour)


def map_page():
    image = page(71)
    d = ImageDraw.Draw(image)
    d.rectangle((80, 0, 559, 479), fill=INDEX["black"])
    panel(image, (0, 0, 79, 479))
    panel(image, (560, 0, 639, 479))
    d.rectangle((80, 0, 559, 479), outline=INDEX["deep_cyan"])
    label_centred(image, "MAP", 40, 16, shade("amber", 0.95))
    caption = shade("amber", 0.9)
    small(image, "KEYS", 6, 52, caption)
    for k, (key, action) in enumerate(MAP_KEYS):
        small(image, key, 6, 66 + 22 * k, INDEX["cyan"])
        small(image, action, 14, 75 + 22 * k, shade("grey", 0.8))
    small(image, "SELECTED", 6, MAP_DESCRIPTION_ROW - 16, caption)
    d.line([(6, MAP_DESCRIPTION_ROW - 6), (73, MAP_DESCRIPTION_ROW - 6)], fill=INDEX["deep_cyan"])
    small(image, "TEAMS", 566, 52, caption)
    for k, (name, colour) in enumerate(MAP_TEAMS):
        y = 68 + 14 * k
        d.rectangle((566, y, 571, y + 5), fill=MAP_TEAM_INDEX[name])
        small(image, name, 576, y - 1, shade("grey", 0.8))
    small(image, "GRID", 566, MAP_SCALE[1] - 16, caption)
    assert 0 not in image.tobytes(), "the map's page has no see-through pixels"
    return game_media.make_surface.indexed_surface("map", *PAGE, MAP_PALETTE, image.tobytes())


# ---- the help page: the lines fill 540 x 400 from (100, 40); the scroll arrows at (49, 5) and (49, 32).
# The lines' box keeps its right side on the page, and its frame is three pixels thick: the page is
# stretched over the screen, and at 320 x 200 only every second column and about every second or third
# row of it shows (a frame along the page's last column, one pixel thick, left the box open at the
# screen's right edge). Its bottom side stands below the last row's letters at every screen size: a row
# is shown while its top is above 440, and the letters, drawn on the screen after the page, are 7
# pixels high there, which at 320 x 200 is 17 rows of the page.

ARROW = (26, 21)
HELP_BOX = (96, 36, 637, 460)
HELP_FRAME = 3


def help_page():
    image = page(73)
    d = ImageDraw.Draw(image)
    x0, y0, x1, y1 = HELP_BOX
    for k in range(HELP_FRAME):
        d.rectangle((x0 + k, y0 + k, x1 - k, y1 - k), outline=INDEX["deep_cyan"])
    d.rectangle((x0 + HELP_FRAME, y0 + HELP_FRAME, x1 - HELP_FRAME, y1 - HELP_FRAME), fill=shade("panel", 0.08))
    heading(image, "HELP", 16, 440)
    panel(image, (44, 2, 80, 56))
    return sur(image, "infohelp")


def arrow(name, up):
    image = canvas(*ARROW, fill=0)
    corners = [(13, 2), (2, 18), (23, 18)] if up else [(13, 18), (2, 2), (23, 2)]
    triangle(image, corners, shade("amber", 0.9))
    return sur(image, name)


# ---- the damage report: system rows every 39 pixels from row 76 (names at x 114, bars at 253, values
# centred on 365, repair pointers at 400); hardpoints centred on x 493 and 549 from row 109.

BAR = (100, 12)
POINTER = (46, 34)
WEAPON = (66, 66)
SYSTEM_BOXES = [(298, 42), (304, 44), (298, 44)] + [(304, 44)] * 7


def damage_page():
    image = page(79)
    heading(image, "DAMAGE REPORT", 24, 20)
    panel(image, (88, 70, 452, 474))
    panel(image, (454, 70, 636, 474))
    label(image, "SYSTEMS", 100, 52)
    label(image, "HARDPOINTS", 470, 52)
    d = ImageDraw.Draw(image)
    for i in range(10):
        y = 94 + 39 * i
        d.rectangle((252, y - 1, 353, y + 12), outline=INDEX["outline"])
    return sur(image, "damage")


def bar(name, ramp):
    image = canvas(*BAR)
    d = ImageDraw.Draw(image)
    for x in range(BAR[0]):
        d.line([(x, 0), (x, BAR[1] - 1)], fill=shade(ramp, 0.35 + 0.6 * x / (BAR[0] - 1)))
    return sur(image, name)


def pointer(name, left):
    """The repair pointer: an arrow pointing left (at the item to its left) or right."""
    image = canvas(*POINTER, fill=0)
    tip, back = (2, 43) if left else (43, 2)
    triangle(image, [(tip, 17), (back, 4), (back, 30)], shade("amber", 0.9))
    return sur(image, name)


# The hardpoint places stand 56 pixels apart across (x 493 and 549) and 60 down a column, 32 down from
# one column to the other, and each place's pictures are 66 x 66: a weapon box and a selection frame
# drawn to the picture's edges would overlap their neighbours. So the weapon box takes the picture's
# middle 52 x 52 and the selection frame rings it 2 pixels out (58 x 58); the rest is see-through.
WEAPON_BOX_INSET = 7
SELECTION_INSET = 4


def selection(number, size):
    """The selection frame: a bright outline, the inside see-through; a hardpoint's frame rings its weapon
    box."""
    image = canvas(*size, fill=0)
    d = ImageDraw.Draw(image)
    inset = SELECTION_INSET if size == WEAPON else 0
    d.rectangle((inset, inset, size[0] - 1 - inset, size[1] - 1 - inset), outline=INDEX["cyan"])
    d.rectangle((inset + 1, inset + 1, size[0] - 2 - inset, size[1] - 2 - inset), outline=INDEX["deep_cyan"])
    return sur(image, "sel%d" % number)


WEAPON_SHAPES = ["gun", "gun", "gun", "rotary", "rotary", "rocket", "rocket", "missile", "missile", "missile",
                 "beam", "beam"]


def weapon_picture(number):
    image = canvas(*WEAPON, fill=0)
    edge = WEAPON_BOX_INSET
    bevel(image, (edge, edge, WEAPON[0] - 1 - edge, WEAPON[1] - 1 - edge), shade("panel", 0.25),
          shade("panel", 0.7), INDEX["outline"])
    d = ImageDraw.Draw(image)
    kind = WEAPON_SHAPES[number]
    if kind == "gun":
        d.rectangle((14, 29, 52, 36), fill=shade("grey", 0.7))
    elif kind == "rotary":
        for y in (24, 31, 38):
            d.rectangle((14, y, 52, y + 4), fill=shade("grey", 0.7))
    elif kind == "rocket":
        triangle(image, [(52, 33), (40, 27), (40, 39)], shade("rust", 0.8))
        d.rectangle((16, 29, 40, 37), fill=shade("grey", 0.7))
    elif kind == "missile":
        triangle(image, [(54, 33), (44, 28), (44, 38)], shade("amber", 0.8))
        d.rectangle((14, 30, 44, 36), fill=shade("grey", 0.8))
        triangle(image, [(14, 33), (22, 24), (22, 42)], shade("grey", 0.5))
    else:
        d.rectangle((12, 31, 54, 34), fill=INDEX["cyan"])
    label(image, str(number + 1), edge + 3, edge + 2, shade("amber", 0.9))
    return sur(image, "w%02d" % number)


FILES = {
    "data/io_maps/wingman.iom": wingman_iom,
    "data/io_maps/map.iom": map_iom,
    "data/io_maps/help.iom": help_iom,
    "data/io_maps/damage.iom": damage_iom,
    "data/graphics/exit_sim.sur": exit_page,
    "data/graphics/cursorb.sur": cursor_picture,
    "data/graphics/wingman.sur": wingman_page,
    "data/graphics/map.sur": map_page,
    "data/graphics/infohelp.sur": help_page,
    "data/graphics/up.sur": lambda: arrow("up", True),
    "data/graphics/down.sur": lambda: arrow("down", False),
    "data/graphics/damage.sur": damage_page,
    "data/graphics/bara.sur": lambda: bar("bara", "rust"),
    "data/graphics/barb.sur": lambda: bar("barb", "planet"),
    "data/graphics/pointl.sur": lambda: pointer("pointl", True),
    "data/graphics/pointr.sur": lambda: pointer("pointr", False),
}
FILES.update({"data/graphics/" + name: (lambda n=name, v=values: portrait(n, *v)) for name, values in PORTRAITS.items()})
FILES.update({"data/graphics/sel%d.sur" % i: (lambda i=i, s=size: selection(i, s)) for i, size in enumerate(SYSTEM_BOXES)})
FILES.update({"data/graphics/sel%d.sur" % (10 + k): (lambda k=k: selection(10 + k, WEAPON)) for k in range(12)})
FILES.update({"data/graphics/w%02d.sur" % n: (lambda n=n: weapon_picture(n)) for n in range(12)})
