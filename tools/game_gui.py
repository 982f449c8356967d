"""The game's start-up GUI scripts and the strategy input map, for make_game_data.py.

The scripts are world files ("QXTPC 5", one record per object: class, name, a parenthesised block of
keywords, "Paths" at the end) in gui_data/data. The game loads them in script_order() at start-up; the
objects below are those the program reaches by name on its way to the start screen, and those the exit
pop-up looks up. Each object is written from a readable record (Obj) and checked here against the
authoring rules of data/game/README.md before a byte is written, so a broken script fails the generator
rather than the game.
"""
import functools
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import game_media  # noqa: E402

NEWLINE = "\r\n"
CONTROLLER = "Quelm_wars_controller"
SCREEN_W, SCREEN_H = game_media.SCREEN
BLOCK_LIMIT = 1024  # characters of a block, its closing parenthesis included
TOKEN_LIMIT = 63
FONT_NAME_LIMIT = 9

# Classes the scripts may name, and which of them are regions (they read ":area", ":parent", ":trans" ...).
REGION_CLASSES = {"sRegion", "Screen", "PopUp", "sButton", "sCursor", "OnOff", "State3", "TextEntry", "sListBox",
                  "Group", "Scroller", "Video_player",
                  # the game's own region classes (declared by the game's screen controller registration)
                  "TextWin", "BarChart", "vid_reg"}
OTHER_CLASSES = {"Font", "Sound", "Bitmap", "Animation", "GUI_Controller", "GUI_video", "PSound", "StabGraph"}
WIDGETS_NAME_LIMIT = 15
# Screens whose widgets load at each entry and go when they are left (no ":load_widgets"); the module that
# adds one checks its widgets file itself.
RELOADING_SCREENS = set()

# Colours of texts (alpha, red, green, blue), from the palette's look.
HEADING = (255, 250, 204, 112)
BODY = (255, 196, 214, 240)
LABEL = (255, 240, 244, 255)


class Obj:
    """One scripted object: class, name and keywords in the order written. A keyword is a tuple of the
    keyword and its values (numbers, names, texts made with quoted(), or an inline Obj). Keywords with an
    inline object are written last, after all of the object's own keywords."""

    def __init__(self, cls, name, *keys):
        self.cls, self.name, self.keys = cls, name, list(keys)

    def key(self, keyword):
        return next((k[1:] for k in self.keys if k[0] == keyword), None)

    def inline(self):
        return [v for k in self.keys for v in k[1:] if isinstance(v, Obj)]

    def ordered_keys(self):
        return [k for k in self.keys if not any(isinstance(v, Obj) for v in k)] + \
               [k for k in self.keys if any(isinstance(v, Obj) for v in k)]


class Quoted(str):
    pass


def quoted(text):
    """A text value: the block reader counts parentheses and the token reader stops at quotes and tabs."""
    assert not any(c in text for c in '"()\t\r\n'), text
    assert len(text) <= TOKEN_LIMIT, text
    return Quoted('"%s"' % text)


def actions(event, *steps):
    """An event keyword with its action list; each step is (selector, target, arguments...)."""
    values = [len(steps)]
    for selector, target, *arguments in steps:
        assert len(arguments) <= 3
        values += [len(arguments), selector, target] + list(arguments)
    return (event,) + tuple(values)


def value_text(value):
    if isinstance(value, Obj):
        return "%s %s ( %s )" % (value.cls, value.name, " ".join(key_text(k) for k in value.ordered_keys()))
    return str(value)


def key_text(key):
    return " ".join(value_text(v) for v in key)


def record_text(obj):
    lines = ["%s %s (" % (obj.cls, obj.name)]
    lines += ["    " + key_text(k) for k in obj.ordered_keys()]
    lines.append(")")
    return NEWLINE.join(lines)


# ---- shared pieces

def screen_area():
    return (":area", 0, 0, SCREEN_W, SCREEN_H)


def picture(name, file, x=0, y=0, trans=False):
    """A Bitmap of one of game_media's pictures, its area the picture's size at x, y of its region."""
    width, height, _ = game_media.GUI_PICTURES[file]
    keys = [(":area", x, y, width, height), (":file", file)]
    if trans:
        keys.append((":trans",))
    return Obj("Bitmap", name, *keys)


def label(name, parent, box, font, text, colour, keys=(), left=False):
    """A text region without a picture of its own (so see-through), the text centred in the box (or at its
    left edge). keys: more keywords of the region's own."""
    x, y, w, h = box
    offset = 0 if left else (w - game_media.text_width(FONT_FILES[font], text)) // 2
    top = (h - game_media.text_height(FONT_FILES[font])) // 2
    return Obj("sRegion", name, (":area",) + tuple(box), (":parent", parent), (":trans",), (":font", font),
               (":text", offset, top, quoted(text)), (":text_colour",) + colour, *keys)


def button(name, parent, at, text, *steps, small=False, keys=()):
    """A push button on a shared face picture, the text centred; the steps run on a left click. keys: more
    keywords of the button's own (":disabled", an ":Exit" list ...)."""
    face, (w, h) = ("small_button_face", game_media.SMALL_BUTTON) if small else ("button_face", game_media.BUTTON)
    x, y = at
    offset = (w - game_media.text_width(FONT_FILES["button_font"], text)) // 2
    top = (h - game_media.text_height(FONT_FILES["button_font"])) // 2
    return Obj("sButton", name, (":area", x, y, w, h), (":parent", parent), (":trans",), (":font", "button_font"),
               (":text", offset, top, quoted(text)), (":text_colour",) + LABEL, *keys,
               actions(":MLButtonClk", *steps), (":graphic", face))


def font(name, file):
    # ":cache" always with its number: a keyword after it would otherwise read as 0 (no cache).
    return Obj("Font", name, (":file", file), (":cache", 128))


# ---- "title.dat": the loading screen, shown while the other scripts load. It loads before "fonts.dat",
# so it brings its own font.

FONT_FILES = {"title_font": "lith10pt", "heading_font": "lith18pt", "text_font": "lith10pt",
              "button_font": "lith10pt", "small_font": "hud"}

TITLE = [
    font("title_font", "lith10pt"),
    Obj("Screen", "title", screen_area(), (":load_widgets",), (":graphic", picture("title_picture", "title.sur"))),
    label("title_loading", "title", (0, 300, SCREEN_W, 24), "title_font", "LOADING", BODY),
]

# ---- "fonts.dat": the fonts of every later screen.

