"""The drag-and-drop screens of the strategy hub, for make_game_data.py: the HUD layout screen, the
research screen, the crew screen and the weapon load-out screen, their pictures, and the crew and weapon
description texts ("wsowing.txt", "wpndesc.txt").

Each screen is added with game_gui.add_screen at import, so its Screen record joins "cmpscrns.dat" and
its widgets file is written and checked with the other scripts. Names the program reaches:

- "Hud_screen_info": "hud_widge_<type>" for each gauge type of the flight, 4 to 15 and 101 to 108
  (Hud_Drag, the dummy is the type, ":item0" ... one picture for each style), the layout slots
  "hud_slot_0" ... "hud_slot_19" (drop, children of the screen; 12 to 19 are the centre, middle slots),
  the palette "hud_palette" (r_d_group).
- "research_screen": "rd_projects_group" (r_d_group, ":aval"), "rd_project_button_1" ... "_6" (r_d_onoff,
  dummies 1 to 6), "rd_project_1_overlay" ... "rd_project_6_overlay", "contributions_level",
  "project_description", "project_allocation", "project_status", "alloction_pool".
- "crew_selection_screen": "wso_button_1" ... "_5" (WSOOnOff with ":radio"), "wing1_select" ...
  "wing5_select" (WSOOnOff), "wso1_big" ... "wing5_big", "WSO_text_info", "Wingman_text_info", the gauge
  lights "wso_g1" ... "wso_g30" and "wso_g1b" ... "wso_g30b".
- "weapon_loadout_screen": "shipload_hardpoints_group" with "hard_hp1_onoff" ... "hard_hp14_onoff",
  "weapon_list_group" (r_d_group) of "weapon_item_0" ... "weapon_item_15" (Drag, the dummy is the weapon),
  "load_out_group" (weap_grp) of "weapon_slot_1" ... "weapon_slot_12" (weap_drp), "no_hps_popup",
  "max_weaps_popup", the drag cursor "loadout_cursor" (C_shrink).
"""
import os
import sys

from PIL import ImageDraw

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import game_gui  # noqa: E402
import game_media  # noqa: E402
from game_gui import CONTROLLER, Obj, actions, button, label, picture, quoted, value  # noqa: E402
from game_media import INDEX, bevel, canvas, centred, shade, sur  # noqa: E402

NEWLINE = "\r\n"
LINE_LIMIT = 59  # characters of one line of the crew and weapon texts
HUB = "in_game_start"
HUD_SCREEN = game_gui.HUD_SCREEN
RESEARCH_SCREEN = game_gui.RESEARCH_SCREEN
CREW_SCREEN = game_gui.CREW_SCREEN
LOADOUT_SCREEN = game_gui.LOADOUT_SCREEN

# The game's drag-and-drop classes are regions.
game_gui.REGION_CLASSES.update({"Drag", "Hud_Drag", "drop", "r_d_onoff", "r_d_group", "WSOOnOff", "weap_drp",
                                "weap_grp", "C_shrink"})

# ---- pictures

HUD_ITEM = (94, 26)
WEAPON_ICON = (48, 24)
WEAPON_SLOT = (64, 48)
PORTRAIT = (32, 32)
BIG_PORTRAIT = (56, 56)
RESEARCH_BUTTON = (190, 32)  # room for the longest project name in the small font
LIGHT = game_media.LAMP
# The flight's gauge types (its gauge table), each with its name and the number of styles its value
# chooses from: panel instruments below 100, centre ones from 101.
HUD_GAUGES = {4: ("FRONT RADAR", 2), 5: ("REAR RADAR", 2), 6: ("RADAR SCOPE", 1), 7: ("DAMAGE", 3),
              8: ("SENSOR SWEEP", 1), 9: ("TARGET VIEW", 3), 10: ("POWER", 2), 11: ("ALTIMETER", 2),
              12: ("CLOAK", 2), 13: ("ATTITUDE", 1), 14: ("WEAPONS", 1), 15: ("GROUND MAP", 1),
              101: ("CONTACTS", 1), 102: ("ARROWS", 2), 103: ("AMMUNITION", 1), 104: ("PITCH LADDER", 1),
              105: ("ALT TAPE", 1), 106: ("SPEED BARS", 1), 107: ("GUNSIGHT", 8), 108: ("READOUT", 1)}
HUD_TYPES = sorted(HUD_GAUGES)
HUD_NAMES = {kind: name for kind, (name, _) in HUD_GAUGES.items()}
WEAPON_KINDS = 16
HARDPOINT_PICTURES = 3

PANEL_LEFT = (12, 58, 211, 412)
PANEL_RIGHT = (222, 58, 627, 412)


def backdrop_picture(seed, name):
    return sur(game_media.strategy_backdrop(seed, [PANEL_LEFT, PANEL_RIGHT]), name)


