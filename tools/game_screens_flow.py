"""The screen flow's objects on the weapon load-out screen, for make_game_data.py: the ship chooser, the
ship's gauges and the choosers that the controller's load-out entry (init_screen 2) locks when the auto
options choose the ship or the weapons, and the button that clears the load-out (update_screen 2).

They join "loadout.dat" (written by game_screens_drag.py, which must be imported first). Names the
program reaches:

- "shipload_ship_group" (Group) of the ship buttons "scout_on_load", "gsr72_on_load", "aldous_on_load",
  "cyclone_on_load", "sb68_on_load" (OnOff with ":radio", the dummy is the ship type + 1; a click picks
  the ship and shows its load-out);
- "ship_hit_area", "shipload_ship_stats_grp" (the gauges' region), "larrow_select_ship",
  "rarrow_select_ship" (the marks beside the ship row), the gauges "ship_shields_1", "ship_agility_1",
  "ship_stealth_1", "ship_sensors_1", "ship_speed_1" (OnOff);
- "weapons_hit_area", "larrow_select_shipload", "rarrow_select_shipload" (step through the weapon list),
  "clear_weapons_button".
"""
import os
import sys

from PIL import ImageDraw

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import game_gui  # noqa: E402
import game_media  # noqa: E402
import game_screens_drag  # noqa: E402
from game_gui import CONTROLLER, Obj, actions, button, label, picture  # noqa: E402
from game_media import INDEX, canvas, sur  # noqa: E402

LOADOUT_SCREEN = game_gui.LOADOUT_SCREEN
LOADOUT_FILE = "loadout.dat"

# The ship buttons in ship type order (the dummy is the type + 1), with the names make_game_data.py gives.
SHIP_BUTTONS = ["scout_on_load", "gsr72_on_load", "aldous_on_load", "cyclone_on_load", "sb68_on_load"]
SHIP_NAMES = ["KESTREL", "OSPREY", "HARRIER", "CONDOR", "ALBATROSS"]
GAUGES = [("ship_shields_1", "SHIELDS"), ("ship_agility_1", "AGILITY"), ("ship_stealth_1", "STEALTH"),
          ("ship_sensors_1", "SENSORS"), ("ship_speed_1", "SPEED")]

SHIP_BUTTON = (68, 20)
ARROW = (12, 20)
ROW_X = 250                  # the ship row and the gauges, right of the back button
SHIP_ROW_Y = 420
GAUGE_ROW_Y = 450
STEP = SHIP_BUTTON[0] + 2
GAUGE_LABEL_W = 49           # the widest name in the small font
LIST_ARROW_Y = 380           # below the weapon list, inside the left panel
CLEAR_AT = (508, 8)          # in the heading bar, at its right end
WEAPONS_HIT_AREA = (236, 367, 380, 10)  # the strip between the load-out frame and the hardpoint lights


# ---- pictures

def ship_button_picture(ship, lit):
    image = game_screens_drag.framed(SHIP_BUTTON, 0.55 if lit else 0.25, SHIP_NAMES[ship],
                                     game_media.shade("amber", 1.0) if lit else INDEX["deep_cyan"])
    return sur(image, "ship%d%s" % (ship, "on" if lit else "off"))