FONTS = [font(name, file) for name, file in FONT_FILES.items() if name != "title_font"]

# ---- "cursors.dat": the pointer, the mouse's default cursor.

CURSORS = [
    Obj("sCursor", "arrow_cursor", (":area", 0, 0) + game_media.CURSOR_SIZE, (":hotx", 0), (":hoty", 0), (":default",),
        (":trans",), (":graphic", picture("arrow_cursor_picture", "cursor.sur", trans=True))),
]

# ---- "globals.dat": the screen controller, the manager's focus and click sounds, shared pictures.

GLOBALS = [
    Obj("GUI_Controller", CONTROLLER),
    Obj("Sound", "highlight", (":file", "highlight.wav")),
    Obj("Sound", "click", (":file", "click.wav")),
    picture("button_face", "button.sur", trans=True),
    picture("small_button_face", "buttonsm.sur", trans=True),
    picture("greyed_button_face", "buttongr.sur", trans=True),
    picture("intro_backdrop", "introbg.sur"),
    picture("end_backdrop", "endbg.sur"),
]

# ---- "screens.dat": the intro screens, the start screen and the exit pop-up.

# The intro chain: each screen shows the backdrop for half a second, then asks the controller for its
# movie, which plays and enters the next screen; the last one enters "start".
INTRO_CHAIN = [("intro_quavrel", 29), ("intro_talvo", 30), ("title_quelm", 31), ("full_into_quelm", 32)]
INTRO_WAIT = 50  # hundredths of a second