def framed(size, face_level, text, colour):
    """A raised face with a short text in the "hud" font."""
    image = canvas(*size)
    bevel(image, (0, 0, size[0] - 1, size[1] - 1), shade("panel", face_level), shade("panel", 1.0),
          INDEX["outline"], INDEX["deep_cyan"])
    centred(image, text, "hud", (size[1] - game_media.text_height("hud")) // 2, colour)
    return image


def hud_name_place(kind):
    """Where the instrument's name stands on its face, as the palette item's text places it too."""
    font = game_gui.FONT_FILES["small_font"]
    return ((HUD_ITEM[0] - game_media.text_width(font, HUD_NAMES[kind])) // 2,
            (HUD_ITEM[1] - game_media.text_height(font)) // 2 - 3)


def hud_item_picture(kind, variant):
    """An instrument's face: its name, and one mark for each style up to the one shown."""
    image = canvas(*HUD_ITEM)
    bevel(image, (0, 0, HUD_ITEM[0] - 1, HUD_ITEM[1] - 1), shade("panel", 0.3), shade("panel", 1.0),
          INDEX["outline"], INDEX["deep_cyan"])
    x, y = hud_name_place(kind)
    game_media.lettering(image, HUD_NAMES[kind], "hud", x, y, lambda row: INDEX["cyan"])
    draw = ImageDraw.Draw(image)
    for k in range(variant + 1):
        draw.rectangle((6 + 6 * k, HUD_ITEM[1] - 6, 9 + 6 * k, HUD_ITEM[1] - 4), fill=shade("amber", 1.0))
    return sur(image, "hud%d_%d" % (kind, variant))


def weapon_short_name(weapon):
    return WEAPON_SHORT_NAMES[weapon]


# By record ("weapons.dat"): 10 the harpoon, 11 the captor, 12 to 15 the decoy pod, the recon pod, the
# cloak and the power pack.
WEAPON_SHORT_NAMES = ["LE550", "LE800", "GLQ", "ARMAC", "PW220", "BOLT", "FALL", "MANT",
                      "TORVA", "VIP", "HARP", "CAPTOR", "DECOY", "RECON", "CLOAK", "POWER"]


def weapon_picture(weapon):
    return sur(framed(WEAPON_ICON, 0.45, weapon_short_name(weapon), shade("amber", 1.0)), "wpn%d" % weapon)


def hardpoint_picture(count):
    """The slot's ground for a weapon taking count hardpoints: a well with count marks along the bottom."""
    image = canvas(*WEAPON_SLOT)
    game_media.well(image, (0, 0, WEAPON_SLOT[0] - 1, WEAPON_SLOT[1] - 1))
    draw = ImageDraw.Draw(image)
    for k in range(count):
        draw.rectangle((6 + 10 * k, WEAPON_SLOT[1] - 9, 13 + 10 * k, WEAPON_SLOT[1] - 5), fill=shade("amber", 0.8))
    return sur(image, "hp%d" % count)


def slot_frame_picture():
    """The slot's frame: a cyan border on see-through ground."""
    image = canvas(*WEAPON_SLOT, fill=0)
    ImageDraw.Draw(image).rectangle((0, 0, WEAPON_SLOT[0] - 1, WEAPON_SLOT[1] - 1), outline=INDEX["cyan"])
    return sur(image, "wslot")


def portrait_picture(member, state, size=PORTRAIT, magnify=1):
    """A crew member's badge: the call sign's initial on a panel; bright when chosen, dim when not, grey
    with a red bar when injured, dark with a red cross when dead. The large picture of the chosen WSO and
    wingman is the member's face (face_picture)."""
    image = canvas(*size)
    level = {"on": 0.6, "off": 0.2, "sick": 0.1, "dead": 0.0, "big": 0.6}[state]
    bevel(image, (0, 0, size[0] - 1, size[1] - 1), shade("panel", level), shade("panel", 1.0),
          INDEX["outline"], INDEX["cyan"] if state in ("on", "big") else INDEX["deep_cyan"])
    initial = CREW_INITIALS[member] if member is not None else "?"
    top = (size[1] - game_media.text_height("lith18pt") * magnify) // 2
    centred(image, initial, "lith18pt", top, shade("amber", 1.0) if state in ("on", "big") else shade("grey", 0.7),
            magnify)
    draw = ImageDraw.Draw(image)
    if state == "sick":
        draw.rectangle((6, PORTRAIT[1] - 10, PORTRAIT[0] - 7, PORTRAIT[1] - 7), fill=INDEX["red"])
    if state == "dead":
        draw.line([(6, 6), (PORTRAIT[0] - 7, PORTRAIT[1] - 7)], fill=INDEX["red"], width=3)
        draw.line([(PORTRAIT[0] - 7, 6), (6, PORTRAIT[1] - 7)], fill=INDEX["red"], width=3)
    name = "crew%d%s" % (member + 1, state[:2]) if member is not None else "crew" + state
    return sur(image, name)


CREW_INITIALS = ["H", "I", "S", "D", "G"]  # the call signs of wizzos.dat

# The crew's faces, by crew member: skin, hair, the hair's cut and what else the face has. Colours are
# (ramp, level) of the shared palette.
CREW_FACES = [
    {"skin": ("rust", 0.45), "hair": ("grey", 0.05), "cut": "curls", "extra": None},      # Ana Okafor
    {"skin": ("amber", 0.9), "hair": ("rust", 0.25), "cut": "crop", "extra": "stubble"},  # Dmitri Vasko
    {"skin": ("amber", 0.7), "hair": ("rust", 0.15), "cut": "long", "extra": None},       # Lena Marchetti
    {"skin": ("rust", 0.7), "hair": ("grey", 0.0), "cut": "crop", "extra": "moustache"},  # Tomas Reyes
    {"skin": ("amber", 0.8), "hair": ("grey", 0.02), "cut": "bob", "extra": None},        # Yuki Hadley
]
FACE_GRID = 28  # the faces are drawn on a grid of this many cells a side, each cell a square of pixels


def in_ellipse(x, y, cx, cy, rx, ry):
    """Whether grid cell (x, y) lies in the ellipse round (cx, cy) with half-axes rx and ry (all in half
    cells, so that centres may fall between cells): whole-number arithmetic only."""
    dx, dy = 2 * x + 1 - cx, 2 * y + 1 - cy
    return dx * dx * ry * ry + dy * dy * rx * rx <= rx * rx * ry * ry


def face_cells(member):
    """The face of a crew member as {(x, y): colour} on the grid: shoulders in the wing's flight suit,
    the neck, the head with its hair, eyes, brows and mouth, and the WSO's headset."""
    look = CREW_FACES[member]
    skin, hair = shade(*look["skin"]), shade(*look["hair"])
    shadow = shade(look["skin"][0], max(0.0, look["skin"][1] - 0.2))
    suit, collar = shade("grey", 0.2), INDEX["cyan"]
    cells = {}

    def fill(test, colour):
        for y in range(FACE_GRID):
            for x in range(FACE_GRID):
                if test(x, y):
                    cells[(x, y)] = colour

    cut = look["cut"]
    if cut in ("long", "bob"):
        # Hair that falls behind the head, down to the jaw or the shoulders.
        bottom = 24 if cut == "long" else 19
        fill(lambda x, y: in_ellipse(x, y, 28, 22, 20, 22) and y < bottom, hair)
    fill(lambda x, y: in_ellipse(x, y, 28, 66, 40, 22), suit)                # shoulders
    fill(lambda x, y: y >= 22 and 12 <= x <= 15 and in_ellipse(x, y, 28, 66, 40, 22), collar)
    fill(lambda x, y: 11 <= x <= 16 and 17 <= y <= 22, shadow)               # neck
    fill(lambda x, y: in_ellipse(x, y, 28, 26, 14, 18), skin)                 # head
    # Hair over the top of the head.
    if cut == "curls":
        fill(lambda x, y: in_ellipse(x, y, 28, 20, 18, 14) and y <= 9, hair)
        for x, y in ((6, 10), (21, 10), (7, 11), (20, 11)):
            cells[(x, y)] = hair
    elif cut == "crop":
        fill(lambda x, y: in_ellipse(x, y, 28, 22, 15, 14) and y <= 7, hair)
    else:
        fill(lambda x, y: in_ellipse(x, y, 28, 22, 16, 15) and y <= 8, hair)
        fill(lambda x, y: in_ellipse(x, y, 28, 22, 16, 15) and y <= 10 and x <= 10, hair)
    eye, white = INDEX["outline"], shade("grey", 0.95)
    for x in (10, 16):
        cells[(x, 12)] = white
        cells[(x + 1, 12)] = eye
        cells[(x, 10)] = cells[(x + 1, 10)] = hair                           # brows
    cells[(13, 15)] = cells[(14, 15)] = shadow                               # nose
    mouth = shade("rust", 0.3)
    for x in range(12, 16):
        cells[(x, 17)] = mouth
    if look["extra"] == "moustache":
        for x in range(11, 17):
            cells[(x, 16)] = hair
    if look["extra"] == "stubble":
        for x, y in ((10, 17), (17, 17), (11, 18), (16, 18), (12, 19), (14, 19), (15, 18), (13, 18)):
            cells[(x, y)] = shadow
    # The headset: a band over the head and an earpiece with a microphone arm.
    band = shade("grey", 0.45)
    fill(lambda x, y: in_ellipse(x, y, 28, 24, 18, 20) and not in_ellipse(x, y, 28, 24, 15, 17) and y <= 9, band)
    for y in range(10, 15):
        cells[(5, y)] = cells[(6, y)] = shade("grey", 0.6)
    for x in range(7, 11):
        cells[(x, 17 if x < 9 else 18)] = band
    return cells


def face_picture(member, state, size):
    """A crew member's picture: the face filling a panel of the badges' look, its frame drawn over it."""
    image = canvas(*size)
    level = {"on": 0.6, "off": 0.2, "big": 0.6}[state]
    draw = ImageDraw.Draw(image)
    draw.rectangle((0, 0, size[0] - 1, size[1] - 1), fill=shade("panel", level))
    cell = size[0] // FACE_GRID
    # Two cells down from the top, clear of the frame; the shoulders run out at the bottom edge.
    left, top = (size[0] - cell * FACE_GRID) // 2, 2 * cell
    for (x, y), colour in face_cells(member).items():
        draw.rectangle((left + x * cell, top + y * cell, left + x * cell + cell - 1, top + y * cell + cell - 1),
                       fill=colour)
    x1, y1 = size[0] - 1, size[1] - 1
    draw.line([(0, 0), (x1, 0)], fill=shade("panel", 1.0))
    draw.line([(0, 0), (0, y1)], fill=shade("panel", 1.0))
    draw.line([(0, y1), (x1, y1)], fill=INDEX["outline"])
    draw.line([(x1, 0), (x1, y1)], fill=INDEX["outline"])
    draw.rectangle((2, 2, x1 - 2, y1 - 2), outline=INDEX["cyan"] if state in ("on", "big") else INDEX["deep_cyan"])
    return image


def light_picture():
    return game_media.lamp_picture("cyan", "gauge")


PICTURES = {"hudcfg.sur": (game_media.SCREEN + (True,), lambda: backdrop_picture(43, "hudcfg")),
            "research.sur": (game_media.SCREEN + (True,), lambda: backdrop_picture(47, "research")),
            "crewsel.sur": (game_media.SCREEN + (True,), lambda: backdrop_picture(53, "crewsel")),
            "loadout.sur": (game_media.SCREEN + (True,), lambda: backdrop_picture(59, "loadout")),
            "wslot.sur": (WEAPON_SLOT + (False,), slot_frame_picture),
            "rdbutton.sur": (RESEARCH_BUTTON + (True,), lambda: game_media.button_picture(RESEARCH_BUTTON, "rdbutton")),
            # The project chosen: the lit face of a choice that holds.
            "rdbuttlt.sur": (RESEARCH_BUTTON + (True,),
                             lambda: game_media.lit_button_picture(RESEARCH_BUTTON, "rdbuttlt")),
            "gauge.sur": (LIGHT + (False,), light_picture),
            "gaugeoff.sur": (LIGHT + (False,), lambda: game_media.lamp_picture("deep_cyan", "gaugeoff")),
            "crewsick.sur": (PORTRAIT + (True,), lambda: portrait_picture(None, "sick")),
            "crewdead.sur": (PORTRAIT + (True,), lambda: portrait_picture(None, "dead"))}
PICTURES.update({"hud%d_%d.sur" % (kind, variant): (HUD_ITEM + (True,), lambda k=kind, v=variant: hud_item_picture(k, v))
                 for kind in HUD_TYPES for variant in range(HUD_GAUGES[kind][1])})
PICTURES.update({"wpn%d.sur" % w: (WEAPON_ICON + (True,), lambda w=w: weapon_picture(w)) for w in range(WEAPON_KINDS)})
PICTURES.update({"hp%d.sur" % n: (WEAPON_SLOT + (True,), lambda n=n: hardpoint_picture(n))
                 for n in range(1, HARDPOINT_PICTURES + 1)})
PICTURES.update({"crew%d%s.sur" % (m + 1, state[:2]): (PORTRAIT + (True,), lambda m=m, s=state: portrait_picture(m, s))
                 for m in range(5) for state in ("on", "off")})
PICTURES.update({"crew%dbg.sur" % (m + 1): (BIG_PORTRAIT + (True,),
                                             lambda m=m: sur(face_picture(m, "big", BIG_PORTRAIT), "crew%dbg" % (m + 1)))
                 for m in range(5)})
game_media.GUI_PICTURES.update({file: size for file, (size, _) in PICTURES.items()})


def back_button(parent):
    return button(parent + "_back", parent, (20, 424), "BACK", ("GUI_enter", HUB))


# ---- "Hud_screen_info" (hudcfg.dat): instruments dragged onto the slots of the current HUD layout.

HUD_SLOTS = 20
HUD_PANEL_SLOTS = 12  # the ring round the screen's edge; the slots from 12 on are the centre ones
# The ring's places as the flight puts them: four along the top, two down each side, four along the bottom.
RING_COLUMNS = [0, 1, 2, 3, 0, 3, 0, 3, 0, 1, 2, 3]
RING_ROWS = [0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 3, 3]
SLOT_STEP = (HUD_ITEM[0] + 4, HUD_ITEM[1] + 4)
PALETTE_COLUMNS = 2


def hud_slot_place(slot):
    x0, y0 = 232, 84
    if slot < HUD_PANEL_SLOTS:
        return x0 + SLOT_STEP[0] * RING_COLUMNS[slot], y0 + SLOT_STEP[1] * RING_ROWS[slot]
    # The centre slots in two rows of four below the ring.
    centre = slot - HUD_PANEL_SLOTS
    return x0 + SLOT_STEP[0] * (centre % 4), y0 + 4 * SLOT_STEP[1] + 22 + SLOT_STEP[1] * (centre // 4)


def hud_objects():
    parent = HUD_SCREEN
    objects = [Obj("C_shrink", "hud_drag_cursor", (":area", 0, 0, 47, 13), (":trans",))]
    objects.append(label("hud_palette_title", parent, (16, 62, 192, 16), "small_font", "INSTRUMENTS", game_gui.HEADING))
    objects.append(label("hud_ring_title", parent, (232, 62, 384, 16), "small_font", "EDGE OF THE SCREEN",
                         game_gui.HEADING))
    objects.append(label("hud_centre_title", parent, (232, 84 + 4 * SLOT_STEP[1], 384, 16), "small_font",
                         "CENTRE OF THE SCREEN", game_gui.HEADING))
    objects.append(Obj("r_d_group", "hud_palette", (":area", 14, 80, 196, 330), (":parent", parent), (":trans",),
                       (":hud_group",)))
    for row, kind in enumerate(HUD_TYPES):
        column, line = divmod(row, len(HUD_TYPES) // PALETTE_COLUMNS)
        name_x, name_y = hud_name_place(kind)
        objects.append(picture("hud_item_%d_bit" % kind, "hud%d_0.sur" % kind))
        objects.append(Obj("Hud_Drag", "hud_widge_%d" % kind,
                           (":area", 16 + (HUD_ITEM[0] + 4) * column, 82 + (HUD_ITEM[1] + 6) * line) + HUD_ITEM,
                           (":parent", "hud_palette"), (":trans",), (":active_area",), (":radio",),
                           (":dummy", kind), (":drag", "hud_drag_cursor"), (":font", "small_font"),
                           (":text", name_x, name_y, game_gui.quoted(HUD_NAMES[kind])),
                           (":text_colour",) + game_gui.LABEL, (":on", "hud_item_%d_bit" % kind),
                           (":off", "hud_item_%d_bit" % kind),
                           *[(":item%d" % v, "hud%d_%d.sur" % (kind, v)) for v in range(HUD_GAUGES[kind][1])]))
    for slot in range(HUD_SLOTS):
        keys = [(":area",) + hud_slot_place(slot) + HUD_ITEM, (":parent", parent), (":trans",), (":active_area",),
                (":hud_pos_id", slot), (":drag", "hud_drag_cursor")]
        if slot >= HUD_PANEL_SLOTS:
            keys.append((":middle",))
        objects.append(Obj("drop", "hud_slot_%d" % slot, *keys))
    small = game_media.SMALL_BUTTON[0]
    buttons_y = 84 + 6 * SLOT_STEP[1] + 30
    objects.append(button("hud_previous_picture", parent, (232, buttons_y), "PREVIOUS", ("change_item", "hud_palette", 1),
                          small=True))
    objects.append(button("hud_next_picture", parent, (232 + small + 8, buttons_y), "NEXT",
                          ("change_item", "hud_palette", 0), small=True))
    # The four layouts: radio buttons, the one in use lit (the screen's entry lights it).
    objects.append(picture("hud_layout_lit_face", "buttonsl.sur", trans=True))
    objects.append(Obj("Group", "hud_config_group", (":area", 232, buttons_y + 38, 3 * small + 16, 38 + 32),
                       (":parent", parent), (":trans",), (":max", 1)))
    w, h = game_media.SMALL_BUTTON
    for layout in range(4):
        x, y = 232 + (small + 8) * (layout % 3), buttons_y + 38 + 38 * (layout // 3)
        text = "LAYOUT %d" % (layout + 1)
        objects.append(Obj("OnOff", "hud_config_%d_button" % (layout + 1), (":area", x, y, w, h),
                           (":parent", "hud_config_group"), (":trans",), (":active_area",), (":radio",),
                           (":font", "button_font"),
                           (":text", (w - game_media.text_width(game_gui.FONT_FILES["button_font"], text)) // 2,
                            (h - game_media.text_height(game_gui.FONT_FILES["button_font"])) // 2,
                            game_gui.quoted(text)),
                           (":text_colour",) + game_gui.LABEL, (":on", "hud_layout_lit_face"),
                           (":off", "small_button_face"),
                           actions(":MLButtonClk", ("set_hud_config", CONTROLLER, layout))))
    objects.append(back_button(parent))
    return objects


# ---- "research_screen" (research.dat): the projects in development, their funding and the pool.

RESEARCH_BUTTONS = 6
FIGURE_X = 380               # the figures stand right of their labels
# The button of the third project in development stays hidden until the aliens arrive: it takes the
# bottom row, so that the rows shown before then have no gap between them.
RESEARCH_ROWS = [1, 2, 4, 5, 6, 3]


def research_row_y(n):
    return 74 + 44 * RESEARCH_ROWS.index(n)


def research_objects():
    parent = RESEARCH_SCREEN
    w, h = RESEARCH_BUTTON
    small_w = game_media.SMALL_BUTTON[0]
    objects = [picture("rd_button_bit", "rdbutton.sur", trans=True), picture("rd_button_lit_bit", "rdbuttlt.sur", trans=True),
               Obj("r_d_group", "rd_projects_group", (":area", 16, 66, w + 4, 330), (":parent", parent), (":trans",),
                   (":aval",))]
    for n in range(1, RESEARCH_BUTTONS + 1):
        y = research_row_y(n)
        objects.append(value("rd_project_%d_overlay" % n, parent, (24, y + 8, w - 12, 16), " ", font="small_font"))
    for name, text, y in (("contributions_level", "CONTRIBUTIONS", 70), ("project_allocation", "FUNDING", 250),
                          ("project_status", "STATUS", 280), ("alloction_pool", "POOL", 310)):
        objects.append(label(name + "_label", parent, (236, y, FIGURE_X - 240, 20), "small_font", text, game_gui.HEADING,
                             left=True))
        objects.append(value(name, parent, (FIGURE_X, y, 616 - FIGURE_X, 20), " ", font="small_font"))
    # The description is word-wrapped over its lines.
    objects.append(Obj("TextWin", "project_description", (":area", 236, 100, 380, 140), (":parent", parent),
                       (":trans",), (":font", "small_font"), (":text_buf", 400), (":text_colour",) + game_gui.BODY,
                       (":use_text_buffer",)))
    # The buttons clear the texts above while they are read, so the texts come first.
    for n in range(1, RESEARCH_BUTTONS + 1):
        y = research_row_y(n)
        objects.append(Obj("r_d_onoff", "rd_project_button_%d" % n, (":area", 18, y, w, h),
                           (":parent", "rd_projects_group"), (":trans",), (":active_area",), (":radio",),
                           (":dummy", n), (":on", "rd_button_lit_bit"), (":off", "rd_button_bit")))
    objects.append(button("rd_more_funding", parent, (236, 350), "MORE", ("alter_allocation", "rd_projects_group", 5),
                          small=True))
    objects.append(button("rd_less_funding", parent, (236 + small_w + 8, 350), "LESS",
                          ("alter_allocation", "rd_projects_group", -5), small=True))
    # Why MORE or LESS changed nothing, set by the group.
    objects.append(value("rd_message", parent, (236, 388, 380, 16), " ", font="small_font", colour=game_gui.HEADING))
    objects.append(back_button(parent))
    return objects


# ---- "crew_selection_screen" (crewsel.dat): the WSO and the wingman.

GAUGE_ROWS = 3
GAUGE_ROW_LENGTH = 10
WSO_GAUGES = 30
WINGMAN_GAUGES = 30
# What each row shows (the crew table's attributes: detection, lock-on, gunnery), from the top row.
WSO_GAUGE_ROWS = ["GUNNERY", "DETECTION", "LOCK-ON"]
WINGMAN_GAUGE_ROWS = ["LOCK-ON", "DETECTION", "GUNNERY"]


def crew_objects():
    parent = CREW_SCREEN
    objects = [picture("crew_sick_bit", "crewsick.sur"), picture("crew_dead_bit", "crewdead.sur"),
               picture("gauge_bit", "gauge.sur", trans=True), picture("gauge_off_bit", "gaugeoff.sur", trans=True),
               label("crew_wso_caption", parent, (20, 62, 184, 16), "small_font", "WEAPONS OFFICER", game_gui.HEADING,
                     left=True),
               label("crew_wing_caption", parent, (20, 232, 184, 16), "small_font", "WINGMAN", game_gui.HEADING,
                     left=True),
               Obj("Group", "wso_choice", (":area", 20, 80, 184, 60), (":parent", parent), (":trans",)),
               Obj("Group", "wing_choice", (":area", 20, 250, 184, 60), (":parent", parent), (":trans",))]
    for m in range(5):
        objects.append(picture("crew%d_on_bit" % (m + 1), "crew%don.sur" % (m + 1)))
        objects.append(picture("crew%d_off_bit" % (m + 1), "crew%dof.sur" % (m + 1)))
        objects.append(picture("crew%d_big_bit" % (m + 1), "crew%dbg.sur" % (m + 1)))
    for m in range(5):
        n = m + 1
        common = [(":trans",), (":active_area",), (":no_disable_active",), (":dummy", m),
                  (":on", "crew%d_on_bit" % n), (":off", "crew%d_off_bit" % n),
                  (":sick_picture", "crew_sick_bit"), (":dead_picture", "crew_dead_bit")]
        objects.append(Obj("WSOOnOff", "wso_button_%d" % n, (":area", 22 + 36 * m, 86) + PORTRAIT,
                           (":parent", "wso_choice"), (":radio",), *common))
        objects.append(Obj("WSOOnOff", "wing%d_select" % n, (":area", 22 + 36 * m, 256) + PORTRAIT,
                           (":parent", "wing_choice"), *common))
    for m in range(5):
        n = m + 1
        # The large pictures are enabled, not switched on, by a choice: both faces show the picture.
        big = ((":on", "crew%d_big_bit" % n), (":off", "crew%d_big_bit" % n), (":disabled",))
        objects.append(Obj("OnOff", "wso%d_big" % n, (":area", 236, 74) + BIG_PORTRAIT, (":parent", parent),
                           (":trans",), *big))
        objects.append(Obj("OnOff", "wing%d_big" % n, (":area", 236, 244) + BIG_PORTRAIT, (":parent", parent),
                           (":trans",), *big))
    objects.append(value("WSO_text_info", parent, (300, 70, 320, 60), " ", font="small_font",
                         keys=((":text_buf", 200),)))
    objects.append(value("Wingman_text_info", parent, (300, 240, 320, 60), " ", font="small_font",
                         keys=((":text_buf", 200),)))
    # Each row is a track of ten lights with one lit: the element base - attribute, so the track runs from
    # the attribute 10 at its right end down to 1 at its left, and a better figure lights further right.
    # The lights of a row are a group that keeps one on, so a new choice's light takes the place of the
    # one before (the screen itself switches off only a few elements of its own).
    for suffix, count, top, rows in (("", WSO_GAUGES, 150, WSO_GAUGE_ROWS), ("b", WINGMAN_GAUGES, 320,
                                                                            WINGMAN_GAUGE_ROWS)):
        for row, caption in enumerate(rows):
            objects.append(label("crew_gauge_%s%d" % (suffix or "a", row), parent,
                                 (300 + 18 * GAUGE_ROW_LENGTH + 8, top + 20 * row, 120, LIGHT[1]), "small_font",
                                 caption, game_gui.BODY, left=True))
            objects.append(Obj("Group", "crew_gauge_row_%s%d" % (suffix or "a", row),
                               (":area", 300, top + 20 * row, 18 * GAUGE_ROW_LENGTH, LIGHT[1]), (":parent", parent),
                               (":trans",)))
        for k in range(1, count + 1):
            row, place = divmod(k - 1, GAUGE_ROW_LENGTH)
            column = GAUGE_ROW_LENGTH - 1 - place
            objects.append(Obj("OnOff", "wso_g%d%s" % (k, suffix),
                               (":area", 300 + 18 * column, top + 20 * row) + LIGHT,
                               (":parent", "crew_gauge_row_%s%d" % (suffix or "a", row)),
                               (":trans",), (":on", "gauge_bit"), (":off", "gauge_off_bit")))
    objects.append(back_button(parent))
    return objects


# ---- "weapon_loadout_screen" (loadout.dat): weapons dragged onto the ship's hardpoint frame.

HARDPOINT_LIGHTS = 14  # the most hardpoints of a ship (upnships.dat)
WEAPON_INFO = (244, 310, 364, 60)  # the weapon's name and description, below the ship's frame
SELF = -6666  # an action argument that stands for the object whose script holds the action
FRAME_SLOTS = 12


def popup(name, lines):
    """A pop-up of its own layer, hidden until the frame starts it: its lines and an OK button that closes
    it."""
    w, h = game_media.POPUP
    x, y = (game_media.SCREEN[0] - w) // 2, (game_media.SCREEN[1] - h) // 2
    objects = [Obj("PopUp", name, (":area", x, y, w, h), (":load_widgets",), (":graphic", "popup_face_" + name))]
    for k, text in enumerate(lines):
        objects.append(label("%s_line_%d" % (name, k), name, (x + 10, y + 24 + 24 * k, w - 20, 20), "text_font", text,
                             game_gui.BODY))
    objects.append(button(name + "_ok", name, (x + (w - game_media.SMALL_BUTTON[0]) // 2, y + h - 48), "OK",
                          ("GUI_exit", name), small=True))
    return [picture("popup_face_" + name, "popup.sur")] + objects


def loadout_objects():
    parent = LOADOUT_SCREEN
    objects = [Obj("C_shrink", "loadout_cursor", (":area", 0, 0, 32, 16), (":trans",)),
               picture("slot_frame_bit", "wslot.sur", trans=True),
               picture("gauge_light_bit", "gauge.sur", trans=True)]
    objects += [picture("hp%d_bit" % n, "hp%d.sur" % n) for n in range(1, HARDPOINT_PICTURES + 1)]
    objects.append(Obj("Group", "shipload_hardpoints_group", (":area", 236, 380, 18 * HARDPOINT_LIGHTS, LIGHT[1]),
                       (":parent", parent), (":trans",), (":max", HARDPOINT_LIGHTS)))
    for k in range(1, HARDPOINT_LIGHTS + 1):
        objects.append(Obj("OnOff", "hard_hp%d_onoff" % k, (":area", 236 + 18 * (k - 1), 380) + LIGHT,
                           (":parent", "shipload_hardpoints_group"), (":trans",), (":on", "gauge_light_bit")))
    objects.append(Obj("r_d_group", "weapon_list_group", (":area", 20, 66, 184, 330), (":parent", parent),
                       (":trans",)))
    for w in range(WEAPON_KINDS):
        column, row = divmod(w, 8)
        objects.append(picture("weapon_%d_bit" % w, "wpn%d.sur" % w))
        objects.append(Obj("Drag", "weapon_item_%d" % w, (":area", 36 + 80 * column, 74 + 40 * row) + WEAPON_ICON,
                           (":parent", "weapon_list_group"), (":trans",), (":active_area",), (":radio",),
                           (":dummy", w), (":drag", "loadout_cursor"), (":on", "weapon_%d_bit" % w),
                           (":off", "weapon_%d_bit" % w), actions(":MLButtonClk", ("weapon_text", CONTROLLER, SELF))))
    # A click on a weapon (without dragging it) puts its name and description here.
    objects.append(label("weapon_text_info", parent, (WEAPON_INFO[0], WEAPON_INFO[1], WEAPON_INFO[2], WEAPON_INFO[3]),
                         "small_font", "CLICK A WEAPON TO READ ABOUT IT", game_gui.BODY,
                         keys=[(":text_buf", 256)], left=True))
    objects.append(Obj("weap_grp", "load_out_group", (":area", 236, 66, 380, 300), (":parent", parent), (":trans",),
                       (":active_area",), (":max", FRAME_SLOTS), (":weap_xy", 296, 90)))
    # The count ("x 2") stands inside the slot's well, right of the weapon's hardpoint marks and below its
    # picture, with room for two digits.
    count_at = (WEAPON_SLOT[0] - 3 - game_media.text_width("hud", "x 99"), WEAPON_SLOT[1] - 16)
    for k in range(1, FRAME_SLOTS + 1):
        objects.append(Obj("weap_drp", "weapon_slot_%d" % k, (":area", 296, 90) + WEAPON_SLOT,
                           (":parent", "load_out_group"), (":trans",), (":active_area",), (":no_hits",),
                           (":no_disable_active",), (":font", "small_font"), (":text_buf", 8),
                           (":text",) + count_at + (quoted(""),), (":text_colour",) + game_gui.LABEL,
                           (":blit_area", 8, 6, 48, 24), (":drag", "loadout_cursor"),
                           (":lp", "hp1_bit", "hp2_bit", "hp3_bit"), (":on", "slot_frame_bit")))
    objects += popup("no_hps_popup", ["NOT ENOUGH HARDPOINTS", "ARE FREE FOR THAT WEAPON."])
    objects += popup("max_weaps_popup", ["THE SHIP CARRIES NO MORE", "OF THAT WEAPON."])
    objects += popup("no_slot_popup", ["NO SLOT IS FREE FOR", "ANOTHER KIND OF WEAPON."])
    objects.append(back_button(parent))
    return objects


def add_screen(name, *arguments):
    """game_gui.add_screen, and the Screen record into "cmpscrns.dat"'s list when that list was made before
    this module added to the strategy screens."""
    game_gui.add_screen(name, *arguments)
    screen = game_gui.STRATEGY_SCREENS[-1]
    for file, objects in game_gui.START_UP_SCRIPTS:
        if file == "cmpscrns.dat" and screen not in objects:
            objects.append(screen)


add_screen(HUD_SCREEN, "hudcfg.dat", "hudcfg.sur", "HUD LAYOUT", [("init_screen", CONTROLLER, 18)], hud_objects(),
                    "The HUD layout: instruments dragged onto the slots of the current layout.")
add_screen(RESEARCH_SCREEN, "research.dat", "research.sur", "RESEARCH", [], research_objects(),
                    "Research: the projects in development and their share of the funding.")
add_screen(CREW_SCREEN, "crewsel.dat", "crewsel.sur", "CREW", [("init_screen", CONTROLLER, 19)],
                    crew_objects(), "The crew: the weapons-systems officer and the wingman.")
add_screen(LOADOUT_SCREEN, "loadout.dat", "loadout.sur", "WEAPON LOAD-OUT",
                    [("init_screen", CONTROLLER, 2)],
                    loadout_objects(), "The weapon load-out: weapons dragged onto the ship's hardpoints.")


# ---- "wsowing.txt" and "wpndesc.txt" (language folder): three lines for each crew member and for each
# weapon of the load-out screen, in number order.

def line(text):
    assert len(text) <= LINE_LIMIT and '"' not in text and "\\" not in text, text
    return '"%s"' % text


def text_lines(blocks):
    return (NEWLINE.join(line(t) for block in blocks for t in block) + NEWLINE).encode("ascii")


def crew_blocks():
    import make_game_data
    blocks = []
    for name, call_sign, (detection, lock_on, gunnery) in make_game_data.CREW:
        blocks.append([name.upper(), "CALL SIGN " + call_sign.upper(),
                       "DETECTION %d  LOCK-ON %d  GUNNERY %d" % (detection, lock_on, gunnery)])
    assert len(blocks) == 5
    return blocks


# What each of the player's weapons is for, in weapon number order.
WEAPON_USES = [
    "A LIGHT LASER ON THE SHIP'S ENERGY: NEVER DRY.",
    "A FASTER, HARDER LASER ON THE SHIP'S ENERGY.",
    "A HEAVY TWIN LASER: SLOW TO CYCLE, HITS HARD.",
    "A RAPID CANNON WITH ITS OWN ROUNDS.",
    "A PULSE GUN: THE HEAVIEST ENERGY WEAPON.",
    "A SEEKING MISSILE: LOCK ON, THEN FIRE.",
    "A HEAVY MISSILE FOR CAPITAL SHIPS.",
    "A PACK OF UNGUIDED ROCKETS, A SMALL BLAST.",
    "A SLOW TORPEDO THAT BREAKS A CAPITAL HULL.",
    "A SCATTER PACK: A CLOUD OF SHOT AHEAD.",
    "A TOW LINE FOR A CONTAINER OR A WRECK.",
    "A CAPTURE BEAM THAT HOLDS A SHIP.",
    "DECOYS THAT DRAW OFF LOCKED MISSILES.",
    "A PROBE THAT SCANS WHAT THE MISSION NEEDS.",
    "A CLOAK: UNSEEN UNTIL ITS CHARGE RUNS OUT.",
    "A SPARE CELL FOR THE SHIP'S ENERGY.",
]


def weapon_blocks():
    import make_game_data
    blocks = []
    for number, (name, values, fire) in enumerate(make_game_data.WEAPONS[:WEAPON_KINDS]):
        hardpoints = values[1]
        blocks.append([name.upper(), WEAPON_USES[number],
                       "TAKES %d HARDPOINT%s" % (hardpoints, "" if hardpoints == 1 else "S")])
    # Each line fits the load-out's text box in one line.
    assert all(game_media.text_width("hud", text) <= WEAPON_INFO[2] for block in blocks for text in block)
    return blocks


FILES = {"gui_data/graphics/" + file: make for file, (_, make) in PICTURES.items()}
FILES["data/language/english/wsowing.txt"] = lambda: text_lines(crew_blocks())
FILES["data/language/english/wpndesc.txt"] = lambda: text_lines(weapon_blocks())
