"""The arcade game's screens, for make_game_data.py: its hub between missions, the briefing, the load-out
and HUD choices, the screen the flight starts from, the debrief and the win screen, with their pictures.

The arcade game flies the missions of "data/arcade/missions.dat" one after another. The start screen's
ARCADE button (game_gui.py) starts it: the controller reads the missions and enters "arcade_game_options",
the hub, which leads to the briefing of the current mission (exit_screen 3). From the briefing the
flight starts at once (exit_screen 1), or by way of the load-out and HUD screens (exit_screen 11 and 12)
when the game options leave the ship, the weapons or the HUD to the player. After the flight the debrief
(init_screen 21) shows the statistics; leaving it (exit_screen 2) moves on to the next mission after a
success and returns to the hub, or shows the win screen after the last one.

The load-out and debrief screens are the campaign's, copied with the names the controller gives them in
the arcade game: "arcade_" before every load-out name (the five ship gauges are the arcade's own:
"arcade_ship_shields_6", "arcade_ship_agility_4", "arcade_hull_5_bit", "arcade_energy_6_bit",
"arcade_ship_speed_7"), "arc_deb_" before every debrief name ("arc_deb_pri_lost", "arc_deb_pri_capt" and
"arc_deb_pri_scan" for the primary-target labels). Names the program reaches:

- "arcade_game_options" (the hub): "player_score", "wso_name", "wso_bit" (init_screen 10).
- "arcade_brief": "arcade_video_object1" (vid_reg, dummy 0) with its companion "arcade_upn_video_obj0",
  which shows the picture "arcade_upn_video1" when the mission has no movie; "arcade_upn_video2";
  "arcadbrf_loadout_button" (greyed when the game options choose ship, weapons and HUD).
- "arcade_loadout", "arcade_hud_screen" (its children of class drop: none; the four layouts),
  "sim_screen", "arcade_debrief", "arcade_win_screen".
"""
import copy
import os
import sys

from PIL import ImageDraw

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import game_gui  # noqa: E402
import game_media  # noqa: E402
import game_screens_drag  # noqa: E402
import game_screens_flow  # noqa: E402
import game_screens_keys  # noqa: E402
from game_gui import BODY, CONTROLLER, HEADING, LABEL, Obj, Quoted, actions, button, label, picture, value  # noqa: E402
from game_media import INDEX, bevel, canvas, centred, shade, sur  # noqa: E402

HUB = "arcade_game_options"
BRIEF = "arcade_brief"
LOADOUT = "arcade_loadout"
HUD = "arcade_hud_screen"
FLIGHT = "sim_screen"
DEBRIEF = "arcade_debrief"
WIN = "arcade_win_screen"
LOADOUT_PREFIX = "arcade_"
DEBRIEF_PREFIX = "arc_deb_"
# The campaign's ship gauges and the arcade's names for them.
ARCADE_GAUGES = {"ship_shields_1": "arcade_ship_shields_6", "ship_agility_1": "arcade_ship_agility_4",
                 "ship_stealth_1": "arcade_hull_5_bit", "ship_sensors_1": "arcade_energy_6_bit",
                 "ship_speed_1": "arcade_ship_speed_7"}
UPN_PICTURE = (320, 240)
WSO_PICTURE = game_screens_drag.BIG_PORTRAIT
WSO_COUNT = 5

# ---- pictures

PICTURES = {}


def upn_picture():
    """The navy's emblem, shown in the briefing's movie well when the mission has no movie: the amber
    letters inside a ring of cyan on a dark panel."""
    w, h = UPN_PICTURE
    image = canvas(w, h)
    bevel(image, (0, 0, w - 1, h - 1), shade("panel", 0.1), shade("panel", 0.5), INDEX["outline"], INDEX["deep_cyan"])
    draw = ImageDraw.Draw(image)
    cx, cy, r = w // 2, h // 2 - 16, 70
    draw.ellipse((cx - r, cy - r, cx + r, cy + r), outline=INDEX["cyan"], width=3)
    draw.ellipse((cx - r + 8, cy - r + 8, cx + r - 8, cy + r - 8), outline=INDEX["deep_cyan"], width=1)
    centred(image, "UPN", "lith18pt", cy - game_media.text_height("lith18pt"), shade("amber", 1.0), 2)
    centred(image, "UNITED PLANETARY NAVY", "lith10pt", h - 44, shade("grey", 0.85))
    return sur(image, "upn")


