"""The intelligence screens, the options screen with the key configuration page, the cheat screen, the
memory-card screen and the save and load screens, for make_game_data.py; with the files they read: the
unit type tables (game_unit_tables.py), the intelligence texts of the language folder's "intel" folder,
"commands.dat" and "buttons.dat" (language folder) and "presskey.iom" (the keys a capture listens to). The
commands' default keys are the flight's own map "sim.iom" (game_flight_keys.py).

Each screen is added with game_gui.add_screen at import, so its Screen record joins "cmpscrns.dat" and its
widgets file is written and checked with the other scripts. The hub ("in_game_start") gets a column of
six buttons on its left that lead to them. Names the program reaches:

- the intelligence screens: the type database windows "inner_text", "pirate_text", "upn_text",
  "weapon_text" and "alien_text" (DataWin; the controller's int_text sets their files), the inner planets'
  research-gated buttons "superdelta_onoff", "supercat_onoff", "superastro_onoff", "superflat_onoff", the
  weapons' "cloak_onoff", "harpoon_onoff", "le800_onoff", "pw220_onoff", "glq414_onoff", "captor_onoff",
  "torva_onoff", "vip_onoff", the aliens' detail buttons "mag_onoff" ... "banger_onoff" (ali_show) and the
  menu's "Alien_select" (init_screen 16 enables it while the aliens are about).
- "options_screen": the tab groups and buttons "sound_tab_group", "sound_tab" ... "game_tab_group",
  "game_tab", "Joystick_controls", "Mouse_controls", the MIDI buttons, the auto options, and the key page:
  "keyconfg_command_listbox", "keyconfg_primary_listbox", "keyconfg_secondry_listbox",
  "keyconfg_tertiary_listbox", "keyconfg_list_scroll", "add_key", "delete_primary", "delete_secondry",
  "delete_tertiary", the pop-ups "assign_key", "keycfg_max_entries", "keycfg_repeated_key" (with
  "keycfg_repeated_key_text" and "keycfg_repeated_key_button"), "keycfg_empty_slot",
  "keycfg_apply_sucessfull", "keycfg_apply_fail", "keycfg_map_damaged", "keycfg_save_changes".
- "cheat_screen": "cheat_object" (GUI_Cheats), the groups "Mission_type_text", "Attacker_type_text",
  "Defender_type_text", "Sponser_type_text", "location_cheat_text", the movies "v640_480_video",
  "v160_120_video", their players and "full_black_screen".
- "memcard_screen": the two cards "memcard_1", "memcard_2" (PSXMemCard) with their blocks, pictures,
  selections, buttons and texts.
- "save_game_screen" and "GUI_controller_load_game" (the load screen, which the controller also enters
  when a load fails): the ten save slots, "save_slot_1" ... and "load_slot_1" ... (dummy 0 to 9); the
  pop-up "save_game_result" with its text "save_game_result_text" tells how a save went, then leads to the hub.
- the questions before a save replaces a saved game: "save_replace" (save screen) and "memcard_replace"
  (memory cards), each with the texts "..._slot" and "..._title" that the program writes.
- the notices "load_refused" (load screen: a slot that cannot be loaded, with the texts "load_refused_slot"
  and "load_refused_why" that the program writes) and "memcard_no_delete" (memory cards: DELETE keeps the
  card's files).
"""
import os
import sys

from PIL import ImageDraw

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import game_gui  # noqa: E402
import game_media  # noqa: E402
import game_screens_drag  # noqa: E402
import game_flight_keys  # noqa: E402
import game_unit_tables  # noqa: E402
from game_gui import BODY, CONTROLLER, HEADING, LABEL, Obj, actions, button, label, picture, quoted  # noqa: E402
from game_media import INDEX, bevel, canvas, centred, shade, sur  # noqa: E402

NEWLINE = "\r\n"
HUB = "in_game_start"
SELF = -6666
# The way back from the screens the campaign and the arcade game share (options, memory cards, save and
# load): the hub of the game being played, "in_game_start" or "arcade_game_options".
BACK_TO_HUB = ("update_screen", CONTROLLER, 29, 0)
LANGUAGE = "data/language/english/"

# The game's classes these screens use.
game_gui.REGION_CLASSES.update({"DataWin", "ali_show", "PSXMemCard"})
game_gui.OTHER_CLASSES.update({"GUI_Cheats"})

# ---- pictures

CHOICE = (104, 18)       # an entry of a screen's choice list: the longest entry clear of its frame
TINY_BUTTON = (64, 24)   # the text windows' scroll buttons
BLOCK = (48, 48)         # a memory card block
TAB = (112, 28)          # an options tab
KEY_BUTTON = (80, 28)    # the key page's buttons
WIDE_BUTTON = (180, 26)  # the cheat screen's switches
LAMP = game_media.LAMP

PANEL_CHOICES = (12, 58, 331, 412)
PANEL_TEXT = (340, 58, 627, 412)


def choice_picture(state, name):
    """A choice list entry: a flat panel, brighter and edged in cyan when chosen."""
    image = canvas(*CHOICE)
    level = {"off": 0.2, "on": 0.55, "high": 0.35}[state]
    bevel(image, (0, 0, CHOICE[0] - 1, CHOICE[1] - 1), shade("panel", level), shade("panel", 0.8), INDEX["outline"],
          INDEX["cyan"] if state == "on" else None)
    return sur(image, name)


ALIEN_DETAILS_SHOWN = {"low": 1, "normal": 2, "full": 3}


def alien_detail_picture(detail, name):
    """An alien's entry on the intelligence screen, which every alien known shows: the plain choice panel
    (not the chosen entry's look of the other screens) with one, two or three amber marks at its right
    end for how much is known."""
    image = canvas(*CHOICE)
    bevel(image, (0, 0, CHOICE[0] - 1, CHOICE[1] - 1), shade("panel", 0.2), shade("panel", 0.8), INDEX["outline"],
          None)
    draw = ImageDraw.Draw(image)
    for k in range(ALIEN_DETAILS_SHOWN[detail]):
        x = CHOICE[0] - 7 - 4 * k
        draw.rectangle((x, 6, x + 1, CHOICE[1] - 7), fill=shade("amber", 1.0))
    return sur(image, name)


def tiny_button_picture():
    image = canvas(*TINY_BUTTON)
    bevel(image, (0, 0, TINY_BUTTON[0] - 1, TINY_BUTTON[1] - 1), shade("panel", 0.45), shade("panel", 1.0),
          INDEX["outline"], INDEX["cyan"])
    game_media.cut_corners(image, 2)
    return sur(image, "buttontn")