def arrow_picture(right):
    """A small cyan triangle pointing left or right, see-through around it."""
    image = canvas(*ARROW, fill=0)
    w, h = ARROW
    tip, back = (w - 2, 1) if right else (1, w - 2)
    ImageDraw.Draw(image).polygon([(back, 3), (tip, h // 2), (back, h - 4)], fill=INDEX["cyan"],
                                  outline=INDEX["outline"])
    return sur(image, "arrow%s" % ("r" if right else "l"))


# The ship's figures beside the gauges' names: five steps each, the best of the five ships at the top
# step and the worst at the first, from "upnships.dat": shields (p5), agility (p2), stealth (p10), sensors
# (p9), top speed (p1).
FIGURE_PARAMETERS = [4, 1, 9, 8, 0]
FIGURE_STEPS, STEP_W = 5, 2
FIGURES_W = 5 * STEP + 2 * ARROW[0] + 8
# A gauge's column: its name, the steps 3 pixels right of the name's box, and a gap of 9 pixels before
# the next name; the last column ends where the figures' picture does.
FIGURE_GAP = 3
GAUGE_STEP = (FIGURES_W - ARROW[0] - 4 - (GAUGE_LABEL_W + FIGURE_GAP + FIGURE_STEPS * (STEP_W + 1) - 1)) // 4


def ship_levels(ship):
    import make_game_data  # the ship table; imported late, as make_game_data.py imports this module
    ships = [parameters for _, parameters, _, _ in make_game_data.PLAYER_SHIPS]
    levels = []
    for p in FIGURE_PARAMETERS:
        values = [s[p] for s in ships]
        low, high = min(values), max(values)
        levels.append(1 + ((ships[ship][p] - low) * (FIGURE_STEPS - 1) + (high - low) // 2) // max(1, high - low))
    return levels


def figures_picture(ship):
    """The five figures of a ship as short bars of steps, lit amber up to its level, on see-through ground;
    each stands where the gauge's lamp is, right of its name."""
    lamp_w, lamp_h = game_media.LAMP
    image = canvas(FIGURES_W, lamp_h, fill=0)
    draw = ImageDraw.Draw(image)
    for k, level in enumerate(ship_levels(ship)):
        x0 = ARROW[0] + 4 + GAUGE_STEP * k + GAUGE_LABEL_W + FIGURE_GAP
        for step in range(FIGURE_STEPS):
            x = x0 + step * (STEP_W + 1)
            top = lamp_h - 3 - 2 * (step + 1)
            colour = game_media.shade("amber", 1.0) if step < level else INDEX["deep_cyan"]
            draw.rectangle((x, top, x + STEP_W - 1, lamp_h - 3), fill=colour)
    return sur(image, "shipfig%d" % ship)


def no_lamp_picture():
    return sur(canvas(*game_media.LAMP, fill=0), "nolamp")


PICTURES = {"ship%d%s.sur" % (ship, state): (SHIP_BUTTON + (True,),
                                             lambda s=ship, lit=(state == "on"): ship_button_picture(s, lit))
            for ship in range(len(SHIP_NAMES)) for state in ("on", "off")}
PICTURES.update({"shipfig%d.sur" % ship: ((FIGURES_W, game_media.LAMP[1], False), lambda s=ship: figures_picture(s))
                 for ship in range(len(SHIP_NAMES))})
PICTURES["nolamp.sur"] = (game_media.LAMP + (False,), no_lamp_picture)
PICTURES["arrowl.sur"] = (ARROW + (False,), lambda: arrow_picture(False))
PICTURES["arrowr.sur"] = (ARROW + (False,), lambda: arrow_picture(True))
game_media.GUI_PICTURES.update({file: size for file, (size, _) in PICTURES.items()})


# ---- objects

def hit_areas():
    """See-through regions under the ship row and beside the load-out frame: first in the file, so beneath
    the objects that take the clicks."""
    return [Obj("sRegion", "ship_hit_area", (":area", ROW_X, SHIP_ROW_Y - 2, 5 * STEP + 2 * ARROW[0] + 8,
                                             SHIP_BUTTON[1] + 4), (":parent", LOADOUT_SCREEN), (":trans",)),
            Obj("sRegion", "weapons_hit_area", (":area",) + WEAPONS_HIT_AREA, (":parent", LOADOUT_SCREEN),
                (":trans",))]


def arrow_mark(name, x, y, right):
    return Obj("sRegion", name, (":area", x, y) + ARROW, (":parent", LOADOUT_SCREEN), (":trans",),
               (":graphic", "arrow_%s_bit" % ("right" if right else "left")))


def list_arrow(name, x, right):
    return Obj("sButton", name, (":area", x, LIST_ARROW_Y) + ARROW, (":parent", LOADOUT_SCREEN), (":trans",),
               actions(":MLButtonClk", ("GUI_next_on" if right else "GUI_prev_on", "weapon_list_group")),
               (":graphic", "arrow_%s_bit" % ("right" if right else "left")))


def ship_objects():
    first = ROW_X + ARROW[0] + 4
    objects = [picture("ship_%d_on_bit" % s, "ship%don.sur" % s) for s in range(len(SHIP_NAMES))]
    objects += [picture("ship_%d_off_bit" % s, "ship%doff.sur" % s) for s in range(len(SHIP_NAMES))]
    objects.append(arrow_mark("larrow_select_ship", ROW_X, SHIP_ROW_Y, False))
    objects.append(Obj("Group", "shipload_ship_group", (":area", first, SHIP_ROW_Y, 5 * STEP, SHIP_BUTTON[1]),
                       (":parent", LOADOUT_SCREEN), (":trans",)))
    for ship, name in enumerate(SHIP_BUTTONS):
        # A click picks the ship; entering the load-out frame again keeps the last ship's weapons and shows
        # this one's. The first starts on, so that the group has its on list when the controller sets it up.
        start_on = [(":on_state",)] if ship == 0 else []
        objects.append(Obj("OnOff", name, (":area", first + STEP * ship, SHIP_ROW_Y) + SHIP_BUTTON,
                           (":parent", "shipload_ship_group"), (":trans",), (":radio",), *start_on,
                           (":dummy", ship + 1), (":on", "ship_%d_on_bit" % ship), (":off", "ship_%d_off_bit" % ship),
                           actions(":MLButtonClk", ("pick_ship", CONTROLLER, ship), ("GUI_enter", "load_out_group")),
                           # The ship chosen shows its figures beside the gauges' names.
                           actions(":On_action", ("GUI_enable", "ship_figures_%d" % ship)),
                           actions(":Off_action", ("GUI_disable", "ship_figures_%d" % ship))))
    objects.append(arrow_mark("rarrow_select_ship", first + 5 * STEP + 2, SHIP_ROW_Y, True))
    return objects


def gauge_objects():
    lamp_w, lamp_h = game_media.LAMP
    objects = [picture("no_lamp_bit", "nolamp.sur", trans=True)]
    objects += [picture("ship_figures_%d_bit" % ship, "shipfig%d.sur" % ship, trans=True)
                for ship in range(len(SHIP_NAMES))]
    objects += [Obj("sRegion", "shipload_ship_stats_grp", (":area", ROW_X, GAUGE_ROW_Y, 5 * STEP + 2 * ARROW[0] + 8,
                                                         lamp_h), (":parent", LOADOUT_SCREEN), (":trans",))]
    for k, (name, text) in enumerate(GAUGES):
        x = ROW_X + ARROW[0] + 4 + GAUGE_STEP * k
        objects.append(label(name + "_label", "shipload_ship_stats_grp", (x, GAUGE_ROW_Y, GAUGE_LABEL_W, lamp_h),
                             "small_font", text, game_gui.BODY, left=True))
        # The gauge itself (the program turns it off when the ship is chosen automatically) draws nothing:
        # the chosen ship's figures stand in its place.
        objects.append(Obj("OnOff", name, (":area", x + GAUGE_LABEL_W, GAUGE_ROW_Y, lamp_w, lamp_h),
                           (":parent", "shipload_ship_stats_grp"), (":trans",), (":on_state",), (":no_hits",),
                           (":on", "no_lamp_bit")))
    for ship in range(len(SHIP_NAMES)):
        objects.append(Obj("sRegion", "ship_figures_%d" % ship, (":area", ROW_X, GAUGE_ROW_Y, FIGURES_W, lamp_h),
                           (":parent", LOADOUT_SCREEN), (":trans",), *([] if ship == 0 else [(":disabled",)]),
                           (":graphic", "ship_figures_%d_bit" % ship)))
    return objects


def weapon_objects():
    x0, _, x1, _ = game_screens_drag.PANEL_LEFT
    return [list_arrow("larrow_select_shipload", x0 + 8, False),
            list_arrow("rarrow_select_shipload", x1 - 8 - ARROW[0], True),
            button("clear_weapons_button", LOADOUT_SCREEN, CLEAR_AT, "CLEAR",
                   ("update_screen", CONTROLLER, 2, 0), small=True)]


def loadout_additions():
    arrows = [picture("arrow_left_bit", "arrowl.sur", trans=True), picture("arrow_right_bit", "arrowr.sur", trans=True)]
    return arrows + ship_objects() + gauge_objects() + weapon_objects()


def add_to_loadout():
    """The objects join the load-out screen's widgets file: the hit areas first (beneath the rest), the
    others after the screen's own objects."""
    for file, objects, _ in game_gui.WIDGETS_FILES:
        if file == LOADOUT_FILE:
            # The heading comes first; the hit areas go right after it.
            objects[1:1] = hit_areas()
            objects.extend(loadout_additions())
            return
    raise AssertionError("the load-out screen's widgets file is not made yet: import game_screens_drag first")


add_to_loadout()
game_gui.REQUIRED.update({"shipload_ship_group": "Group", "ship_hit_area": "sRegion",
                          "shipload_ship_stats_grp": "sRegion", "larrow_select_ship": "sRegion",
                          "rarrow_select_ship": "sRegion", "weapons_hit_area": "sRegion",
                          "larrow_select_shipload": "sButton", "rarrow_select_shipload": "sButton",
                          "clear_weapons_button": "sButton", "weapon_list_group": "r_d_group",
                          "load_out_group": "weap_grp"})
game_gui.REQUIRED.update({name: "OnOff" for name in SHIP_BUTTONS})
game_gui.REQUIRED.update({name: "OnOff" for name, _ in GAUGES})

FILES = {"gui_data/graphics/" + file: make for file, (_, make) in PICTURES.items()}