def arcade_backdrop(seed, panels, name, planet_at=None):
    return lambda: sur(game_media.strategy_backdrop(seed, panels, planet_at), name)


HUB_PANEL = (170, 70, 469, 449)
SIDE_PANEL = (12, 70, 161, 449)
PICTURES["upn.sur"] = (UPN_PICTURE + (True,), upn_picture)
PICTURES["arcade.sur"] = (game_media.SCREEN + (True,),
                          arcade_backdrop(67, [SIDE_PANEL, HUB_PANEL], "arcade", (560, 470, 170)))
PICTURES["arcadhud.sur"] = (game_media.SCREEN + (True,), arcade_backdrop(71, [(24, 70, 615, 412)], "arcadhud"))
# The WSO's picture of the hub, by the WSO's number (init_screen 10 loads "wso%d.sur"): the crew screen's
# large picture, the WSO's face.
for _member in range(WSO_COUNT):
    PICTURES["wso%d.sur" % (_member + 1)] = (
        WSO_PICTURE + (True,),
        lambda m=_member: game_media.sur(game_screens_drag.face_picture(m, "big", WSO_PICTURE), "wso%d" % (m + 1)))
GREY_LOADOUT_FACE = "arcprepg.sur"
PICTURES[GREY_LOADOUT_FACE] = (game_media.BUTTON + (False,),
                               lambda: game_screens_keys.face_picture(game_media.BUTTON, "arcprepg", "PREPARE SHIP",
                                                                      "dim"))
game_media.GUI_PICTURES.update({file: size for file, (size, _) in PICTURES.items()})


# ---- copies of the campaign's screens under the arcade's names

def renamed_copy(objects, rename):
    """The objects copied with their names, and every name they give of one another, changed by rename
    (a dictionary); texts and names of other objects stay."""
    def value_of(v):
        if isinstance(v, Obj):
            return object_of(v)
        if isinstance(v, str) and not isinstance(v, Quoted):
            return rename.get(v, v)
        return v

    def object_of(obj):
        out = copy.copy(obj)
        out.name = rename.get(obj.name, obj.name)
        out.keys = [tuple(value_of(v) for v in key) for key in obj.keys]
        return out

    return [object_of(o) for o in objects]


def all_names(objects):
    names = []
    for obj in objects:
        names.append(obj.name)
        names += all_names(obj.inline())
    return names


def widgets_of(file):
    return next(objects for f, objects, _ in game_gui.WIDGETS_FILES if f == file)


def loadout_objects():
    """The campaign's load-out (the drag module's frame and palette, the flow module's ship and choosers)
    under the arcade's names; its pop-ups are the campaign's (the controller starts them by name), its
    heading and way back are the arcade screen's own."""
    campaign = game_gui.LOADOUT_SCREEN
    skipped = ("no_hps_popup", "max_weaps_popup", "no_slot_popup")
    objects = [o for o in widgets_of(game_screens_flow.LOADOUT_FILE)
               if o.name not in (campaign + "_heading", campaign + "_back") and not any(s in o.name for s in skipped)]
    rename = {name: ARCADE_GAUGES.get(name, LOADOUT_PREFIX + name) for name in all_names(objects)}
    rename[campaign] = LOADOUT
    # The ship row takes the bottom right: the way back stands in the heading bar, at the left end (the
    # clear button has the right end), and the way on where the campaign's way back is.
    return renamed_copy(objects, rename) + [
        button(LOADOUT + "_back", LOADOUT, (12, 8), "BACK", ("GUI_enter", BRIEF), small=True),
        # On to the HUD layout, or straight into the flight when the game options choose the HUD.
        button(LOADOUT + "_next", LOADOUT, (20, 424), "CONTINUE", ("exit_screen", CONTROLLER, 12)),
    ]