START_BUTTONS_X = (SCREEN_W - game_media.BUTTON[0]) // 2
HALL_OF_FAME_SCREEN = "hall_of_fame"  # written by another module; its way back leads to "start"
ARCADE_FIRST_LAYOUT = "arcade_hud_config_1_button"  # the arcade HUD screen's first layout (another module's)
POPUP_BOX = ((SCREEN_W - game_media.POPUP[0]) // 2, (SCREEN_H - game_media.POPUP[1]) // 2) + game_media.POPUP


def intro_screen(name, code):
    return Obj("Screen", name, screen_area(), (":load_widgets",),
               (":Timeout", INTRO_WAIT) + actions("", ("init_screen", CONTROLLER, code))[1:],
               (":graphic", "intro_backdrop"))


def exit_popup():
    x, y, w, h = POPUP_BOX
    small_w = game_media.SMALL_BUTTON[0]
    gap = (w - 2 * small_w) // 3
    return [
        Obj("PopUp", "exit_game_popup", (":area",) + POPUP_BOX, (":load_widgets",),
            (":graphic", picture("exit_popup_picture", "popup.sur"))),
        label("exit_popup_title", "exit_game_popup", (x, y + 4, w, 26), "text_font", "QUIT DROVANTHE?", HEADING),
        label("exit_popup_hint", "exit_game_popup", (x, y + 50, w, 16), "small_font",
              "ENTER QUITS, ESCAPE GOES BACK", BODY),
        button("exit_popup_yes", "exit_game_popup", (x + gap, y + h - 56), "QUIT", ("exit_game", CONTROLLER),
               small=True),
        button("exit_popup_no", "exit_game_popup", (x + 2 * gap + small_w, y + h - 56), "BACK",
               ("GUI_exit", "exit_game_popup"), small=True),
    ]


def file_notice_popup():
    """The pop-up that tells, on the start screen or the hub, that a player's file was found damaged, or whole
    but unreadable, and kept aside: what the player finds changed, the name it is kept under and, for an
    unreadable one, how to have it back, each set by the controller."""
    x, y, w, h = POPUP_BOX
    small_w = game_media.SMALL_BUTTON[0]
    return [
        Obj("PopUp", "file_notice", (":area",) + POPUP_BOX, (":load_widgets",),
            (":graphic", picture("file_notice_picture", "popup.sur"))),
        label("file_notice_title", "file_notice", (x, y + 4, w, 26), "text_font", "FILE KEPT ASIDE", HEADING),
        label("file_notice_text", "file_notice", (x + 10, y + 38, w - 20, 16), "small_font", "-", BODY,
              keys=((":text_buf", 64),), left=True),
        label("file_notice_kept", "file_notice", (x + 10, y + 58, w - 20, 16), "small_font", "-", BODY,
              keys=((":text_buf", 64),), left=True),
        label("file_notice_hint", "file_notice", (x + 10, y + 78, w - 20, 16), "small_font", "", BODY,
              keys=((":text_buf", 64),), left=True),
        button("file_notice_ok", "file_notice", (x + (w - small_w) // 2, y + h - 56), "OK",
               ("GUI_exit", "file_notice"), small=True),
    ]


NAME_BOX = (START_BUTTONS_X, 168) + game_media.NAME_BOX  # the sunken box of start.sur that the name is typed in
NAME_LIMIT = 19  # characters of a player's name: the entry's buffer keeps room for the caret and the end


def name_entry():
    """The player's name: a single-line text entry over the start picture's box. Each change enables the
    game buttons and hands the text to the controller (pick_level 5), which stores it as the name, or,
    while the entry is empty, disables the buttons again; an empty name cannot be left."""
    x, y, w, h = NAME_BOX
    top = (h - game_media.text_height(FONT_FILES["text_font"])) // 2
    return Obj("TextEntry", "player_name", (":area", x, y, w, h), (":parent", "start"), (":trans",), (":active_area",),
               (":font", "text_font"), (":text", 8, top, quoted("")), (":text_buf", NAME_LIMIT + 4),
               (":text_colour",) + LABEL, (":single_line",), (":non_empty",),
               actions(":Modified", ("GUI_enable", "sim_game"), ("GUI_enable", "arcade_game"),
                       ("pick_level", CONTROLLER, 5)))


SCREENS = [intro_screen(name, code) for name, code in INTRO_CHAIN] + [
    # init_screen 0 shows the remembered name and disables the game buttons while it is empty.
    Obj("Screen", "start", screen_area(), (":load_widgets",),
        actions(":Enter", ("control_music", CONTROLLER, 0), ("GUI_enable", "sim_game"), ("GUI_enable", "arcade_game"),
                ("init_screen", CONTROLLER, 0)),
        (":graphic", picture("start_picture", "start.sur"))),
    label("start_name_title", "start", (START_BUTTONS_X, 144, game_media.BUTTON[0], 20), "text_font",
          "PILOT'S NAME", HEADING),
    name_entry(),
    button("sim_game", "start", (START_BUTTONS_X, 230), "NEW CAMPAIGN", ("pick_level", CONTROLLER, 7),
           ("exit_screen", CONTROLLER, 0)),
    # The arcade game: its missions one after another (the arcade screens' module writes them). Its HUD
    # layout starts at the first, as the new game's layouts do.
    button("arcade_game", "start", (START_BUTTONS_X, 282), "ARCADE", ("pick_level", CONTROLLER, 6),
           ("GUI_on", ARCADE_FIRST_LAYOUT), ("exit_screen", CONTROLLER, 0)),
    button("start_fame", "start", (START_BUTTONS_X, 334), "HALL OF FAME", ("GUI_enter", HALL_OF_FAME_SCREEN)),
    button("start_quit", "start", (START_BUTTONS_X, 386), "QUIT", ("GUI_enter", "exit_game_popup")),
] + exit_popup() + file_notice_popup()

# ---- "cmpscrns.dat": the campaign's end screens and the screen of the aliens' arrival.

END_SCREENS = [
    ("notop_end_screen", "NO PILOTS LEFT",
     ["THE LAST OF YOUR PILOTS IS GONE.", "WITH NO ONE LEFT TO FLY, THE", "OUTER MOONS FALL SILENT."]),
    ("secession_end_screen", "SECESSION",
     ["TWO INNER PLANETS HAVE BROKEN", "AWAY. THE ALLIANCE THAT PAID FOR", "YOUR WAR IS NO MORE."]),
    ("sacked_end_screen", "RELIEVED OF COMMAND",
     ["YOUR BACKERS HAVE LOST FAITH IN", "YOU. ANOTHER COMMANDER TAKES", "YOUR PLACE."]),
    ("aliens_end_screen", "THE ALIENS PREVAIL",
     ["THE SWARM HAS OVERRUN THE MINES.", "THE OUTER MOONS ARE LOST."]),
    ("victory_screen", "VICTORY",
     ["THE OUTER MOONS ARE SAFE AND", "THE MINES WORK AGAIN. THE INNER", "PLANETS HAIL THEIR COMMANDER."]),
]
END_PANEL = (80, 90, 480, 300)  # the text panel of endbg.sur: x, y, width, height


def end_screen(name, heading, lines):
    x, y, w, h = END_PANEL
    objects = [
        Obj("Screen", name, screen_area(), (":load_widgets",), (":graphic", "end_backdrop")),
        label(name + "_title", name, (x, y + 20, w, 32), "heading_font", heading, HEADING),
    ]
    for k, line in enumerate(lines):
        objects.append(label("%s_line%d" % (name, k + 1), name, (x + 10, y + 80 + 24 * k, w - 20, 20), "text_font",
                             line, BODY))
    objects.append(button(name + "_back", name, ((SCREEN_W - game_media.BUTTON[0]) // 2, y + h - 60),
                          "BACK TO START", ("GUI_enter", "start")))
    return objects


CAMPAIGN_SCREENS = [
    # On the turn the aliens arrive: their movie, then the political debrief.
    Obj("Screen", "aliens_video_screen", screen_area(), (":load_widgets",),
        (":Timeout", 10) + actions("", ("init_screen", CONTROLLER, 33))[1:], (":graphic", "intro_backdrop")),
] + [o for name, heading, lines in END_SCREENS for o in end_screen(name, heading, lines)]

# ---- the strategy screens. Each is a Screen record in "cmpscrns.dat" with ":widgets" and ":load_widgets":
# its widgets file is loaded when the screen joins the manager, at start-up, and kept. The controller
# fills the objects it reaches by name (the names below are the program's); every object that the
# controller enables for one visit is put back when the screen is entered again, by the screen's own
# ":Enter" list (a disabled object runs no actions of its own).

PLANET_COLOURS = {"mercury": (255, 255, 255, 0), "venus": (255, 0, 255, 0), "earth": (255, 0, 127, 255),
                  "mars": (255, 255, 0, 0)}  # the planets' team colours, as the stability graph draws them
DIM = (255, 120, 132, 160)
WARNING = (255, 236, 96, 72)

# Screens of other modules that buttons here lead to (their modules write them).
CREW_SCREEN = "crew_selection_screen"
LOADOUT_SCREEN = "weapon_loadout_screen"
RESEARCH_SCREEN = "research_screen"
HUD_SCREEN = "Hud_screen_info"  # the controller's set_hud_config reaches this name

# Widgets files: (file, its objects, its header line), in the order their screens join the manager.
WIDGETS_FILES = []


def widgets_screen(name, file, backdrop, heading, enter_steps, objects, header):
    """A strategy screen: its Screen record (for "cmpscrns.dat"), which runs enter_steps when entered, and
    its widgets file of the heading and the given objects."""
    assert len(file) <= WIDGETS_NAME_LIMIT, file
    keys = [screen_area(), (":widgets", file), (":load_widgets",)]
    if enter_steps:
        keys.append(actions(":Enter", *enter_steps))
    keys.append((":graphic", picture(name + "_picture", backdrop)))
    heading_box = (0, 0, SCREEN_W, game_media.HEADER_HEIGHT)
    WIDGETS_FILES.append((file, [label(name + "_heading", name, heading_box, "heading_font", heading, HEADING)]
                          + objects, header))
    return Obj("Screen", name, *keys)


def value(name, parent, box, placeholder, font="text_font", colour=BODY, keys=()):
    """A region whose text the controller sets: left-aligned, room for 40 characters before it grows."""
    return label(name, parent, box, font, placeholder, colour, keys=((":text_buf", 40),) + tuple(keys), left=True)


def reset_on_exit(name):
    """An ":Exit" list that turns the object off and disables it, so that the next visit starts clean."""
    return actions(":Exit", ("GUI_off", name), ("GUI_disable", name))


def enable_steps(names):
    return [("GUI_enable", n) for n in names]


def disable_steps(names):
    return [("GUI_disable", n) for n in names]


# -- "in_game_start": the strategy hub. Entering it shows the launch button when a mission is chosen.

HUB_X = (SCREEN_W - game_media.BUTTON[0]) // 2
HUB_ROW = 42


def hub_objects():
    parent = "in_game_start"
    rows = [
        ("hub_missions", "MISSION OFFERS", [("GUI_enter", "situation_screen")]),
        ("hub_crew", "CREW", [("GUI_enter", CREW_SCREEN)]),
        ("hub_loadout", "WEAPON LOAD-OUT", [("GUI_enter", LOADOUT_SCREEN)]),
        ("hub_hud", "HUD LAYOUT", [("GUI_enter", HUD_SCREEN)]),
        ("hub_research", "RESEARCH", [("GUI_enter", RESEARCH_SCREEN)]),
    ]
    top = game_media.HUB_PANEL[1] + 16
    objects = [button(name, parent, (HUB_X, top + HUB_ROW * k), text, *steps) for k, (name, text, steps) in
               enumerate(rows)]
    launch_y = top + HUB_ROW * (len(rows) + 1)
    # init_screen 3 enables one of the two: the launch button with a mission chosen, the grey face without.
    objects.append(button("Dome_button_on", parent, (HUB_X, launch_y), "LAUNCH MISSION", ("enter_sim", CONTROLLER),
                          keys=[(":disabled",)]))
    grey_w, grey_h = game_media.BUTTON
    text = "NO MISSION CHOSEN"
    objects.append(Obj("sRegion", "Dome_button_off", (":area", HUB_X, launch_y, grey_w, grey_h), (":parent", parent),
                       (":trans",), (":font", "button_font"),
                       (":text", (grey_w - game_media.text_width("lith10pt", text)) // 2,
                        (grey_h - game_media.text_height("lith10pt")) // 2, quoted(text)),
                       (":text_colour",) + DIM, (":graphic", "greyed_button_face")))
    objects.append(button("hub_quit", parent, (HUB_X, launch_y + HUB_ROW + 8), "QUIT GAME",
                          ("GUI_enter", "exit_game_popup")))
    return objects


# -- "situation_screen": the mission offers. Seven rows of ten icons (the asteroid belt, the five outer
# planets, deep space); init_screen 9 enables an icon for each current offer and next turn's threat, a
# click shows the offer in the text box (update_screen 9 with the icon), and the three buttons accept,
# pre-empt or brief it.

SITUATION_GROUPS = [("belt", "ASTEROIDS", "Asteroid_Belt"), ("jupiter", "JUPITER", "Jupiter"),
                    ("saturn", "SATURN", "Saturn"), ("uranus", "URANUS", "Uranus"),
                    ("neptune", "NEPTUNE", "Neptune"), ("pluto", "PLUTO", "Pluto"),
                    ("deep", "DEEP SPACE", "Deep_Space")]
ICONS_PER_GROUP = 10
ICON_X, ICON_STEP = 176, 28
SITUATION_BUTTONS = [("accept_mission_button", "ACCEPT", ("accept_mission", CONTROLLER),
                      ("GUI_enter", "in_game_start")),
                     ("preempt_mission_button", "PRE-EMPT", ("preempt_mission", CONTROLLER),
                      ("GUI_enter", "in_game_start")),
                     ("video_briefing_button", "BRIEFING", ("choose_mission", CONTROLLER))]


def icon_pictures():
    """The icons' pictures; the controller swaps in the pirate and transport ones by these names."""
    objects = []
    for kind, prefix in (("mission", "mission"), ("pirate", "pirate"), ("transport", "transport")):
        for state in ("on", "off", "high"):
            objects.append(picture("%s_icon_%s_bit" % (prefix, state), game_media.ICON_FILES[(kind, state)],
                                   trans=True))
    return objects


def situation_icon(group, number, index):
    name = "%s_icon_%d" % (group, number)
    x0, y0 = game_media.SITUATION_ROWS[index // ICONS_PER_GROUP][:2]
    w, h = game_media.ICON
    return Obj("OnOff", name, (":area", ICON_X + ICON_STEP * (number - 1), y0 + 6, w, h),
               (":parent", "situation_icon_group"), (":trans",), (":radio",), (":disabled",), (":dummy", index),
               (":on", "mission_icon_on_bit"), (":off", "mission_icon_off_bit"), (":high", "mission_icon_high_bit"),
               actions(":MLButtonClk", ("update_screen", CONTROLLER, 9, -6666)), reset_on_exit(name))


def lamp_names():
    names = []
    for _, _, planet in SITUATION_GROUPS:
        names.append(planet + "_activity")
        if planet != "Deep_Space":
            names.append(planet + "_warning")
    return names


def situation_objects():
    parent = "situation_screen"
    rows = game_media.SITUATION_ROWS
    objects = icon_pictures() + [
        picture("activity_lamp", "activity.sur", trans=True), picture("warning_lamp", "warning.sur", trans=True)]
    for k, (group, title, planet) in enumerate(SITUATION_GROUPS):
        x0, y0 = rows[k][:2]
        objects.append(label("situation_%s_title" % group, parent, (x0 + 6, y0 + 8, 128, 20), "text_font", title,
                             LABEL, left=True))
        for kind in ("activity", "warning"):
            if kind == "warning" and planet == "Deep_Space":
                continue
            objects.append(Obj("sRegion", "%s_%s" % (planet, kind), (":area", 150, y0 + 10) + game_media.LAMP,
                               (":parent", parent), (":trans",), (":disabled",), (":graphic", kind + "_lamp")))
    group_top = rows[0][1]
    objects.append(Obj("Group", "situation_icon_group",
                       (":area", ICON_X - 4, group_top, ICON_STEP * ICONS_PER_GROUP + 4, rows[-1][3] - group_top),
                       (":parent", parent), (":trans",), (":max", 1)))
    for k, (group, _, _) in enumerate(SITUATION_GROUPS):
        for number in range(1, ICONS_PER_GROUP + 1):
            objects.append(situation_icon(group, number, k * ICONS_PER_GROUP + number - 1))
    tx0, ty0, tx1, ty1 = game_media.SITUATION_TEXT
    # The offer's speaker and message, set as the region's text and wrapped by the window.
    objects.append(Obj("TextWin", "mission_info_text_box", (":area", tx0 + 3, ty0 + 3, tx1 - tx0 - 5, ty1 - ty0 - 5),
                       (":parent", parent), (":trans",), (":disabled",), (":font", "small_font"), (":text_buf", 320),
                       (":text_colour",) + BODY, (":use_text_buffer",)))
    panel_x0, _, panel_x1, panel_y1 = game_media.SITUATION_PANEL
    button_x = (panel_x0 + panel_x1 + 1 - game_media.SMALL_BUTTON[0]) // 2
    for k, (name, text, *steps) in enumerate(SITUATION_BUTTONS):
        objects.append(button(name, parent, (button_x, panel_y1 + 10 + 38 * k), text, *steps, small=True,
                              keys=[(":disabled",)]))
    hint_y = rows[-1][3] + 12
    objects.append(label("situation_hint", parent, (20, hint_y, 270, 16), "small_font",
                         "CLICK AN AMBER ICON FOR ITS ORDERS", BODY, left=True))
    # The key of the marks beside the places' names, on the right of the hints: signs, not buttons.
    for k, (kind, text) in enumerate((("activity", "OFFERS THIS TURN"), ("warning", "THREAT NEXT TURN"))):
        y = hint_y + 20 * k
        objects.append(Obj("sRegion", "situation_%s_key" % kind, (":area", 296, y) + game_media.LAMP,
                           (":parent", parent), (":trans",), (":graphic", kind + "_lamp")))
        objects.append(label("situation_%s_key_text" % kind, parent, (316, y, 140, 16), "small_font", text, BODY,
                             left=True))
    objects.append(button("situation_back", parent, (20, 424), "BACK", ("GUI_enter", "in_game_start")))
    return objects


def situation_enter_steps():
    """Everything the last visit enabled is disabled again; then the controller places this turn's icons."""
    return disable_steps(["mission_info_text_box"] + [b[0] for b in SITUATION_BUTTONS]) + [
        ("init_screen", CONTROLLER, 9)]


# -- "Briefing_mission_info" and "Briefing2_mission_info": the offer's movie (init_screen 4 points the
# video region at the briefed slot; the region chooses and loads the movie when it is entered).

NO_MOVIE = "nomovie.smk"


def briefing_objects(screen, video):
    bx0, by0, bx1, by1 = game_media.BRIEFING_WELL
    w, h = 320, 240
    x, y = (bx0 + bx1 + 1 - w) // 2, (by0 + by1 + 1 - h) // 2
    return [
        # The video names a movie the tree does not hold (it counts as played at once) until the region
        # loads the offer's own movie.
        Obj("vid_reg", video, (":area", x, y, w, h), (":parent", screen), (":trans",), (":dummy", 0),
            (":graphic", Obj("GUI_video", video + "_movie", (":area", 0, 0, w, h), (":file", NO_MOVIE)))),
        label(screen + "_caption", screen, (bx0, by1 + 8, bx1 - bx0 + 1, 16), "small_font",
              "TRANSMISSION FROM COMMAND", BODY),
        button(screen + "_back", screen, (20, 424), "BACK", ("GUI_enter", "situation_screen")),
        button(screen + "_replay", screen, ((SCREEN_W - game_media.SMALL_BUTTON[0]) // 2, 426), "REPLAY",
               ("GUI_video_replay", video), small=True),
        # accept_mission takes a current offer, preempt_mission a threat of next turn: one of them acts.
        button(screen + "_accept", screen, (SCREEN_W - 20 - game_media.BUTTON[0], 424), "ACCEPT MISSION",
               ("accept_mission", CONTROLLER), ("preempt_mission", CONTROLLER), ("GUI_enter", "in_game_start")),
    ]


# -- "debrief_screen": the flight's statistics (init_screen 21), then the next turn (exit_screen 4).

DEBRIEF_BARS = [("ENEMY KILLS", "enemy_kills"), ("FRIENDLY LOSSES", "friendly_kills"),
                ("PRIMARY TARGETS", "primary_targets"), ("LASER HITS", "laser_hits"),
                ("MISSILE HITS", "missile_hits"), ("ROCKET HITS", "rocket_hits")]
DEBRIEF_VALUES = [  # (label, value region, placeholder, column)
    ("MISSION TIME", "mission_time_min", "0", 0), ("LOCK-ON TIME", "wso_lock_on_time", "-", 0),
    ("DETECTION", "wso_detection_range", "-", 0), ("MISSION SCORE", "mision_score", "0", 0),
    ("WSO", "wso_status", "-", 1), ("WINGMAN", "wingman_status", "-", 1), ("TOTAL SCORE", "game_score", "0", 1),
]
# The two columns of values: label x, value x and value width. The right column's values take the crew's
# state ("KILLED IN ACTION" is the longest, 190 pixels in the text font) and end at x 620, inside the panel.
DEBRIEF_COLUMNS = [(24, 186, 96), (286, 426, 194)]
DEBRIEF_PRIMARY_LABELS = [("debrief_pri_lost", "LOST"), ("debrief_pri_capt", "CAPTURED"),
                          ("debrief_pri_scan", "SCANNED")]
DEBRIEF_STAMPS = [("success", "MISSION ACCOMPLISHED", HEADING), ("failed", "MISSION FAILED", WARNING)]


def bar_chart(name, parent, box, bitmap):
    return Obj("BarChart", name, (":area",) + tuple(box), (":parent", parent), (":percentage", 0), (":direction", 3),
               (":graphic", bitmap))


def debrief_objects():
    parent = "debrief_screen"
    objects = [picture("debrief_bar", "bar.sur"), picture("debrief_own_bar", "barown.sur")]
    bar_w, bar_h = game_media.BAR
    for k, (title, stem) in enumerate(DEBRIEF_BARS):
        wx0, wy0 = game_media.BAR_WELLS[k][:2]
        row_y = wy0 - 4
        objects.append(label(stem + "_title", parent, (24, row_y, 190, 20), "text_font", title, LABEL, left=True))
        objects.append(bar_chart(stem + "_bar", parent, (wx0 + 2, wy0 + 2, bar_w, bar_h), "debrief_bar"))
        if stem in ("enemy_kills", "friendly_kills"):
            # The player's own share, drawn over the whole side's.
            objects.append(bar_chart(stem + "_own_bar", parent, (wx0 + 2, wy0 + 2, bar_w, bar_h), "debrief_own_bar"))
        objects.append(value(stem + "_totals", parent, (432, row_y, 76, 20), "0"))
    primary_y = game_media.BAR_WELLS[2][1] - 4
    for name, text in DEBRIEF_PRIMARY_LABELS:
        objects.append(label(name, parent, (512, primary_y, 108, 20), "text_font", text, HEADING,
                             keys=[(":disabled",)], left=True))
    values_y = game_media.BAR_WELLS[-1][3] + 18
    rows = [0, 0]
    for title, name, placeholder, column in DEBRIEF_VALUES:
        y = values_y + 26 * rows[column]
        rows[column] += 1
        label_x, value_x, value_w = DEBRIEF_COLUMNS[column]
        objects.append(label(name + "_title", parent, (label_x, y, value_x - label_x - 6, 20), "text_font", title,
                             LABEL, left=True))
        objects.append(value(name, parent, (value_x, y, value_w, 20), placeholder))
        if name == "mission_time_min":
            # minutes, a colon, seconds: "%3d" and "%02d"
            objects[-1] = value(name, parent, (value_x, y, 40, 20), placeholder)
            objects.append(label("mission_time_colon", parent, (value_x + 40, y, 12, 20), "text_font", ":", BODY))
            objects.append(value("mission_time_sec", parent, (value_x + 52, y, 30, 20), "00"))
    result_y = values_y + 26 * max(rows)
    objects.append(label("mission_result_title", parent, (24, result_y, 170, 20), "text_font", "RESULT", LABEL,
                         left=True))
    objects.append(value("mission_result", parent, (DEBRIEF_COLUMNS[0][1], result_y, 420, 20), "-"))
    first_x = DEBRIEF_COLUMNS[1][0]
    objects.append(label("first_place", parent, (first_x, values_y + 26 * 3, 620 - first_x, 20), "text_font",
                         "NEW BEST SCORE", HEADING, keys=[(":disabled",)], left=True))
    panel_y1 = game_media.DEBRIEF_PANEL[3]
    for name, text, colour in DEBRIEF_STAMPS:
        objects.append(label(name, parent, (12, panel_y1 - 32, 616, 28), "heading_font", text, colour,
                             keys=[(":disabled",)]))
    objects.append(button("debrief_continue", parent, (SCREEN_W - 20 - game_media.BUTTON[0], 424), "CONTINUE",
                          ("exit_screen", CONTROLLER, 4)))
    return objects


def debrief_enter_steps():
    names = [s[0] for s in DEBRIEF_STAMPS] + ["first_place"] + [p[0] for p in DEBRIEF_PRIMARY_LABELS]
    return disable_steps(names) + [("init_screen", CONTROLLER, 21)]


# -- "political_debrief_screen": last turn's missions one page at a time (update_screen 17), each moving its
# sponsor's line on the stability graph; at the end the way back to the hub.

POLITICS_PAGE = ["politdeb_title_text", "consequence_text", "politdeb_next_mission_button", "politdeb_end_button"]


def politics_objects():
    parent = "political_debrief_screen"
    gx0, gy0, gx1, gy1 = game_media.GRAPH_WELL
    gw, gh = gx1 - gx0 + 1, gy1 - gy0 + 1
    px0, py0, px1, py1 = game_media.POLITICS_PANEL
    objects = [
        Obj("StabGraph", "stability_graph_graph", (":area", 0, 0, gw, gh), (":max_y", 20),
            (":number_turns_displayed", 10), (":use_planet_offsets",)),
        Obj("sRegion", "stability_graph", (":area", gx0, gy0, gw, gh), (":parent", parent), (":trans",),
            (":graphic", "stability_graph_graph")),
        button("stability_earlier", parent, (gx0 + 20, gy1 + 10), "EARLIER",
               ("stabgraph_scroll", "stability_graph_graph", 0), small=True),
        button("stability_later", parent, (gx1 - 20 - game_media.SMALL_BUTTON[0], gy1 + 10), "LATER",
               ("stabgraph_scroll", "stability_graph_graph", 1), small=True),
    ]
    for k, (planet, colour) in enumerate(PLANET_COLOURS.items()):
        y = py0 + 8 + 24 * k
        objects.append(label("politdeb_%s_name" % planet, parent, (px0 + 8, y, 110, 20), "text_font", planet.upper(),
                             colour, left=True))
        objects.append(label("politdeb_%s_suceed" % planet, parent, (px0 + 124, y, 100, 20), "text_font", "SECEDED",
                             WARNING, keys=[(":disabled",)], left=True))
    text_y = py0 + 8 + 24 * 4 + 10
    objects.append(value("politdeb_title_text", parent, (px0 + 8, text_y, px1 - px0 - 14, 16), "",
                         font="small_font", colour=HEADING))
    objects.append(Obj("TextWin", "consequence_text",
                       (":area", px0 + 8, text_y + 22, px1 - px0 - 14, py1 - text_y - 30), (":parent", parent),
                       (":trans",), (":font", "small_font"), (":text_buf", 400), (":text_colour",) + BODY,
                       (":use_text_buffer",)))
    small_w = game_media.SMALL_BUTTON[0]
    objects.append(button("politdeb_end_button", parent, (px1 - 2 * small_w - 9, 426), "SKIP",
                          ("update_screen", CONTROLLER, 17, 2), small=True))
    objects.append(button("politdeb_next_mission_button", parent, (px1 - small_w + 1, 426), "NEXT",
                          ("update_screen", CONTROLLER, 17, 1), small=True))
    objects.append(button("politdeb_news_button", parent, (20, 424), "CONTINUE", ("exit_screen", CONTROLLER, 5),
                          keys=[(":disabled",)]))
    return objects


def politics_enter_steps():
    """The page's objects back as they start; a new turn's offers highlight no icon yet (init_screen 28);
    then the first page (init_screen 17)."""
    return enable_steps(POLITICS_PAGE) + [("GUI_disable", "politdeb_news_button"), ("init_screen", CONTROLLER, 28),
                                          ("init_screen", CONTROLLER, 17)]


STRATEGY_SCREENS = [
    widgets_screen("in_game_start", "ingame.dat", "strategy.sur", "COMMAND CENTRE", [("init_screen", CONTROLLER, 3)],
                   hub_objects(), "The strategy hub: the way to every strategy screen and the launch button."),
    widgets_screen("situation_screen", "situatn.dat", "situatn.sur", "MISSION OFFERS", situation_enter_steps(),
                   situation_objects(), "The mission offers: this turn's offers and next turn's threats."),
    widgets_screen("Briefing_mission_info", "briefing.dat", "briefing.sur", "MISSION BRIEFING",
                   [("init_screen", CONTROLLER, 4)], briefing_objects("Briefing_mission_info", "video_object1"),
                   "The briefing of a mine or convoy of an inner planet: its movie."),
    widgets_screen("Briefing2_mission_info", "briefng2.dat", "briefing.sur", "MISSION BRIEFING",
                   [("init_screen", CONTROLLER, 4)], briefing_objects("Briefing2_mission_info", "video2_object1"),
                   "The briefing of every other mission: its movie."),
    widgets_screen("debrief_screen", "debrief.dat", "debrief.sur", "MISSION DEBRIEF", debrief_enter_steps(),
                   debrief_objects(), "The flight's debrief: its statistics and the way to the next turn."),
    widgets_screen("political_debrief_screen", "politdeb.dat", "politdeb.sur", "POLITICAL DEBRIEF",
                   politics_enter_steps(), politics_objects(),
                   "The political debrief: last turn's missions and the inner planets' stability."),
]

# The strategy screens' records stand after the end screens; add_screen appends later ones to both lists.
CAMPAIGN_SCREENS += STRATEGY_SCREENS
START_UP_SCRIPTS = [
    ("title.dat", TITLE), ("fonts.dat", FONTS), ("cursors.dat", CURSORS), ("globals.dat", GLOBALS),
    ("screens.dat", SCREENS), ("cmpscrns.dat", CAMPAIGN_SCREENS),
]
HEADERS = {
    "title.dat": "The loading screen, shown while the other scripts load; it brings its own font.",
    "fonts.dat": "The fonts of the screens (every one with a glyph cache).",
    "cursors.dat": "The pointer: the mouse's default cursor.",
    "globals.dat": "The screen controller, the focus and click sounds, and pictures several screens share.",
    "screens.dat": "The intro screens, the start screen and the exit pop-up.",
    "cmpscrns.dat": "The campaign's screens: the end screens, the aliens' arrival and the strategy screens.",
}


def script_order():
    """Every script in the order the game reads it: the start-up scripts, then the widgets files of the
    screens in "cmpscrns.dat", which load as those screens join the manager (after the whole file is read)."""
    return START_UP_SCRIPTS + [(file, objects) for file, objects, _ in WIDGETS_FILES]


def header_of(file):
    return HEADERS.get(file) or next(header for f, _, header in WIDGETS_FILES if f == file)


def add_screen(name, file, backdrop, heading, enter_steps, objects, header):
    """For other generator modules: a strategy screen of their own, its Screen record in "cmpscrns.dat" and
    its widgets in their file (see widgets_screen), written and checked with the rest."""
    screen = widgets_screen(name, file, backdrop, heading, enter_steps, objects, header)
    STRATEGY_SCREENS.append(screen)
    CAMPAIGN_SCREENS.append(screen)
    FILES["gui_data/data/" + file] = script_maker(file)
    check_scripts.cache_clear()


# Names the program looks up, with their classes: start-up, the manager's sounds, the intro chain, the
# exit pop-up's list, and the objects that the screen flow reaches on the main road's screens (the data
# check, tests/game/data_check_test.cpp, holds the same table).
REQUIRED = {
    "title": "Screen", "intro_quavrel": "Screen", "highlight": "Sound", "click": "Sound", CONTROLLER: "GUI_Controller",
    "intro_talvo": "Screen", "title_quelm": "Screen", "full_into_quelm": "Screen", "start": "Screen",
    "exit_game_popup": "PopUp", "file_notice": "PopUp", "aliens_video_screen": "Screen", "notop_end_screen": "Screen",
    "secession_end_screen": "Screen", "sacked_end_screen": "Screen", "aliens_end_screen": "Screen",
    "victory_screen": "Screen", "in_game_start": "Screen", "debrief_screen": "Screen",
    "political_debrief_screen": "Screen", "Briefing_mission_info": "Screen", "Briefing2_mission_info": "Screen",
    "Dome_button_on": "sButton", "Dome_button_off": "sRegion", "situation_icon_group": "Group",
    "mission_info_text_box": "TextWin", "preempt_mission_button": "sButton", "accept_mission_button": "sButton",
    "video_briefing_button": "sButton", "video_object1": "vid_reg", "video2_object1": "vid_reg",
    "stability_graph_graph": "StabGraph", "politdeb_title_text": "sRegion", "consequence_text": "TextWin",
    "politdeb_next_mission_button": "sButton", "politdeb_end_button": "sButton", "politdeb_news_button": "sButton",
    "debrief_pri_lost": "sRegion", "debrief_pri_capt": "sRegion", "debrief_pri_scan": "sRegion",
    "primary_targets_totals": "sRegion", "enemy_kills_totals": "sRegion", "friendly_kills_totals": "sRegion",
    "laser_hits_totals": "sRegion", "missile_hits_totals": "sRegion", "rocket_hits_totals": "sRegion",
    "mission_time_min": "sRegion", "mission_time_sec": "sRegion", "wso_lock_on_time": "sRegion",
    "wso_detection_range": "sRegion", "wso_status": "sRegion", "wingman_status": "sRegion", "mision_score": "sRegion",
    "game_score": "sRegion", "mission_result": "sRegion", "success": "sRegion", "failed": "sRegion",
    "first_place": "sRegion",
}
REQUIRED.update({n: "BarChart" for n in ("enemy_kills_bar", "enemy_kills_own_bar", "friendly_kills_bar",
                                         "friendly_kills_own_bar", "laser_hits_bar", "missile_hits_bar",
                                         "rocket_hits_bar", "primary_targets_bar")})
REQUIRED.update({"politdeb_%s_suceed" % p: "sRegion" for p in PLANET_COLOURS})
REQUIRED.update({"%s_icon_%d" % (g, n): "OnOff" for g, _, _ in SITUATION_GROUPS for n in range(1, 11)})
REQUIRED.update({n: "sRegion" for n in lamp_names()})
REQUIRED.update({"%s_icon_%s_bit" % (k, s): "Bitmap" for k in ("pirate", "transport") for s in ("on", "off", "high")})
# Screens of other generator modules that buttons here lead to (not checked here).
DEFINED_ELSEWHERE = {CREW_SCREEN, LOADOUT_SCREEN, RESEARCH_SCREEN, HALL_OF_FAME_SCREEN, HUD_SCREEN, ARCADE_FIRST_LAYOUT}


# ---- checks of the authoring rules

def block_length(text):
    """Characters the block reader takes after the record's "(", its closing parenthesis included."""
    start = text.index("(") + 1
    depth = 1
    for parenthesis in PARENTHESES.finditer(text, start):
        depth += 1 if parenthesis.group() == "(" else -1
        if depth == 0:
            return parenthesis.end() - start
    raise AssertionError("unbalanced block")


PARENTHESES = re.compile(r"[()]")


def inline_length(obj):
    return len(value_text(obj)) - len(value_text(obj)[:value_text(obj).index("(") + 1])


def check_object(obj, defined, where):
    """Checks one object (and its inline objects) against the rules; defined: names known so far."""
    assert obj.cls in REGION_CLASSES | OTHER_CLASSES, (where, obj.cls)
    assert len(obj.name) <= TOKEN_LIMIT and " " not in obj.name, (where, obj.name)
    for key in obj.keys:
        for v in key[1:]:
            if not isinstance(v, Obj):
                assert len(str(v)) <= TOKEN_LIMIT + 2, (where, obj.name, v)
    for keyword in (":parent", ":font", ":cursor", ":tip"):
        if obj.key(keyword):
            assert obj.key(keyword)[0] in defined, (where, obj.name, keyword, "must be defined earlier")
    if obj.cls == "Font":
        assert obj.key(":file")[0] in game_media.FONTS and len(obj.key(":file")[0]) <= FONT_NAME_LIMIT, obj.name
        assert obj.key(":cache") and obj.key(":cache")[0] > 0, (obj.name, "every Font needs a glyph cache")
    if obj.cls == "Sound":
        assert "gui_data/sound/" + obj.key(":file")[0] in game_media.FILES, obj.name
    if obj.cls == "TextWin":
        assert obj.key(":font"), (obj.name, "a text window needs :font")
    if obj.cls == "BarChart":
        assert obj.key(":graphic") and obj.key(":direction") == (3,), (obj.name, "a bar needs :graphic, :direction 3")
    if obj.cls == "StabGraph":
        # both divide the graph's size
        assert obj.key(":max_y")[0] > 0 and obj.key(":number_turns_displayed")[0] > 0, obj.name
    if obj.cls == "GUI_video":
        # without a file the region that shows it cannot enter; a missing movie only counts as played
        assert obj.key(":file"), (obj.name, "a video needs :file")
    if obj.cls == "Bitmap":
        assert obj.key(":area") and obj.key(":file")[0] in game_media.GUI_PICTURES, obj.name
    if obj.cls in REGION_CLASSES:
        check_region(obj, defined, where)
    if obj.cls in ("Screen", "PopUp") and obj.name not in RELOADING_SCREENS:
        assert obj.key(":load_widgets") is not None, (obj.name, "children live in a shared script")
        assert obj.key(":parent") is None, obj.name
    for inner in obj.inline():
        assert not any(k[0].startswith(":M") or k[0] in (":Enter", ":Exit", ":Timeout") for k in inner.keys), \
            (obj.name, inner.name, "actions belong to the region, not its inline object")
        assert inline_length(inner) <= BLOCK_LIMIT, inner.name
        check_object(inner, defined, where)
        defined[inner.name] = inner


def check_region(obj, defined, where):
    x, y, w, h = obj.key(":area")
    assert w > 0 and h > 0 and 0 <= x and x + w <= SCREEN_W and 0 <= y and y + h <= SCREEN_H, (obj.name, "area")
    graphic = obj.key(":graphic")
    picture_obj = None
    if graphic:
        picture_obj = graphic[0] if isinstance(graphic[0], Obj) else defined.get(graphic[0])
        assert picture_obj is not None, (where, obj.name, "graphic must be defined earlier")
    opaque_cover = False
    if picture_obj is not None and picture_obj.cls == "Bitmap":
        pw, ph, opaque = game_media.GUI_PICTURES[picture_obj.key(":file")[0]]
        gx, gy, gw, gh = picture_obj.key(":area")
        opaque_cover = opaque and (gx, gy, gw, gh) == (0, 0, w, h) == (0, 0, pw, ph)
    if not opaque_cover:
        assert obj.key(":trans") is not None, (where, obj.name, "a region without a full opaque picture is :trans")
    if obj.key(":text"):
        font_name = obj.key(":font")[0]
        text = obj.key(":text")[2].strip('"')
        tx, ty = obj.key(":text")[:2]
        assert tx >= 0 and tx + game_media.text_width(FONT_FILES[font_name], text) <= w, (obj.name, "text too wide")
        assert ty >= 0 and ty + game_media.text_height(FONT_FILES[font_name]) <= h, (obj.name, "text too tall")
    assert obj.key(":MLButtonUp") is None, (obj.name, "commands go on :MLButtonClk")


@functools.lru_cache(maxsize=None)
def check_scripts():
    """Every rule that can be checked before the game runs; returns the objects by name. The scripts are
    complete once every generator module is imported, so every file's writer shares one check."""
    defined = {}
    for file, objects in script_order():
        for obj in objects:
            assert obj.name not in defined, (file, obj.name, "defined twice")
            check_object(obj, defined, file)
            defined[obj.name] = obj
            assert block_length(record_text(obj)) <= BLOCK_LIMIT, (file, obj.name, "block too long")
    for obj in defined.values():
        for key in obj.keys:
            if key[0].startswith(":") and key[0][1].isupper() and len(key) > 1:
                values = list(key[1:])
                if key[0] == ":Timeout":
                    values = values[1:]
                count, rest = values[0], values[1:]
                for _ in range(count):
                    argc, selector, target = rest[:3]
                    assert target in defined or target in DEFINED_ELSEWHERE, (obj.name, selector, target)
                    rest = rest[3 + argc:]
                assert not rest, (obj.name, key[0], "action list has extra values")
    for name, cls in REQUIRED.items():
        assert name in defined and defined[name].cls == cls, (name, cls)
    return defined


def script_file(file, objects):
    parts = ["QXTPC 5", "# " + header_of(file)]
    for obj in objects:
        parts.append(record_text(obj))
    parts.append("Paths")
    return (NEWLINE.join(parts) + NEWLINE).encode("ascii")


def script_maker(file):
    def make():
        check_scripts()
        return script_file(file, dict(script_order())[file])
    return make


# ---- "strategy.iom": the keys of the strategy and front-end screens.

STRATEGY_KEYS = [
    ("exit_key_pressed", "Escape", "U", "U"),   # opens the exit pop-up, or closes a pop-up
    ("enter_key_pressed", "Enter", "U", "U"),   # quits while the exit pop-up is shown
    ("enter_key_pressed", "PadEnter", "U", "U"),
    ("grab_frame", "F12", "U", "U"),            # writes the screen to save\screens
    ("exit_game", "X", "A", "A"),               # Alt+X quits at once
]


def strategy_iom():
    lines = ["# The strategy and front-end screens' keys: action, key, shift mask and state (U: none)."]
    lines += ["BUTTON %s NORMAL %s %s %s" % key for key in STRATEGY_KEYS]
    return (NEWLINE.join(lines) + NEWLINE).encode("ascii")


FILES = {"gui_data/data/" + file: script_maker(file) for file, _ in script_order()}
FILES["data/io_maps/strategy.iom"] = strategy_iom