def face_picture(size, name, text=None, state="normal"):
    """A button face of any size: the raised panel of the shared faces. A greyed button shows no text of
    its own, so its faces carry the text: bright with amber letters for the tab shown ("current"), dull
    with grey letters for a button that cannot be used now ("dim")."""
    image = canvas(*size)
    if state == "lit":
        # The choice that holds among a pair: amber, not a brighter blue, so that it shows at a glance.
        bevel(image, (0, 0, size[0] - 1, size[1] - 1), shade("amber", 0.35), shade("amber", 1.0), INDEX["outline"],
              shade("amber", 1.0))
        game_media.cut_corners(image, 2)
        return sur(image, name)
    level = {"normal": 0.45, "current": 0.7, "dim": 0.15}[state]
    edge = INDEX["deep_cyan"] if state == "dim" else INDEX["cyan"]
    bevel(image, (0, 0, size[0] - 1, size[1] - 1), shade("panel", level), shade("panel", 1.0), INDEX["outline"], edge)
    game_media.cut_corners(image, 2)
    if text:
        font = "hud" if size[1] < 32 and state != "current" else "lith10pt"
        if game_media.text_width(font, text) > size[0] - 6:
            font = "hud"
        colour = shade("amber", 1.0) if state == "current" else shade("grey", 0.45)
        centred(image, text, font, (size[1] - game_media.text_height(font)) // 2, colour)
    return sur(image, name)


def block_picture(letter, level, name):
    """A save file's block on the memory card: a panel with the file's letter."""
    image = canvas(*BLOCK)
    bevel(image, (0, 0, BLOCK[0] - 1, BLOCK[1] - 1), shade("panel", level), shade("panel", 1.0), INDEX["outline"],
          INDEX["deep_cyan"])
    centred(image, letter, "lith18pt", (BLOCK[1] - game_media.text_height("lith18pt")) // 2, shade("amber", 1.0))
    return sur(image, name)


def selection_picture():
    """The frame over a selected block: cyan on see-through ground."""
    image = canvas(*BLOCK, fill=0)
    draw = ImageDraw.Draw(image)
    draw.rectangle((0, 0, BLOCK[0] - 1, BLOCK[1] - 1), outline=INDEX["cyan"])
    draw.rectangle((1, 1, BLOCK[0] - 2, BLOCK[1] - 2), outline=INDEX["cyan"])
    return sur(image, "mcsel")


def card_backdrop():
    image = game_media.strategy_backdrop(71, [(12, 58, 313, 412), (326, 58, 627, 412)])
    for x0 in (24, 338):
        for row in range(3):
            for column in range(5):
                x, y = x0 + 4 + column * 56, 112 + row * 56
                game_media.well(image, (x - 2, y - 2, x + BLOCK[0] + 1, y + BLOCK[1] + 1))
    return sur(image, "memcard")


def black_picture():
    return sur(canvas(*game_media.SCREEN), "black")


def lamp_on_picture():
    return game_media.lamp_picture("cyan", "optlamp")


def lamp_off_picture():
    return game_media.lamp_picture("deep_cyan", "optlampo")


def backdrop(seed, panels, name):
    return lambda: sur(game_media.strategy_backdrop(seed, panels), name)


MEMCARD_FILES = ["tempx", "tempy", "tempz", "tempa", "tempb"]
MEMCARD_LETTERS = ["X", "Y", "Z", "A", "B"]

PICTURES = {
    "choice.sur": (CHOICE + (True,), lambda: choice_picture("off", "choice")),
    "choiceon.sur": (CHOICE + (True,), lambda: choice_picture("on", "choiceon")),
    "choicehi.sur": (CHOICE + (True,), lambda: choice_picture("high", "choicehi")),
    "alienlo.sur": (CHOICE + (True,), lambda: alien_detail_picture("low", "alienlo")),
    "aliennm.sur": (CHOICE + (True,), lambda: alien_detail_picture("normal", "aliennm")),
    "alienfu.sur": (CHOICE + (True,), lambda: alien_detail_picture("full", "alienfu")),
    "buttontn.sur": (TINY_BUTTON + (False,), tiny_button_picture),
    "tab.sur": (TAB + (False,), lambda: face_picture(TAB, "tab")),
    "face80.sur": (KEY_BUTTON + (False,), lambda: face_picture(KEY_BUTTON, "face80")),
    "face180.sur": (WIDE_BUTTON + (False,), lambda: face_picture(WIDE_BUTTON, "face180")),
    "mcsel.sur": (BLOCK + (False,), selection_picture),
    "black.sur": (game_media.SCREEN + (True,), black_picture),
    "optlamp.sur": (LAMP + (False,), lamp_on_picture),
    "optlampo.sur": (LAMP + (False,), lamp_off_picture),
    "intel.sur": (game_media.SCREEN + (True,), backdrop(61, [game_media.HUB_PANEL], "intel")),
    "intelsel.sur": (game_media.SCREEN + (True,), backdrop(67, [PANEL_CHOICES, PANEL_TEXT], "intelsel")),
    "options.sur": (game_media.SCREEN + (True,), backdrop(73, [(12, 92, 627, 412)], "options")),
    "cheats.sur": (game_media.SCREEN + (True,), backdrop(79, [(12, 58, 419, 412), (428, 58, 627, 412)], "cheats")),
    "memcard.sur": (game_media.SCREEN + (True,), card_backdrop),
}
PICTURES.update({"%s.sur" % stem: (BLOCK + (True,), lambda s=stem, k=k: block_picture(MEMCARD_LETTERS[k], 0.3 + 0.1 * k, s))
                 for k, stem in enumerate(MEMCARD_FILES)})


def greyed_face(file, size, text, state):
    """Registers a face with its text for a greyed button and gives its file name."""
    PICTURES[file] = (size + (False,), lambda: face_picture(size, file[:-4], text, state))
    game_media.GUI_PICTURES[file] = size + (False,)
    return file


game_media.GUI_PICTURES.update({file: size for file, (size, _) in PICTURES.items()})


def back_button(parent, *steps):
    return button(parent + "_back", parent, (20, 424), "BACK", *steps)


def text_value(name, parent, box, placeholder, size, font="text_font", colour=BODY, keys=()):
    """A region whose text the program sets, left-aligned, with room for size characters."""
    return label(name, parent, box, font, placeholder, colour, keys=((":text_buf", size),) + tuple(keys), left=True)


def small_label(name, parent, box, text, colour=BODY, left=True):
    return label(name, parent, box, "small_font", text, colour, left=left)


POPUP_GAP = 6  # the least room between a pop-up's buttons, and between them and its frame
# A pop-up's narrower button face, for a row of three that the small face would push out of the frame.
POPUP_BUTTON = ((game_media.POPUP[0] - 4 * POPUP_GAP) // 3, game_media.SMALL_BUTTON[1])
PICTURES["buttonpp.sur"] = (POPUP_BUTTON + (False,), lambda: game_media.button_picture(POPUP_BUTTON, "buttonpp"))
game_media.GUI_PICTURES["buttonpp.sur"] = POPUP_BUTTON + (False,)


def popup_button(name, parent, at, text, *steps):
    """A button of the narrower face ("popup_button_face", which the pop-up's screen defines)."""
    w, h = POPUP_BUTTON
    font = game_gui.FONT_FILES["button_font"]
    return Obj("sButton", name, (":area",) + at + POPUP_BUTTON, (":parent", parent), (":trans",),
               (":font", "button_font"),
               (":text", (w - game_media.text_width(font, text)) // 2, (h - game_media.text_height(font)) // 2,
                quoted(text)), (":text_colour",) + LABEL, actions(":MLButtonClk", *steps),
               (":graphic", "popup_button_face"))


def popup(name, lines, buttons, screen, enter=(), exit_steps=()):
    """A pop-up of the shared face: its lines of text and a row of small buttons (text, steps), set apart
    inside the frame; a row too long for the small face takes the narrower one."""
    w, h = game_media.POPUP
    x, y = (game_media.SCREEN[0] - w) // 2, (game_media.SCREEN[1] - h) // 2
    keys = [(":area", x, y, w, h), (":load_widgets",)]
    if enter:
        keys.append(actions(":Enter", *enter))
    if exit_steps:
        keys.append(actions(":Exit", *exit_steps))
    keys.append((":graphic", "popup_face"))
    objects = [Obj("PopUp", name, *keys)]
    for k, text in enumerate(lines):
        objects.append(label("%s_line_%d" % (name, k), name, (x + 10, y + 8 + 24 * k, w - 20, 20), "text_font", text,
                             HEADING if k == 0 else BODY))
    small_w = game_media.SMALL_BUTTON[0]
    narrow = len(buttons) * small_w + (len(buttons) + 1) * POPUP_GAP > w
    button_w = POPUP_BUTTON[0] if narrow else small_w
    gap = (w - len(buttons) * button_w) // (len(buttons) + 1)
    assert gap >= POPUP_GAP, name
    for k, (text, *steps) in enumerate(buttons):
        button_name = "%s_%s" % (name, text.lower().replace(" ", "_"))
        at = (x + gap + k * (button_w + gap), y + h - 44)
        if narrow:
            objects.append(popup_button(button_name, name, at, text, *steps))
        else:
            objects.append(button(button_name, name, at, text, *steps, small=True))
    return objects


# ---- the intelligence screens: a menu, and one screen per type database window: a list of choices on
# the left, each sending the controller int_text with its group and index, and the window on the right
# with its title box and four scroll buttons.

INTEL_MENU = "intel_screen"
WINDOW_X, WINDOW_Y = PANEL_TEXT[0] + 8, PANEL_TEXT[1] + 40
WINDOW_W, WINDOW_H = PANEL_TEXT[2] - PANEL_TEXT[0] - 15, 300
TAB_STOP = 150  # in 640ths of the screen's width: 150 pixels from the window's left edge

# The intelligence texts: (file, category, type name or quoted title, short label, description lines).
INNER = [
    ("mercfort.txt", "destroyer", "Astrofortress_Mercury", "MERC FORT"),
    ("merccat.txt", "fighter", "Catapult_Mercury", "MERC CATAPULT"),
    ("mercdelt.txt", "fighter", "Delta_Mercury", "MERC DELTA"),
    ("mercflat.txt", "destroyer", "Flat_Top_Mercury", "MERC FLAT TOP"),
    ("mafort.txt", "destroyer", "Astrofortress_Mars", "MARS FORT"),
    ("macat.txt", "fighter", "Catapult_Mars", "MARS CATAPULT"),
    ("madelta.txt", "fighter", "Delta_Mars", "MARS DELTA"),
    ("maflat.txt", "destroyer", "Flat_Top_Mars", "MARS FLAT TOP"),
    ("efort.txt", "destroyer", "Astrofortress_Earth", "EARTH FORT"),
    ("ecat.txt", "fighter", "Catapult_Earth", "EARTH CATAPULT"),
    ("edelta.txt", "fighter", "Delta_Earth", "EARTH DELTA"),
    ("eflat.txt", "destroyer", "Flat_Top_Earth", "EARTH FLAT TOP"),
    ("vfort.txt", "destroyer", "Astrofortress_Venus", "VENUS FORT"),
    ("vcat.txt", "fighter", "Catapult_Venus", "VENUS CATAPULT"),
    ("vdelt.txt", "fighter", "Delta_Venus", "VENUS DELTA"),
    ("vflat.txt", "destroyer", "Flat_Top_Venus", "VENUS FLAT TOP"),
    ("freight.txt", "transport", "Freighter", "FREIGHTER"),
    ("supa.txt", "destroyer", "Superfortress", "SUPERFORTRESS"),
    ("supd.txt", "fighter", "Super_Delta", "SUPER DELTA"),
    ("supf.txt", "destroyer", "Supercarrier", "SUPERCARRIER"),
    ("scat.txt", "fighter", "Super_Catapult", "SUPER CATAPULT"),
    ("onedin.txt", "transport", "Onedin", "ONEDIN"),
    ("tran.txt", "transport", "Assault", "ASSAULT"),
    ("sstation.txt", "sstation", "Space_Station", "SPACE STATION"),
    ("mine.txt", "NULL", "Orbital Mine", "ORBITAL MINE"),
    ("sat1.txt", "sstation", "Satellite_1", "SATELLITE 1"),
    ("sat2.txt", "sstation", "Satellite_2", "SATELLITE 2"),
    ("atav.txt", "NULL", "ATAV", "ATAV"),
    ("lasc.txt", "NULL", "Laser Cupola", "LASER CUPOLA"),
    ("lase.txt", "NULL", "PD Laser", "PD LASER"),
    ("mobs.txt", "NULL", "Mobile SAM", "MOBILE SAM"),
    ("base1.txt", "NULL", "Base 1", "BASE 1"),
    ("base2.txt", "NULL", "Base 2", "BASE 2"),
    ("bunker.txt", "NULL", "Bunker", "BUNKER"),
    ("comms.txt", "NULL", "Comms Mast", "COMMS MAST"),
    ("conveyor.txt", "NULL", "Conveyor", "CONVEYOR"),
    ("gndmine.txt", "NULL", "Mine Head", "MINE HEAD"),
    ("gndmine2.txt", "NULL", "Mine Head 2", "MINE HEAD 2"),
    ("habitat.txt", "NULL", "Habitat", "HABITAT"),
    ("hangar.txt", "NULL", "Hangar", "HANGAR"),
    ("landpad.txt", "NULL", "Landing Pad", "LANDING PAD"),
    ("launch.txt", "NULL", "Launch Pad", "LAUNCH PAD"),
    ("operatio.txt", "NULL", "Operations", "OPERATIONS"),
    ("refine1.txt", "NULL", "Refinery 1", "REFINERY 1"),
    ("refine2.txt", "NULL", "Refinery 2", "REFINERY 2"),
    ("sensor.txt", "NULL", "Large Sensor", "LARGE SENSOR"),
    ("smsensor.txt", "NULL", "Small Sensor", "SMALL SENSOR"),
    ("store1.txt", "NULL", "Storage", "STORAGE"),
]
# The inner planets' buttons that research gates (init_screen 11), by file.
INNER_BUTTONS = {"supd.txt": "superdelta_onoff", "scat.txt": "supercat_onoff", "supa.txt": "superastro_onoff",
                 "supf.txt": "superflat_onoff"}
PIRATES = [
    ("pgamma.txt", "fighter", "Gamma", "GAMMA"),
    ("pishitak.txt", "destroyer", "Ishigaki", "ISHIGAKI"),
    ("phorniss.txt", "fighter", "Hornisse", "HORNISSE"),
    ("pcatapul.txt", "fighter", "Catapult_Pirate", "CATAPULT"),
    ("pstation.txt", "sstation", "Space_Station", "PIRATE STATION"),
    ("pcannon.txt", "sstation", "Space_Turret", "SPACE TURRET"),
    ("pmine.txt", "NULL", "Pirate Mine", "PIRATE MINE"),
    ("psat1.txt", "sstation", "Satellite_1", "SATELLITE 1"),
    ("psat2.txt", "sstation", "Satellite_2", "SATELLITE 2"),
]
SHIPS = [
    ("uscout.txt", "upnship", "Scout", None),
    ("ugsr_72.txt", "upnship", "Gsr_72", None),
    ("ualdous.txt", "upnship", "Aldous", None),
    ("ucyclone.txt", "upnship", "Cyclone", None),
    ("usb_68.txt", "upnship", "Sb_68", None),
]
# The player's ships as the choice list names them (the ships of "upnships.dat", in order).
SHIP_LABELS = ["KESTREL", "OSPREY", "HARRIER", "CONDOR", "ALBATROSS"]
# The weapons in the order of the controller's list; the number is the weapon's record.
WEAPONS = [
    ("armac.txt", "Armac", 3, None), ("le550.txt", "Le550", 0, None), ("le800.txt", "Lefl800", 1, "le800_onoff"),
    ("glq414.txt", "Glq_414", 2, "glq414_onoff"), ("pw220.txt", "Pw220", 4, "pw220_onoff"),
    ("torva.txt", "Torva", 8, "torva_onoff"), ("mantis.txt", "Mantis", 7, None),
    ("captor.txt", "Captor", 11, "captor_onoff"), ("harpoon.txt", "Harpoon", 10, "harpoon_onoff"),
    ("power.txt", "Power_Pack", 15, None), ("cloak.txt", "Cloak", 14, "cloak_onoff"),
    ("recon.txt", "Recon_Pod", 13, None), ("skybolt.txt", "Sky_Bolt", 5, None), ("vip.txt", "Vip", 9, "vip_onoff"),
    ("decoy.txt", "Decoy_Pod", 12, None), ("footfall.txt", "Footfall", 6, None),
]
# The aliens: their detail button, their type name and their three files (low, medium, high detail).
ALIENS = [
    ("mag_onoff", "Maggis", "maggis"), ("burrower_onoff", "Burrower", "burrow"), ("spit_onoff", "Spitter", "spitter"),
    ("crawler_onoff", "Crawler", "crawler"), ("thun_onoff", "Thunderer", "thunder"),
    ("slider_onoff", "Slider", "slider"), ("feed_onoff", "Feeder", "feeder"), ("hump_onoff", "Humper", "humper"),
    ("blob_onoff", "Blob_A", "blob"), ("slugger_onoff", "Slugger", "slugger"), ("balls_onoff", "Glowball", "glowbl"),
    ("crystal_onoff", "Crystal", "crystal"), ("gob_onoff", "Gobbler", "gobbler"), ("banger_onoff", "Banger", "banger"),
]
DETAILS = ["l", "m", "h"]

# Each ship's, station's and weapon's own description, by file, uppercase for the capitals-only fonts.
UNIT_TEXTS = {
    "mercfort.txt": "MERCURY'S ASTROFORTRESS, ITS HULL PLATED AGAINST THE SUN'S FLARES. FOUR HEAVY LASERS AND "
                    "TWO LONG-RANGE MISSILE RACKS; THE LIGHTEST OF THE FOUR FORTRESSES.",
    "merccat.txt": "MERCURY'S CATAPULT: A SLOW, HEAVY MISSILE FIGHTER. IT CLOSES TO SHORT RANGE, LOOSES TWO "
                   "MISSILES AND TURNS AWAY.",
    "mercdelt.txt": "MERCURY'S DELTA: A LIGHT INTERCEPTOR WITH TWIN LASERS AND ONE MISSILE. QUICK AND NIMBLE, "
                    "BUT ITS THIN HULL BREAKS UNDER A FEW HITS.",
    "mercflat.txt": "MERCURY'S FLAT TOP, THE LIGHTEST CARRIER OF THE INNER PLANETS. MEDIUM LASERS AND "
                    "SHORT-RANGE MISSILES GUARD ITS LONG DECK.",
    "mafort.txt": "THE MARTIAN ASTROFORTRESS, THE HEAVIEST OF THE FOUR: MARS BUILDS FOR WAR FIRST. CRIPPLE "
                  "ITS TWO ENGINES AFT AND IT DRIFTS UNDER YOUR GUNS.",
    "macat.txt": "THE MARTIAN CATAPULT, THE BEST-ARMOURED OF ITS KIND. IT ESCORTS THE FLAT TOPS AND TRADES "
                 "HITS RATHER THAN BREAK OFF.",
    "madelta.txt": "THE MARTIAN DELTA, FLOWN BY THE BEST-DRILLED PILOTS OF THE INNER PLANETS. IT ATTACKS IN "
                   "TIGHT PAIRS, ONE DRAWING YOUR FIRE WHILE THE OTHER STRIKES.",
    "maflat.txt": "THE MARTIAN FLAT TOP, THE TOUGHEST OF THE CARRIERS. SHOOT AWAY ITS ENGINES FIRST, THEN ITS "
                  "COMMAND TOWER.",
    "efort.txt": "EARTH'S ASTROFORTRESS, FLAGSHIP OF THE HOME FLEET. HEAVY LASERS ON FOUR TURRETS, AND A "
                 "COMMAND TOWER THAT DIRECTS THE WHOLE SQUADRON.",
    "ecat.txt": "EARTH'S CATAPULT: TWO SHORT-RANGE MISSILES AND A LASER. IT RARELY FLIES ALONE; FIND ITS "
                "WINGMAN BEFORE YOU CHASE IT.",
    "edelta.txt": "EARTH'S DELTA, THE COMMONEST FIGHTER OF THE INNER PLANETS: TWIN LIGHT LASERS AND A "
                  "SHORT-RANGE MISSILE.",
    "eflat.txt": "EARTH'S FLAT TOP. IT KEEPS BEHIND THE FORTRESSES, AND FOUR MEDIUM LASERS GUARD ITS DECK "
                 "AGAINST FIGHTERS.",
    "vfort.txt": "THE VENUSIAN ASTROFORTRESS, BUILT IN THE ORBITAL YARDS ABOVE THE CLOUDS. SLOW TO TURN: STAY "
                 "ON ITS FLANKS, AWAY FROM ITS FORWARD GUNS.",
    "vcat.txt": "THE VENUSIAN CATAPULT, A STEADY MISSILE PLATFORM. IT IS SLOWER THAN ANY SHIP OF YOUR WING; "
                "OUTRUN IT AND ITS MISSILES NEVER FIND YOU.",
    "vdelt.txt": "THE VENUSIAN DELTA. IT PATROLS THE CONVOY LANES IN SMALL FLIGHTS AND CALLS IN THE "
                 "CATAPULTS WHEN IT FINDS A TARGET.",
    "vflat.txt": "THE VENUSIAN FLAT TOP: A WIDE DECK OVER MEDIUM LASERS AND MISSILE RACKS. IT TURNS MORE "
                 "SLOWLY THAN ANY FORTRESS.",
    "freight.txt": "A CONVOY FREIGHTER: TWO CARGO PODS ON A BARE FRAME AND NO GUNS AT ALL. IT LIVES OR DIES "
                   "BY ITS ESCORT.",
    "supa.txt": "THE SUPERFORTRESS, THE LARGEST WARSHIP OF THE INNER PLANETS: SIX LASER TURRETS, FOUR OF "
                "THEM VERY HEAVY, AND THREE LONG-RANGE MISSILE RACKS.",
    "supd.txt": "THE SUPER DELTA: A DELTA REBUILT WITH MEDIUM LASERS, A MEDIUM-RANGE MISSILE AND TWICE THE "
                "HULL. THE FASTEST FIGHTER OF THE INNER PLANETS.",
    "supf.txt": "THE SUPERCARRIER: SIX HEAVY LASERS GUARD ITS DECKS, WITH THREE MISSILE RACKS BEHIND THEM. "
                "IT TAKES A LONG, PATIENT ATTACK.",
    "scat.txt": "THE SUPER CATAPULT: MEDIUM-RANGE MISSILES AND A HEAVY LASER ON A CATAPULT'S FRAME. IT "
                "FIGHTS CAPITAL SHIPS AS WELL AS FIGHTERS.",
    "onedin.txt": "THE ONEDIN, A BULK CARRIER WITH ONE SCATTER LASER ON ITS BACK. SHOOT AWAY ITS CARGO HOLD "
                  "AND THE CONVOY LOSES ITS LOAD.",
    "tran.txt": "AN ASSAULT TRANSPORT, BUILT TO DOCK AND PUT BOARDERS ABOARD. TWO SCATTER LASERS GUARD IT; "
                "STOP IT BEFORE IT REACHES ITS TARGET.",
    "sstation.txt": "A SPACE STATION OF THE INNER PLANETS: DOCKS, STORES AND GUNS ON EVERY SIDE. IT TAKES A "
                    "WHOLE WING TO BRING IT DOWN.",
    "sat1.txt": "A LIGHT DEFENCE SATELLITE WITH ONE LASER. IT GUARDS THE APPROACHES TO A STATION OR A MINE.",
    "sat2.txt": "A HEAVY DEFENCE SATELLITE: A MEDIUM LASER AND A MISSILE LAUNCHER. ITS MISSILES REACH FAR; "
                "COME IN FAST.",
    "pgamma.txt": "THE PIRATES' GAMMA: A STOLEN RACING HULL WITH TWO LIGHT LASERS. QUICK AND NIMBLE, BUT IT "
                  "CANNOT TAKE MUCH PUNISHMENT.",
    "pishitak.txt": "THE ISHIGAKI, THE PIRATES' ONLY CAPITAL SHIP: A REBUILT ORE HAULER WITH FOUR MEDIUM "
                    "LASERS AND TWO MISSILE RACKS. LIGHTER THAN A FORTRESS, BUT FASTER.",
    "phorniss.txt": "THE HORNISSE, A PIRATE RAIDER WITH A LIGHT LASER AND A ROCKET POD. IT STRIKES CONVOYS "
                    "FROM AMBUSH AND RUNS.",
    "pcatapul.txt": "THE PIRATES' CATAPULT: AN OLD AIRFRAME REFITTED WITH A CANNON AND ROCKETS. SLOW, BUT ITS "
                    "CANNON HITS HARD.",
    "pstation.txt": "THE PIRATES' STATION, PATCHED TOGETHER FROM WRECKS AND STOLEN PLATES. THEIR FLEET "
                    "SHELTERS THERE BETWEEN RAIDS.",
    "pcannon.txt": "A SPACE TURRET: A CANNON AND A HEAVY LASER ON A PLATFORM THAT CANNOT MOVE. KEEP MOVING "
                   "AND STRIKE IT FROM AFAR.",
    "psat1.txt": "A LIGHT SATELLITE IN PIRATE HANDS, STOLEN AND REPAINTED. ITS ONE LASER WARNS THE PIRATES' "
                 "BASE OF RAIDERS.",
    "psat2.txt": "A HEAVY SATELLITE TAKEN BY THE PIRATES: A MEDIUM LASER AND A MISSILE LAUNCHER GUARD THE "
                 "ROUTES INTO THE BELT.",
    "uscout.txt": "THE KESTREL INTERCEPTOR: THE FASTEST SHIP OF THE WING, BUT ONLY FOUR HARDPOINTS AND A "
                  "LIGHT HULL. FOR SCOUTING AND QUICK STRIKES.",
    "ugsr_72.txt": "THE OSPREY FIGHTER: SIX HARDPOINTS ON A BALANCED FRAME, QUICK ENOUGH TO DOGFIGHT AND "
                   "STRONG ENOUGH TO ESCORT A CONVOY.",
    "ualdous.txt": "THE HARRIER STRIKE FIGHTER: NINE HARDPOINTS FOR MISSILES AND TORPEDOES. IT GIVES UP "
                   "SPEED FOR PUNCH AGAINST CAPITAL SHIPS.",
    "ucyclone.txt": "THE CONDOR HEAVY FIGHTER: TWELVE HARDPOINTS AND A THICK HULL. SLOW TO TURN; LET YOUR "
                    "WINGMAN DRAW THE FIGHTERS OFF.",
    "usb_68.txt": "THE ALBATROSS GUNSHIP, THE HEAVIEST SHIP OF THE WING: FOURTEEN HARDPOINTS AND THE "
                  "STRONGEST SHIELDS, BUT NO STEALTH AT ALL.",
    "armac.txt": "THE ARMAC CANNON FIRES SOLID ROUNDS FROM ITS OWN MAGAZINE. IT DRAWS NO ENERGY, BUT ONCE THE "
                 "ROUNDS ARE GONE IT IS DEAD WEIGHT.",
    "le550.txt": "THE LE-550, THE WING'S STANDARD LASER. IT DRAWS ON THE SHIP'S ENERGY AND NEVER RUNS DRY; "
                 "WATCH THE ENERGY GAUGE IN A LONG FIGHT.",
    "le800.txt": "THE LE-800, A LASER FROM THE RESEARCH LABS: FASTER AND HARDER-HITTING THAN THE LE-550 FOR "
                 "A LITTLE MORE ENERGY A SHOT.",
    "glq414.txt": "THE GLQ-414 TWIN LASER TAKES TWO HARDPOINTS AND CYCLES SLOWLY, BUT EACH SALVO TEARS "
                  "THROUGH SHIELDS.",
    "pw220.txt": "THE PW-220 PULSE GUN, THE HEAVIEST ENERGY WEAPON A FIGHTER CAN CARRY. IT DRAINS THE ENERGY "
                 "BANKS QUICKLY: FIRE IN SHORT BURSTS.",
    "torva.txt": "THE TORVA TORPEDO: SLOW AND HEAVY, THREE HARDPOINTS, MADE TO BREAK A CAPITAL SHIP'S HULL. "
                 "A FIGHTER SIMPLY OUTTURNS IT.",
    "mantis.txt": "THE MANTIS ROCKET PACK FIRES UNGUIDED ROCKETS IN A SALVO. IT NEEDS NO LOCK: AIM WELL AND "
                  "FIRE FROM CLOSE IN.",
    "captor.txt": "THE CAPTOR, A CAPTURE BEAM THAT HOLDS A SHIP FAST SO THAT IT CAN BE TAKEN WHOLE. IT NEEDS "
                  "NO ROUNDS.",
    "harpoon.txt": "THE HARPOON, A TOW LINE THAT HOOKS A CONTAINER OR A WRECK AND DRAGS IT HOME. IT NEEDS NO "
                   "ROUNDS.",
    "power.txt": "THE POWER PACK, A SPARE ENERGY CELL. IT FILLS A HARDPOINT BUT KEEPS THE LASERS AND SHIELDS "
                 "RUNNING LONGER.",
    "cloak.txt": "THE CLOAK BENDS LIGHT AND SENSOR BEAMS ROUND THE SHIP: WHILE ITS CHARGE LASTS THE ENEMY "
                 "CANNOT SEE YOU. IT TAKES TWO HARDPOINTS.",
    "recon.txt": "THE RECON POD: SENSORS THAT SCAN A TARGET FROM CLOSE RANGE AND SEND THE READINGS HOME.",
    "skybolt.txt": "THE SKY BOLT, A SEEKING MISSILE. HOLD THE TARGET IN THE SIGHT UNTIL THE LOCK IS MADE, "
                   "THEN FIRE AND TURN AWAY.",
    "vip.txt": "THE VIP SCATTER PACK THROWS A CLOUD OF SHOT AHEAD OF THE SHIP: DEADLY AGAINST A SWARM, "
               "HARMLESS PAST SHORT RANGE.",
    "decoy.txt": "THE DECOY POD DROPS FALSE TARGETS THAT DRAW OFF MISSILES LOCKED ON YOUR SHIP. RELEASE THEM "
                 "WHEN THE WARNING SOUNDS.",
    "footfall.txt": "THE FOOTFALL, A HEAVY MISSILE WITH A LONG REACH FOR CAPITAL SHIPS AND STATIONS. IT TAKES "
                    "TWO HARDPOINTS.",
}
# What the labs say of each alien, by its files' stem; the detail level adds how much is measured.
ALIEN_TEXTS = {
    "maggis": "THE MAGGIS, THE COMMONEST CREATURE OF THE SWARM: A SMALL SEGMENTED HUNTER THAT ATTACKS IN "
              "NUMBERS.",
    "burrow": "THE BURROWER DIGS INTO A MOON'S CRUST AND COMES UP UNDER THE MINES.",
    "spitter": "THE SPITTER SPRAYS ACID FROM A DISTANCE AND KEEPS OUT OF REACH OF GUNS.",
    "crawler": "THE CRAWLER CREEPS OVER A MOON'S SURFACE ON MANY LEGS, SLOW BUT HARD TO KILL.",
    "thunder": "THE THUNDERER GATHERS ITSELF BEFORE IT FIRES A HEAVY BOLT, THEN RE-FORMS.",
    "slider": "THE SLIDER, A BROAD FLAT RAY WITH WING TIPS THAT GLIDES BETWEEN THE MOONS AND CARRIES SMALLER "
              "CREATURES.",
    "feeder": "THE FEEDER, A SWOLLEN SAC WITH A RING OF FEELERS ROUND ITS MOUTH, THAT FEEDS THE SWARM.",
    "humper": "THE HUMPER, A LONG BODY WITH A GREAT HUMP THAT BEARS THE SWARM'S YOUNG.",
    "blob": "THE BLOB, A HEAP OF SWOLLEN CELLS ROUND A CORE THAT SPLITS WHEN IT IS HIT.",
    "slugger": "THE SLUGGER, A ROW OF SWAYING SEGMENTS FORTY-FIVE METRES FROM HEAD TO TAIL.",
    "glowbl": "THE GLOWBALL, A DRIFTING SPHERE OF LIGHT THAT BURNS WHAT IT TOUCHES.",
    "crystal": "THE CRYSTAL, A CREATURE GROWN OF HARD FACETS THAT TURN LASER FIRE ASIDE.",
    "gobbler": "THE GOBBLER WALKS ON LONG LEGS AND SWALLOWS WHATEVER ITS JAW CAN REACH.",
    "banger": "THE BANGER SWELLS UNTIL IT BURSTS AMONG ITS PREY.",
}
ALIEN_DETAILS = {"l": " LITTLE IS KNOWN YET.", "m": " FIELD REPORTS GIVE ROUGH FIGURES.",
                 "h": " THE LABS HAVE MEASURED IT IN FULL."}
# The installations' own descriptions, by file: what each is for and how it fights or falls.
INSTALLATIONS = {
    "mine.txt": "A MINING PLATFORM IN ORBIT ABOVE A MOON. ITS ORE SHUTTLES FEED THE REFINERIES BELOW, AND "
                "ITS LOSS CUTS A PLANET'S INCOME AT ONCE.",
    "atav.txt": "AN ARMOURED TRACKED ASSAULT VEHICLE. IT PATROLS THE MINE COMPLEX AND FIRES ON LOW PASSES "
                "WITH A TWIN GUN; KEEP YOUR ALTITUDE AND IT CANNOT REACH YOU.",
    "lasc.txt": "A LASER CUPOLA: A DOMED TURRET WITH A HEAVY BEAM. IT TURNS SLOWLY, SO ATTACK IT FROM "
                "BEHIND ITS LINE OF FIRE.",
    "lase.txt": "A POINT-DEFENCE LASER. IT SHOOTS DOWN MISSILES AND ROCKETS AIMED AT THE BUILDINGS IT "
                "GUARDS; DESTROY IT BEFORE YOU FIRE ON THE TARGET.",
    "mobs.txt": "A MOBILE SURFACE-TO-AIR MISSILE LAUNCHER. IT MOVES BETWEEN SITES AND FIRES SALVOS OF "
                "HEAT-SEEKERS; DECOYS DRAW THEM OFF.",
    "base1.txt": "A SMALL GARRISON BASE: BARRACKS, STORES AND A SIGNAL ROOM UNDER ONE ROOF. ITS FALL "
                 "LEAVES THE MINE WITHOUT GUARDS.",
    "base2.txt": "A LARGE GARRISON BASE WITH ITS OWN POWER PLANT AND REPAIR SHOPS. IT TAKES A LONG "
                 "ATTACK TO BRING DOWN.",
    "bunker.txt": "A BURIED COMMAND BUNKER UNDER A THICK ROCK ROOF, THE LAST REFUGE OF THE GARRISON. "
                  "BRING MISSILES: GUNS DO IT LITTLE HARM.",
    "comms.txt": "A COMMUNICATIONS MAST. IT RELAYS THE COLONY'S CALLS FOR HELP; CUT IT DOWN FIRST AND "
                 "REINFORCEMENTS ARRIVE LATE.",
    "conveyor.txt": "AN ORE CONVEYOR BETWEEN THE MINE HEADS AND THE REFINERIES. BREAK IT AND THE WHOLE "
                    "MINE STOPS.",
    "gndmine.txt": "A MINE HEAD: THE WINDING GEAR OVER A SHAFT INTO THE MOON'S CRUST. THE ORE OF THE "
                   "COMPLEX COMES UP HERE.",
    "gndmine2.txt": "A DEEP MINE HEAD WITH A SECOND LIFT. IT WORKS THE RICHER SEAMS FAR BELOW THE "
                    "SURFACE.",
    "habitat.txt": "A PRESSURISED HABITAT WHERE THE MINE'S CREWS LIVE, WITH AIR PLANTS AND A SMALL "
                   "INFIRMARY. IT CARRIES NO WEAPONS.",
    "hangar.txt": "A FIGHTER HANGAR. THE DEFENDERS' CRAFT LAUNCH FROM IT; STRIKE IT EARLY AND FEWER "
                  "RISE TO MEET YOU.",
    "landpad.txt": "A LANDING PAD FOR SUPPLY SHUTTLES, LIT BY BEACONS AT EACH CORNER. IT HAS NO ARMOUR "
                   "TO SPEAK OF.",
    "launch.txt": "A LAUNCH PAD THAT SENDS ORE CAPSULES UP TO THE ORBITAL MINE. ITS FUEL TANKS BURN "
                  "WHEN HIT.",
    "operatio.txt": "THE OPERATIONS CENTRE, WHICH RUNS THE WHOLE COMPLEX. WHOEVER HOLDS IT HOLDS THE "
                    "MINE.",
    "refine1.txt": "A SMALL ORE REFINERY. IT MELTS THE RAW ORE DOWN INTO INGOTS READY FOR SHIPPING.",
    "refine2.txt": "A LARGE REFINERY WITH TWIN FURNACES. IT IS THE MOST VALUABLE BUILDING ON A MINING "
                   "MOON.",
    "sensor.txt": "A LARGE SENSOR ARRAY. IT SEES INCOMING CRAFT FROM FAR OUT AND WARNS THE DEFENCES; "
                  "WITHOUT IT THE GUNS FIRE LATE.",
    "smsensor.txt": "A SMALL SENSOR DISH THAT COVERS THE GAPS THE LARGE ARRAY CANNOT SEE. IT IS EASY TO "
                    "DESTROY.",
    "store1.txt": "A STORAGE DEPOT OF SPARE PARTS, FOOD AND AMMUNITION. THE GARRISON CANNOT HOLD OUT "
                  "LONG WITHOUT IT.",
    "pmine.txt": "A PIRATE MINE, WORKED WITH STOLEN GEAR AND GUARDED BY WHATEVER THE PIRATES CAN SPARE. "
                 "ITS ORE PAYS FOR THEIR RAIDS.",
}


# How the player's weapons are fed, by record ("weapons.dat"): the lasers and the pulse gun draw on the
# ship's energy (their rounds figure is a marker, not a count), the harpoon and captor hold without
# rounds, and the equipment items have no shots at all; the others carry rounds.
ENERGY_WEAPONS = {0, 1, 2, 4}
HOLDING_WEAPONS = {10, 11}
EQUIPMENT = {12, 13, 14, 15}


def weapon_rows(record):
    """The statistics a weapon's page shows: only the figures that mean something for how it is fed."""
    if record in EQUIPMENT:
        return [("HARDPOINTS", "\\%hardpoints")]
    if record in HOLDING_WEAPONS:
        return [("HARDPOINTS", "\\%hardpoints"), ("AMMUNITION", "UNLIMITED"), ("RANGE", "\\%range M")]
    ammo = "SHIP'S ENERGY" if record in ENERGY_WEAPONS else "\\%ammo"
    rows = [("HARDPOINTS", "\\%hardpoints"), ("SHOTS A MINUTE", "\\%rof"), ("AMMUNITION", ammo),
            ("DAMAGE", "\\%damage")]
    if record in ENERGY_WEAPONS:
        rows.append(("ENERGY A SHOT", "\\%energy"))
    return rows + [("RANGE", "\\%range M")]


def stat_lines(category, record=None):
    """The statistics part of a description: one line per statistic, the value at the tab stop."""
    if category == "weapon":
        rows = weapon_rows(record)
    elif category == "NULL":
        return []
    else:
        rows = [("HULL", "\\%strength"), ("SHIELDS", "\\%shield"), ("TOP SPEED", "\\%speed"),
                ("AGILITY", "\\%agility")]
        if category != "upnship":
            rows.insert(2, ("ARMOUR INDEX", "\\%damage_index"))
            rows.append(("MATERIAL", "\\%material"))
    return ["%s:\\t%s\\n" % (name, value) for name, value in rows]


def description_text(category, name, blurb, detail=None, record=None):
    """The file: category and name (a quoted title for "NULL"), then the text with its escapes."""
    head = '%s "%s"' % (category, name) if category == "NULL" else "%s %s" % (category, name)
    lines = [head, blurb + "\\n", "\\n"]
    if detail == "l":
        lines += ["HULL:\\t\\%strength_low_detail\\n", "SHIELDS:\\t\\%shield_low_detail\\n",
                  "SPEED:\\t\\%speed_low_detail\\n", "AGILITY:\\t\\%agility_low_detail\\n"]
    elif detail == "m":
        lines += ["HULL:\\t\\%strength_med_detail\\n", "SHIELDS:\\t\\%shield_med_detail\\n",
                  "SPEED:\\t\\%speed_med_detail\\n", "AGILITY:\\t\\%agility_med_detail\\n",
                  "MATERIAL:\\t\\%material\\n"]
    else:
        lines += stat_lines(category, record)
    for text in lines:
        assert '"' not in text or text is head, text
    return (NEWLINE.join(lines) + NEWLINE).encode("ascii")


def intel_files():
    files = {}
    for file, category, name, _ in INNER + PIRATES + SHIPS:
        blurb = INSTALLATIONS[file] if category == "NULL" else UNIT_TEXTS[file]
        files[file] = lambda c=category, n=name, b=blurb: description_text(c, n, b)
    for file, name, record, _ in WEAPONS:
        files[file] = lambda n=name, r=record, b=UNIT_TEXTS[file]: description_text("weapon", n, b, record=r)
    for _, name, stem in ALIENS:
        for detail in DETAILS:
            blurb = ALIEN_TEXTS[stem] + ALIEN_DETAILS[detail]
            files["%s%s.txt" % (stem, detail)] = \
                lambda n=name, d=detail, b=blurb: description_text("alien", n, b, d if d != "h" else None)
    return {LANGUAGE + "intel/" + file: make for file, make in files.items()}


def window_objects(parent, window, title, first_label):
    """The type database window of a screen: its title box, the window and its scroll buttons."""
    objects = [label(title, parent, (WINDOW_X, PANEL_TEXT[1] + 8, WINDOW_W, 24), "text_font", first_label, HEADING,
                     keys=[(":text_buf", 52)], left=True)]
    steps = [("UP", 0), ("DOWN", 1), ("PG UP", 2), ("PG DN", 3)]
    buttons = ["%s_%s" % (window, text.lower().replace(" ", "_")) for text, _ in steps]
    for k, (text, step) in enumerate(steps):
        x = PANEL_TEXT[0] + 8 + k * (TINY_BUTTON[0] + 6)
        w, h = TINY_BUTTON
        offset = (w - game_media.text_width("hud", text)) // 2
        # Hidden until the window holds a text longer than it shows (the window enables them then).
        objects.append(Obj("sButton", buttons[k], (":area", x, PANEL_TEXT[3] - 32, w, h), (":parent", parent),
                           (":trans",), (":disabled",), (":font", "small_font"),
                           (":text", offset, (h - game_media.text_height("hud")) // 2, quoted(text)),
                           (":text_colour",) + LABEL, actions(":MLButtonClk", ("text_but", window, step)),
                           (":graphic", "tiny_button_face")))
    objects.append(Obj("DataWin", window, (":area", WINDOW_X, WINDOW_Y, WINDOW_W, WINDOW_H), (":parent", parent),
                       (":trans",), (":font", "small_font"), (":text_colour",) + BODY, (":tab", TAB_STOP),
                       (":buttons",) + tuple(buttons), (":titlebox", title)))
    return objects


def choice(name, parent, group, at, text, group_number, index):
    x, y = at
    w, h = CHOICE
    offset = (w - game_media.text_width("hud", text)) // 2
    assert offset >= 1, text
    return Obj("OnOff", name, (":area", x, y, w, h), (":parent", group), (":trans",), (":radio",),
               (":font", "small_font"), (":text", offset, (h - game_media.text_height("hud")) // 2, quoted(text)),
               (":text_colour",) + LABEL, (":on", "choice_on_bit"), (":off", "choice_off_bit"),
               (":high", "choice_high_bit"), actions(":MLButtonClk", ("int_text", CONTROLLER, group_number, index)))


def choices_group(parent, group_name, rows, most=1):
    """The group of a screen's choices; most: how many may be on at once."""
    x0, y0, x1, y1 = PANEL_CHOICES
    return Obj("Group", group_name, (":area", x0 + 4, y0 + 4, x1 - x0 - 8, y1 - y0 - 44), (":parent", parent),
               (":trans",), (":max", most))


CHOICE_ROWS = 16


def choice_at(k, columns):
    column, row = divmod(k, CHOICE_ROWS)
    assert column < columns
    return (PANEL_CHOICES[0] + 4 + column * (CHOICE[0] + 1), PANEL_CHOICES[1] + 8 + row * (CHOICE[1] + 2))


# The screen controller's exit_screen codes that the windows' screens send when they are left.
LEAVE_CODES = {"inner_text": 7, "alien_text": 8, "pirate_text": 9}


def intel_back(name, window):
    steps = [("exit_screen", CONTROLLER, LEAVE_CODES[window])] if window in LEAVE_CODES else []
    return back_button(name, *steps, ("GUI_enter", INTEL_MENU))


def intel_screen(name, file, heading, window, group_number, entries, enter_steps, header, gated=()):
    """entries: (button name, label) in the controller's index order. gated: the buttons the screen's
    entry hides until research makes them known; they take the last places, so that the buttons shown
    from the start stand together with no gap between them."""
    group = name + "_choices"
    objects = window_objects(name, window, name + "_title", "CHOOSE A TYPE")
    objects.append(choices_group(name, group, entries))
    columns = (len(entries) + 15) // 16
    places = sorted(range(len(entries)), key=lambda k: (entries[k][0] in gated, k))
    for k, (button_name, text) in enumerate(entries):
        at = choice_at(places.index(k), columns)
        objects.append(choice(button_name, name, group, at, text, group_number, k))
    objects.append(intel_back(name, window))
    game_gui.add_screen(name, file, "intelsel.sur", heading, enter_steps, objects, header)


def intel_objects():
    parent = INTEL_MENU
    x = (game_media.SCREEN[0] - game_media.BUTTON[0]) // 2
    rows = [("intel_inner", "INNER PLANETS", "inner_intel_screen"), ("intel_pirates", "PIRATES", "pirate_intel_screen"),
            ("intel_ships", "OUR SHIPS", "upn_intel_screen"), ("intel_weapons", "WEAPONS", "weapon_intel_screen"),
            ("Alien_select", "ALIENS", "alien_intel_screen")]
    # Pictures the later screens of this module share.
    objects = [picture("choice_off_bit", "choice.sur"), picture("choice_on_bit", "choiceon.sur"),
               picture("choice_high_bit", "choicehi.sur"), picture("tiny_button_face", "buttontn.sur", trans=True)]
    objects += [button(n, parent, (x, 96 + 48 * k), text, ("GUI_enter", target)) for k, (n, text, target) in
                enumerate(rows)]
    objects.append(button("intel_back", parent, (x, 96 + 48 * 6), "BACK", ("GUI_enter", HUB)))
    return objects


def add_intel_screens():
    game_gui.add_screen(INTEL_MENU, "intel.dat", "intel.sur", "INTELLIGENCE", [("init_screen", CONTROLLER, 16)],
                        intel_objects(), "The intelligence menu: the type database of each side.")
    inner = [(INNER_BUTTONS.get(file, "inner_%d_onoff" % k), text) for k, (file, _, _, text) in enumerate(INNER)]
    intel_screen("inner_intel_screen", "intinner.dat", "INNER PLANETS", "inner_text", 1, inner,
                 [("init_screen", CONTROLLER, 11)], "The inner planets' ships and installations.",
                 gated=set(INNER_BUTTONS.values()))
    pirates = [("pirate_%d_onoff" % k, text) for k, (_, _, _, text) in enumerate(PIRATES)]
    intel_screen("pirate_intel_screen", "intpirat.dat", "PIRATES", "pirate_text", 0, pirates,
                 [("init_screen", CONTROLLER, 15)], "The pirates' ships and installations.")
    ships = [("upn_%d_onoff" % k, text) for k, text in enumerate(SHIP_LABELS)]
    intel_screen("upn_intel_screen", "intships.dat", "OUR SHIPS", "upn_text", 2, ships, [],
                 "The player's ships.")
    weapons = [(button_name or "weapon_%d_onoff" % k, game_screens_drag.WEAPON_SHORT_NAMES[record])
               for k, (_, _, record, button_name) in enumerate(WEAPONS)]
    intel_screen("weapon_intel_screen", "intweap.dat", "WEAPONS", "weapon_text", 3, weapons,
                 [("init_screen", CONTROLLER, 12)], "The weapons: research makes the later ones known.",
                 gated={button_name for _, _, _, button_name in WEAPONS if button_name})
    alien_screen()


def alien_screen():
    """The aliens: each button stays hidden until the swarm has been met and shows how much is known
    (low, normal or full detail); the controller picks the text of that detail."""
    name = "alien_intel_screen"
    group = name + "_choices"
    objects = [picture("alien_low_bit", "alienlo.sur"), picture("alien_normal_bit", "aliennm.sur"),
               picture("alien_full_bit", "alienfu.sur")]
    objects += window_objects(name, "alien_text", name + "_title", "CHOOSE AN ALIEN")
    # Every alien known stays on, showing how much is known of it (the window's title names the one
    # chosen): the group lets them all be on, so that none looks chosen on entry.
    objects.append(choices_group(name, group, ALIENS, most=len(ALIENS)))
    for k, (button_name, type_name, _) in enumerate(ALIENS):
        x, y = choice_at(k, 1)
        text = type_name.replace("_", " ").upper()
        w, h = CHOICE
        objects.append(Obj("ali_show", button_name, (":area", x, y, w, h), (":parent", group), (":trans",),
                           (":radio",), (":font", "small_font"),
                           (":text", (w - game_media.text_width("hud", text)) // 2,
                            (h - game_media.text_height("hud")) // 2, quoted(text)),
                           (":text_colour",) + LABEL, (":low", "alien_low_bit"), (":normal", "alien_normal_bit"),
                           (":full", "alien_full_bit"), (":on", "choice_on_bit"), (":off", "choice_off_bit"),
                           actions(":MLButtonClk", ("int_text", CONTROLLER, 4, k))))
    objects.append(small_label("alien_hint", name, (PANEL_CHOICES[0] + 120, 80, 190, 16), "NEW ENTRIES AS THE"))
    objects.append(small_label("alien_hint2", name, (PANEL_CHOICES[0] + 120, 96, 190, 16), "SWARM IS STUDIED"))
    objects.append(small_label("alien_hint3", name, (PANEL_CHOICES[0] + 120, 120, 190, 16), "MARKS: HOW MUCH IS"))
    objects.append(small_label("alien_hint4", name, (PANEL_CHOICES[0] + 120, 136, 190, 16), "KNOWN, ONE TO THREE"))
    objects.append(intel_back(name, "alien_text"))
    game_gui.add_screen(name, "intalien.dat", "intelsel.sur", "ALIENS", [("init_screen", CONTROLLER, 13)], objects,
                        "The aliens, as far as they are known.")


# ---- the options screen: five tabs (keycfg_fns 20 with the tab's number); the key page is the advanced
# controls tab. Leaving asks about unapplied keys (keycfg_fns 12).

OPTIONS = "options_screen"
TABS = [("sound_tab", "SOUND"), ("controls_tab", "CONTROLS"), ("advanced_controls_tab", "KEYS"),
        ("graphics_tab", "GRAPHICS"), ("game_tab", "GAME")]
CONTENT = (16, 96, 608, 270)  # the tab groups' area: x, y, w, h
KEY_BOXES = [("keyconfg_command_listbox", "COMMAND", 200), ("keyconfg_primary_listbox", "PRIMARY", 120),
             ("keyconfg_secondry_listbox", "SECONDARY", 120), ("keyconfg_tertiary_listbox", "TERTIARY", 120)]
LIST_TOP, LIST_ROWS, ROW = 122, 12, 18


def keycfg(code, argument=0):
    return ("keycfg_fns", CONTROLLER, code, argument)


def tab_group(name):
    x, y, w, h = CONTENT
    return Obj("Group", name, (":area", x, y, w, h), (":parent", OPTIONS), (":trans",), (":disabled",))


def lamp_row_width(text):
    return 28 + game_media.text_width("lith10pt", text)


def greyed_lamp_row_picture(text, name):
    """A lamp choice that cannot be taken now: a dark lamp and its text in dull grey, on see-through
    ground (a greyed region draws no text of its own)."""
    image = canvas(lamp_row_width(text), 20, fill=0)
    game_media.disc(image, 8, 8, 7, INDEX["outline"])
    game_media.disc(image, 8, 8, 6, shade("panel", 0.3))
    top = (20 - game_media.text_height("lith10pt")) // 2
    game_media.lettering(image, text, "lith10pt", 26, top, lambda row: shade("grey", 0.45))
    return sur(image, name)


DETAIL_TRACK_H = 20


def detail_track_picture(width, levels, name):
    """The groove the detail slider runs in, with a tick at each level the slider stops at. Its word
    "DETAIL" stands in the tab's column of headings ("detail_title"): the menus' configuration has no
    detail, and the program hides the slider, its buttons and the word then."""
    image = canvas(width, DETAIL_TRACK_H, fill=0)
    draw = ImageDraw.Draw(image)
    draw.rectangle((6, 8, width - 7, 11), fill=INDEX["outline"], outline=shade("panel", 1.0))
    for level in range(levels + 1):
        x = 8 + level * (width - 16) // levels
        draw.line([(x, 3), (x, 16)], fill=shade("grey", 0.45))
    return sur(image, name)


def list_track_picture(height, name):
    """The groove a list's scroller runs in, top to bottom, with a stop at either end."""
    image = canvas(16, height, fill=0)
    draw = ImageDraw.Draw(image)
    draw.rectangle((6, 2, 9, height - 3), fill=INDEX["outline"], outline=shade("panel", 1.0))
    for y in (1, height - 2):
        draw.line([(3, y), (12, y)], fill=shade("grey", 0.45))
    return sur(image, name)


def greyed_lamp_row(file, text):
    """Registers the greyed picture of a lamp choice and gives its file name."""
    size = (lamp_row_width(text), 20)
    PICTURES[file] = (size + (False,), lambda: greyed_lamp_row_picture(text, file[:-4]))
    game_media.GUI_PICTURES[file] = size + (False,)
    return file


def onoff_lamp(name, parent, at, text, steps, radio=False, greyed=None):
    """An on/off choice: a lamp and its text; the steps run on a click anywhere on them. greyed: the
    picture shown while the choice is greyed."""
    x, y = at
    keys = [(":area", x, y, lamp_row_width(text), 20), (":parent", parent), (":trans",), (":active_area",)]
    if radio:
        keys.append((":radio",))
    keys += [(":font", "text_font"), (":text", 26, (20 - game_media.text_height("lith10pt")) // 2, quoted(text)),
             (":text_colour",) + LABEL, (":on", "option_lamp_bit"), (":off", "option_lamp_off_bit"),
             actions(":MLButtonClk", *steps)]
    if greyed:
        keys.append((":graphic_grayed", greyed))
    return Obj("OnOff", name, *keys)


def options_objects():
    parent = OPTIONS
    objects = [picture("option_lamp_bit", "optlamp.sur", trans=True),
               picture("option_lamp_off_bit", "optlampo.sur", trans=True), picture("tab_face", "tab.sur", trans=True),
               picture("list_selected_bit", "choiceon.sur")]
    for k, (name, text) in enumerate(TABS):
        w, h = TAB
        steps = [keycfg(20, k)]
        if name == "advanced_controls_tab":
            steps.append(keycfg(1))
        keys = [(":area", 16 + k * (w + 6), 58, w, h), (":parent", parent), (":trans",), (":font", "button_font"),
                (":text", (w - game_media.text_width("lith10pt", text)) // 2,
                 (h - game_media.text_height("lith10pt")) // 2, quoted(text)), (":text_colour",) + LABEL]
        keys.append(actions(":MLButtonClk", *steps))
        keys.append((":graphic", "tab_face"))
        # The tab shown is greyed: it shows its own face, lit.
        keys.append((":graphic_grayed", picture(name + "_shown_bit", greyed_face("tab%d.sur" % k, TAB, text, "current"),
                                                trans=True)))
        objects.append(Obj("sButton", name, *keys))
    x0, y0 = CONTENT[0], CONTENT[1]
    # sound: the MIDI format
    objects.append(tab_group("sound_tab_group"))
    objects.append(label("sound_music", "sound_tab_group", (x0 + 20, y0 + 10, 300, 20), "text_font", "MUSIC FORMAT",
                         HEADING, left=True))
    objects.append(Obj("Group", "midi_choice", (":area", x0 + 20, y0 + 36, 300, 110), (":parent", "sound_tab_group"),
                       (":trans",), (":max", 1)))
    for k, (name, text) in enumerate([("fm_midi_button", "FM SYNTHESIS"), ("awe_midi_button", "WAVETABLE CARD"),
                                      ("synth_midi_button", "SOFTWARE SYNTH"), ("gm_midi_button", "GENERAL MIDI")]):
        objects.append(onoff_lamp(name, "midi_choice", (x0 + 24, y0 + 40 + 26 * k), text,
                                  [("set_midi_format", CONTROLLER, k)], radio=True))
    # controls: the flight's device
    objects.append(tab_group("controls_tab_group"))
    objects.append(label("controls_device", "controls_tab_group", (x0 + 20, y0 + 10, 300, 20), "text_font",
                         "FLY WITH", HEADING, left=True))
    objects.append(Obj("Group", "device_choice", (":area", x0 + 20, y0 + 36, 300, 60),
                       (":parent", "controls_tab_group"), (":trans",), (":max", 1)))
    # Without a joystick the flight steers with the arrow keys.
    objects.append(onoff_lamp("Joystick_controls", "device_choice", (x0 + 24, y0 + 40), "JOYSTICK OR ARROW KEYS",
                              [("change_controller", CONTROLLER, 0)], radio=True))
    objects.append(onoff_lamp("Mouse_controls", "device_choice", (x0 + 24, y0 + 66), "MOUSE AND KEYBOARD",
                              [("change_controller", CONTROLLER, 1)], radio=True))
    objects += key_page_objects()
    # graphics: chosen on the game's start-up configuration
    objects += graphics_tab_objects()
    # game: the automatic helpers; each is a pair of ON and OFF buttons of which the one that holds is lit.
    # The ON button bears the helper's name (init_screen 1 switches it on, or greys it in the campaign).
    objects.append(tab_group("game_tab_group"))
    objects += [picture("choice_lit_face", plain_face("buttonlt.sur", TINY_BUTTON, "lit"), trans=True),
                picture("choice_unlit_face", plain_face("buttonul.sur", TINY_BUTTON, "normal"), trans=True),
                picture("choice_on_grey_face", greyed_face("buttongy.sur", TINY_BUTTON, "ON", "dim"), trans=True)]
    for k, (name, text, code) in enumerate(AUTOS):
        y = y0 + 12 + 40 * k
        objects.append(label(name + "_text", "game_tab_group", (x0 + 20, y + 2, 300, 20), "text_font", text, LABEL,
                             left=True))
        objects.append(Obj("Group", name + "_choice", (":area", x0 + 380, y, 144, TINY_BUTTON[1]),
                           (":parent", "game_tab_group"), (":trans",), (":max", 1)))
        for j, (word, step) in enumerate((("ON", code), ("OFF", code + 1))):
            keys = [(":area", x0 + 380 + j * 72, y) + TINY_BUTTON, (":parent", name + "_choice"), (":trans",),
                    (":radio",), (":font", "small_font"),
                    (":text", (TINY_BUTTON[0] - game_media.text_width("hud", word)) // 2,
                     (TINY_BUTTON[1] - game_media.text_height("hud")) // 2, quoted(word)),
                    (":text_colour",) + LABEL, (":on", "choice_lit_face"), (":off", "choice_unlit_face")]
            if word == "ON":
                keys.append((":graphic_grayed", "choice_on_grey_face"))
            else:
                keys.append((":on_state",))  # the helpers start off; init_screen 1 lights the ON of each set
            keys.append(actions(":MLButtonClk", ("update_screen", CONTROLLER, 1, step)))
            objects.append(Obj("OnOff", name if word == "ON" else name + "_off", *keys))
    objects.append(button("options_done", parent, (20, 424), "DONE", keycfg(12)))
    objects += key_popups() + gfx_popups()
    return objects


AUTOS = [("auto_damage", "AUTO DAMAGE CONTROL", 0), ("auto_shields", "AUTO SHIELDS", 2), ("auto_power", "AUTO POWER", 4),
         ("auto_ship", "AUTO SHIP CHOICE", 6), ("auto_weapon", "AUTO WEAPON CHOICE", 8),
         ("auto_hud", "AUTO HUD CHOICE", 10)]
GRAPHICS = "graphics_tab_group"
DETAIL_LEVELS = 6  # the detail slider's positions 0 to 6


def gfxcfg(code):
    return ("update_screen", CONTROLLER, 21, code)


def graphics_tab_objects():
    """The graphics tab: which configuration is edited (menus, space flight, moon flight), the renderer,
    the resolution and detail of the flights, and apply and defaults. Every change goes to the
    controller as update_screen 21 with the control's code; the tab fills its controls itself."""
    x0, y0 = CONTENT[0], CONTENT[1]
    objects = [tab_group(GRAPHICS)]
    for k, (name, text) in enumerate((("guicfg_tab", "MENUS"), ("spaccfg_tab", "SPACE"), ("mooncfg_tab", "MOON"))):
        w, h = TAB
        objects.append(Obj("sButton", name, (":area", x0 + 20 + k * (w + 6), y0 + 8, w, h), (":parent", GRAPHICS),
                           (":trans",), (":font", "button_font"),
                           (":text", (w - game_media.text_width("lith10pt", text)) // 2,
                            (h - game_media.text_height("lith10pt")) // 2, quoted(text)),
                           (":text_colour",) + LABEL, actions(":MLButtonClk", gfxcfg(k)), (":graphic", "tab_face"),
                           (":graphic_grayed", picture(name + "_shown_bit",
                                                       greyed_face("gtab%d.sur" % k, TAB, text, "current"),
                                                       trans=True))))
    rows = [("gfx_driver_title", "RENDERER", 52), ("gfx_res_title", "RESOLUTION", 86),
            ("detail_title", "DETAIL", 124)]
    for name, text, dy in rows:
        objects.append(label(name, GRAPHICS, (x0 + 20, y0 + dy, 120, 20), "text_font", text, HEADING, left=True))
    objects.append(text_value("driver_label", GRAPHICS, (x0 + 150, y0 + 52, 400, 20), "-", 48, colour=LABEL))
    objects.append(Obj("Group", "gfx_res_choice", (":area", x0 + 146, y0 + 84, 320, 24), (":parent", GRAPHICS),
                       (":trans",), (":max", 1)))
    for k, (name, text, code) in enumerate((("res640x480", "640 X 480", 8), ("res800x600", "800 X 600", 9))):
        greyed = picture(name + "_grey_bit", greyed_lamp_row("reslamp%d.sur" % k, text), trans=True)
        objects.append(onoff_lamp(name, "gfx_res_choice", (x0 + 150 + 160 * k, y0 + 86), text, [gfxcfg(code)],
                                  radio=True, greyed=greyed))
    w, h = KEY_BUTTON
    track_x, track_w = x0 + 150 + w + 8, 7 * 24
    objects.append(Obj("sButton", "detail_butleft", (":area", x0 + 150, y0 + 120, w, h), (":parent", GRAPHICS),
                       (":trans",), (":font", "small_font"),
                       (":text", (w - game_media.text_width("hud", "LESS")) // 2, (h - game_media.text_height("hud")) // 2,
                        quoted("LESS")),
                       (":text_colour",) + LABEL, actions(":MLButtonClk", ("GUI_change", "detail_scroller", -1)),
                       (":graphic", "key_button_face")))

    size = (track_w, DETAIL_TRACK_H, False)
    PICTURES["dettrack.sur"] = (size, lambda: detail_track_picture(track_w, DETAIL_LEVELS, "dettrack"))
    game_media.GUI_PICTURES["dettrack.sur"] = size
    objects.append(Obj("Scroller", "detail_scroller", (":area", track_x, y0 + 124, track_w, DETAIL_TRACK_H),
                       (":parent", GRAPHICS), (":trans",),
                       (":graphic", picture("detail_track_bit", "dettrack.sur", trans=True)),
                       (":start", 0, 2), (":finish", track_w - 16, 2), (":max_pos", DETAIL_LEVELS),
                       actions(":Changed", gfxcfg(14)),
                       (":slider", picture("detail_slider_bit", "optlamp.sur", trans=True))))
    objects.append(Obj("sButton", "detail_butright", (":area", track_x + track_w + 8, y0 + 120, w, h),
                       (":parent", GRAPHICS), (":trans",), (":font", "small_font"),
                       (":text", (w - game_media.text_width("hud", "MORE")) // 2, (h - game_media.text_height("hud")) // 2,
                        quoted("MORE")),
                       (":text_colour",) + LABEL, actions(":MLButtonClk", ("GUI_change", "detail_scroller", 1)),
                       (":graphic", "key_button_face")))
    for k, (name, text, code) in enumerate((("gfxcfg_apply", "APPLY", 15), ("gfxcfg_defaults", "DEFAULT", 17))):
        objects.append(Obj("sButton", name, (":area", x0 + 20 + k * (w + 8), y0 + 176, w, h), (":parent", GRAPHICS),
                           (":trans",), (":font", "small_font"),
                           (":text", (w - game_media.text_width("hud", text)) // 2,
                            (h - game_media.text_height("hud")) // 2, quoted(text)),
                           (":text_colour",) + LABEL, actions(":MLButtonClk", gfxcfg(code)),
                           (":graphic", "key_button_face")))
    objects.append(small_label("gfx_note", GRAPHICS, (x0 + 20, y0 + 216, 560, 16),
                               "SPACE AND MOON SETTINGS TAKE EFFECT IN THE NEXT FLIGHT"))
    return objects


def gfx_popups():
    screen = OPTIONS
    return popup("gfxcfg_save_changes", ["SCREEN SETTINGS CHANGED", "APPLY THEM?"], [
        ("APPLY", ("GUI_exit", "gfxcfg_save_changes"), gfxcfg(15), gfxcfg(16)),
        ("DISCARD", ("GUI_exit", "gfxcfg_save_changes"), gfxcfg(18))], screen) + \
        popup("gfxcfg_done", ["SCREEN SETTINGS SAVED", "THE NEXT FLIGHT USES THEM"],
              [("OK", ("GUI_exit", "gfxcfg_done"))], screen)


def plain_face(file, size, state):
    """Registers a face without text (the button draws its own) and gives its file name."""
    PICTURES[file] = (size + (False,), lambda: face_picture(size, file[:-4], None, state))
    game_media.GUI_PICTURES[file] = size + (False,)
    return file


def key_page_objects():
    group = "advanced_controls_tab_group"
    x0, y0 = CONTENT[0], CONTENT[1]
    objects = [picture("key_button_face", "face80.sur", trans=True), tab_group(group)]
    x = x0 + 8
    scroll_x = x0 + 8 + sum(w for _, _, w in KEY_BOXES) + 4 * 3
    PICTURES["keytrack.sur"] = ((16, LIST_ROWS * ROW, False), lambda: list_track_picture(LIST_ROWS * ROW, "keytrack"))
    game_media.GUI_PICTURES["keytrack.sur"] = (16, LIST_ROWS * ROW, False)
    objects.append(Obj("Scroller", "keyconfg_list_scroll", (":area", scroll_x, LIST_TOP, 16, LIST_ROWS * ROW),
                       (":parent", group), (":trans",), (":active_area",),
                       (":graphic", picture("key_track_bit", "keytrack.sur", trans=True)), (":start", 0, 0),
                       (":finish", 0, LIST_ROWS * ROW - 16),
                       (":max_pos", 1), (":slider", picture("key_slider_bit", "optlamp.sur", trans=True))))
    for k, (name, title, w) in enumerate(KEY_BOXES):
        objects.append(label(name + "_title", group, (x, y0 + 4, w, 20), "text_font", title, HEADING, left=True))
        # A row takes clicks anywhere in it, and all four columns follow the one scroller.
        keys = [(":area", x, LIST_TOP, w, LIST_ROWS * ROW), (":parent", group), (":trans",), (":active_area",),
                (":font", "small_font"), (":text_colour",) + BODY, (":internal_area", 0, 0, w, LIST_ROWS * ROW),
                (":item_height", ROW), (":indent", 4, 5), (":scroller", "keyconfg_list_scroll")]
        keys.append(actions(":Modified", keycfg(3 + k)))
        keys.append((":selected_graphic", "list_selected_bit"))
        objects.append(Obj("sListBox", name, *keys))
        x += w + 4
    row_y = LIST_TOP + LIST_ROWS * ROW + 6
    tiny = [("add_key", "ADD", [keycfg(23)]), ("delete_primary", "DEL 1", [keycfg(13, 1), keycfg(3)]),
            ("delete_secondry", "DEL 2", [keycfg(13, 2), keycfg(3)]),
            ("delete_tertiary", "DEL 3", [keycfg(13, 3), keycfg(3)]),
            ("keycfg_defaults", "DEFAULT", [keycfg(9)]), ("keycfg_apply", "APPLY", [keycfg(10, 0)])]
    for k, (name, text, steps) in enumerate(tiny):
        w, h = KEY_BUTTON
        keys = [(":area", x0 + 8 + k * (w + 8), row_y, w, h), (":parent", group), (":trans",), (":font", "small_font"),
                (":text", (w - game_media.text_width("hud", text)) // 2, (h - game_media.text_height("hud")) // 2,
                 quoted(text)),
                (":text_colour",) + LABEL, actions(":MLButtonClk", *steps), (":graphic", "key_button_face")]
        if k < 4:
            # The page greys these for the chosen command: they keep their text, dimmed.
            keys.append((":graphic_grayed", picture(name + "_grey_bit",
                                                    greyed_face("kp%d.sur" % k, KEY_BUTTON, text, "dim"), trans=True)))
        objects.append(Obj("sButton", name, *keys))
    return objects


def key_popups():
    screen = OPTIONS
    return [picture("popup_face", "popup.sur")] + \
        popup("assign_key", ["PRESS A KEY", "FOR THE CHOSEN COMMAND"], [("CANCEL", keycfg(8))], screen,
              enter=[keycfg(7)], exit_steps=[keycfg(3)]) + \
        popup("keycfg_max_entries", ["TOO MANY KEYS", "DELETE ONE FIRST"], [("OK", ("GUI_exit", "keycfg_max_entries"))],
              screen) + \
        popup("keycfg_repeated_key", ["KEY ALREADY USED"], [
            ("KEEP OLD", ("GUI_exit", "keycfg_repeated_key"), keycfg(11, 1), keycfg(3)),
            ("USE NEW", ("GUI_exit", "keycfg_repeated_key"), keycfg(11, 0), keycfg(3))], screen) + \
        repeated_key_rows() + \
        popup("keycfg_empty_slot", ["A COMMAND HAS NO KEY"], [("OK", ("GUI_exit", "keycfg_empty_slot"))], screen) + \
        [text_value("keycfg_empty_slot_text", "keycfg_empty_slot",
                    ((640 - 320) // 2 + 10, (480 - 160) // 2 + 32, 300, 20), "-", 64, colour=LABEL),
         label("keycfg_empty_slot_hint", "keycfg_empty_slot", ((640 - 320) // 2 + 10, (480 - 160) // 2 + 56, 300, 20),
               "text_font", "GIVE IT ONE FIRST", BODY)] + \
        popup("keycfg_apply_sucessfull", ["KEYS SAVED", "THE NEXT FLIGHT USES THEM"],
              [("OK", ("GUI_exit", "keycfg_apply_sucessfull"), keycfg(21))], screen) + \
        popup("keycfg_apply_fail", ["KEYS NOT SAVED", "CANNOT WRITE THE FILE"],
              [("OK", ("GUI_exit", "keycfg_apply_fail"))], screen) + \
        popup("keycfg_map_damaged", ["KEY MAP DAMAGED", "DEFAULT KEYS USED", "KEPT: PLAYER.IOM.DAMAGED"],
              [("OK", ("GUI_exit", "keycfg_map_damaged"))], screen) + \
        [picture("popup_button_face", "buttonpp.sur", trans=True)] + \
        popup("keycfg_save_changes", ["APPLY THE NEW KEYS?", "YOUR KEY CHANGES ARE", "NOT SAVED YET."], [
            ("APPLY", ("GUI_exit", "keycfg_save_changes"), keycfg(10, 0)),
            ("DISCARD", ("GUI_exit", "keycfg_save_changes"), keycfg(21)),
            ("STAY", ("GUI_exit", "keycfg_save_changes"), keycfg(22))], screen)


def repeated_key_rows():
    """The repeated key's question: the key pressed ("keycfg_repeated_key_button") and the command that
    has it already ("keycfg_repeated_key_text"), each under its word; the program writes both."""
    x, y = (640 - 320) // 2 + 10, (480 - 160) // 2
    parent = "keycfg_repeated_key"
    rows = []
    rows_of = (("KEY", "keycfg_repeated_key_button"), ("USED BY", "keycfg_repeated_key_text"))
    for k, (word, name) in enumerate(rows_of):
        top = y + 40 + 26 * k
        rows.append(small_label(name + "_word", parent, (x, top, 80, 20), word, HEADING))
        rows.append(text_value(name, parent, (x + 84, top, 216, 20), "-", 64, font="small_font", colour=LABEL))
    return rows


def add_options_screen():
    # The tabs start at the sound tab; init_screen 1 shows it and sets every choice.
    game_gui.add_screen(OPTIONS, "options.dat", "options.sur", "OPTIONS", [keycfg(2), ("init_screen", CONTROLLER, 1)],
                        options_objects(), "The options: sound, controls, keys, graphics and game helpers.")


# ---- the cheat screen

CHEATS = "cheat_screen"
CHEAT_OBJECT = "cheat_object"
MISSION_TYPES = ["DEFEND MINE", "CAPTURE MINE", "ATTACK CONVOY", "DEFEND CONVOY", "ATTACK INFEST", "PIRATE BASE",
                 "INTERCEPT CONV", "INTERCEPT MINE", "INTERCEPT INF", "RECON", "R AND D RECON", "FINAL BATTLE"]
# The group values the cheat object turns into sides (3 gives none and is left out).
SIDES = [("EARTH", 0), ("MARS", 1), ("VENUS", 2), ("UPN", 4), ("ALIENS", 5), ("PIRATES", 6)]
# The sides chosen when the screen opens: pirates raiding Earth for Earth, so that a mission built with
# only its type chosen has an enemy to fly against (one side against itself leaves nobody to fight).
OPENING_SIDES = {"Attacker_type_text": "PIRATES", "Defender_type_text": "EARTH", "Sponser_type_text": "EARTH"}


def cheat_choice(name, group, at, text, dummy, steps=(), on=False):
    x, y = at
    w, h = CHOICE
    keys = [(":area", x, y, w, h), (":parent", group), (":trans",), (":radio",), (":dummy", dummy),
            (":font", "small_font"),
            (":text", (w - game_media.text_width("hud", text)) // 2, (h - game_media.text_height("hud")) // 2,
             quoted(text)), (":text_colour",) + LABEL, (":on", "choice_on_bit"), (":off", "choice_off_bit")]
    if on:
        keys.append((":on_state",))
    if steps:
        keys.append(actions(":MLButtonClk", *steps))
    return Obj("OnOff", name, *keys)


def cheat_objects():
    parent = CHEATS
    objects = [Obj("GUI_Cheats", CHEAT_OBJECT)]
    objects.append(small_label("cheat_type_title", parent, (20, 64, 200, 14), "MISSION TYPE", HEADING))
    objects.append(Obj("Group", "Mission_type_text", (":area", 18, 80, 2 * CHOICE[0] + 6, 120), (":parent", parent),
                       (":trans",), (":max", 1)))
    for k, text in enumerate(MISSION_TYPES):
        column, row = divmod(k, 6)
        objects.append(cheat_choice("cheat_type_%d" % (k + 1), "Mission_type_text", (20 + column * (CHOICE[0] + 2), 82 + row * 20),
                                    text, k + 1, [("GUI_change_type", CHEAT_OBJECT, k + 1)]))
    for j, (group, title) in enumerate((("Attacker_type_text", "ATTACKER"), ("Defender_type_text", "DEFENDER"),
                                        ("Sponser_type_text", "SPONSOR"))):
        x = 20 + j * 134
        objects.append(small_label(group + "_title", parent, (x, 208, 120, 14), title, HEADING))
        objects.append(Obj("Group", group, (":area", x - 2, 224, CHOICE[0] + 4, 122), (":parent", parent), (":trans",),
                           (":max", 1)))
        for k, (text, value) in enumerate(SIDES):
            objects.append(cheat_choice("%s_%d" % (group, value), group, (x, 226 + k * 20), text, value,
                                        on=text == OPENING_SIDES[group]))
    assert OPENING_SIDES["Attacker_type_text"] != OPENING_SIDES["Defender_type_text"]
    objects.append(small_label("cheat_location_title", parent, (20, 354, 120, 14), "LOCATION", HEADING))
    objects.append(text_value("location_cheat_text", parent, (20, 372, 250, 20), "NO LOCATION", 24))
    objects.append(button("cheat_next_location", parent, (292, 366), "NEXT", ("GUI_next_moon", CHEAT_OBJECT),
                          small=True))
    # switches
    x = 436
    objects.append(small_label("cheat_switch_title", parent, (x, 64, 180, 14), "CAMPAIGN SWITCHES", HEADING))
    switches = [("cheat_research_on", "ALL RESEARCH", [("pick_type", CHEAT_OBJECT, 1, 0)]),
                ("cheat_research_off", "NORMAL RESEARCH", [("pick_type", CHEAT_OBJECT, 0, 0)]),
                ("cheat_aliens_on", "ALIENS NOW", [("pick_type", CHEAT_OBJECT, 1, 1)]),
                ("cheat_aliens_off", "ALIENS LATER", [("pick_type", CHEAT_OBJECT, 0, 1)])]
    objects.append(picture("cheat_switch_face", "face180.sur", trans=True))
    for k, (name, text, steps) in enumerate(switches):
        w, h = WIDE_BUTTON
        objects.append(Obj("sButton", name, (":area", x, 82 + k * 28, w, h), (":parent", parent),
                           (":trans",), (":font", "small_font"),
                           (":text", (w - game_media.text_width("hud", text)) // 2,
                            (h - game_media.text_height("hud")) // 2, quoted(text)),
                           (":text_colour",) + LABEL, actions(":MLButtonClk", *steps),
                           (":graphic", "cheat_switch_face")))
    # What the last switch pressed did, set by the cheat object.
    objects.append(text_value("cheat_switch_text", parent, (x, 82 + 4 * 28, WIDE_BUTTON[0], 16), " ", 32,
                              font="small_font", colour=HEADING))
    # the movies: a double click on a list's entry plays it (the first click chooses it)
    objects.append(picture("cheat_selected_bit", "choiceon.sur"))
    for k, (name, title, y) in enumerate((("cheat_intro_list", "INTRO MOVIES", 230),
                                          ("cheat_fmv_list", "MISSION MOVIES", 322))):
        objects.append(small_label(name + "_title", parent, (x, y, 180, 14), title, HEADING))
        if k == 0:
            objects.append(small_label("cheat_movie_hint", parent, (x, y - 16, 180, 14), "DOUBLE-CLICK TO PLAY", BODY))
        objects.append(Obj("sListBox", name, (":area", x, y + 16, 180, 72), (":parent", parent), (":trans",),
                           (":font", "small_font"), (":text_colour",) + BODY, (":internal_area", 0, 0, 180, 72),
                           (":item_height", 18), (":indent", 4, 5),
                           actions(":Enter", ("init", CHEAT_OBJECT, k, SELF)),
                           actions(":Exit", ("GUI_flush", name)),
                           actions(":MLButtonDblClk", ("play_video", CHEAT_OBJECT, k, SELF)),
                           (":selected_graphic", "cheat_selected_bit")))
    # the movies' screen: black behind the movie, the full-size player and the small one
    objects.append(Obj("sRegion", "full_black_screen", game_gui.screen_area(), (":parent", parent), (":disabled",),
                       (":graphic", picture("full_black_picture", "black.sur"))))
    for name, box in (("v640_480", (0, 0, 640, 480)), ("v160_120", (240, 180, 160, 120))):
        x0, y0, w, h = box
        objects.append(Obj("Video_player", name + "_video_player", (":area",) + box, (":parent", parent), (":trans",),
                           (":disabled",),
                           actions(":Finished", ("GUI_disable", name + "_video_player"),
                                   ("GUI_disable", "full_black_screen")),
                           (":graphic", Obj("GUI_video", name + "_video", (":area", 0, 0, w, h),
                                            (":file", "nomovie.smk")))))
    # A mission built, the cheat object has the controller take the player to the hub to launch it; a
    # refusal it tells in the notice.
    objects.append(button("cheat_accept", parent, (640 - 20 - game_media.BUTTON[0], 424), "BUILD MISSION",
                          ("accept_cheats", CHEAT_OBJECT)))
    objects.append(back_button(parent, ("GUI_enter", HUB)))
    objects += cheat_notice()
    return objects


def cheat_notice():
    """The pop-up in which the cheat object tells why it built no mission: a title and a line, both set by
    the object."""
    name = "cheat_notice"
    w, h = game_media.POPUP
    x, y = (game_media.SCREEN[0] - w) // 2, (game_media.SCREEN[1] - h) // 2
    objects = popup(name, [], [("OK", ("GUI_exit", name))], None)
    # Its own face: the options screen's pop-up face is not loaded with this screen.
    face = "popup_face_" + name
    objects[0] = Obj("PopUp", name, (":area", x, y, w, h), (":load_widgets",), (":graphic", face))
    objects.insert(0, picture(face, "popup.sur"))
    objects.append(text_value(name + "_title", name, (x + 10, y + 12, w - 20, 20), "-", 40, colour=HEADING))
    objects.append(text_value(name + "_text", name, (x + 10, y + 52, w - 20, 20), "-", 48, font="small_font"))
    return objects


def add_cheat_screen():
    game_gui.add_screen(CHEATS, "cheats.dat", "cheats.sur", "CHEATS", [("GUI_load_moon", CHEAT_OBJECT),
                                                                       ("GUI_next_moon", CHEAT_OBJECT)],
                        cheat_objects(), "The cheat screen: movies, campaign switches and a mission of any kind.")
    # Leaving frees the location list and the movie lists.
    screen = game_gui.STRATEGY_SCREENS[-1]
    screen.keys.insert(len(screen.keys) - 1, actions(":Exit", ("GUI_free_moon", CHEAT_OBJECT),
                                                     ("exit_screen", CONTROLLER, 10)))


# ---- the memory-card screen: two cards of fifteen blocks

MEMCARD = "memcard_screen"
CARDS = [(1, 24), (2, 338)]


def card_objects(number, x0):
    parent = MEMCARD
    stem = "mc%d_" % number
    objects = []
    for k in range(1, 16):
        objects.append(picture("%spic%02d" % (stem, k), "tempx.sur"))
    for k in range(1, 16):
        row, column = divmod(k - 1, 5)
        x, y = x0 + 4 + column * 56, 112 + row * 56
        objects.append(Obj("sRegion", "%sblock%02d" % (stem, k), (":area", x, y) + BLOCK, (":parent", parent),
                           (":trans",), (":dummy", k),
                           actions(":MLButtonClk", ("select_mem_slot", "memcard_%d" % number, SELF))))
    for k in range(1, 16):
        row, column = divmod(k - 1, 5)
        x, y = x0 + 4 + column * 56, 112 + row * 56
        objects.append(Obj("sRegion", "%ssel%02d" % (stem, k), (":area", x, y) + BLOCK, (":parent", parent),
                           (":trans",), (":disabled",), (":graphic", "memcard_selected_bit")))
    # The card's line: the chosen file's name, or how a save or load went, wrapped over two lines.
    objects.append(Obj("TextWin", stem + "selected", (":area", x0, 277, 280, 38), (":parent", parent), (":trans",),
                       (":font", "text_font"), (":text_buf", 64), (":text_colour",) + BODY, (":use_text_buffer",),
                       (":text_area", 0, 0, 280, 38), (":disabled",)))
    card = "memcard_%d" % number
    small = game_media.SMALL_BUTTON[0]
    for k, (word, selector) in enumerate((("LOAD", "mem_card_load_game"), ("DELETE", "mem_card_delete_game"))):
        grey = picture("%s%s_grey_bit" % (stem, word.lower()),
                       greyed_face("mc%s.sur" % word.lower(), game_media.SMALL_BUTTON, word, "dim"), trans=True)
        objects.append(button(stem + word.lower(), parent, (x0 + k * (small + 10), 320), word, (selector, card),
                              small=True, keys=[(":grayed",), (":graphic_grayed", grey)]))
    # The wide face: the text keeps clear of its edges.
    objects.append(button(stem + "save", parent, (x0, 360), "SAVE HERE", ("mem_card_save_game", card)))
    objects.append(Obj("PSXMemCard", card, (":area", x0, 66, 280, 28), (":parent", parent), (":trans",),
                       (":font", "text_font"),
                       (":text", 0, (28 - game_media.text_height("lith10pt")) // 2,
                        quoted("MEMORY CARD %d" % number)), (":text_colour",) + HEADING,
                       (":slotIDbase", stem + "block"), (":selectedIDbase", stem + "sel"),
                       (":psxgraphicIDbase", stem + "pic"), (":cardnumber", number), (":loadbutton", stem + "load"),
                       (":delbutton", stem + "delete"), (":selectedtext", stem + "selected")))
    return objects


def memcard_objects():
    objects = [picture("memcard_selected_bit", "mcsel.sur", trans=True)]
    for number, x0 in CARDS:
        objects += card_objects(number, x0)
    objects.append(back_button(MEMCARD, BACK_TO_HUB))
    # The card that asked answers; the other has nothing waiting and lets the answer pass.
    answers = [[("mem_card_confirm_save", "memcard_%d" % number, answer) for number, _ in CARDS]
               for answer in (1, 0)]
    objects += replace_question(MEMCARD_REPLACE, *answers)
    # DELETE reads the card again: its files are the card's own and stay, which this tells.
    objects += notice("memcard_no_delete", ["NOTHING DELETED", "A CARD KEEPS ITS FILES:", "THEY CANNOT BE DELETED."])
    return objects


# Reading a card waits a second without drawing. The cards are read at the screen's first timeout, once
# the screen is on show with its cards empty, so that the click that opened it is seen to take effect
# and the wait reads as the cards being read; read on entering, the wait would hold the previous screen.
# Each card is forgotten first, as saving and deleting do, which has its blocks drawn again.
MEMCARD_READ_TIMEOUT = 1


def add_memcard_screen():
    cards = ["memcard_%d" % number for number, _ in CARDS]
    game_gui.add_screen(MEMCARD, "memcard.dat", "memcard.sur", "MEMORY CARDS",
                        [("mem_card_set_card_present", card, 1) for card in cards], memcard_objects(),
                        "The memory cards: their save files, and save and load through the numbered slots.")
    screen = game_gui.STRATEGY_SCREENS[-1]
    reads = actions("", *[(step, card) for card in cards
                          for step in ("mem_card_unload_mem_card", "mem_card_load_mem_card")])[1:]
    screen.keys.insert(len(screen.keys) - 1, (":Timeout", MEMCARD_READ_TIMEOUT) + reads)
    screen.keys.insert(len(screen.keys) - 1, actions(":Exit", *[("mem_card_unload_mem_card", card)
                                                                for card in cards]))


# ---- the save and load screens: ten numbered slots each. A slot on the save screen saves the game
# under a title the program gives it (what the game is: its turn or arcade mission, the pilot, the day)
# and goes back to the hub; its label shows what the slot holds. A slot that holds a game is replaced only
# once the player answers the question the pop-up "save_replace" asks. The load screen is the one the controller comes back to when a
# load fails: each slot shows its saved title or is left out (disabled) when it holds nothing readable,
# and a click loads it and enters the hub.

SAVE_SCREEN = "save_game_screen"
SAVE_RESULT = "save_game_result"
SAVE_REPLACE = "save_replace"
MEMCARD_REPLACE = "memcard_replace"
LOAD_SCREEN = "GUI_controller_load_game"
LOAD_REFUSED = "load_refused"
SAVE_SLOTS = 10
SLOT_X, SLOT_TOP, SLOT_STEP = 60, 64, 34
SLOT_TEXT = 24  # the slot descriptions' size
LOAD_NUMBER_W = 40  # the load screen's slot numbers
SLOTS_PANEL = (40, 58, 599, 412)  # the slots' panel: left, top, right, bottom

PICTURES["saves.sur"] = (game_media.SCREEN + (True,), backdrop(83, [SLOTS_PANEL], "saves"))
game_media.GUI_PICTURES["saves.sur"] = PICTURES["saves.sur"][0]


def slot_name(stem, slot):
    return "%s_slot_%d" % (stem, slot + 1)


def replace_question(name, replace_steps, keep_steps):
    """The question before a save replaces a saved game: the slot's name and what the slot holds (the
    program writes both: "<name>_slot", "<name>_title"), then REPLACE or KEEP IT."""
    w, h = game_media.POPUP
    x, y = (game_media.SCREEN[0] - w) // 2, (game_media.SCREEN[1] - h) // 2
    close = ("GUI_exit", name)
    objects = popup(name, ["REPLACE THE SAVED GAME?"], [("REPLACE", close, *replace_steps),
                                                         ("KEEP IT", close, *keep_steps)], None)
    # Its own face: the options screen's pop-up face is not loaded with these screens.
    face = "popup_face_" + name
    objects[0] = Obj("PopUp", name, (":area", x, y, w, h), (":load_widgets",), (":graphic", face))
    objects.insert(0, picture(face, "popup.sur"))
    objects.append(text_value(name + "_slot", name, (x + 10, y + 36, w - 20, 20), "-", SLOT_TEXT, colour=HEADING))
    objects.append(text_value(name + "_title", name, (x + 10, y + 60, w - 20, 20), "-", SLOT_TEXT))
    return objects


def notice(name, lines, values=()):
    """A pop-up that tells something, closed by OK, with its own face (the options screen's pop-up face
    is not loaded with these screens): its lines, then one line for each text the program writes in it
    ("<name>_<value>"), the first of them in the heading colour."""
    w, h = game_media.POPUP
    x, y = (game_media.SCREEN[0] - w) // 2, (game_media.SCREEN[1] - h) // 2
    objects = popup(name, lines, [("OK", ("GUI_exit", name))], None)
    face = "popup_face_" + name
    objects[0] = Obj("PopUp", name, (":area", x, y, w, h), (":load_widgets",), (":graphic", face))
    objects.insert(0, picture(face, "popup.sur"))
    for k, value in enumerate(values):
        top = y + 12 + 24 * (len(lines) + k)
        objects.append(text_value("%s_%s" % (name, value), name, (x + 10, top, w - 20, 20), "-", SLOT_TEXT,
                                  colour=HEADING if k == 0 else BODY))
    return objects


def save_objects():
    objects = []
    for slot in range(SAVE_SLOTS):
        y = SLOT_TOP + SLOT_STEP * slot
        name = slot_name("save", slot)
        # The controller saves and tells in a pop-up how the save went; its "OK" leads to the hub.
        objects.append(button(name, SAVE_SCREEN, (SLOT_X, y), "SLOT %d" % (slot + 1), ("save_game", CONTROLLER, SELF),
                              small=True, keys=[(":dummy", slot)]))
        objects.append(text_value(name + "_title", SAVE_SCREEN, (SLOT_X + 140, y + 6, 360, 20), "-", SLOT_TEXT,
                                  keys=[(":dummy", slot), actions(":Enter", ("get_game_name", CONTROLLER, SELF, 0))]))
    objects.append(back_button(SAVE_SCREEN, BACK_TO_HUB))
    objects += replace_question(SAVE_REPLACE, [("confirm_save", CONTROLLER, 1)], [("confirm_save", CONTROLLER, 0)])
    return objects


def load_objects():
    # The slots are buttons without a face: the whole area takes the click.
    objects = []
    for slot in range(SAVE_SLOTS):
        name = slot_name("load", slot)
        y = SLOT_TOP + SLOT_STEP * slot
        # The slot's number stands at its left end, also while the slot holds nothing to load; the slot's
        # button takes the whole row, number included, and writes its title right of the number.
        objects.append(label(name + "_number", LOAD_SCREEN, (SLOT_X, y + 4, LOAD_NUMBER_W, 20), "text_font",
                             "%d." % (slot + 1), HEADING, left=True))
        # The row runs on to the panel's right edge (less its frame), so that a click anywhere on the row
        # loads it.
        box = (SLOT_X, y, SLOTS_PANEL[2] - 4 - SLOT_X, 28)
        objects.append(Obj("sButton", name, (":area",) + box, (":parent", LOAD_SCREEN), (":trans",),
                           (":active_area",), (":font", "text_font"),
                           (":text", LOAD_NUMBER_W + 10, (box[3] - game_media.text_height("lith10pt")) // 2,
                            quoted("-")),
                           (":text_colour",) + BODY, (":text_buf", SLOT_TEXT), (":dummy", slot),
                           actions(":Enter", ("get_game_name", CONTROLLER, SELF, 1)),
                           actions(":MLButtonClk", ("load_game", CONTROLLER, SELF))))
    objects.append(back_button(LOAD_SCREEN, BACK_TO_HUB))
    # A slot that cannot be loaded (a damaged save) is refused with the slot's name and why.
    objects += notice(LOAD_REFUSED, ["GAME NOT LOADED"], ["slot", "why"])
    return objects


def add_save_screens():
    # The campaign and the arcade game share the screens, so their titles name neither.
    game_gui.add_screen(SAVE_SCREEN, "saves.dat", "saves.sur", "SAVE GAME", [], save_objects(),
                        "The save screen: ten numbered slots, each saved with what it holds.")
    # A slot left out at one visit (nothing to load) is offered again at the next: the screen's own list
    # runs before its slots look at their files.
    game_gui.add_screen(LOAD_SCREEN, "loads.dat", "saves.sur", "LOAD GAME",
                        [("GUI_enable", slot_name("load", slot)) for slot in range(SAVE_SLOTS)], load_objects(),
                        "The load screen: the saved campaigns of the ten slots.")
    # The controller enters it by name when a load fails.
    game_gui.REQUIRED[LOAD_SCREEN] = "Screen"


# ---- the hub's way to these screens: a column of small buttons left of its panel

def add_hub_buttons():
    hub = next(objects for file, objects, _ in game_gui.WIDGETS_FILES if file == "ingame.dat")
    rows = [("hub_intel", "INTEL", INTEL_MENU), ("hub_options", "OPTIONS", OPTIONS), ("hub_cards", "CARDS", MEMCARD),
            ("hub_cheats", "CHEATS", CHEATS), ("hub_save", "SAVE", SAVE_SCREEN), ("hub_load", "LOAD", LOAD_SCREEN)]
    for k, (name, text, target) in enumerate(rows):
        hub.append(button(name, HUB, (24, 86 + 42 * k), text, ("GUI_enter", target), small=True))
    # How a save went: the controller writes GUI text 35 (made), 36 (not written) or, at the hub after a
    # turn, 38 (the autosave not written) into the pop-up.
    w, h = game_media.POPUP
    x, y = (game_media.SCREEN[0] - w) // 2, (game_media.SCREEN[1] - h) // 2
    objects = popup(SAVE_RESULT, ["SAVE GAME"], [("OK", ("GUI_exit", SAVE_RESULT), BACK_TO_HUB)], HUB)
    # Its own face: the options screen's pop-up face is not loaded with the hub.
    face = "popup_face_" + SAVE_RESULT
    objects[0] = Obj("PopUp", SAVE_RESULT, (":area", x, y, w, h), (":load_widgets",), (":graphic", face))
    hub.append(picture(face, "popup.sur"))
    hub.extend(objects)
    # The text stands where a pop-up's body lines do, in their font and colour, wrapped over two lines.
    hub.append(Obj("TextWin", SAVE_RESULT + "_text", (":area", x + 20, y + 34, w - 40, 40), (":parent", SAVE_RESULT),
                   (":trans",), (":font", "text_font"), (":text_buf", 64), (":text_colour",) + BODY,
                   (":use_text_buffer",)))


# ---- "commands.dat", "buttons.dat" and "presskey.iom"

# The flight's commands on the key page, by topic, with their texts; their default keys are the flight's
# own map's (game_flight_keys.py).
COMMANDS = [
    ("FLIGHT", [
        ("increase_speed", "Speed up"),
        ("decrease_speed", "Slow down"),
        ("max_speed", "Full speed"),
        ("two_thirds_speed", "Two thirds speed"),
        ("one_third_speed", "One third speed"),
        ("zero_speed", "Stop"),
        ("match_speed", "Match target speed"),
        ("turbo", "Turbo"),
        ("gate_out", "Jump out through the gate"),
        ("eject", "Eject"),
    ]),
    ("WEAPONS", [
        ("fire", "Fire"),
        ("weapon_cycle", "Next weapon"),
        ("toggle_linked_fire", "Linked fire"),
        ("release_decoy", "Release decoy"),
        ("sensor_sweep", "Sensor sweep"),
        ("toggle_cloak", "Cloak"),
    ]),
    ("TARGETS", [
        ("fast_lock_on", "Lock on"),
        ("target_enemy", "Nearest enemy"),
        ("target_nearest", "Nearest contact"),
        ("target_attacker", "Nearest attacker"),
        ("select_next_target", "Next target"),
        ("select_previous_target", "Previous target"),
    ] + [("preset_%d" % n, "Store target %d" % n) for n in (1, 2, 3)]
      + [("retrieve_preset_%d" % n, "Recall target %d" % n) for n in (1, 2, 3)]),
    ("SHIELDS AND POWER", [
        ("average_shields", "Even shields"),
        ("fore_shield", "Shields forward"),
        ("aft_shield", "Shields aft"),
        ("select_power", "Choose a system"),
        ("increase_power", "More power"),
        ("reduce_power", "Less power"),
        ("lock_power", "Lock power"),
        ("unlock_power", "Unlock power"),
        ("maximum_power", "Full power"),
        ("reset_power", "Reset power"),
    ]),
    ("VIEWS", [("camera_%d" % (n + 1), name) for n, name in enumerate(
        ["Rear port view", "Rear view", "Rear starboard view", "Port view", "Top view", "Starboard view",
         "Forward port view", "Forward view", "Forward starboard view"])]
     + [("chase_camera", "Chase view"), ("tracking_cam", "Tracking view")]
     + [("external_cam_%d" % (n + 1), name) for n, name in enumerate(
         ["Outside port", "Outside starboard", "Outside above", "Outside below", "Outside ahead", "Outside behind"])]),
    ("WINGMAN", [("wingman_" + order, text) for order, text in (
        ("break", "Wingman: break"), ("cover", "Wingman: cover me"), ("status", "Wingman: report"),
        ("help", "Wingman: help me"), ("gate_out", "Wingman: jump out"),
        ("my_target", "Wingman: attack my target"), ("continue", "Wingman: carry on"))]),
    ("SCREENS", [
        ("help_screen", "Help"),
        ("map_screen", "Tactical map"),
        ("damage_screen", "Damage report"),
        ("wingman_screen", "Wingman"),
        ("briefing_screen", "Briefing"),
        ("exit_screen", "Leave the flight"),
        ("hud_toggle", "HUD on or off"),
        ("hud_colour", "HUD colour"),
        ("starmap_cycle", "Star detail"),
        ("animation_toggle", "Alien animation"),
        ("grab_frame", "Screen grab"),
        ("hud_mode_toggle", "HUD mode"),
        ("frame_rate_toggle", "Frame rate"),
        ("start_record", "Start recording"),
        ("stop_record", "Stop recording"),
        ("mem_debug", "Memory report"),
    ]),
    ("SOUND", [
        ("fx_volume_down", "Effects quieter"),
        ("fx_volume_up", "Effects louder"),
        ("wso_volume_down", "Officer quieter"),
        ("wso_volume_up", "Officer louder"),
    ]),
    ("GAME", [("exit_game", "Quit the game")]),
]
COMMAND_TEXT_LIMIT = 59
TOPIC_TEXT_LIMIT = 149
KEYS_PER_COMMAND = 3

# The keys a capture listens to, in binding order, and their display texts.
LETTERS = [chr(c) for c in range(ord("A"), ord("Z") + 1)]
DIGITS = [str(d) for d in range(1, 10)] + ["0"]
DIGIT_ACTIONS = {"1": "One", "2": "Two", "3": "Three", "4": "Four", "5": "Five", "6": "Six", "7": "Seven",
                 "8": "Eight", "9": "Nine", "0": "Zero"}
CAPTURE_KEYS = LETTERS + DIGITS + [
    "Return", "PadEnter", "BackSpace", "Tab", "Space", "SemiColon", "Equals", "Comma", "Minus", "Dot", "Slash", "Quote",
    "LeftSquare", "BackSlash", "RightSquare", "Hash", "BackQuote"] + ["Pad%d" % n for n in range(10)] + [
    "PadTimes", "PadPlus", "PadMinus", "PadDot", "PadDivide", "LeftArrow", "UpArrow", "RightArrow", "DownArrow",
    "PageUp", "PageDown", "End", "Home", "Insert", "Delete", "Pause"] + ["F%d" % n for n in range(1, 25)] + [
    "LeftMouse", "RightMouse", "MiddleMouse"] + ["Joy0Btn%d" % n for n in range(8)] + [
    "Joy%dBtn%d" % (j, n) for j in (1, 2, 3) for n in range(4)] + ["BTN_e2"]
assert len(CAPTURE_KEYS) == 127

KEY_TEXTS = {"Return": "Return", "PadEnter": "Pad Enter", "BackSpace": "Backspace", "Tab": "Tab", "Space": "Space",
             "SemiColon": "Semicolon", "Equals": "=", "Comma": "Comma", "Minus": "-", "Dot": "Full stop",
             "Slash": "/", "Quote": "Quote", "LeftSquare": "[", "BackSlash": "Backslash", "RightSquare": "]",
             "Hash": "Hash", "BackQuote": "Back quote", "PadTimes": "Pad *", "PadPlus": "Pad +",
             "PadMinus": "Pad -", "PadDot": "Pad .", "PadDivide": "Pad /", "LeftArrow": "Left arrow",
             "UpArrow": "Up arrow", "RightArrow": "Right arrow", "DownArrow": "Down arrow", "PageUp": "Page up",
             "PageDown": "Page down", "End": "End", "Home": "Home", "Insert": "Insert", "Delete": "Delete",
             "Pause": "Pause", "LeftMouse": "Left mouse", "RightMouse": "Right mouse", "MiddleMouse": "Middle mouse",
             "BTN_e2": "Extra button", "Escape": "Escape", "Control": "Ctrl", "Shift": "Shift",
             "Alt": "Alt"}
KEY_TEXTS.update({"Pad%d" % n: "Pad %d" % n for n in range(10)})
KEY_TEXTS.update({"Joy%dBtn%d" % (j, n): "Joy %d button %d" % (j + 1, n + 1) for j in range(4) for n in range(8)})
KEY_TEXTS.update({k: k for k in LETTERS + DIGITS + ["F%d" % n for n in range(1, 25)]})
MODIFIER_TEXT_LIMIT = 11
KEY_NAME_LIMIT = 19
KEY_TEXT_LIMIT = 31


def capture_action(key):
    return "%s_Pressed" % DIGIT_ACTIONS.get(key, key)


def keys_of(action):
    """The default keys of an action in the flight's own map."""
    return [(key, shift) for bound, key, shift in game_flight_keys.FLIGHT_KEYS if bound == action]


def check_commands():
    seen_actions = set()
    for topic, commands in COMMANDS:
        assert len(topic) <= TOPIC_TEXT_LIMIT
        for action, text in commands:
            assert action not in seen_actions and len(text) <= COMMAND_TEXT_LIMIT and '"' not in text, action
            # The key page shows one to three keys per command.
            assert 1 <= len(keys_of(action)) <= KEYS_PER_COMMAND, action
            seen_actions.add(action)
    # Every key of the flight's map can be changed on the page.
    assert {action for action, _, _ in game_flight_keys.FLIGHT_KEYS} <= seen_actions
    for name, text in KEY_TEXTS.items():
        assert len(name) <= KEY_NAME_LIMIT and len(text) <= KEY_TEXT_LIMIT and '"' not in text and "\\" not in text
    assert all(len(KEY_TEXTS[m]) <= MODIFIER_TEXT_LIMIT for m in ("Control", "Shift", "Alt"))
    # Display texts tell keys apart: repeated keys are found by their texts.
    assert len(set(KEY_TEXTS.values())) == len(KEY_TEXTS)


def commands_dat():
    check_commands()
    lines = ["# The flight's commands for the key page and the help screen: TOPIC \"heading\", then",
             "# ITEM action \"text\" for each command of the topic."]
    for topic, commands in COMMANDS:
        lines.append('TOPIC "%s"' % topic)
        lines += ['ITEM %s "%s"' % (action, text) for action, text in commands]
    return (NEWLINE.join(lines) + NEWLINE).encode("ascii")


def buttons_dat():
    check_commands()
    # Longest names first: the help screen takes the first name that begins the key it looks up.
    names = sorted(KEY_TEXTS, key=lambda n: (-len(n), n))
    lines = ["# Display texts of the keys and buttons: ITEM \"key name\" \"text\"."]
    lines += ['ITEM "%s" "%s"' % (name, KEY_TEXTS[name]) for name in names]
    return (NEWLINE.join(lines) + NEWLINE).encode("ascii")


def presskey_iom():
    lines = ["# The keys a key capture listens to: every capturable key, with or without Shift or Control,",
             "# and Escape, which cancels the capture."]
    lines += ["BUTTON %s NORMAL %s U U" % (capture_action(key), key) for key in CAPTURE_KEYS]
    lines.append("BUTTON ESC_Pressed NORMAL Escape U U")
    return (NEWLINE.join(lines) + NEWLINE).encode("ascii")


# ---- the screens, added at import

add_intel_screens()
add_options_screen()
add_cheat_screen()
add_memcard_screen()
add_save_screens()
add_hub_buttons()

FILES = {"gui_data/graphics/" + file: make for file, (_, make) in PICTURES.items()}
FILES.update(game_unit_tables.FILES)
FILES.update(intel_files())
FILES[LANGUAGE + "commands.dat"] = commands_dat
FILES[LANGUAGE + "buttons.dat"] = buttons_dat
FILES["data/io_maps/presskey.iom"] = presskey_iom


def add_files(files):
    files.update(FILES)