def debrief_objects():
    """The campaign's debrief under the arcade's names; its way on is the arcade's."""
    campaign = "debrief_screen"
    objects = [o for o in widgets_of("debrief.dat") if o.name not in (campaign + "_heading", "debrief_continue")]
    rename = {}
    for name in all_names(objects):
        rename[name] = DEBRIEF_PREFIX + (name[len("debrief_"):] if name.startswith("debrief_pri_") else name)
    rename[campaign] = DEBRIEF
    return renamed_copy(objects, rename) + [
        button(DEBRIEF + "_continue", DEBRIEF, (game_media.SCREEN[0] - 20 - game_media.BUTTON[0], 424), "CONTINUE",
               ("exit_screen", CONTROLLER, 2))]


def debrief_enter_steps():
    """The stamps, the best-score line and the primary labels of the last visit are put away; then the
    statistics (init_screen 21)."""
    names = [DEBRIEF_PREFIX + n for n in ("success", "failed", "first_place", "pri_lost", "pri_capt", "pri_scan")]
    return game_gui.disable_steps(names) + [("init_screen", CONTROLLER, 21)]


# ---- "arcade_game_options": the hub between missions

SMALL_X = SIDE_PANEL[0] + (SIDE_PANEL[2] - SIDE_PANEL[0] + 1 - game_media.SMALL_BUTTON[0]) // 2
CENTRE_X = HUB_PANEL[0] + (HUB_PANEL[2] - HUB_PANEL[0] + 1 - game_media.BUTTON[0]) // 2


def hub_objects():
    parent = HUB
    x0, y0, x1, _ = HUB_PANEL
    objects = [
        label("arcade_hub_pilot", parent, (x0 + 16, y0 + 16, 140, 20), "text_font", "SCORE", HEADING, left=True),
        value("player_score", parent, (x0 + 150, y0 + 16, x1 - x0 - 166, 20), "0"),
        label("arcade_hub_wso", parent, (x0 + 16, y0 + 48, 140, 20), "text_font", "WSO", HEADING, left=True),
        value("wso_name", parent, (x0 + 16, y0 + 74, 190, 20), "-"),
        picture("arcade_wso_picture", "wso1.sur"),
        Obj("sRegion", "wso_bit", (":area", x1 - 16 - WSO_PICTURE[0], y0 + 48) + WSO_PICTURE, (":parent", parent),
            (":trans",), (":graphic", "arcade_wso_picture")),
        label("arcade_hub_hint_1", parent, (x0 + 8, y0 + 132, x1 - x0 - 16, 16), "small_font",
              "FLY THE ARCADE MISSIONS ONE AFTER", BODY),
        label("arcade_hub_hint_2", parent, (x0 + 8, y0 + 150, x1 - x0 - 16, 16), "small_font",
              "ANOTHER: WIN ONE TO MOVE ON TO THE NEXT.", BODY),
        button("arcade_hub_briefing", parent, (CENTRE_X, y0 + 190), "NEXT MISSION", ("exit_screen", CONTROLLER, 3)),
        button("arcade_hub_quit", parent, (CENTRE_X, 396), "QUIT GAME", ("GUI_enter", "exit_game_popup")),
    ]
    rows = [("arcade_hub_options", "OPTIONS", game_screens_keys.OPTIONS),
            ("arcade_hub_cards", "CARDS", game_screens_keys.MEMCARD),
            ("arcade_hub_save", "SAVE", game_screens_keys.SAVE_SCREEN),
            ("arcade_hub_load", "LOAD", game_screens_keys.LOAD_SCREEN)]
    for k, (name, text, target) in enumerate(rows):
        objects.append(button(name, parent, (SMALL_X, SIDE_PANEL[1] + 16 + 42 * k), text, ("GUI_enter", target),
                              small=True))
    return objects


# ---- "arcade_brief": the mission's movie (init_screen 4 points the region at slot 18), or the navy's
# emblem when the mission has none; the ways on.

def brief_objects():
    parent = BRIEF
    bx0, by0, bx1, by1 = game_media.BRIEFING_WELL
    w, h = UPN_PICTURE
    x, y = (bx0 + bx1 + 1 - w) // 2, (by0 + by1 + 1 - h) // 2
    right = game_media.SCREEN[0] - 20 - game_media.BUTTON[0]
    return [
        picture("arcade_upn_video1", "upn.sur"),
        picture("arcade_upn_video2", "upn.sur"),
        # Beneath the movie: shown by the movie region when the mission has no movie.
        Obj("sRegion", "arcade_upn_video_obj0", (":area", x, y, w, h), (":parent", parent), (":trans",),
            (":graphic", "arcade_upn_video1")),
        Obj("vid_reg", "arcade_video_object1", (":area", x, y, w, h), (":parent", parent), (":trans",), (":dummy", 0),
            (":graphic", Obj("GUI_video", "arcade_video_object1_movie", (":area", 0, 0, w, h),
                             (":file", game_gui.NO_MOVIE)))),
        label(parent + "_caption", parent, (bx0, by1 + 8, bx1 - bx0 + 1, 16), "small_font",
              "ORDERS FROM NAVY COMMAND", BODY),
        button(parent + "_back", parent, (20, 424), "BACK", ("GUI_enter", HUB)),
        button(parent + "_replay", parent, ((game_media.SCREEN[0] - game_media.SMALL_BUTTON[0]) // 2, 426), "REPLAY",
               ("update_screen", CONTROLLER, 4, 1), small=True),
        # The ship, weapons and HUD, unless the game options choose all three (the controller greys it).
        button("arcadbrf_loadout_button", parent, (right, 374), "PREPARE SHIP", ("exit_screen", CONTROLLER, 11),
               keys=[(":graphic_grayed", picture("arcade_prepare_grey_face", GREY_LOADOUT_FACE, trans=True))]),
        button(parent + "_launch", parent, (right, 424), "LAUNCH", ("exit_screen", CONTROLLER, 1)),
    ]


# ---- "arcade_hud_screen": one of the four HUD layouts of "PC_HUD.DAT", each named by what it shows.

HUD_LAYOUTS = [("LAYOUT 1", "POLAR RADARS, TARGET VIEW, DAMAGE, WEAPONS"),
               ("LAYOUT 2", "RADAR SCOPE, SENSOR SWEEP, POWER, CLOAK"),
               ("LAYOUT 3", "BOX RADARS, GROUND MAP, ALTITUDE TAPE"),
               ("LAYOUT 4", "THE FIRST LAYOUT'S GAUGES, ANOTHER SIGHT")]


def hud_objects():
    parent = HUD
    x0, y0 = 40, 86
    w, h = game_media.SMALL_BUTTON
    objects = [picture("arcade_hud_lit_face", "buttonsl.sur", trans=True),
               label("arcade_hud_title", parent, (x0, y0, 360, 20), "text_font", "CHOOSE THE COCKPIT'S LAYOUT", HEADING,
                     left=True),
               Obj("Group", "arcade_hud_config_group", (":area", x0, y0 + 34, w, 4 * 64), (":parent", parent),
                   (":trans",), (":max", 1))]
    for k, (text, shows) in enumerate(HUD_LAYOUTS):
        y = y0 + 34 + 64 * k
        keys = [(":on_state",)] if k == 0 else []
        objects.append(Obj("OnOff", "arcade_hud_config_%d_button" % (k + 1), (":area", x0, y, w, h),
                           (":parent", "arcade_hud_config_group"), (":trans",), (":active_area",), (":radio",), *keys,
                           (":font", "button_font"),
                           (":text", (w - game_media.text_width("lith10pt", text)) // 2,
                            (h - game_media.text_height("lith10pt")) // 2, game_gui.quoted(text)),
                           (":text_colour",) + LABEL, (":on", "arcade_hud_lit_face"), (":off", "small_button_face"),
                           actions(":MLButtonClk", ("set_hud_config", CONTROLLER, k))))
        objects.append(label("arcade_hud_config_%d_shows" % (k + 1), parent, (x0 + w + 12, y + 8, 420, 16),
                             "small_font", shows, BODY, left=True))
    objects.append(button(parent + "_back", parent, (20, 424), "BACK", ("GUI_enter", BRIEF)))
    objects.append(button(parent + "_launch", parent, (game_media.SCREEN[0] - 20 - game_media.BUTTON[0], 424),
                          "LAUNCH", ("exit_screen", CONTROLLER, 1)))
    return objects


# ---- "arcade_win_screen": after the last mission, drawn as the campaign's end screens are.

WIN_LINES = ["EVERY ARCADE MISSION IS FLOWN AND WON.", "YOUR SCORE STANDS IN THE HALL OF FAME."]


def win_objects():
    objects = game_gui.end_screen(WIN, "ARCADE WON", WIN_LINES)
    x, y, w, h = game_gui.END_PANEL
    objects.append(button(WIN + "_fame", WIN, ((game_media.SCREEN[0] - game_media.BUTTON[0]) // 2, y + h - 104),
                          "HALL OF FAME", ("GUI_enter", game_gui.HALL_OF_FAME_SCREEN)))
    return objects


# ---- the screens

def add_screens():
    add = game_screens_drag.add_screen
    add(HUB, "arcadopt.dat", "arcade.sur", "ARCADE", [("init_screen", CONTROLLER, 10)], hub_objects(),
        "The arcade game's hub between missions: the score, the WSO and the way to the next mission.")
    add(BRIEF, "arcbrief.dat", "briefing.sur", "ARCADE BRIEFING",
        [("update_screen", CONTROLLER, 4, 0), ("init_screen", CONTROLLER, 4)], brief_objects(),
        "The arcade mission's briefing: its movie, and the way to the load-out or the flight.")
    add(LOADOUT, "arcload.dat", "loadout.sur", "WEAPON LOAD-OUT", [("init_screen", CONTROLLER, 2)], loadout_objects(),
        "The arcade game's weapon load-out: the campaign's, under the arcade's names.")
    add(HUD, "arcadhud.dat", "arcadhud.sur", "HUD LAYOUT", [], hud_objects(),
        "The arcade game's HUD: one of the four layouts.")
    add(DEBRIEF, "arcdeb.dat", "debrief.sur", "MISSION DEBRIEF", debrief_enter_steps(), debrief_objects(),
        "The arcade mission's debrief: the campaign's statistics under the arcade's names.")
    game_gui.CAMPAIGN_SCREENS.extend(win_objects())
    add(FLIGHT, "simscrn.dat", "introbg.sur", "LAUNCHING", [], [],
        "The screen the arcade game's flight starts from.")


add_screens()
game_gui.REQUIRED.update({HUB: "Screen", BRIEF: "Screen", LOADOUT: "Screen", HUD: "Screen", DEBRIEF: "Screen",
                          WIN: "Screen", FLIGHT: "Screen", "arcade_game": "sButton", "player_score": "sRegion",
                          "wso_name": "sRegion", "wso_bit": "sRegion", "arcade_video_object1": "vid_reg",
                          "arcade_upn_video_obj0": "sRegion", "arcade_upn_video1": "Bitmap",
                          "arcade_upn_video2": "Bitmap", "arcadbrf_loadout_button": "sButton",
                          "arcade_weapon_text_info": "sRegion", "arcade_load_out_group": "weap_grp",
                          "arcade_weapon_list_group": "r_d_group", "arcade_shipload_hardpoints_group": "Group",
                          "arcade_shipload_ship_group": "Group", "arc_deb_success": "sRegion",
                          "arc_deb_failed": "sRegion", "arc_deb_pri_lost": "sRegion",
                          "arc_deb_enemy_kills_bar": "BarChart", "arc_deb_mision_score": "sRegion"})
game_gui.REQUIRED.update({name: "OnOff" for name in ARCADE_GAUGES.values()})

FILES = {"gui_data/graphics/" + file: make for file, (_, make) in PICTURES.items()}
